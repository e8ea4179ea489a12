#include "Runtime.hpp"

#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <imgui.h>

#include "engine/core/Allocations.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Haptics.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/platform/PlatformFileSystem.hpp"
#include "engine/platform/RumbleHaptics.hpp"
#include "engine/platform/SystemLanguage.hpp"
#include "engine/render/ImGuiLayer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Screen.hpp"
#include "engine/render/UIDrawListRenderer.hpp"
#include "engine/ui/DebugGui.hpp"
#include "engine/ui/UISystem.hpp"

namespace App {

namespace {
// The development overlay's switch: the key left of 1.
constexpr auto kOverlayKey = static_cast<Engine::KeyCode>('`');
}  // namespace

namespace {
// The road: what a level section lays under its "Ground" object (surface, verges, curbs, lanes).
bool IsRoad(const Engine::Renderer& renderer) {
    const Engine::SceneObject* parent = renderer.GetSceneObject()->GetParent();
    return parent != nullptr && parent->Name() == "Ground";
}

constexpr const char* kStatsHeader =
    "frame,total_ms,logic_ms,physics_ms,render_ms,draw_calls,triangles,allocations";
}  // namespace

Runtime::Runtime(const Options& options) : options_(options) {
    if (options_.frames) run_.Reserve(static_cast<size_t>(*options_.frames));
}

Runtime::~Runtime() {
    if (stats_ != nullptr) std::fclose(stats_);
}

bool Runtime::Start(Engine::World& world, std::string& error) {
    Engine::Application& app = Engine::Application::Get();
    if (options_.stats) {
        stats_ = std::fopen(options_.stats->string().c_str(), "w");
        if (stats_ == nullptr) {
            error = fmt::format("cannot write the frame statistics to '{}'", options_.stats->string());
            return false;
        }
        fmt::print(stats_, "{}\n", kStatsHeader);
    }
    // Saved files go through the system's file calls, which flush them to the disk.
    Engine::PlatformFileSystem::Install();
    app.SetSystemLanguage(Engine::QuerySystemLanguage());
    const int width = options_.size ? options_.size->first : Engine::Screen::kDefaultWidth;
    const int height = options_.size ? options_.size->second : Engine::Screen::kDefaultHeight;
    Engine::Screen::SetSize(width, height);

    if (options_.headless) {
        renderer_ = world.AddSystem(Engine::RenderSystem::CreateNull());
        world.AddSystem(std::make_unique<Engine::UISystem>());  // layouts still update
        return true;
    }

    Engine::WindowConfig config;
    config.width = width;
    config.height = height;
    // A screenshot or an explicit size gets exactly those pixels.
    config.fitToDisplay = !options_.size && !options_.screenshot;
    // A fixed frame time decouples the game's clock from the wall's: nothing paces such a run
    // (timings measure the frame, not the wait for the display).
    config.vsync = !options_.fixedDt;
    auto platform = Engine::Platform::Create(config, error);
    if (!platform) {
        error += " (run with --headless, or set SDL_VIDEODRIVER=offscreen to draw without a display)";
        return false;
    }
    platform_ = platform.get();
    auto renderer = Engine::RenderSystem::CreateOpenGL(error);
    if (!renderer) return false;
    // The world drops its systems in the reverse order of the frame: the users of the OpenGL
    // context go first, the platform that owns it last.
    renderer_ = world.AddSystem(std::move(renderer));
    Engine::Platform* p = platform_;
    renderer_->SetPresenter([p] { p->SwapWindow(); });
    std::shared_ptr<Engine::UIRenderer> ui;
    if (options_.drawOnlyRoad) {
        // The UI still lays out and takes input; it is only not drawn.
        renderer_->SetDrawFilter(IsRoad);
        Engine::Log::Info("Drawing only the sky and the road");
    } else {
        std::string uiError;
        ui = Engine::UIDrawListRenderer::Create(uiError);
        if (!ui) Engine::Log::Warning(fmt::format("The UI is not drawn: {}", uiError));
    }
    world.AddSystem(std::make_unique<Engine::UISystem>(std::move(ui)));
    // Nothing shows the offscreen driver's frames, so nothing waits for them either: a software
    // rasteriser would keep binning frames ahead (about 24 MB more at 540x960 than in a window,
    // whose swap reads each frame back). Each frame is finished before the next instead.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    finishEachFrame_ = driver != nullptr && std::string_view(driver) == "offscreen";
    Engine::Log::Info(fmt::format("Window {}x{} ({}), {}", p->DrawableSize().x, p->DrawableSize().y,
                                  p->ContextDescription(), renderer_->DeviceDescription()));
    Engine::Screen::SetDpi(p->DisplayDpi());
    if (app.IsDevelopmentBuild()) AddOverlay(world);
    world.AddSystem(std::move(platform));

    app.SetPersistentDataPath(Engine::Platform::DataFolder(options_.dataDir));
    Engine::Platform::InstallURLOpener();
    Engine::HapticsBackend::Set(std::make_shared<Engine::RumbleHaptics>());
    return true;
}

void Runtime::AddOverlay(Engine::World& world) {
    std::string error;
    auto layer = Engine::ImGuiLayer::Create(error);
    if (!layer) {
        Engine::Log::Warning(fmt::format("No development overlay: {}", error));
        return;
    }
    overlay_ = world.AddSystem(std::move(layer));
    Engine::Platform* p = platform_;
    if (p->InitDebugGui()) {
        overlay_->SetPlatformHooks([p] { p->DebugGuiNewFrame(); }, [p] { p->ShutdownDebugGui(); });
    }
    overlay_->AddPanel([this] {
        const Engine::RenderStats& s = renderer_->Stats();
        ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(240, 0), ImGuiCond_FirstUseEver);
        ImGui::Begin("Development");
        ImGui::Text("frame %.2f ms (%.0f fps)", averageFrameMs_,
                    averageFrameMs_ > 0 ? 1000.0 / averageFrameMs_ : 0.0);
        ImGui::Text("p99 %.2f ms (last %zu frames)", RecentP99(), kRecentFrames);
        ImGui::Text("render %.2f ms, %d draw calls", s.milliseconds, s.drawCalls);
        ImGui::Text("%d triangles, %d particles", s.triangles, s.particles);
        ImGui::Checkbox("collider wireframes", &showColliders_);
        ImGui::TextDisabled("` hides this overlay");
        ImGui::End();
    });
    // The game's and the toolkit's panels.
    overlay_->AddPanel([] { Engine::DebugGui::DrawPanels(); });
    if (options_.overlay) Engine::DebugGui::SetShown(true);
}

