// Shared by the runner tests: a hand-driven world whose level root carries a CoreDefProvider
// with a configuration made in code, and heading helpers.
#pragma once

#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/MathUtil.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Screen.hpp"
#include "game/core/CoreDef.hpp"
#include "game/core/CoreDefProvider.hpp"

namespace RunnerTesting {

// Heading of a rotation in degrees, signed: positive to the right of +z.
inline float SignedYaw(const glm::quat& q) {
    return Engine::Math::DeltaAngle(0.0f, Engine::Math::YawDegrees(q));
}

struct Level {
    Level() {
        Engine::Screen::Reset();  // 960 pixels high
        PlayerDef& p = coreDef->player;
        p.speed = 5.0f;
        p.maxRotationSpeed = 100.0f;  // 2 degrees per physics step
        p.maxRotationAngle = 30.0f;
        p.timeFly = 2.0f;
        p.MinYPosition = 0.5f;
        p.MaxYPosition = 3.0f;
        p.slowMotionTime = 0.5f;
        p.slowMotionTutoTime = 0.25f;
        p.timerSlowMoTuto = 1.0f;
        p.timerBeforeFreezeTuto = 2.0f;
        coreDef->vehicules.timeBeforeEndStartWarning = 1.5f;

        root = world.CreateObject("Level");
        root->AddComponent<CoreDefProvider>()->coreDef = coreDef.get();
    }
    ~Level() { Engine::Screen::Reset(); }

    // A frame of no time: components created since the last frame get their first-run call, so
    // the next frame's physics steps reach them.
    void Settle() { world.Tick(0.0f); }
    // Frames of the given real length.
    void Run(int frames, float realDeltaTime) { world.TickFrames(frames, realDeltaTime); }
    // Frames of exactly one physics step each.
    void Steps(int count) { world.TickFrames(count, Engine::Clock::kDefaultFixedStep); }

    // One finger, a frame of 0.02 s per event; a release also lets the next frame see it.
    void FingerDown(float x, float y) {
        world.GetInput().QueueTouchDown(0, {x, y});
        world.Tick(0.02f);
    }
    void FingerMove(float x, float y) {
        world.GetInput().QueueTouchMove(0, {x, y});
        world.Tick(0.02f);
    }
    void FingerUp() {
        world.GetInput().QueueTouchUp(0, {0, 0});
        world.Tick(0.02f);
        world.Tick(0.02f);
    }
    Engine::Clock& Clock() { return world.GetClock(); }

    std::unique_ptr<CoreDef> coreDef = std::make_unique<CoreDef>();
    Engine::World world;
    Engine::SceneObject* root = nullptr;
};

}  // namespace RunnerTesting
