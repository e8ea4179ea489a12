// The shipped game scene loaded headless for the game's benchmarks: every type registered, the
// physics and a null audio device installed, one frame run so the scene has started.
#pragma once

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "game/GameTypeRegistration.hpp"
#include "game/core/CoreController.hpp"

namespace Bench {

struct GameScene {
    GameScene() {
        Engine::Log::SetEcho(false);
        RegisterGameTypes();
        Engine::PhysicsWorld::Install(world);
        Engine::AudioSystem::Install(world, Engine::AudioBackendKind::Null);
        Engine::AssetDatabase::Shared().LoadScene("scenes/game", world);
        world.Tick(0.02f);
        core = world.FindObjectOfType<CoreController>();
    }
    Engine::World world;
    CoreController* core = nullptr;
};

}  // namespace Bench