void Runtime::BeforeFrame(Engine::World& world) {
    if (platform_ != nullptr) {
        glm::ivec2 drawable = platform_->DrawableSize();
        Engine::Screen::SetSize(drawable.x, drawable.y);
    }
    if (overlay_ != nullptr) {
        // Key releases of the previous frame are still readable until the next poll.
        if (world.GetInput().GetKeyUp(kOverlayKey)) Engine::DebugGui::SetShown(!Engine::DebugGui::IsShown());
        overlay_->SetShown(Engine::DebugGui::IsShown());
        platform_->SetDebugGuiShown(Engine::DebugGui::IsShown());
    }
    if (showColliders_ && overlay_ != nullptr && overlay_->IsShown()) {
        if (auto* physics = world.GetSystem<Engine::PhysicsWorld>()) {
            std::vector<Engine::DebugLine> lines;
            physics->CollectDebugLines(lines);
            for (const Engine::DebugLine& l : lines) {
                renderer_->DrawLine(l.from, l.to, Engine::Color(l.color));
            }
        }
    }
}

int Runtime::Run(Engine::World& world) {
    using Clock = std::chrono::steady_clock;
    const auto now = [] { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); };
    double last = now();
    int frame = 0;
    while (!world.QuitRequested() && (!options_.frames || frame < *options_.frames)) {
        const double start = now();
        float dt = options_.fixedDt ? *options_.fixedDt : static_cast<float>(start - last);
        last = start;
        BeforeFrame(world);
        if (options_.screenshot && frame + 1 == *options_.frames)
            renderer_->RequestScreenshot(*options_.screenshot);
        const uint64_t allocationsBefore = Engine::Allocations::Total();
        world.Tick(dt);
        if (finishEachFrame_) renderer_->Finish();
        frameAllocations_ = Engine::Allocations::Total() - allocationsBefore;
        ++frame;
        const double spent = now() - start;
        RecordFrame(world, frame, spent * 1000.0);
        averageFrameMs_ = averageFrameMs_ == 0.0 ? spent * 1000.0 : averageFrameMs_ * 0.9 + spent * 100.0;
        if (!options_.fixedDt) {
            // Pace at the target frame rate (vsync, when there is one, has already waited).
            const int fps = world.GetClock().TargetFrameRate();
            const double budget = 1.0 / (fps > 0 ? fps : 60);
            if (spent < budget) std::this_thread::sleep_for(std::chrono::duration<double>(budget - spent));
        }
    }
    world.SendApplicationQuit();
    if (stats_ != nullptr && std::fflush(stats_) != 0) {
        fmt::print(stderr, "wreckway: the frame statistics could not be written to '{}'\n",
                   options_.stats->string());
    }
    if (options_.screenshot && renderer_->ScreenshotsWritten() == 0) {
        fmt::print(stderr, "wreckway: the screenshot was not written: {}\n",
                   renderer_->ScreenshotError().empty() ? "the run ended before its last frame"
                                                        : renderer_->ScreenshotError());
        return 1;
    }
    return 0;
}

void Runtime::RecordFrame(const Engine::World& world, int frame, double ms) {
    recent_.Add(ms);
    if (options_.frames) run_.Add(ms);  // the summary of a --frames run
    if (stats_ == nullptr) return;
    const Engine::FrameTimings& t = world.LastFrameTimings();
    const Engine::RenderStats& r = renderer_->Stats();
    // Allocations are counted where operator new is replaced (development builds, release ones
    // included); elsewhere the column stays empty.
    fmt::print(stats_, "{},{:.3f},{:.3f},{:.3f},{:.3f},{},{},{}\n", frame, ms, t.logic, t.physics, t.render,
               r.drawCalls, r.triangles,
               Engine::Allocations::Counted() ? std::to_string(frameAllocations_) : std::string());
}

std::string Runtime::FrameTimeSummary() const {
    const Engine::FrameTimeSummary s = run_.Summary();
    if (s.frames == 0) return {};
    return fmt::format("meanMs={:.3f} p50Ms={:.3f} p99Ms={:.3f} maxMs={:.3f}", s.mean, s.p50, s.p99, s.max);
}

}  // namespace App
