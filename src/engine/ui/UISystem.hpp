// The UI's part of the frame: after the late per-frame calls it lays out every root canvas of
// the world, writes their draw lists and hands the frame to the installed UI renderer (the GL
// backend in the game, a software rasteriser in tests). Add it after the 3D renderer's system
// so that the UI draws over the scene.
#pragma once

#include <memory>

#include "engine/core/World.hpp"
#include "engine/render/UIDrawList.hpp"

namespace Engine {

class UISystem final : public WorldSystem {
public:
    explicit UISystem(std::shared_ptr<UIRenderer> renderer = nullptr) : renderer_(std::move(renderer)) {}

    void SetRenderer(std::shared_ptr<UIRenderer> renderer) { renderer_ = std::move(renderer); }
    const std::shared_ptr<UIRenderer>& GetRenderer() const { return renderer_; }

    FramePhase Phase() const override { return FramePhase::UI; }
    void Render(World& world) override;
    // The frame written by the last Render.
    const UIFrame& LastFrame() const { return frame_; }

    // Lays out and writes the draw lists of every root canvas of a world, reusing the frame's
    // storage.
    static void BuildFrame(const World& world, UIFrame& frame);

private:
    std::shared_ptr<UIRenderer> renderer_;
    UIFrame frame_;
};

}  // namespace Engine
