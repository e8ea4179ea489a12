/*
 * Loads a face through FreeType and turns its glyphs into distance fields the first time they are
 * asked for. GetGlyph looks in the cache, and on a miss renders the outline, finds room for it
 * through Place and copies the pixels into the atlas. Place fills the atlas in shelves from the
 * bottom up and calls Grow when the height runs out, which swaps in a new texture. The
 * process-wide default font is loaded lazily, and replaced defaults are kept alive because callers
 * hold plain pointers to them.
 */
#include "engine/ui/Font.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <unordered_map>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_OUTLINE_H

#include "engine/core/Log.hpp"
#include "engine/data/AssetDatabase.hpp"

namespace Engine {

namespace {

constexpr int kAtlasWidth = 1024;
constexpr int kAtlasStartHeight = 512;
// Growth doubles the height from 512 through 1024 and 2048 to 4096, so an atlas is replaced at
// most three times.
constexpr int kAtlasMaxHeight = 4096;
// Empty pixels right of and above each glyph, so bilinear filtering does not pick up a neighbour.
constexpr int kPadding = 1;

// One FreeType library for the process, kept to the end: fonts may outlive any owner.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) return static_cast<FT_Library>(nullptr);
        FT_Int spread = Font::kSpread;
        // FreeType has one renderer for outlines and one for bitmaps, each with its own spread;
        // both get kSpread so the field's range matches the constant.
        FT_Property_Set(lib, "sdf", "spread", &spread);
        FT_Property_Set(lib, "bsdf", "spread", &spread);
        return lib;
    }();
    return library;
}

struct DefaultFontState {
    // Empty: the copy shipped with the assets, else the system's.
    std::filesystem::path path;
    std::unique_ptr<Font> font;
    std::vector<std::unique_ptr<Font>> replaced;  // earlier defaults, kept for the labels that hold them
    // Set once a load was attempted, so a missing font is not searched for and logged on every
    // Default() call; SetDefaultPath clears it.
    bool tried = false;
};
DefaultFontState& DefaultState() {
    static DefaultFontState state;
    return state;
}

std::shared_ptr<Texture> MakeAtlas(int width, int height) {
    auto atlas = Texture::Create(width, height, "glyphs");
    // Zero alpha reads as far outside a shape, so unused atlas space draws nothing.
    atlas->Fill({1.0f, 1.0f, 1.0f, 0.0f});
    atlas->wrapMode = TextureWrapMode::Clamp;
    atlas->filterMode = FilterMode::Bilinear;
    atlas->mipmaps = false;
    return atlas;
}

}  // namespace

struct Font::Impl {
    // Glyphs come as labels first show their characters, often in a running frame: the table's
    // entries and buckets are taken from storage kept with the font (room for about a thousand
    // glyphs, plain and bold), so a new character allocates nothing. Glyphs are never dropped.
    static constexpr size_t kReservedGlyphs = 1024;
    // The order of these three members matters: the map is destroyed first, then the resource it
    // allocates from, then the bytes beneath. Past 98304 bytes (1024 x 96) the resource falls back
    // to the heap.
    std::vector<std::byte> storage = std::vector<std::byte>(kReservedGlyphs * 96);
    std::pmr::monotonic_buffer_resource memory{storage.data(), storage.size()};
    std::pmr::unordered_map<uint64_t, Glyph> glyphs{&memory};
    FT_Face face = nullptr;
    // Buckets are reserved up front because a monotonic resource does not reuse freed memory: each
    // rehash would strand the old bucket array in the buffer.
    Impl() { glyphs.reserve(kReservedGlyphs); }
    ~Impl() {
        if (face != nullptr) FT_Done_Face(face);
    }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::filesystem::path& file, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Font> {
        if (error) *error = why;
        return nullptr;
    };
    FT_Library lib = Library();
    if (lib == nullptr) return fail("FreeType could not start");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return fail("font file not found: " + file.string());
    std::unique_ptr<Font> font(new Font());
    font->SetName(file.stem().string());
    if (FT_New_Face(lib, file.string().c_str(), 0, &font->impl_->face) != 0) {
        // Keeps the destructor from releasing a face that was never opened.
        font->impl_->face = nullptr;
        return fail("not a font FreeType can read: " + file.string());
    }
    FT_Face face = font->impl_->face;
    // Distance fields are rendered from outlines here, so a font holding only bitmaps is refused.
    if (!FT_IS_SCALABLE(face)) return fail("not a scalable font: " + file.string());
    FT_Set_Pixel_Sizes(face, 0, kBaseSize);
    font->family_ = face->family_name ? face->family_name : file.stem().string();
    // FreeType gives these metrics in 1/64 pixel: 2880 means 45 pixels.
    font->ascender_ = static_cast<float>(face->size->metrics.ascender) / 64.0f;
    font->descender_ = static_cast<float>(face->size->metrics.descender) / 64.0f;
    font->lineHeight_ = static_cast<float>(face->size->metrics.height) / 64.0f;
    font->atlas_ = MakeAtlas(kAtlasWidth, kAtlasStartHeight);
    return font;
}

Font* Font::Default() {
    DefaultFontState& state = DefaultState();
    if (!state.tried) {
        state.tried = true;
        std::string error;
        state.font = Load(DefaultPath(), &error);
        if (!state.font) {
            Log::ErrorF(
                "UI font unavailable ({}); install fonts-dejavu-core or set a font with Font::SetDefaultPath",
                error);
        }
    }
    return state.font.get();
}

