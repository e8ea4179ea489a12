// A run's frame with the runner and 300 pooled objects in the level, and the cost of a warm-up,
// each against a 16.7 ms frame. Uses the shipped game scene, headless.
#include <benchmark/benchmark.h>

#include "FrameBudget.hpp"
#include "GameScene.hpp"
#include "engine/render/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "toolkit/pooling/PooledObject.hpp"
#include "toolkit/pooling/PoolsManager.hpp"

namespace {

using QEL::Toolkit::Pooling::PooledObject;
using QEL::Toolkit::Pooling::PoolsManager;

struct Run : Bench::GameScene {
    Run() {
        prop = Engine::SceneObject::CreateDetached("Prop");
        prop->AddComponent<Engine::MeshFilter>();
        prop->AddComponent<Engine::MeshRenderer>();
        prop->AddComponent<PooledObject>();
    }
    void Populate(int count) {
        Engine::Transform* container = &world.Find("Level/DynamicCont")->GetTransform();
        for (int i = 0; i < count; ++i) {
            glm::vec3 at(static_cast<float>(i % 10) * 4.0f - 18.0f, 0.0f, static_cast<float>(i / 10) * 6.0f);
            PoolsManager::InstantiatePrefab(prop->GetComponent<PooledObject>(), container, at);
        }
    }
    std::unique_ptr<Engine::SceneObject> prop;
};

void BM_RunFrameWith300PooledObjects(benchmark::State& state) {
    Run run;
    run.Populate(300);
    run.core->Go();
    Bench::FrameBudget budget(state);
    for (auto _ : state) run.world.Tick(1.0f / 60.0f);
}
BENCHMARK(BM_RunFrameWith300PooledObjects)->Unit(benchmark::kMicrosecond);

void BM_Warmup(benchmark::State& state) {
    Run run;
    Bench::FrameBudget budget(state);
    for (auto _ : state) {
        run.core->Warmup(0);
        run.world.Tick(0.0f);  // the previous runner goes at the end of the frame
    }
}
BENCHMARK(BM_Warmup)->Unit(benchmark::kMicrosecond);

}  // namespace
