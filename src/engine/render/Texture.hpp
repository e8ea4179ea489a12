// Textures: RGBA8 pixels kept on the CPU (row 0 is the bottom row, as texture coordinates run),
// their sampling settings, loading from image files and the built-in textures. An asset: the
// asset database makes one of every .png, .jpg, .tga and .bmp file. The rendering backend uploads
// a texture when it is first drawn and again after Apply().
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.hpp"
#include "engine/data/Asset.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/render/GpuObject.hpp"

namespace Engine {

enum class TextureWrapMode { Repeat, Clamp };
enum class FilterMode { Point, Bilinear };

class Texture : public Asset {
public:
    Texture() : Texture(1, 1) {}
    Texture(int width, int height, std::string name = "Texture");
    ~Texture() override = default;

    static std::shared_ptr<Texture> Create(int width, int height, std::string name = "Texture");
    // A PNG, JPEG, TGA or BMP file; nullptr and a message on failure.
    static std::shared_ptr<Texture> Load(const std::filesystem::path& file, std::string* error = nullptr);
    static std::shared_ptr<Texture> LoadFromMemory(const uint8_t* data, size_t size, std::string name,
                                                   std::string* error = nullptr);
    static std::shared_ptr<Texture> SolidColor(const Color& color, std::string name = "Solid");
    // Replaces the pixels with a decoded image file's; on failure fills error and keeps them.
    bool Decode(const uint8_t* data, size_t size, std::string* error = nullptr);
    static bool ReadFile(const std::filesystem::path& file, std::vector<uint8_t>& bytes, std::string* error);

    // Built-ins, alive for the whole run: white (what a material without a texture draws) and a
    // white disc fading out to its rim (particles, blob shadows).
    static Texture* White();
    static Texture* SoftCircle();

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Column x, row y from the bottom; outside the texture gives a clear colour.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);
    void Fill(const Color& color);
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    // Marks the pixels as changed so the GPU copy is refreshed.
    void Apply() { ++version_; }
    uint64_t Version() const { return version_; }
    // Whether the pixels live on the GPU only (render textures).
    virtual bool IsRenderTarget() const { return false; }

    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    FilterMode filterMode = FilterMode::Bilinear;
    bool mipmaps = true;

    const GpuSlot& Gpu() const { return gpu_; }

protected:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
    GpuSlot gpu_;
};

ENGINE_REGISTER_ASSET(Texture, Asset);

}  // namespace Engine
