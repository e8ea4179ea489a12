/*
 * Lays out a world's root canvases, gathers one draw list from each and passes the frame to the
 * renderer.
 */
#include "engine/ui/UISystem.hpp"

#include "engine/render/Screen.hpp"
#include "engine/ui/Canvas.hpp"

namespace Engine {

void UISystem::BuildFrame(const World& world, UIFrame& frame) {
    frame.screenWidth = Screen::Width();
    frame.screenHeight = Screen::Height();
    const std::vector<Canvas*>& canvases = Canvas::RootCanvases(world);
    // List i belongs to canvas i; resizing keeps the lists already there.
    frame.lists.resize(canvases.size());
    for (size_t i = 0; i < canvases.size(); ++i) {
        // Layout comes first, so the triangles are built from updated rectangles.
        canvases[i]->UpdateLayout();
        canvases[i]->BuildDrawList(frame.lists[i]);
    }
}

void UISystem::Render(World& world) {
    // Without a renderer (headless) the layouts still update; no triangles are written.
    if (!renderer_) {
        Canvas::UpdateLayouts(world);
        return;
    }
    BuildFrame(world, frame_);
    renderer_->DrawUI(frame_);
}

}  // namespace Engine
