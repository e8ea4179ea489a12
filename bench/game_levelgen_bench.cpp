// A level's warm-up on the shipped game scene: generation, section copies (pools warm from the
// previous warm-up), optional elements and spawners, as a fraction of a 16.7 ms frame, for 6,
// 12 and 24 drawn sections, so how it grows with the level's length reads from one run.
#include <benchmark/benchmark.h>

#include "FrameBudget.hpp"
#include "GameScene.hpp"
#include "game/levelgen/LevelBuilderMultipleSections.hpp"
#include "game/levelgen/ProgressionDef.hpp"
#include "game/levelgen/Section.hpp"

namespace {

struct Scene : Bench::GameScene {
    // The middle of the next level: count sections taken in turn from the progression's pool.
    void ForceSections(int count) {
        const ProgressionDef* progression = core->def ? core->def->GetProgression() : nullptr;
        LevelBuilderMultipleSections* builder = core->levelBuilder.Get();
        if (progression == nullptr || builder == nullptr || progression->sections.empty()) return;
        builder->debugForcedLevel.clear();
        for (int i = 0; i < count; ++i) {
            builder->debugForcedLevel.push_back(
                progression->sections[static_cast<size_t>(i) % progression->sections.size()]);
        }
    }
};

void BM_WarmupOfALevel(benchmark::State& state) {
    Scene scene;
    if (scene.core == nullptr || !scene.core->levelBuilder) {
        state.SkipWithError("the game scene has no run controller with a level builder");
        return;
    }
    const int sections = static_cast<int>(state.range(0));
    // One warm-up first, so the pools hold their copies as in play.
    scene.ForceSections(sections);
    scene.core->Warmup(1);
    scene.world.Tick(0.0f);
    Bench::FrameBudget budget(state);
    for (auto _ : state) {
        scene.ForceSections(sections);
        scene.core->Warmup(1);
        scene.world.Tick(0.0f);  // the previous level goes at the end of the frame
    }
    state.counters["sections"] = sections;
}
BENCHMARK(BM_WarmupOfALevel)->Arg(6)->Arg(12)->Arg(24)->Unit(benchmark::kMillisecond);

}  // namespace
