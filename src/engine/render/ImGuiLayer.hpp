// The Dear ImGui frame on the GPU: owns the ImGui context and ImGui's OpenGL backend, and each shown
// frame runs its panels and draws them over the scene and the UI (the world's debug GUI phase).
// The platform feeds ImGui its input and starts each of its frames; the debug GUI's panel registry
// (engine/ui) is one of the panels the app hands it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.hpp"

namespace Engine {

class ImGuiLayer final : public WorldSystem {
public:
    // Needs a current OpenGL context; nullptr and a message when ImGui's backend cannot start.
    static std::unique_ptr<ImGuiLayer> Create(std::string& error);
    ~ImGuiLayer() override;
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    // The platform's side of ImGui: its new frame, called at the start of each shown frame before
    // ImGui's own, and its shutdown, called while the ImGui context still exists.
    void SetPlatformHooks(std::function<void()> newFrame, std::function<void()> shutdown) {
        platformNewFrame_ = std::move(newFrame);
        platformShutdown_ = std::move(shutdown);
    }
    // A panel: ImGui calls made every shown frame.
    void AddPanel(std::function<void()> panel) { panels_.push_back(std::move(panel)); }

    bool IsShown() const { return shown_; }
    void SetShown(bool shown) { shown_ = shown; }
    // Frames drawn while shown.
    int FramesDrawn() const { return framesDrawn_; }

    FramePhase Phase() const override { return FramePhase::DebugGui; }
    void Render(World& world) override;

private:
    ImGuiLayer() = default;

    std::function<void()> platformNewFrame_;
    std::function<void()> platformShutdown_;
    std::vector<std::function<void()>> panels_;
    bool shown_ = false;
    int framesDrawn_ = 0;
};

}  // namespace Engine
