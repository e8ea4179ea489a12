// The real game on a long level: the shipped game scene on level 151 with a fixed seed, headless
// with a null render device and the UI system, as the game runs it. A running frame against the
// same world's physics step alone (the cost of our layer over the physics library), and the
// warm-up of that level once the pools are warm, each against a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include "FrameBudget.hpp"
#include "GameScene.hpp"
#include "engine/core/Clock.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/UISystem.hpp"
#include "game/core/AppController.hpp"
#include "game/meta/MetaDef.hpp"

namespace {

constexpr int64_t kLevel = 150;
constexpr int kSeed = 1;
constexpr float kFrame = 1.0f / 60.0f;
// Frames of a run before it is warmed up again (long enough to stay mid-level).
constexpr int kFramesPerRun = 600;

struct Level : Bench::GameScene {
    Level() {
        render = world.AddSystem(Engine::RenderSystem::CreateNull());
        world.AddSystem(std::make_unique<Engine::UISystem>());
        // The whole roster: every vehicle is unlocked this far.
        if (const AppController* app = world.FindObjectOfType<AppController>(true); app && app->metaDef)
            vehicles = app->metaDef->Vehicles;
        Restart();
        // A second warm-up: every pooled copy the level needs now exists.
        Restart();
    }
    // Warms the level up, starts the run and lets its first frames settle.
    void Restart() {
        core->SetUnlockedWeaponsDef(vehicles, nullptr);
        core->Warmup(kLevel, kSeed);
        world.Tick(0.0f);
        core->Go();
        world.TickFrames(30, kFrame);
        frames = 0;
    }
    std::vector<Engine::Ref<VehicleDataDef>> vehicles;
    Engine::RenderSystem* render = nullptr;
    int frames = 0;
};

void BM_Level151Frame(benchmark::State& state) {
    Level level;
    Bench::FrameBudget budget(state);
    for (auto _ : state) {
        if (++level.frames > kFramesPerRun) {
            state.PauseTiming();
            level.Restart();
            state.ResumeTiming();
        }
        level.world.Tick(kFrame);
    }
    state.counters["components"] = static_cast<double>(level.world.ActiveComponentCount());
}
BENCHMARK(BM_Level151Frame)->Unit(benchmark::kMicrosecond);

// The physics world's own steps for the same world, as many per iteration as a 60 Hz frame holds
// on average (0.02 s fixed steps).
void BM_Level151PhysicsStepAlone(benchmark::State& state) {
    Level level;
    auto* physics = level.world.GetSystem<Engine::PhysicsWorld>();
    const float stepsPerFrame = kFrame / Engine::Clock::kDefaultFixedStep;
    float owed = 0.0f;
    Bench::FrameBudget budget(state);
    for (auto _ : state) {
        owed += stepsPerFrame;
        if (owed < 1.0f) continue;
        owed -= 1.0f;
        physics->PhysicsStep(level.world, Engine::Clock::kDefaultFixedStep);
    }
}
BENCHMARK(BM_Level151PhysicsStepAlone)->Unit(benchmark::kMicrosecond);

// Warming level 151 up again once its pools hold every copy it needs.
void BM_Level151Warmup(benchmark::State& state) {
    Level level;
    Bench::FrameBudget budget(state);
    for (auto _ : state) {
        level.core->SetUnlockedWeaponsDef(level.vehicles, nullptr);
        level.core->Warmup(kLevel, kSeed);
        level.world.Tick(0.0f);  // the previous runner goes at the end of the frame
    }
}
BENCHMARK(BM_Level151Warmup)->Unit(benchmark::kMicrosecond);

}  // namespace
