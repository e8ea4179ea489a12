// What the run's interface adds to a frame: a run of the shipped game scene (the first level,
// the runner riding on), each frame its logic and the canvas laid out and written into the
// interface's draw lists, with the in-run screen and the coin total shown and with both off.
// The HUD's cost is the difference of the two, and their ratio.
#include <benchmark/benchmark.h>

#include "FrameBudget.hpp"
#include "GameScene.hpp"
#include "engine/ui/UISystem.hpp"
#include "game/core/AppController.hpp"
#include "game/core/ScoreController.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct HudRun : Bench::GameScene {
    explicit HudRun(bool hud) : hud_(hud) {
        app = world.FindObjectOfType<AppController>(true);
        Start();
    }
    // A fresh run whenever the last one ended, so every frame timed is one of a run.
    void Start() {
        app->Quit();
        app->Go();
        SetHud();
        world.TickFrames(30, kFrame);
    }
    void SetHud() {
        for (const char* path : {"UI/CoreGame", "UI/Hud"}) {
            if (Engine::SceneObject* o = world.Find(path)) o->SetActive(hud_);
        }
    }
    bool Running() const { return core->GameStateMachine.CurrentState() == &core->GS_STARTED; }

    AppController* app = nullptr;
    bool hud_;
};

void RunFrames(benchmark::State& state, bool hud) {
    HudRun run(hud);
    Engine::UIFrame frame;
    Engine::UISystem::BuildFrame(run.world, frame);
    Bench::FrameBudget budget(state);
    int frames = 0;
    for (auto _ : state) {
        if (!run.Running()) {
            state.PauseTiming();
            run.Start();
            state.ResumeTiming();
        }
        // A score every few frames, as smashes come: the score label counts.
        if (++frames % 20 == 0)
            run.core->scoreController->IncScore(1, nullptr, ScoreController::ScoreType::DEFAULT_SCORE);
        run.world.Tick(kFrame);
        Engine::UISystem::BuildFrame(run.world, frame);
        benchmark::DoNotOptimize(frame.lists.data());
    }
}

void BM_RunFrameWithHud(benchmark::State& state) {
    RunFrames(state, true);
}
BENCHMARK(BM_RunFrameWithHud)->Unit(benchmark::kMicrosecond);

void BM_RunFrameWithoutHud(benchmark::State& state) {
    RunFrames(state, false);
}
BENCHMARK(BM_RunFrameWithoutHud)->Unit(benchmark::kMicrosecond);

}  // namespace
