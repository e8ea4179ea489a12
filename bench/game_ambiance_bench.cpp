// Applying a theme to a warmed-up long level: the shipped game scene headless on level 151 (12
// sections), switching between two ambiances that swap every decoration, recolour the special
// materials and move the fog and sky, as a share of a 16.7 ms frame. It happens at warm-up, so a
// share well under one frame means no visible hitch.
#include <benchmark/benchmark.h>

#include "FrameBudget.hpp"
#include "GameScene.hpp"
#include "game/ambiance/AmbianceController.hpp"
#include "game/ambiance/AmbiancePrefabSpawner.hpp"

namespace {

constexpr int64_t kLevel = 150;
constexpr int kSeed = 1;

void BM_ApplyAmbianceToWarmLevel151(benchmark::State& state) {
    Bench::GameScene game;
    game.core->Warmup(kLevel, kSeed);
    game.world.Tick(0.0f);
    auto* ambiance = Ambiance::AmbianceController::Instance();
    if (ambiance == nullptr) {
        state.SkipWithError("the game scene has no theme controller");
        return;
    }
    // Two levels whose themes differ, each applied once so both themes' decorations are pooled.
    const int levels[2] = {static_cast<int>(kLevel), static_cast<int>(kLevel) + 2};
    for (int level : levels) ambiance->SetLevelIdx(level, false, true);
    int next = 0;
    Bench::FrameBudget budget(state);
    for (auto _ : state) {
        ambiance->SetLevelIdx(levels[next], false, true);
        next = 1 - next;
    }
    state.counters["spawners"] =
        static_cast<double>(game.world.FindObjectsOfType<Ambiance::AmbiancePrefabSpawner>().size());
}
BENCHMARK(BM_ApplyAmbianceToWarmLevel151)->Unit(benchmark::kMicrosecond);

}  // namespace
