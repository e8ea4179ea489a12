// Frame cost of a world of objects with a component each, and the cost of creating and
// destroying objects.
#include <benchmark/benchmark.h>

#include "FrameBudget.hpp"
#include "engine/core/World.hpp"

namespace {

struct Spin : Engine::Component {
    float angle = 0.0f;
    void Update() override { angle += GetWorld()->GetClock().DeltaTime(); }
    void FixedUpdate() override { GetTransform().SetLocalPosition({angle, 0.0f, 0.0f}); }
};

void BM_FrameWithObjects(benchmark::State& state) {
    Engine::World world;
    const auto count = static_cast<int>(state.range(0));
    Engine::SceneObject* root = world.CreateObject("Root");
    for (int i = 0; i < count; ++i) world.CreateObject("O", root)->AddComponent<Spin>();
    world.Tick(0.02f);
    Bench::FrameBudget budget(state);
    for (auto _ : state) world.Tick(0.02f);  // one physics step and one update per frame
}
BENCHMARK(BM_FrameWithObjects)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_CreateAndDestroy(benchmark::State& state) {
    Engine::World world;
    const auto count = static_cast<int>(state.range(0));
    Bench::FrameBudget budget(state);
    for (auto _ : state) {
        Engine::SceneObject* root = world.CreateObject("Root");
        for (int i = 0; i < count; ++i) world.CreateObject("O", root)->AddComponent<Spin>();
        world.Destroy(root);
        world.Tick(0.0f);
    }
}
BENCHMARK(BM_CreateAndDestroy)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
