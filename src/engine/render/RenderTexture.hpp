// A texture the renderer draws into (a camera's target, thumbnails); its pixels live on the GPU
// and are read back on request. As an asset: {"type": "RenderTexture", "width": 256, "height": 256}.
#pragma once

#include <memory>

#include "engine/render/Texture.hpp"

namespace Engine {

class RenderTexture final : public Texture {
public:
    RenderTexture() : RenderTexture(256, 256) {}
    RenderTexture(int width, int height, std::string name = "RenderTexture");
    static std::shared_ptr<RenderTexture> Create(int width, int height, std::string name = "RenderTexture") {
        return std::make_shared<RenderTexture>(width, height, std::move(name));
    }
    bool IsRenderTarget() const override { return true; }

    static void DeclareFields(FieldDeclarer<RenderTexture>& f) {
        f.Field("width", &RenderTexture::width_).Field("height", &RenderTexture::height_);
    }
    void OnLoaded() override;
};
ENGINE_REGISTER_ASSET(RenderTexture, Texture);

}  // namespace Engine
