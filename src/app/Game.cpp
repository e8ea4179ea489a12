/*
 * Prepares a world for play and sums up its state in one line. The start installs the systems
 * first, then loads the scene, checks its content and hands the level and seed to the application
 * controller. A failure comes back as false with a message in error, and the world may by then be
 * partly set up. The summary leaves out the fields whose objects are absent.
 */
#include "Game.hpp"

#include "ButtonLog.hpp"
#include "DemoScene.hpp"
#include "FakeAds.hpp"

#include <cstdlib>

#include <fmt/format.h>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/ScriptedInput.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "game/GameTypeRegistration.hpp"
#include "game/core/AppController.hpp"
#include "game/core/CoreController.hpp"
#include "game/core/ScoreController.hpp"
#include "game/runner/Player.hpp"

namespace App {

namespace {

// States are told apart by address, since the machine's current state is compared with the
// controller's own members. No state, or one not listed, gives "none".
const char* StateName(const CoreController& core) {
    const GameStateType* state = core.GameStateMachine.CurrentState();
    if (state == &core.GS_WARMUP) return "warmup";
    if (state == &core.GS_STARTED) return "started";
    if (state == &core.GS_WON) return "won";
    if (state == &core.GS_GAME_OVER) return "gameover";
    return "none";
}
}  // namespace

void RegisterAllTypes() {
    RegisterGameTypes();
    Engine::RegisterType<DemoMotion>();
    Engine::RegisterType<DemoMenu>();
}

bool StartGame(Engine::World& world, const Options& options, std::string& error) {
    Engine::PhysicsWorld::Install(world);
    Engine::AudioSystem::Install(
        world, options.headless ? Engine::AudioBackendKind::Null : Engine::AudioBackendKind::Auto);
    if (options.inputFile) {
        std::vector<Engine::ScriptedEvent> events;
        // An unreadable input script stops the start before any scene is loaded, with the loader's
        // message in error.
        if (!Engine::ScriptedInput::Load(*options.inputFile, events, error)) return false;
        world.AddSystem(std::make_unique<Engine::ScriptedInput>(std::move(events)));
    }
    // Scripts that press the real window's buttons read where they are from the log.
    if (const char* logButtons = std::getenv("WRECKWAY_LOG_BUTTONS");
        logButtons != nullptr && *logButtons != '\0')
        world.AddSystem(std::make_unique<ButtonLog>());
    std::vector<Engine::SceneObject*> roots = Engine::AssetDatabase::Shared().LoadScene(options.scene, world);
    if (roots.empty()) {
        error = fmt::format("the scene '{}' could not be loaded", options.scene);
        return false;
    }
    // This has to follow the load, which is what brings up the scene's problems. The count comes
    // from the shared database, not from this scene alone.
    if (!CheckContentOfRun(options, error)) return false;
    if (options.fakeAds) InstallFakeAds(world);
    if (options.level || options.seed) {
        AppController* app = world.FindObjectOfType<AppController>(true);
        if (app == nullptr) {
            error = fmt::format("--level and --seed need an application controller in the scene '{}'",
                                options.scene);
            return false;
        }
        // Both fields are written when either option is given, so a level without a seed leaves
        // firstSeed empty.
        app->firstLevel = options.level;
        app->firstSeed = options.seed;
    }
    return true;
}

// The same problems are judged by mode: a headless run fails, so that scripts notice, while a run
// with a window logs an error and carries on.
bool CheckContentOfRun(const Options& options, std::string& error) {
    const size_t problems = Engine::AssetDatabase::Shared().Problems().size();
    if (problems == 0) return true;
    std::string text = fmt::format("the content of the scene '{}' has {} problem{} (logged above)",
                                   options.scene, problems, problems == 1 ? "" : "s");
    if (!options.headless) {
        Engine::Log::Error(text);
        return true;
    }
    error = std::move(text);
    return false;
}

// Fields are separated by spaces and written as key=value, and frameTimes is put in as given.
// Without a run controller the line ends early with state=none.
std::string GameSummary(const Engine::World& world, std::string_view frameTimes) {
    const Engine::Clock& clock = world.GetClock();
    std::string line = fmt::format("frames={} time={:.3f}", clock.FrameCount(), clock.Time());
    if (!frameTimes.empty()) line += fmt::format(" {}", frameTimes);
    const CoreController* core = world.FindObjectOfType<CoreController>(true);
    if (core == nullptr) return line + " state=none";
    // The level index counts from zero, so index 4 is printed as level=5.
    line += fmt::format(" state={} level={} seed={}", StateName(*core), core->CurrentLevelIdx() + 1,
                        core->currentSeed);
    if (const Player* player = core->CurrentPlayer()) {
        glm::vec3 p = player->GetTransform().GetPosition();
        line += fmt::format(" runnerX={:.3f} runnerZ={:.3f}", p.x, p.z);
    }
    if (const ScoreController* score = core->scoreController.Get())
        line += fmt::format(" score={}", score->Score());
    // The multiplier of the farthest win zone passed.
    if (core->GameStateMachine.CurrentState() == &core->GS_WON)
        line += fmt::format(" mult={:.1f}", core->multCurrency);
    return line;
}

}  // namespace App
