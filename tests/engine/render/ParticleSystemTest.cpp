// Particle simulation on the engine clock: emission rate and bursts, duration and looping,
// determinism per seed, scaled time, gravity, shapes, simulation space and play/stop.
#include <gtest/gtest.h>

#include "engine/core/World.hpp"
#include "engine/render/ParticleSystem.hpp"

using namespace Engine;

namespace {

class Particles : public ::testing::Test {
protected:
    // Playing on awake is off so that a test chooses when emission starts. The 100 second lifetime
    // outlasts the runs here, so the particle count equals the number emitted unless a test
    // shortens it. The fixed seed makes runs repeatable.
    ParticleSystem* Make(const char* name = "Emitter") {
        auto* p = world.CreateObject(name)->AddComponent<ParticleSystem>();
        p->main.playOnAwake = false;
        p->main.startLifetime = 100.0f;
        p->useAutoRandomSeed = false;
        p->randomSeed = 7;
        return p;
    }
    World world;
};

}  // namespace

TEST_F(Particles, RatePerSecondAndBurstsWithTheirCycles) {
    ParticleSystem* p = Make();
    p->emission.rateOverTime = 10.0f;
    p->Play();
    world.TickFrames(10, 0.1f);
    // Ten steps of 0.1 s at 10 per second give 10 particles.
    EXPECT_EQ(p->ParticleCount(), 10);

    ParticleSystem* b = Make("Bursts");
    b->emission.rateOverTime = 0.0f;
    b->main.duration = 2.0f;
    // Seven particles, two cycles, 0.25 s apart: the burst fires at 0.5 s and 0.75 s. The counts
    // are read at 0.6 s (7), 1.0 s (14) and 1.5 s (still 14). By 3.0 s the 2 s loop has begun
    // again and fired at 2.5 s and 2.75 s, which makes 28.
    b->emission.bursts = {{0.5f, 7, 2, 0.25f}};
    b->Play();
    world.TickFrames(6, 0.1f);
    EXPECT_EQ(b->ParticleCount(), 7);
    world.TickFrames(4, 0.1f);
    EXPECT_EQ(b->ParticleCount(), 14);
    world.TickFrames(5, 0.1f);
    EXPECT_EQ(b->ParticleCount(), 14) << "two cycles only";
    world.TickFrames(15, 0.1f);
    EXPECT_EQ(b->ParticleCount(), 28) << "the loop fires the bursts again";
}

TEST_F(Particles, ANonLoopingSystemStopsAfterItsDurationAndItsParticles) {
    ParticleSystem* p = Make();
    p->main.loop = false;
    p->main.duration = 1.0f;
    p->main.startLifetime = 0.5f;
    p->emission.rateOverTime = 20.0f;
    p->Play();
    world.TickFrames(10, 0.1f);
    // At 1.0 s the duration is over, but particles born in the last half second are still alive,
    // so the system counts as playing without emitting. Another 0.6 s outlasts their 0.5 s
    // lifetime, and only then does it stop.
    EXPECT_TRUE(p->IsPlaying());
    EXPECT_FALSE(p->IsEmitting());
    int count = p->ParticleCount();
    EXPECT_GT(count, 0);
    world.TickFrames(6, 0.1f);
    EXPECT_EQ(p->ParticleCount(), 0);
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_FALSE(p->IsAlive());
}

TEST_F(Particles, TheSameSeedDrawsTheSameParticles) {
    auto run = [&](uint32_t seed) {
        ParticleSystem* p = Make();
        p->randomSeed = seed;
        p->main.startSpeed = ParticleRange(1.0f, 4.0f);
        p->main.startSize = ParticleRange(0.2f, 0.6f);
        p->shape.shapeType = ParticleSystemShapeType::Sphere;
        p->emission.rateOverTime = 30.0f;
        p->Play();
        world.TickFrames(5, 0.1f);
        std::vector<float> out;
        for (const Particle& q : p->Particles())
            out.insert(out.end(), {q.position.x, q.position.y, q.position.z, q.size});
        // Each run removes its emitter but shares the world, so the clock has moved on before the
        // next one. Equal results therefore also show that the start time does not enter the
        // random draw.
        world.DestroyImmediate(p->GetSceneObject());
        return out;
    };
    std::vector<float> first = run(42);
    // Half a second at 30 per second is 15 particles of four floats each. One fewer is allowed for
    // rounding in the summed steps.
    EXPECT_GE(first.size(), 14u * 4u);
    EXPECT_EQ(run(42), first);
    EXPECT_NE(run(43), first);
}

