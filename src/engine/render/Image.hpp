// A CPU image of RGBA8 pixels, top row first: read-backs of the screen or a render texture,
// screenshots written as PNG.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Color.hpp"

namespace Engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, top row first

    bool Empty() const { return width <= 0 || height <= 0; }
    // The pixel at column x and row y counted from the top, as a colour in [0, 1].
    Color Pixel(int x, int y) const;
    // Writes a PNG; on failure fills error and returns false.
    bool WritePng(const std::filesystem::path& file, std::string* error = nullptr) const;
};

}  // namespace Engine
