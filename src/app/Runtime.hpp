// The executable's runtime: the backends a run uses (a window with the OpenGL renderer, the
// platform's events and the development overlay; or the null backends with --headless) and the
// frame loop, paced to the target frame rate unless the frame time is fixed.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "Options.hpp"
#include "engine/core/FrameTimes.hpp"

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
    // "meanMs=... p50Ms=... p99Ms=... maxMs=..." over the frames run; empty before the first.
    std::string FrameTimeSummary() const;
    // The 99th percentile of the last frames' times (the overlay shows it).
    double RecentP99() const { return recent_.Percentile(99.0); }

    static constexpr size_t kRecentFrames = 120;

private:
    void AddOverlay(Engine::World& world);
    void BeforeFrame(Engine::World& world);
    void RecordFrame(const Engine::World& world, int frame, double ms);

    Options options_;
    Engine::Platform* platform_ = nullptr;
    Engine::RenderSystem* renderer_ = nullptr;
    Engine::ImGuiLayer* overlay_ = nullptr;
    bool showColliders_ = false;
    bool finishEachFrame_ = false;  // the offscreen driver: no frame is queued past its end
    double averageFrameMs_ = 0.0;
    Engine::RecentFrameTimes<kRecentFrames> recent_;
    Engine::RunFrameTimes run_;
    std::FILE* stats_ = nullptr;     // --stats: the CSV being written
    uint64_t frameAllocations_ = 0;  // heap allocations of the last frame's tick, where counted
};

}  // namespace App
