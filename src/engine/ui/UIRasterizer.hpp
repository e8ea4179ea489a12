// A software UI renderer: fills the triangles of draw lists into a CPU image with bilinear
// sampling, distance-field text and alpha blending. Slow but exact enough for layout tests,
// screenshots without a GPU and tools.
#pragma once

#include <glm/glm.hpp>

#include "engine/render/Image.hpp"
#include "engine/render/UIDrawList.hpp"

namespace Engine {

class UIRasterizer final : public UIRenderer {
public:
    UIRasterizer(int width, int height, Color clearColor = Color::Clear());

    // Clears, then draws the frame's screen lists (and its world lists when a view-projection
    // was given).
    void DrawUI(const UIFrame& frame) override;
    void Clear(const Color& color);
    // A screen list (positions in pixels from the bottom left).
    void DrawList(const UIDrawList& list);
    // A world list through a camera: world to clip space (OpenGL conventions).
    void DrawList(const UIDrawList& list, const glm::mat4& worldToClip);
    void SetWorldToClip(const glm::mat4& worldToClip) {
        worldToClip_ = worldToClip;
        hasCamera_ = true;
    }

    const Image& GetImage() const { return image_; }
    // The colour at a pixel, x and y from the bottom left (the UI's frame).
    Color PixelAt(int x, int y) const { return image_.Pixel(x, image_.height - 1 - y); }

private:
    void Triangle(const UIVertex& a, const UIVertex& b, const UIVertex& c, const UIDrawCommand& command);
    void Blend(int x, int y, const Color& c);

    Image image_;
    Color clearColor_;
    glm::mat4 worldToClip_{1.0f};
    bool hasCamera_ = false;
};

}  // namespace Engine
