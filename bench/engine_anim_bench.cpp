// Frame cost of animators: many objects each posing a child from a nine-curve looping clip,
// with a parameter set every frame and transitions checked.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "FrameBudget.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/World.hpp"

namespace {

using Engine::AnimatorConditionMode;

// The clip and the controller, as an asset database would hold them.
struct Assets {
    Engine::AnimationClip clip{"Bob"};
    Engine::AnimatorController controller{"Bobbing"};
};

// Fills the Assets in place, because the controller is handed the address of the clip beside it.
// Build them where they will stay: a moved or copied Assets would not carry that address along.
void Build(Assets& assets) {
    Engine::AnimationClip* clip = &assets.clip;
    clip->loop = true;
    for (const char* p :
         {"localPosition.x", "localPosition.y", "localPosition.z", "localEulerAngles.x", "localEulerAngles.y",
          "localEulerAngles.z", "localScale.x", "localScale.y", "localScale.z"}) {
        // The path "Visual" has to match the name of the child created under each animated object,
        // or the curves find nothing to pose.
        clip->SetCurve("Visual", p, Engine::AnimationCurve::EaseInOut(0.0f, 1.0f, 1.0f, 2.0f));
    }
    Engine::AnimatorController* controller = &assets.controller;
    controller->AddBool("Dead");
    controller->AddFloat("Speed", 1.0f);
    controller->AddTrigger("Win");
    controller->AddState("Run", clip).speedParameter = "Speed";
    controller->AddState("Dead");
    controller->AddState("Win");
    controller->AddAnyStateTransition("Dead").When(AnimatorConditionMode::If, "Dead").canTransitionToSelf =
        false;
    // Index 0 is Run because it was added first; a state added ahead of it would receive this
    // transition instead.
    controller->Layer(0).states[0].AddTransition("Win").When(AnimatorConditionMode::If, "Win");
}

void BM_AnimatorsFrame(benchmark::State& state) {
    // Declared before the world so that it is destroyed after the animators that point to its
    // controller.
    Assets assets;
    Build(assets);
    Engine::World world;
    std::vector<Engine::Animator*> animators;
    for (int64_t i = 0; i < state.range(0); ++i) {
        Engine::SceneObject* o = world.CreateObject("Zombie");
        world.CreateObject("Visual", o);
        auto* animator = o->AddComponent<Engine::Animator>();
        animator->runtimeAnimatorController = &assets.controller;
        animators.push_back(animator);
    }
    world.Tick(0.016f);
    Bench::FrameBudget budget(state);
    float speed = 1.0f;
    for (auto _ : state) {
        // Climbs from 1.0 in steps of 0.01 until just past 2.0, then restarts, so every frame sets
        // a new value.
        speed = speed > 2.0f ? 1.0f : speed + 0.01f;
        for (Engine::Animator* a : animators) a->SetFloat("Speed", speed);
        world.Tick(0.016f);
    }
}
BENCHMARK(BM_AnimatorsFrame)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
