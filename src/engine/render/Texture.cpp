/*
 * Creates, loads and edits RGBA8 pixels, stored as width x height x 4 bytes with the bottom row
 * first. An image file passes through ReadFile, LoadFromMemory and Decode, which flips its rows.
 * Decode and SetPixel raise version_, so a holder of an older number can tell that its copy is
 * stale. The built-in textures are made once and shared.
 */
#include "engine/render/Texture.hpp"

#include <algorithm>
#include <cmath>

#include <stb_image.h>

namespace Engine {

namespace {
// Clamping first keeps the result within 0 to 255, so the narrowing cast cannot wrap. For example,
// 0.5 becomes 127.5 and rounds to 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

// Sizes below 1 become 1, and the buffer is sized from the clamped members, so it holds at least
// one pixel. Every byte is 255: opaque white.
Texture::Texture(int width, int height, std::string name)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
    SetName(std::move(name));
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 255);
}

std::shared_ptr<Texture> Texture::Create(int width, int height, std::string name) {
    return std::make_shared<Texture>(width, height, std::move(name));
}

bool Texture::Decode(const uint8_t* data, size_t size, std::string* error) {
    int w = 0;
    int h = 0;
    int channels = 0;
    // The final 4 asks for four channels whatever the file stores, which the row arithmetic below
    // relies on.
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (pixels == nullptr) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable image";
        return false;
    }
    // Nothing in the texture is touched before this point, so a failed decode leaves the size,
    // pixels and version as they were.
    width_ = w;
    height_ = h;
    pixels_.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // Image files list the top row first; textures keep the bottom row first.
    const size_t row = static_cast<size_t>(w) * 4;
    // Row y is taken from source row h - 1 - y: with h = 3, row 0 comes from source row 2.
    for (int y = 0; y < h; ++y) {
        std::copy_n(pixels + static_cast<size_t>(h - 1 - y) * row, row,
                    pixels_.begin() + static_cast<long>(static_cast<size_t>(y) * row));
    }
    stbi_image_free(pixels);
    ++version_;
    return true;
}

std::shared_ptr<Texture> Texture::LoadFromMemory(const uint8_t* data, size_t size, std::string name,
                                                 std::string* error) {
    auto texture = std::make_shared<Texture>(1, 1, std::move(name));
    if (!texture->Decode(data, size, error)) return nullptr;
    return texture;
}

// Replaces the contents of bytes, but only once the file is open; a failed open leaves them alone.
// An empty file counts as read and gives no bytes.
bool Texture::ReadFile(const std::filesystem::path& file, std::vector<uint8_t>& bytes, std::string* error) {
    FILE* f = std::fopen(file.string().c_str(), "rb");
    if (f == nullptr) {
        if (error) *error = "cannot open " + file.string();
        return false;
    }
    bytes.clear();
    uint8_t buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return true;
}

// The texture is named after the file without folder or extension, so "art/wood.png" gives "wood".
// Decode messages get the path put in front; the one from ReadFile already has it.
std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(file, bytes, error)) return nullptr;
    std::string problem;
    auto texture = LoadFromMemory(bytes.data(), bytes.size(), file.stem().string(), &problem);
    if (!texture && error) *error = file.string() + ": " + problem;
    return texture;
}

std::shared_ptr<Texture> Texture::SolidColor(const Color& color, std::string name) {
    auto texture = std::make_shared<Texture>(1, 1, std::move(name));
    texture->Fill(color);
    return texture;
}

// The static pointer keeps the texture alive and each call returns the same object, so an edit
// through it shows for all users.
Texture* Texture::White() {
    static const std::shared_ptr<Texture> white = SolidColor(Color::White(), "White");
    return white.get();
}

Texture* Texture::SoftCircle() {
    static const std::shared_ptr<Texture> circle = [] {
        constexpr int kSize = 64;
        auto t = std::make_shared<Texture>(kSize, kSize, "SoftCircle");
        t->wrapMode = TextureWrapMode::Clamp;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // Adding 0.5 samples the pixel's centre, and the rest maps the range to -1..1: x =
                // 0 gives -0.984375 and x = 63 gives 0.984375, so the disc is symmetric.
                float dx = (x + 0.5f) / kSize * 2.0f - 1.0f;
                float dy = (y + 0.5f) / kSize * 2.0f - 1.0f;
                float d = std::sqrt(dx * dx + dy * dy);
                float a = std::clamp(1.0f - d, 0.0f, 1.0f);
                // Smoothstep curve, flat at both ends, so the fade has no visible edge: a = 0.25
                // gives 0.15625 and a = 0.5 gives 0.5. Corners lie beyond distance 1 and get alpha
                // 0.
                t->SetPixel(x, y, {1.0f, 1.0f, 1.0f, a * a * (3.0f - 2.0f * a)});
            }
        }
        return t;
    }();
    return circle.get();
}

Color Texture::GetPixel(int x, int y) const {
    // The empty check covers render textures, which have a size but no CPU pixels to index.
    if (pixels_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    const uint8_t* p =
        &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Calls outside the texture, or without CPU pixels, do nothing and leave the version alone. At
// width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
void Texture::SetPixel(int x, int y, const Color& color) {
    if (pixels_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p =
        &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    p[0] = ToByte(color.r);
    p[1] = ToByte(color.g);
    p[2] = ToByte(color.b);
    p[3] = ToByte(color.a);
    ++version_;
}

// Goes through SetPixel, so the version rises once per pixel (16 times for a 4 x 4 texture), and a
// render texture is left unchanged.
void Texture::Fill(const Color& color) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) SetPixel(x, y, color);
    }
}

}  // namespace Engine
