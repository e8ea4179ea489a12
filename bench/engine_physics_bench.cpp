// Cost of one physics step in a run-like scene: a kinematic runner with a trigger volume
// driving down a track among static obstacles, chased by dynamic zombies (capsules with frozen
// tilt whose velocity is set toward the runner every step). The argument is the number of
// zombies; the track holds as many static obstacles.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "FrameBudget.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"

namespace {

constexpr float kTrackLength = 400.0f;
constexpr float kTrackHalfWidth = 20.0f;

// A small fixed generator, so that every run builds the same scene.
struct Lcg {
    uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

// Drives forward and starts over at the end of the track.
class Runner : public Engine::Component {
protected:
    void FixedUpdate() override {
        Engine::Transform& t = GetTransform();
        glm::vec3 p = t.GetPosition() + glm::vec3(0, 0, 12.0f * GetWorld()->GetClock().DeltaTime());
        if (p.z > kTrackLength - 20.0f) p.z = 0.0f;
        t.SetPosition(p);
    }
};

// Chases the runner; once left behind it is put back on the track ahead, as a pool would.
class Zombie : public Engine::Component {
public:
    Zombie(Engine::Transform& runner, Lcg& random) : runner_(runner), random_(random) {}

protected:
    void FixedUpdate() override {
        Engine::Transform& t = GetTransform();
        const glm::vec3 target = runner_.GetPosition();
        glm::vec3 to = target - t.GetPosition();
        to.y = 0.0f;
        if (to.z > 8.0f || glm::length(to) < 0.5f) {  // the runner is well past it, or on it
            const float z = target.z + random_.Range(30.0f, 150.0f);
            t.SetPosition({random_.Range(-kTrackHalfWidth, kTrackHalfWidth), 0.05f,
                           z > kTrackLength ? z - kTrackLength : z});
            return;
        }
        auto* body = GetComponent<Engine::Rigidbody>();
        glm::vec3 v = glm::normalize(to) * 3.0f;
        v.y = body->GetVelocity().y;
        body->SetVelocity(v);
    }

private:
    Engine::Transform& runner_;
    Lcg& random_;
};

void BuildScene(Engine::World& world, int zombies, Lcg& random) {
    Engine::PhysicsWorld::Install(world);
    Engine::SceneObject* track = world.CreateObject("Track");

    Engine::SceneObject* ground = world.CreateObject("Ground", track);
    ground->GetTransform().SetPosition({0, -0.5f, kTrackLength * 0.5f});
    ground->AddComponent<Engine::BoxCollider>()->size = {2 * kTrackHalfWidth + 10, 1, kTrackLength + 40};

    for (int i = 0; i < zombies; ++i) {
        Engine::SceneObject* obstacle = world.CreateObject("Obstacle", track);
        const glm::vec3 size{random.Range(0.5f, 3.0f), random.Range(0.5f, 4.0f), random.Range(0.5f, 2.0f)};
        obstacle->GetTransform().SetPosition({random.Range(-kTrackHalfWidth, kTrackHalfWidth), size.y * 0.5f,
                                              random.Range(10.0f, kTrackLength)});
        obstacle->AddComponent<Engine::BoxCollider>()->size = size;
    }

    Engine::SceneObject* runner = world.CreateObject("Runner");
    auto* runnerBody = runner->AddComponent<Engine::Rigidbody>();
    runnerBody->isKinematic = true;
    auto* capsule = runner->AddComponent<Engine::CapsuleCollider>();
    capsule->center = {0, 0.9f, 0};
    capsule->height = 1.8f;
    capsule->radius = 0.4f;
    Engine::SceneObject* volume = world.CreateObject("Volume", runner);
    auto* sphere = volume->AddComponent<Engine::SphereCollider>();
    sphere->center = {0, 1, 0};
    sphere->radius = 1.5f;
    sphere->isTrigger = true;
    runner->AddComponent<Runner>();

    for (int i = 0; i < zombies; ++i) {
        Engine::SceneObject* zombie = world.CreateObject("Zombie", track);
        zombie->GetTransform().SetPosition(
            {random.Range(-kTrackHalfWidth, kTrackHalfWidth), 0.05f, random.Range(20.0f, kTrackLength)});
        auto* body = zombie->AddComponent<Engine::Rigidbody>();
        body->constraints =
            Engine::RigidbodyConstraints::FreezeRotationX | Engine::RigidbodyConstraints::FreezeRotationZ;
        auto* c = zombie->AddComponent<Engine::CapsuleCollider>();
        c->center = {0, 0.9f, 0};
        c->height = 1.8f;
        c->radius = 0.3f;
        zombie->AddComponent<Zombie>(runner->GetTransform(), random);
    }
}

void BM_PhysicsStepRunScene(benchmark::State& state) {
    const auto zombies = static_cast<int>(state.range(0));
    Lcg random{12345u};
    Engine::World world;
    BuildScene(world, zombies, random);
    world.TickFrames(100, 0.02f);  // everything has landed and the chase is on

    {
        Bench::FrameBudget budget(state);
        for (auto _ : state) world.Tick(0.02f);  // exactly one physics step per frame
    }
    auto* physics = Engine::PhysicsWorld::Get(&world);
    state.counters["bodies"] = static_cast<double>(physics->BodyCount());
    state.counters["colliders"] = static_cast<double>(physics->ColliderCount());
    state.counters["per_zombie"] =
        benchmark::Counter(static_cast<double>(zombies),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStepRunScene)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
