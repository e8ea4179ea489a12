/*
 * Reads single pixels of a tightly packed RGBA8 buffer and writes the whole of it as a PNG.
 */
#include "engine/render/Image.hpp"

#include <stb_image_write.h>

namespace Engine {

Color Image::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
    // Four bytes a pixel: with width 4, pixel (1, 2) starts at (2 * 4 + 1) * 4 = 36.
    const uint8_t* p =
        &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool Image::WritePng(const std::filesystem::path& file, std::string* error) const {
    if (Empty()) {
        if (error) *error = "the image is empty";
        return false;
    }
    if (file.has_parent_path()) {
        std::error_code ec;
        // The error code only keeps this from throwing; a missing folder shows up as a failed
        // write below.
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    if (stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace Engine
