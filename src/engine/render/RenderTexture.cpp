#include "engine/render/RenderTexture.hpp"

#include <algorithm>

namespace Engine {

RenderTexture::RenderTexture(int width, int height, std::string name)
    : Texture(width, height, std::move(name)) {
    wrapMode = TextureWrapMode::Clamp;
    mipmaps = false;
    // Drawn by the GPU: the CPU copy stays empty.
    pixels_.clear();
    pixels_.shrink_to_fit();
}

void RenderTexture::OnLoaded() {
    width_ = std::max(1, width_);
    height_ = std::max(1, height_);
    ++version_;
}

}  // namespace Engine
