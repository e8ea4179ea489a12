// Draws the UI's draw lists (UIDrawList.hpp) with OpenGL: screen canvases in pixels
// over the frame, blended, in list order; world canvases through the main camera, depth tested
// against the scene without writing depth. It keeps its own GPU copies of the textures the lists
// sample (glyph and sprite atlases), uploaded again when their version changes. Plain-pixel
// textures only: render textures live on the 3D device and are not sampled here.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/UIDrawList.hpp"

namespace Engine {

class UIDrawListRenderer final : public UIRenderer {
public:
    // Needs a current OpenGL 3.0+ or OpenGL ES 3.0+ context; nullptr and a message without one.
    static std::unique_ptr<UIDrawListRenderer> Create(std::string& error);
    ~UIDrawListRenderer() override;
    UIDrawListRenderer(const UIDrawListRenderer&) = delete;
    UIDrawListRenderer& operator=(const UIDrawListRenderer&) = delete;

    void DrawUI(const UIFrame& frame) override;
    // World canvases draw through this matrix (world to clip); none: the main camera's, and
    // without a main camera they are skipped.
    void SetWorldToClip(std::optional<glm::mat4> worldToClip) { worldToClip_ = worldToClip; }
    // Draw calls and textures held after the last frame.
    int DrawCalls() const { return drawCalls_; }
    size_t TextureCount() const;

private:
    struct GL;
    UIDrawListRenderer();
    // Draws a list whose indices start at `firstIndex` of the frame's upload.
    void DrawList(const UIDrawList& list, const glm::mat4& toClip, uint32_t firstIndex);

    std::unique_ptr<GL> gl_;
    std::optional<glm::mat4> worldToClip_;
    int drawCalls_ = 0;
};

}  // namespace Engine
