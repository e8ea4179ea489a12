// The platform backend (SDL2): the window and its OpenGL context, the frame's events fed to the
// input model and the application notifications, timing, and the operating system's facts (data
// folder, language, URLs). Added to a world as a system; its PollEvents reads the events.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/World.hpp"

union SDL_Event;
struct SDL_Window;

namespace Engine {

struct WindowConfig {
    std::string title = "Wreckway";
    int width = 540;  // window size in points; a 9:16 portrait phone shape by default
    int height = 960;
    bool resizable = true;
    bool highDpi = true;
    bool vsync = true;
    bool hidden = false;
    // Shrink the window (keeping its shape) when the display's usable area is smaller.
    bool fitToDisplay = false;
};

class Platform final : public WorldSystem {
public:
    // Starts SDL, opens the window and makes its OpenGL context current (3.3 core, else OpenGL ES
    // 3.0). Returns nullptr and a message when no window or context can be made.
    static std::unique_ptr<Platform> Create(const WindowConfig& config, std::string& error);
    ~Platform() override;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // Reads every pending event into the world.
    FramePhase Phase() const override { return FramePhase::PlatformEvents; }
    void PollEvents(World& world) override;
    // One event: touches, the mouse (left button 0, right 1, middle 2), key releases (Escape and
    // Android's back key are KeyCode::Escape), focus, minimise and quit.
    void HandleEvent(World& world, const SDL_Event& event);

    // Window size in points and the drawable size in pixels (larger on high-DPI screens).
    glm::ivec2 WindowSize() const;
    glm::ivec2 DrawableSize() const;
    // Dots per inch of the window's display; 0 when the system does not tell.
    float DisplayDpi() const;
    // Shows the frame drawn into the window's back buffer.
    void SwapWindow();
    bool VsyncEnabled() const { return vsync_; }
    bool IsMinimized() const { return minimized_; }
    // "OpenGL 3.3 core" or "OpenGL ES 3.0".
    const std::string& ContextDescription() const { return contextDescription_; }
    SDL_Window* Window() const { return window_; }
    void* GLContext() const { return context_; }

    // The debug GUI's SDL side (needs an ImGui context). While it is shown, events reach it first
    // and those it wants are kept from the game.
    bool InitDebugGui();
    void SetDebugGuiShown(bool shown) { debugGuiShown_ = shown; }
    void DebugGuiNewFrame();
    // Before the ImGui context goes (the destructor does it too while the context exists).
    void ShutdownDebugGui();

    // The persistent data folder: the override, else WRECKWAY_DATA_DIR, else SDL's per-user
    // folder (created on first use, so asked only when needed).
    static std::filesystem::path DataFolder(const std::optional<std::filesystem::path>& override);
    // Sends Application::OpenURL requests to the system's browser.
    static void InstallURLOpener();

private:
    Platform() = default;
    glm::vec2 ToPixels(int x, int y) const;
    glm::vec2 FingerToPixels(float x, float y) const;
    int FingerSlot(int64_t sdlFinger, bool create);
    void SetPaused(World& world, bool paused);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::string contextDescription_;
    bool vsync_ = false;
    bool minimized_ = false;
    bool paused_ = false;
    bool sawFinger_ = false;
    bool debugGui_ = false;
    bool debugGuiShown_ = false;
    std::map<int64_t, int> fingers_;  // SDL finger id -> the input model's finger id
};

}  // namespace Engine