TEST_F(Particles, SimulatedOnScaledTime) {
    ParticleSystem* p = Make();
    p->emission.rateOverTime = 10.0f;
    p->Play();
    // With time stopped, ten ticks emit nothing. At half speed the next second of ticks counts as
    // 0.5 s, which gives 5 particles at 10 per second.
    world.GetClock().SetTimeScale(0.0f);
    world.TickFrames(10, 0.1f);
    EXPECT_EQ(p->ParticleCount(), 0);
    world.GetClock().SetTimeScale(0.5f);
    world.TickFrames(10, 0.1f);
    EXPECT_EQ(p->ParticleCount(), 5);
}

TEST_F(Particles, GravityAndTheConeAlongTheObjectsForward) {
    ParticleSystem* p = Make();
    p->GetTransform().SetEulerAngles({0, 90, 0});  // forward is +x
    p->main.simulationSpace = ParticleSystemSimulationSpace::World;
    p->main.startSpeed = 2.0f;
    p->main.gravityModifier = 1.0f;
    // Without angle or radius the cone shrinks to a single line from the emitter's origin, so the
    // start velocity is exactly forward times speed.
    p->shape.angle = 0.0f;
    p->shape.radius = 0.0f;
    p->Emit(1);
    ASSERT_EQ(p->ParticleCount(), 1);
    EXPECT_NEAR(p->Particles()[0].velocity.x, 2.0f, 1e-5f);
    // Half a second at speed 2 moves the particle 1.0 along x, while gravity changes only the y
    // velocity, to -4.905.
    p->Simulate(0.5f);
    EXPECT_NEAR(p->Particles()[0].velocity.y, -9.81f * 0.5f, 1e-4f);
    EXPECT_NEAR(p->Particles()[0].position.x, 1.0f, 1e-4f);

    ParticleSystem* s = Make("Sphere");
    s->shape.shapeType = ParticleSystemShapeType::Sphere;
    s->shape.radius = 2.0f;
    s->main.startSpeed = 1.0f;
    s->Emit(50);
    for (const Particle& q : s->Particles()) {
        EXPECT_LE(glm::length(q.position), 2.0f + 1e-4f);
        // The start speed is 1, so this dot product is the cosine between the position and the
        // velocity; close to 1 means straight outward.
        EXPECT_GT(glm::dot(glm::normalize(q.position), q.velocity), 0.999f) << "moving outward";
    }
}

TEST_F(Particles, LocalParticlesFollowTheirObjectWorldOnesStay) {
    ParticleSystem* local = Make("Local");
    ParticleSystem* world_ = Make("World");
    world_->main.simulationSpace = ParticleSystemSimulationSpace::World;
    for (ParticleSystem* p : {local, world_}) {
        p->main.startSpeed = 0.0f;
        p->shape.radius = 0.0f;
        // The particle has to be emitted before the object moves. Without speed or radius it
        // starts at the origin, so any difference below comes from the simulation space alone.
        p->Emit(1);
        p->GetTransform().SetPosition({5, 0, 0});
    }
    EXPECT_EQ(local->WorldPosition(local->Particles()[0]), glm::vec3(5, 0, 0));
    EXPECT_EQ(world_->WorldPosition(world_->Particles()[0]), glm::vec3(0, 0, 0));
}

TEST_F(Particles, PlayOnAwakeStopClearAndChildren) {
    auto* auto_ = world.CreateObject("Auto")->AddComponent<ParticleSystem>();
    // Adding the component is not enough here: a tick has to run before the state is read, both at
    // the start and after the object is activated again.
    world.Tick(0.1f);
    EXPECT_TRUE(auto_->IsPlaying()) << "plays from the first frame";
    EXPECT_GT(auto_->ParticleCount(), 0);
    auto_->GetSceneObject()->SetActive(false);
    EXPECT_EQ(auto_->ParticleCount(), 0);
    EXPECT_FALSE(auto_->IsPlaying());
    auto_->GetSceneObject()->SetActive(true);
    world.Tick(0.1f);
    EXPECT_TRUE(auto_->IsPlaying()) << "plays again when the object comes back";

    ParticleSystem* parent = Make("Parent");
    auto* child = world.CreateObject("Child", parent->GetSceneObject())->AddComponent<ParticleSystem>();
    // With this off, the child can only have been started by its parent's Play. Stop and Clear
    // reach it the same way.
    child->main.playOnAwake = false;
    parent->Play();
    EXPECT_TRUE(child->IsPlaying());
    world.Tick(0.5f);
    parent->Stop();
    EXPECT_FALSE(child->IsPlaying());
    EXPECT_GT(child->ParticleCount(), 0) << "stopping keeps the particles alive";
    int before = child->ParticleCount();
    world.Tick(0.5f);
    EXPECT_EQ(child->ParticleCount(), before) << "and emits no more";
    parent->Clear();
    EXPECT_EQ(child->ParticleCount(), 0);

    // The parent was just cleared, so the count starts from zero. Of the ten particles asked for,
    // those beyond the limit are dropped.
    parent->main.maxParticles = 3;
    parent->Emit(10);
    EXPECT_EQ(parent->ParticleCount(), 3);
}
