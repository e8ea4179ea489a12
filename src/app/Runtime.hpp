// The executable's runtime: the backends a run uses (a window with the OpenGL renderer, the
// platform's events and the development overlay; or the null backends with --headless) and the
// frame loop, paced to the target frame rate unless the frame time is fixed.
#pragma once

#include <memory>
#include <string>

#include "Options.hpp"

namespace Engine {
class World;
class Platform;
class RenderSystem;
class ImGuiLayer;
}  // namespace Engine

namespace App {

class Runtime {
public:
    explicit Runtime(const Options& options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Adds the backends to the world; on failure (no window or no OpenGL) fills error.
    bool Start(Engine::World& world, std::string& error);
    // Runs frames until --frames are done, the window closes or the world asks to quit; returns
    // the exit code (non-zero when a requested screenshot could not be written).
    int Run(Engine::World& world);

private:
    void AddOverlay(Engine::World& world);
    void BeforeFrame(Engine::World& world);

    Options options_;
    Engine::Platform* platform_ = nullptr;
    Engine::RenderSystem* renderer_ = nullptr;
    Engine::ImGuiLayer* overlay_ = nullptr;
    bool showColliders_ = false;
    double averageFrameMs_ = 0.0;
};

}  // namespace App