void Font::SetDefaultPath(std::filesystem::path file) {
    DefaultFontState& state = DefaultState();
    state.path = std::move(file);
    // Labels may still point at the old font, so it is moved aside rather than destroyed.
    if (state.font) state.replaced.push_back(std::move(state.font));
    state.tried = false;
}

std::filesystem::path Font::DefaultPath() {
    const DefaultFontState& state = DefaultState();
    if (!state.path.empty()) return state.path;
    std::filesystem::path shipped = AssetDatabase::Shared().Root() / kShippedPath;
    // With an error code the check reports an unreadable path as false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(shipped, ec) ? shipped : std::filesystem::path(kDefaultPath);
}

bool Font::HasGlyph(char32_t codepoint) const {
    return FT_Get_Char_Index(impl_->face, codepoint) != 0;
}

size_t Font::GlyphCount() const {
    return impl_->glyphs.size();
}

float Font::Kerning(char32_t left, char32_t right) const {
    FT_Face face = impl_->face;
    if (!FT_HAS_KERNING(face)) return 0.0f;
    FT_Vector k{0, 0};
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right),
                       FT_KERNING_UNFITTED, &k) != 0) {
        return 0.0f;
    }
    return static_cast<float>(k.x) / 64.0f;
}

// Doubles the height and keeps the width. Anyone holding the earlier texture keeps the old pixels,
// so Atlas() must be fetched again after new glyphs are added.
void Font::Grow() {
    const int oldHeight = atlas_->Height();
    auto bigger = MakeAtlas(atlas_->Width(), oldHeight * 2);
    // Rows keep their place from the bottom, so every glyph rect stays valid.
    for (int y = 0; y < oldHeight; ++y) {
        for (int x = 0; x < atlas_->Width(); ++x) bigger->SetPixel(x, y, atlas_->GetPixel(x, y));
    }
    atlas_ = std::move(bigger);
}

// Finds room on the current shelf, or opens a new one above its tallest glyph. With 1024 pixels of
// width and shelfX_ at 1000, a glyph 40 wide needs 1041 and starts a new shelf. On false, x and y
// are left unwritten.
bool Font::Place(int width, int height, int& x, int& y) {
    if (width + kPadding > atlas_->Width()) return false;
    if (shelfX_ + width + kPadding > atlas_->Width()) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    while (shelfY_ + height + kPadding > atlas_->Height()) {
        if (atlas_->Height() * 2 > kAtlasMaxHeight) return false;
        Grow();
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += width + kPadding;
    shelfHeight_ = std::max(shelfHeight_, height + kPadding);
    return true;
}

// The reference stays valid while the font lives: entries are not erased, and an unordered_map
// does not move its elements when it rehashes.
const Glyph& Font::GetGlyph(char32_t codepoint, bool bold) {
    FT_Face face = impl_->face;
    // Keyed by the face's glyph, so every missing character shares the one missing-glyph box.
    const FT_UInt index = FT_Get_Char_Index(face, codepoint);
    // The lowest bit holds the weight: glyph index 36 gives key 72 plain and 73 bold.
    const uint64_t key = (static_cast<uint64_t>(index) << 1) | (bold ? 1u : 0u);
    auto it = impl_->glyphs.find(key);
    if (it != impl_->glyphs.end()) return it->second;

    Glyph glyph;
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
        FT_GlyphSlot slot = face->glyph;
        FT_Pos boldening = 0;
        if (bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            // A twentieth of the base size in 1/64 pixel: 48 * 64 / 20 is 153, about 2.4 pixels.
            // The advance grows by the same amount, so thickened letters do not crowd each other.
            boldening = kBaseSize * 64 / 20;
            FT_Outline_Embolden(&slot->outline, boldening);
        }
        glyph.advance = static_cast<float>(slot->advance.x + boldening) / 64.0f;
        // A space has an advance but no outline points; it is cached without taking atlas room.
        const bool hasShape = slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0;
        if (hasShape && FT_Render_Glyph(slot, FT_RENDER_MODE_SDF) == 0) {
            const FT_Bitmap& bitmap = slot->bitmap;
            const int w = static_cast<int>(bitmap.width);
            const int h = static_cast<int>(bitmap.rows);
            int ax = 0;
            int ay = 0;
            // Place may replace atlas_ by growing it, so the pixels are written through the member
            // afterwards, not through a reference taken before.
            if (w > 0 && h > 0 && Place(w, h, ax, ay)) {
                for (int row = 0; row < h; ++row) {
                    // Rows are stepped by pitch, which may differ from the width in bytes.
                    const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
                    // Bitmaps list the top row first; the atlas keeps the bottom row first.
                    const int ty = ay + (h - 1 - row);
                    for (int col = 0; col < w; ++col) {
                        atlas_->SetPixel(ax + col, ty,
                                         {1.0f, 1.0f, 1.0f, static_cast<float>(src[col]) / 255.0f});
                    }
                }
                glyph.atlasRect = {static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(w),
                                   static_cast<float>(h)};
                // bitmap_top is the height of the top edge above the baseline, so subtracting the
                // rows gives the bottom edge: top 43 with 51 rows gives -8.
                glyph.offset = {static_cast<float>(slot->bitmap_left),
                                static_cast<float>(slot->bitmap_top - h)};
            } else if (w > 0 && h > 0) {
                Log::WarningF("The glyph atlas of {} is full; U+{:04X} is left blank", family_,
                              static_cast<uint32_t>(codepoint));
            }
        }
    }
    // Failures are stored as well: a glyph that could not be loaded, rendered or placed stays
    // blank and is not tried or logged again.
    return impl_->glyphs.emplace(key, glyph).first->second;
}

}  // namespace Engine
