// The shipped game scene loaded headless for the game's benchmarks: every type registered, the
// physics and a null audio device installed, one frame run so the scene has started.
#pragma once

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/data/DataLayer.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/render/RenderTypes.hpp"
#include "engine/ui/UITypes.hpp"
#include "game/core/CoreController.hpp"
#include "game/core/GameTypes.hpp"
#include "toolkit/fx/FxTypes.hpp"
#include "toolkit/spawners/SpawnersTypes.hpp"

namespace Bench {

struct GameScene {
    GameScene() {
        Engine::Log::SetEcho(false);
        Engine::RegisterDataTypes();
        Engine::RegisterPhysicsTypes();
        Engine::RegisterRenderTypes();
        Engine::RegisterAnimTypes();
        Engine::RegisterAudioTypes();
        Engine::RegisterUITypes();
        QEL::Toolkit::RegisterFxTypes();
        QEL::Toolkit::RegisterSpawnersTypes();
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
