// A run's frame with 60 chasing zombies and 150 parked obstacles around a runner, logic and
// physics, against a 16.7 ms frame; and the same world's physics stepped alone, so the cost of
// our layer over the physics library reads as the ratio of the two.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "FrameBudget.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/core/CoreDef.hpp"
#include "game/core/CoreDefProvider.hpp"
#include "game/runner/AIManager.hpp"
#include "game/runner/AIZombie.hpp"
#include "game/runner/DamageScript.hpp"
#include "game/runner/Player.hpp"
#include "game/runner/SwerveRunnerRotation.hpp"

namespace {

// Builds one crowded level twice over, once per benchmark, and times two ways of advancing it. The
// Horde constructor does the untimed work: definitions first, then the runner, the manager, the
// obstacles and the zombies, and finally half a second of simulated running. One benchmark then
// ticks the whole world, while the other calls the physics system directly and sets the zombies'
// velocities itself. Both start from the same layout, so their times can be compared.
constexpr int kZombies = 60;
constexpr int kObstacles = 150;
constexpr float kFrame = 1.0f / 60.0f;

struct Horde {
    Horde() {
        Engine::Log::SetEcho(false);
        physics = &Engine::PhysicsWorld::Install(world);
        // With the zombies starting at most 32 units down the track, a follow distance of 1000
        // keeps them all in range from the first frame, and the larger disable distance keeps them
        // from dropping out.
        coreDef->player.speed = 6.0f;
        coreDef->ai.distBeforeFollow = 1000.0f;  // every zombie chases
        coreDef->ai.distBeforeDisable = 2000.0f;
        coreDef->ai.speed = 4.0f;
        root = world.CreateObject("Level");
        root->AddComponent<CoreDefProvider>()->coreDef = coreDef.get();

        Engine::SceneObject* runner = world.CreateObject("Runner", root);
        auto* body = runner->AddComponent<Engine::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        auto* capsule = runner->AddComponent<Engine::CapsuleCollider>();
        capsule->isTrigger = true;
        player = runner->AddComponent<Player>();
        player->rigidbody = body;
        player->swerveRunnerRotation = runner->AddComponent<SwerveRunnerRotation>();

        manager = world.CreateObject("AIManager", root)->AddComponent<AIManager>();
        manager->ResetAIManager();
        manager->SetCurrentPlayer(player);
        manager->ActiveManager(true);

        // Ten columns 1.5 apart and fifteen rows 8 apart: obstacle 149 is column 9, row 14, so x =
        // 6.5 and z = 122.
        for (int i = 0; i < kObstacles; ++i) {
            const glm::vec3 at(static_cast<float>(i % 10) * 1.5f - 7.0f, 0.5f,
                               10.0f + static_cast<float>(i / 10) * 8.0f);
            MakeDamageable("Obstacle", at, true);
        }
        // Twelve columns 1.2 apart and five rows 3 apart, among the obstacle rows: zombie 59 is
        // column 11, row 4, so x = 6.2 and z = 32. The references are filled in before Setup, and
        // the zombie joins the manager after it.
        for (int i = 0; i < kZombies; ++i) {
            const glm::vec3 at(static_cast<float>(i % 12) * 1.2f - 7.0f, 0.0f,
                               20.0f + static_cast<float>(i / 12) * 3.0f);
            DamageScript* d = MakeDamageable("Zombie", at, false);
            auto* zombie = d->GetSceneObject()->AddComponent<AIZombie>();
            zombie->damageScript = d;
            zombie->body = d->rigidbody;
            zombie->collider = d->GetSceneObject()->GetComponent<Engine::BoxCollider>();
            zombie->Setup();
            manager->AddAI(zombie);
            zombies.push_back(zombie);
        }
        // A zero-length frame, so no simulated time passes between placing the objects and
        // starting the runner.
        world.Tick(0.0f);
        player->Setup(nullptr, nullptr);
        player->Go();
        world.TickFrames(30, kFrame);  // zombies wake and start chasing
    }

    // Shared by obstacles and zombies, which differ here in the frozen constraints alone. The
    // world owns the object; the returned pointer is for further wiring.
    DamageScript* MakeDamageable(const char* name, glm::vec3 at, bool parked) {
        Engine::SceneObject* object = world.CreateObject(name, root);
        object->GetTransform().SetPosition(at);
        auto* body = object->AddComponent<Engine::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        if (parked) body->constraints = Engine::RigidbodyConstraints::FreezeAll;
        object->AddComponent<Engine::BoxCollider>()->isTrigger = true;
        auto* d = object->AddComponent<DamageScript>();
        d->rigidbody = body;
        d->nbrDamage = 1;
        return d;
    }

    // Declared before the world so that it is destroyed after it: the provider component is handed
    // a plain pointer to this definition.
    std::unique_ptr<CoreDef> coreDef = std::make_unique<CoreDef>();
    Engine::World world;
    Engine::PhysicsWorld* physics = nullptr;
    Engine::SceneObject* root = nullptr;
    Player* player = nullptr;
    AIManager* manager = nullptr;
    std::vector<AIZombie*> zombies;
};

void BM_FrameWith60ChasingZombiesAnd150Obstacles(benchmark::State& state) {
    Horde horde;
    Bench::FrameBudget budget(state);
    for (auto _ : state) horde.world.Tick(kFrame);
    // Read after the timed loop, so a count below 60 shows that the frame measured was lighter
    // than its name says.
    state.counters["chasing"] = static_cast<double>(horde.manager->allAIFollow.size());
}
BENCHMARK(BM_FrameWith60ChasingZombiesAnd150Obstacles)->Unit(benchmark::kMicrosecond);

// The physics world's own step for the same frame, with the chasers still pushed toward the
// runner (the one line of logic that keeps them colliding as in play), scaled by the share of
// 60 Hz frames that hold a 0.02 s fixed step.
void BM_SameWorldPhysicsStepAlone(benchmark::State& state) {
    Horde horde;
    const glm::vec3 target = horde.player->GetTransform().GetPosition();
    const float speed = horde.coreDef->ai.speed;
    // About 0.833 steps a frame: owed goes 0.833 (no step), 1.667 (step, 0.667 left), 1.5 (step,
    // 0.5 left), and so on, or roughly five steps in six iterations. Iterations without a step
    // still count, which makes the mean time a per-frame cost.
    const float stepsPerFrame = kFrame / Engine::Clock::kDefaultFixedStep;
    float owed = 0.0f;
    Bench::FrameBudget budget(state);
    for (auto _ : state) {
        owed += stepsPerFrame;
        if (owed < 1.0f) continue;
        owed -= 1.0f;
        for (AIZombie* zombie : horde.zombies) {
            if (zombie->body == nullptr) continue;
            glm::vec3 to = target - zombie->GetTransform().GetPosition();
            to.y = 0.0f;
            // Normalizing a zero vector would divide by zero, so a zombie exactly at the target
            // keeps the velocity it had.
            if (glm::length(to) > 0.0f) zombie->body->SetVelocity(glm::normalize(to) * speed);
        }
        horde.physics->PhysicsStep(horde.world, Engine::Clock::kDefaultFixedStep);
    }
}
BENCHMARK(BM_SameWorldPhysicsStepAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
