// A font face read with FreeType: glyphs rendered on demand as signed-distance fields into one
// atlas texture (so a label stays crisp at any size), kerning and vertical metrics. An asset: the
// asset database makes one of every .ttf and .otf file. The default game font is DejaVu Sans
// Bold, the copy shipped in the asset folder (the system's without it); its path can be changed.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/data/Asset.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Rect.hpp"

namespace Engine {

struct Glyph {
    // The glyph's pixels in the atlas (from the atlas's bottom left); empty for blank glyphs.
    Rect atlasRect;
    // From the pen on the baseline to the lower-left corner of atlasRect, in base pixels.
    glm::vec2 offset{0.0f};
    // Pen advance in base pixels.
    float advance = 0.0f;
};

class Font final : public Asset {
public:
    // Glyphs are rendered at this many pixels per em; sizes scale from it.
    static constexpr int kBaseSize = 48;
    // The distance-field range in atlas pixels on each side of an edge.
    static constexpr int kSpread = 8;
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // The default font's copy in the asset folder.
    static constexpr const char* kShippedPath = "fonts/DejaVuSans-Bold.ttf";

    // A font file; nullptr and a message when it cannot be read.
    static std::unique_ptr<Font> Load(const std::filesystem::path& file, std::string* error = nullptr);
    // The default font, loaded on first use and kept to the end; nullptr (and one logged error)
    // when it is missing.
    static Font* Default();
    // Changes the default font's file; the next Default() loads it (empty: the shipped copy).
    static void SetDefaultPath(std::filesystem::path file);
    static std::filesystem::path DefaultPath();

    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& FamilyName() const { return family_; }
    // Whether the face has a glyph of its own for the character (not the missing-glyph box).
    bool HasGlyph(char32_t codepoint) const;
    // A glyph, rendered into the atlas on first use; bold thickens the outline. A character the
    // face lacks gives the face's missing-glyph box.
    const Glyph& GetGlyph(char32_t codepoint, bool bold = false);
    // Horizontal adjustment between two characters, in base pixels.
    float Kerning(char32_t left, char32_t right) const;
    // Vertical metrics in base pixels: above the baseline, below it (negative), baseline to baseline.
    float Ascender() const { return ascender_; }
    float Descender() const { return descender_; }
    float LineHeight() const { return lineHeight_; }

    // The atlas: distances in the alpha channel (0.5 on an edge, more inside), white rgb. It grows
    // (and is replaced by a larger texture) when full; glyph rects stay valid.
    const std::shared_ptr<Texture>& Atlas() const { return atlas_; }
    size_t GlyphCount() const;

private:
    struct Impl;
    Font();
    bool Place(int width, int height, int& x, int& y);
    void Grow();

    std::unique_ptr<Impl> impl_;
    std::string family_;
    float ascender_ = 0.0f;
    float descender_ = 0.0f;
    float lineHeight_ = 0.0f;
    std::shared_ptr<Texture> atlas_;
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
};

}  // namespace Engine
