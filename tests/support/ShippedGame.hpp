// The shipped content for the game's tests: every type the game registers, and the game scene
// loaded headless with physics and a null audio device, run one frame so it has started.
#pragma once

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "game/GameTypeRegistration.hpp"
#include "game/core/CoreController.hpp"
#include "support/ScratchDataFolder.hpp"

namespace ShippedGame {

// The engine's, the toolkit's and the game's types.
inline void RegisterAllTypes() {
    RegisterGameTypes();
}

struct Scene {
    Scene() {
        RegisterAllTypes();
        Engine::PhysicsWorld::Install(world);
        Engine::AudioSystem::Install(world, Engine::AudioBackendKind::Null);
        Engine::AssetDatabase::SetSharedRoot(WRECKWAY_ASSETS_DIR);
        Engine::AssetDatabase::Shared().LoadScene("scenes/game", world);
        world.Tick(0.02f);
        core = world.FindObjectOfType<CoreController>();
    }
    // The scene's save components keep their files here, apart from other tests'.
    ScratchDataFolder dataFolder;
    Engine::LogCapture quiet;  // vibrations and vehicle lines log all along
    Engine::World world;
    CoreController* core = nullptr;
};

}  // namespace ShippedGame
