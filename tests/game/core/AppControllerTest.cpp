// The application controller over a scratch save: the first start, the booking of won and lost
// runs, the reset, the restart request and the debug keys, idle earnings started from the idle
// upgrade, and the tap that starts a run until the main menu exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../runner/RunnerTestLevel.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Preferences.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "game/GameTypeRegistration.hpp"
#include "game/core/AppController.hpp"
#include "game/core/AppInventoryController.hpp"
#include "game/core/CoreController.hpp"
#include "game/core/InputController.hpp"
#include "game/core/SavedDataController.hpp"
#include "game/core/ScoreController.hpp"
#include "game/levelgen/ProgressionDef.hpp"
#include "game/meta/IdleController.hpp"
#include "game/meta/MetaDef.hpp"
#include "game/meta/UpgradableController.hpp"
#include "game/meta/UpgradableDef.hpp"
#include "game/meta/VehicleController.hpp"
#include "game/runner/Player.hpp"
#include "game/runner/Vehicule.hpp"
#include "game/services/MetaVesk.hpp"
#include "support/FieldOf.hpp"
#include "support/RunnerTemplate.hpp"
#include "support/ScratchDataFolder.hpp"
#include "toolkit/abtests/ABCohortsDef.hpp"
#include "toolkit/abtests/ABFeaturesController.hpp"
#include "toolkit/abtests/ABFeaturesDef.hpp"
#include "toolkit/abtests/ToolkitABCohortProvider.hpp"
#include "toolkit/save/PersitantDataUtils.hpp"

namespace {

using QEL::PlovixAdapter;
using QEL::Toolkit::ABTests::ABCohortsDef;
using QEL::Toolkit::ABTests::ABFeaturesController;
using QEL::Toolkit::ABTests::ABFeaturesDef;
using QEL::Toolkit::ABTests::ToolkitABCohortProvider;

constexpr int64_t kHour = 3600 * Engine::Clock::kTicksPerSecond;
// 2026-06-01 04:00 UTC.
constexpr int64_t kNow = 639'158'832'000'000'000;
// Save keys for the idle and jump upgrades. Their id strings must match the ids given to Upgrade()
// in the scene and, for the idle one, the controller's idleTypeId; otherwise a test would set one
// entry while the game reads another.
const SavedDataTUType kIdle(SavedDataTUCategory::UPGRADE, "upgrade_idle");
const SavedDataTUType kJump(SavedDataTUCategory::UPGRADE, "upgrade_jump");

// Builds an upgrade whose single level entry serves for each further level, so the value is start
// + level * step. With start 60 and step 30, level 2 gives 60 + 2 * 30 = 120; level 0 gives the
// start value alone.
UpgradableValueBase Upgrade(const char* id, float start, float step) {
    UpgradableValueBase upgrade;
    upgrade.typeId = id;
    upgrade.startValue = start;
    upgrade.levels.push_back(UpgradableLevelBase{step});
    upgrade.costs = {100};
    upgrade.postCostInc = 100;
    return upgrade;
}

// A run (controller, score, input, container, start and end points) and the application object
// (save store, application inventory, idle earnings, application controller), left inactive so
// that a test can prepare the save before Start() creates the application controller.
struct AppScene {
    AppScene() {
        RegisterGameTypes();
        level.coreDef->SetName("core/CoreDef");
        // One default entry is enough for every level index the tests use, up to kMaxLevelIndex.
        progression->levels.push_back({});
        // FieldOf picks the field by a name in a string, so renaming the member in the game class
        // isn't caught here by the compiler.
        FieldOf<Engine::Ref<ProgressionDef>>(*level.coreDef, "progression") = progression.get();
        level.Settle();
        runnerTemplate = MakeRunnerTemplate();
        level.coreDef->player.prefab = runnerTemplate->GetComponent<Player>();

        Engine::SceneObject* run = level.world.CreateObject("Run", level.root);
        Engine::SceneObject* container = level.world.CreateObject("DynamicCont", level.root);
        Engine::SceneObject* end = level.world.CreateObject("EndPoint", level.root);
        end->GetTransform().SetPosition({0, 0, 100});
        // The run object stays inactive while its components are added and linked, then is
        // switched on as a whole, so that none of them starts up with references still unset.
        run->SetActive(false);
        core = run->AddComponent<CoreController>();
        core->def = level.coreDef.get();
        FieldOf<Engine::Ref<Engine::Transform>>(*core, "dynamicCont") = &container->GetTransform();
        FieldOf<Engine::Ref<Engine::Transform>>(*core, "endPoint") = &end->GetTransform();
        score = run->AddComponent<ScoreController>();
        core->scoreController = score;
        input = run->AddComponent<InputController>();
        FieldOf<Engine::Ref<CoreController>>(*input, "core") = core;
        run->SetActive(true);
        level.Settle();

        // The asset names and the JSON come from the same number. With unlock levels 0, 1 and 3,
        // only the first vehicle is available at level index 0, which the first-start test relies
        // on through Vehicles[0].
        for (int unlock : {0, 1, 3}) {
            const std::string name = "vehicles/data/V" + std::to_string(unlock);
            database.AddFromText(
                name, R"({"type": "VehicleDataDef", "unlockLevel": )" + std::to_string(unlock) + "}");
            meta.Vehicles.emplace_back(database.Load<VehicleDataDef>(name));
        }
        meta.idleConf = {600, 7200, 3};
        // The values the tests expect follow from these two: the jump upgrade is worth 0.5 per
        // level from 0, so level 2 gives 1.0; the idle upgrade earns 60 an hour plus 30 per level.
        upgrades.upgradableList = {Upgrade("upgrade_jump", 0.0f, 0.5f),
                                   Upgrade("upgrade_idle", 60.0f, 30.0f)};

        appObject = level.world.CreateObject("App", level.root);
        // Stays inactive until Start(). Until then a test may still edit the save through store,
        // change references or replace idleTypeId, and the controller will see the result at its
        // first start.
        appObject->SetActive(false);
        store = appObject->AddComponent<SavedDataController>();
        inventory = appObject->AddComponent<AppInventoryController>();
        inventory->savedDataController = store;
        idle = appObject->AddComponent<IdleController>();
        idle->savedDataController = store;
        idle->appInventoryController = inventory;
        idle->metaDef = &meta;
        app = appObject->AddComponent<AppController>();
        app->coreGame = core;
        app->savedDataController = store;
        app->appInventoryController = inventory;
        app->metaDef = &meta;
        app->def = &upgrades;
        app->idleController = idle;
        FieldOf<std::string>(*app, "idleTypeId") = "upgrade_idle";

        // The listeners append to one list, so a test can compare the order of events as well as
        // their number. They are attached before Start(), which is why the events of the first
        // start are recorded too.
        app->onGameExited.AddListener([this] { events.push_back("exited"); });
        app->onLevelCleared.AddListener([this] { events.push_back("cleared"); });
        app->onBestScoreChanged.AddListener([this] { events.push_back("best"); });
        app->onLevelChanged.AddListener([this] { events.push_back("level"); });
        app->onCohortChanged.AddListener([this] { events.push_back("cohort"); });
        app->onCurrenciesChanged.AddListener([this] { events.push_back("currencies"); });
        // This one comes from the run rather than the application controller. Mixing it into the
        // same list shows that the next run is already warmed up when the exit is announced.
        core->onWarmup.AddListener([this] { events.push_back("warmup"); });
        // A fixed clock makes the time since the last idle collection exact, so idle earnings can
        // be compared as whole numbers.
        level.world.GetClock().SetUtcNowTicks(kNow);
    }

    // The application controller is created, then first runs.
    void Start() {
        appObject->SetActive(true);
        level.world.Tick(0.02f);
    }
    int64_t Saved(const SavedDataTUType& type) { return store->SavedData().inventory.GetCount(type); }
    // The save as the next start of the game would read it.
    int64_t OnDisk(const SavedDataTUType& type) {
        std::unique_ptr<SavedData> record;
        QEL::Toolkit::PersitantDataUtils::LoadData(SavedDataController::kSaveFileName, record);
        // A record that could not be loaded gives -1, so a missing save can't pass for one that
        // holds a count of 0.
        return record ? record->inventory.GetCount(type) : -1;
    }
    // States are compared by address with the run's own members, such as &core->GS_WARMUP, so a
    // state of another scene's run never matches.
    GameStateType* State() const { return core->GameStateMachine.CurrentState(); }

    void Down(float x = 100, float y = 400) { level.FingerDown(x, y); }
    // Down and Move share the same default height, so a Move given only x is a purely horizontal
    // drag.
    void Move(float x, float y = 400) { level.FingerMove(x, y); }
    void Up() { level.FingerUp(); }
    void Tap() {
        Down();
        Up();
    }
    // Queues the release of the key, not the press, and then runs one frame, because queued input
    // takes effect only when the world ticks.
    void Key(Engine::KeyCode key) {
        level.world.GetInput().QueueKeyUp(key);
        level.world.Tick(0.02f);
    }

    // Members are built in this order and destroyed in reverse. The scratch folder and the log
    // capture come before the level so that they are in place before the world exists and are
    // still there while it is torn down.
    ScratchDataFolder dataFolder;
    Engine::LogCapture log;
    RunnerTesting::Level level;
    std::unique_ptr<ProgressionDef> progression = std::make_unique<ProgressionDef>();
    // Must be kept for as long as runs are created, since the core definition's player prefab
    // points at the Player component inside this object.
    std::unique_ptr<Engine::SceneObject> runnerTemplate;
    Engine::AssetDatabase database;
    MetaDef meta;
    UpgradableDef upgrades;
    // These pointers own nothing: the components belong to their scene objects in level.world and
    // are gone once the world is cleared.
    CoreController* core = nullptr;
    ScoreController* score = nullptr;
    InputController* input = nullptr;
    Engine::SceneObject* appObject = nullptr;
    SavedDataController* store = nullptr;
    AppInventoryController* inventory = nullptr;
    IdleController* idle = nullptr;
    AppController* app = nullptr;
    std::vector<std::string> events;
};

// Restores the build kind the tests change.
struct DevelopmentBuild {
    // The build kind is global to the process, so the old value is read in the initialiser before
    // the new one is set.
    explicit DevelopmentBuild(bool development) : previous(Engine::Application::Get().IsDevelopmentBuild()) {
        Engine::Application::Get().SetDevelopmentBuild(development);
    }
    // Runs on every way out of the scope, including the early return of a failed ASSERT, so a
    // failing case can't leave its build kind to the tests that follow.
    ~DevelopmentBuild() { Engine::Application::Get().SetDevelopmentBuild(previous); }
    bool previous;
};

}  // namespace

TEST(AppController, AFirstStartCreatesTheSaveWarmsUpLevelOneAndExitsOnce) {
    AppScene scene;
    // Set to another rate first, so that finding 60 afterwards proves that the start itself
    // changed it.
    scene.level.world.GetClock().SetTargetFrameRate(30);
    scene.Start();
    EXPECT_EQ(scene.level.world.GetClock().TargetFrameRate(), 60);
    EXPECT_TRUE(std::filesystem::exists(scene.dataFolder.Path() / SavedDataController::kSaveFileName));
    EXPECT_EQ(scene.State(), &scene.core->GS_WARMUP);
    EXPECT_EQ(scene.core->CurrentLevelIdx(), 0);
    EXPECT_EQ(scene.events, (std::vector<std::string>{"warmup", "exited"}));
    // The log counts levels from 1 while CurrentLevelIdx() counts from 0, so index 0 is reported
    // as level 1.
    EXPECT_TRUE(scene.log.Contains("Level 1 warmed up with seed " + std::to_string(scene.core->currentSeed)));
    // The run is told which vehicles level 1 has: those of unlock level 0.
    ASSERT_EQ(scene.core->unlockedVehiclesDef().size(), 1u);
    EXPECT_EQ(scene.core->unlockedVehiclesDef()[0].Get(), scene.meta.Vehicles[0].Get());
    EXPECT_EQ(scene.core->lastRewardVehicleDef(), nullptr);
}

// How a run's end is booked, and what the reset leaves; then the screens' Quit warms up the next
// run from the save.
TEST(AppController, WinLossEqualScoreAndResetTable) {
    enum class Act { Win, Loss, Reset };
    struct Case {
        const char* name;
        Act act;
        // The level and best score are written to the save before the start, and runScore is
        // earned during the run. The two values below are what the save must hold afterwards.
        int64_t level, best, runScore;
        int64_t savedLevel, savedBest;
        std::vector<std::string> events;  // after the run was started
    };
    // A best score is announced only when it is beaten: 25 against 10 gives "best", 25 against 25
    // does not. A win adds one to the level, 4 to 5, and a loss leaves it. The reset row begins
    // with a non-zero level and score, so its zeros can't be leftovers, and the 40 points of the
    // running game are dropped.
    const std::vector<Case> cases = {
        {"a win books the next level and a better score",
         Act::Win,
         4,
         10,
         25,
         5,
         25,
         {"best", "cleared", "warmup", "exited"}},
        {"a win with the best score equalled", Act::Win, 4, 25, 25, 5, 25, {"cleared", "warmup", "exited"}},
        {"a win below the best score", Act::Win, 0, 25, 5, 1, 25, {"cleared", "warmup", "exited"}},
        {"a loss keeps the level and records a better score",
         Act::Loss,
         2,
         10,
         30,
         2,
         30,
         {"best", "warmup", "exited"}},
        {"a loss with the best score equalled", Act::Loss, 2, 30, 30, 2, 30, {"warmup", "exited"}},
        {"a reset leaves a new save", Act::Reset, 3, 30, 40, 0, 0, {"level", "cohort", "warmup", "exited"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppScene scene;
        // The save is filled before Start(), because the first warm-up takes its level from it and
        // the upgrade levels are read from it as well.
        scene.store->SavedData().inventory.SetCount(SavedDataTUType::LEVEL_IDX, c.level);
        scene.store->SavedData().inventory.SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, c.best);
        scene.store->SavedData().inventory.SetCount(SavedDataTUType::CURRENCY, 500);
        scene.store->SavedData().inventory.SetCount(kJump, 2);
        Engine::Application::Get().GetPreferences().SetString("cohort", "B");
        scene.Start();
        ASSERT_EQ(scene.core->CurrentLevelIdx(), c.level);
        // Level 2 of the jump upgrade: 0 + 2 * 0.5 = 1.0. This confirms that the saved level was
        // picked up before the run's end is tested.
        EXPECT_FLOAT_EQ(scene.app->UpgradableController()->GetValue("upgrade_jump"), 1.0f);
        scene.app->Go();
        scene.score->IncScore(static_cast<int>(c.runScore), nullptr,
                              ScoreController::ScoreType::DEFAULT_SCORE);
        // Drops the events of the start, so that the comparison below covers only the end of the
        // run.
        scene.events.clear();
        switch (c.act) {
            case Act::Win:
                scene.core->CurrentPlayer()->ForceVictory();
                scene.app->Quit();
                break;
            case Act::Loss:
                scene.core->CurrentPlayer()->GameOver();
                scene.app->Quit();
                break;
            case Act::Reset:
                // No Quit() follows here: the reset itself ends the running game and warms up a
                // new one, as the "warmup" and "exited" in its expected events show.
                scene.app->ResetData();
                break;
        }
        EXPECT_EQ(scene.events, c.events);
        EXPECT_EQ(scene.OnDisk(SavedDataTUType::LEVEL_IDX), c.savedLevel);
        EXPECT_EQ(scene.OnDisk(SavedDataTUType::BEST_SCORE_DEFAULT), c.savedBest);
        EXPECT_EQ(scene.app->GetPlayerLevel(), c.savedLevel);
        EXPECT_EQ(scene.app->GetBestScore(), c.savedBest);
        EXPECT_EQ(scene.core->CurrentLevelIdx(), c.savedLevel) << "Quit warms up the saved level";
        const bool reset = c.act == Act::Reset;
        EXPECT_EQ(scene.app->GetCurrencies(), reset ? 0 : 500);
        EXPECT_EQ(scene.OnDisk(kJump), reset ? 0 : 2);
        EXPECT_FLOAT_EQ(scene.app->UpgradableController()->GetValue("upgrade_jump"), reset ? 0.0f : 1.0f)
            << "the live upgrade levels follow the save";
        EXPECT_EQ(Engine::Application::Get().GetPreferences().HasKey("cohort"), !reset);
    }
}

TEST(AppController, LevelIndicesOutOfRangeAreKeptWithinTheLevelsThatExist) {
    struct Case {
        int64_t saved;
        int64_t warmed;
        int64_t afterWin;
    };
    // A level above the range is pulled down to kMaxLevelIndex and a negative one up to 0. Winning
    // at the maximum stays there, so the index neither leaves the range nor overflows; from -5 the
    // run warms up at 0 and a win books 1.
    const Case cases[] = {{INT64_MAX, kMaxLevelIndex, kMaxLevelIndex},
                          {-5, 0, 1},
                          {kMaxLevelIndex, kMaxLevelIndex, kMaxLevelIndex}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        AppScene scene;
        scene.store->SavedData().inventory.SetCount(SavedDataTUType::LEVEL_IDX, c.saved);
        scene.Start();
        EXPECT_EQ(scene.core->CurrentLevelIdx(), c.warmed);
        // The error is expected exactly when the saved index had to be changed. The third case
        // sits on the upper limit, which is still valid, and must log nothing. Only the presence
        // of the message counts, not how often it is logged.
        EXPECT_EQ(scene.log.Count("is outside 0 to 999999999", Engine::LogLevel::Error) > 0,
                  c.saved != c.warmed);
        scene.app->Go();
        scene.core->CurrentPlayer()->ForceVictory();
        // Read before Quit(): the victory itself books the level, and Quit() only warms up the run
        // for it.
        EXPECT_EQ(scene.app->GetPlayerLevel(), c.afterWin);
        scene.app->Quit();
        EXPECT_EQ(scene.core->CurrentLevelIdx(), c.afterWin);
    }
}

TEST(AppController, ARestartRequestIsHonouredInEveryBuildAtTheNextFrameAndCleared) {
    for (bool development : {false, true}) {
        SCOPED_TRACE(development ? "development build" : "release build");
        DevelopmentBuild build(development);
        AppScene scene;
        scene.Start();
        // Held as a Ref, which turns false when its object is destroyed. A plain pointer to the
        // old runner could not be tested after the restart.
        Engine::Ref<Player> before(scene.core->CurrentPlayer());
        scene.app->needRestart = true;
        EXPECT_EQ(scene.State(), &scene.core->GS_WARMUP) << "not before the next frame";
        scene.level.world.Tick(0.02f);
        EXPECT_FALSE(scene.app->needRestart);
        EXPECT_EQ(scene.State(), &scene.core->GS_STARTED) << "a fresh warm-up started at once";
        // The old runner is checked only after one more frame, so its removal need not be finished
        // in the frame that restarts the run.
        scene.level.world.Tick(0.02f);
        EXPECT_FALSE(before) << "the previous runner is gone";
        EXPECT_NE(scene.core->CurrentPlayer(), nullptr);
    }
}

// R restarts, Q quits to a fresh run, U books the next level: in development builds only.
TEST(AppController, DebugKeysWorkInDevelopmentBuildsOnly) {
    struct Case {
        Engine::KeyCode key;
        bool development;
        const char* state;  // "started" or "warmup" after the key
        int64_t level;
        int exits;
    };
    // In a development build each key leaves the running game once, hence one exit, and R then
    // starts the new run at once while Q and U stop at the warm-up. In a release build the started
    // run must simply go on, with no exit and level 0.
    const Case cases[] = {
        {Engine::KeyCode::R, true, "started", 0, 1},  {Engine::KeyCode::Q, true, "warmup", 0, 1},
        {Engine::KeyCode::U, true, "warmup", 1, 1},   {Engine::KeyCode::R, false, "started", 0, 0},
        {Engine::KeyCode::Q, false, "started", 0, 0}, {Engine::KeyCode::U, false, "started", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.key)) +
                     (c.development ? " development" : " release"));
        DevelopmentBuild build(c.development);
        AppScene scene;
        scene.Start();
        // The run is started first, so that "warmup" after Q or U is a real change and "started"
        // in the release cases means that nothing happened.
        scene.app->Go();
        scene.events.clear();
        scene.Key(c.key);
        EXPECT_EQ(scene.State(),
                  std::string(c.state) == "started" ? &scene.core->GS_STARTED : &scene.core->GS_WARMUP);
        EXPECT_EQ(scene.core->CurrentLevelIdx(), c.level);
        EXPECT_EQ(scene.OnDisk(SavedDataTUType::LEVEL_IDX), c.level);
        EXPECT_EQ(std::count(scene.events.begin(), scene.events.end(), "exited"), c.exits);
    }
}

TEST(AppController, DebugCurrencyCommandsAreBankedAndSaved) {
    AppScene scene;
    scene.Start();
    scene.app->DebugRich();
    // The balance of a new save is 0, so this shows the resulting amount but not whether the
    // command adds to the balance or replaces it.
    EXPECT_EQ(scene.OnDisk(SavedDataTUType::CURRENCY), 100000);
    scene.app->DebugPoor();
    EXPECT_EQ(scene.OnDisk(SavedDataTUType::CURRENCY), 0);
    EXPECT_EQ(scene.events.back(), "currencies");
}

// The run's winnings go to the application inventory: with their origin (coins fly from the
// runner) or without.
TEST(AppController, TheRunsCurrencyIsBanked) {
    AppScene scene;
    scene.Start();
    Engine::Transform* from = nullptr;
    // Keeps only the origin of the win; the amount is checked through the saved total at the end.
    scene.inventory->AddOnWinCurrencies([&](int, Engine::Transform* origin) { from = origin; });
    scene.core->WinCurrencies(25);
    EXPECT_EQ(from, &scene.core->CurrentPlayer()->GetTransform());
    // The second win carries no origin and must still be added: 25 + 5 = 30 in the saved file.
    scene.core->currenciesController.WinCurrencyWithNoPop(5);
    EXPECT_EQ(scene.OnDisk(SavedDataTUType::CURRENCY), 30);
}

// Idle earnings run at the idle upgrade's value per hour; an id that names no upgrade is an
// error and earns nothing.
TEST(AppController, IdleEarningsStartAtTheIdleUpgradesRate) {
    struct Case {
        const char* idleTypeId;
        int64_t idleLevel;
        int64_t earnedInTwoHours;
        bool error;
    };
    // Two hours at level 0 earn 2 * 60 = 120. At level 2 the rate is 60 + 2 * 30 = 120 an hour, so
    // they earn 240. The unknown id has no rate, so nothing is earned or offered and the error is
    // logged.
    const Case cases[] = {
        {"upgrade_idle", 0, 120, false}, {"upgrade_idle", 2, 240, false}, {"upgrade_none", 0, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.idleTypeId) + " at level " + std::to_string(c.idleLevel));
        AppScene scene;
        // Must be replaced before Start(), when the controller looks up the upgrade and starts the
        // earnings at its rate.
        FieldOf<std::string>(*scene.app, "idleTypeId") = c.idleTypeId;
        scene.store->SavedData().inventory.SetCount(kIdle, c.idleLevel);
        scene.store->SavedData().lastIdleGetTime = kNow - 2 * kHour;
        scene.Start();
        EXPECT_EQ(scene.idle->GetCurrentIdleRewards(), c.earnedInTwoHours);
        EXPECT_EQ(scene.idle->ShouldGiveIdleRewards(), c.earnedInTwoHours > 0)
            << "offered on the first start";
        EXPECT_EQ(scene.log.Contains("'upgrade_none' (idleTypeId) is not one of the upgrades",
                                     Engine::LogLevel::Error),
                  c.error);
    }
}

TEST(AppController, WithoutItsSaveComponentsTheRunStillWarmsUp) {
    AppScene scene;
    // Only the controller's references are cleared. The components stay on the object, so this
    // checks how the controller copes with links that were never set.
    scene.app->savedDataController.Reset();
    scene.app->appInventoryController.Reset();
    scene.app->idleController.Reset();
    scene.Start();
    EXPECT_EQ(scene.State(), &scene.core->GS_WARMUP);
    EXPECT_EQ(scene.app->GetPlayerLevel(), 0);
    EXPECT_EQ(scene.app->VehicleController(), nullptr);
    EXPECT_EQ(scene.app->UpgradableController(), nullptr);
    scene.app->Go();
    scene.core->CurrentPlayer()->ForceVictory();
    scene.app->Quit();
    // Without a save the victory has nowhere to be booked, so the next warm-up is level index 0
    // again instead of 1.
    EXPECT_EQ(scene.core->CurrentLevelIdx(), 0);
    EXPECT_TRUE(scene.log.Contains("AppController has no", Engine::LogLevel::Error));
}

// A level that starts on a vehicle: the started run keeps the runner on it until the player
// lifts a press. The first run's level and seed may be chosen; later warm-ups follow the save.
TEST(AppController, TheStartVehicleIsKeptUntilThePlayerLiftsAPressAndTheFirstRunMayBeChosen) {
    AppScene scene;
    auto vehicleTemplate = Engine::SceneObject::CreateDetached("Buggy");
    auto vehicleData = std::make_unique<VehicleDataDef>();
    vehicleData->prefab = vehicleTemplate->AddComponent<Vehicule>();
    vehicleData->stats = {1, 10.0f, 300.0f, 1.0f, 30.0f};
    // Set on the core definition before Start(), so that the first run is already built with the
    // start vehicle.
    scene.level.coreDef->vehicules.defaultVehicle = vehicleData.get();
    scene.app->firstLevel = 2;
    scene.app->firstSeed = 1234;
    scene.Start();
    EXPECT_EQ(scene.core->CurrentLevelIdx(), 2);
    EXPECT_EQ(scene.core->currentSeed, 1234) << "a chosen seed starts the first run";
    EXPECT_EQ(scene.app->GetPlayerLevel(), 0) << "the choice is not saved";

    scene.app->Go();
    ASSERT_EQ(scene.State(), &scene.core->GS_STARTED);
    Player* player = scene.core->CurrentPlayer();
    // Riding is deduced by exclusion: a runner that is neither running, jumping nor dead is on the
    // vehicle.
    auto riding = [player] { return !player->IsRunning() && !player->IsJumping() && !player->IsDie(); };
    ASSERT_TRUE(riding());
    // This reference and the player pointer hold only until Quit(), which replaces the runner, so
    // they must not be used after it.
    Engine::Transform& runner = player->GetTransform();
    // 100 frames of 0.02 s are 2 s without any press, in which the runner must neither leave the
    // vehicle nor turn.
    scene.level.world.TickFrames(100, 0.02f);
    EXPECT_TRUE(riding()) << "still on the start vehicle 2 s after the start";
    EXPECT_NEAR(RunnerTesting::SignedYaw(runner.GetRotation()), 0.0f, 1e-4f);

    scene.Down();  // the player's next press steers, and lifting it jumps off
    // Drags from x 100 to x 110, so the runner must turn to a positive yaw within the next 0.2 s
    // while still riding.
    scene.Move(110);
    scene.level.world.TickFrames(10, 0.02f);
    EXPECT_GT(RunnerTesting::SignedYaw(runner.GetRotation()), 0.0f);
    EXPECT_TRUE(riding());
    scene.Up();
    EXPECT_TRUE(player->IsJumping());

    scene.app->Quit();
    // The save still holds level 0, because the chosen level was never written and this run was
    // left without a win.
    EXPECT_EQ(scene.core->CurrentLevelIdx(), 0) << "later warm-ups follow the save";
}

// The debug cohort commands go through the publisher facade: a cohort is set and the feature
// cache is cleared so features follow it; a reset leaves no cohort. Both then quit to a fresh run.
TEST(AppController, CohortCommandsReachTheFacadeAndTheFeatures) {
    AppScene scene;
    ABCohortsDef cohorts;
    cohorts.cohorts = {"A", "B"};
    ABFeaturesDef featureDefs;
    // The feature has an entry for cohort A and none for B, so the answer must differ between the
    // two cohorts set below.
    featureDefs.features.push_back({"Only_A", false, {{"A", true}}});
    Engine::SceneObject* services = scene.level.world.CreateObject("Services");
    // Inactive while the services are linked to each other, then switched on before Start(), so
    // that they are ready when the application controller first runs. The controller is given no
    // reference to the facade here.
    services->SetActive(false);
    auto* provider = services->AddComponent<ToolkitABCohortProvider>();
    provider->SetCohortsDef(&cohorts);
    auto* features = services->AddComponent<ABFeaturesController>();
    features->cohortProvider = provider;
    features->def = &featureDefs;
    auto* facade = services->AddComponent<QEL::MetaVesk>();
    FieldOf<Engine::Ref<ToolkitABCohortProvider>>(*facade, "cohortProvider") = provider;
    services->SetActive(true);
    scene.Start();

    // Asking under B first puts a false answer in the cache. If SetPlayerCohort("A") did not clear
    // it, the second question would still get B's answer.
    scene.app->SetPlayerCohort("B");
    EXPECT_FALSE(features->IsFeatureActive("Only_A", true));
    scene.events.clear();
    scene.app->SetPlayerCohort("A");
    EXPECT_EQ(facade->GetPlayerCohort(), "A");
    EXPECT_TRUE(features->IsFeatureActive("Only_A", true)) << "evaluated again for the new cohort";
    EXPECT_EQ(scene.events, (std::vector<std::string>{"cohort", "warmup", "exited"}));

    scene.app->ResetData();
    EXPECT_FALSE(Engine::Application::Get().GetPreferences().HasKey(PlovixAdapter::CURRENT_COHORT_SAVE_KEY))
        << "no cohort is stored";
    // The definitions are locals declared after the scene, so they would be destroyed before it.
    // Clearing the world here removes the components that point at them while they still exist.
    scene.level.world.Clear();  // the services go before their definitions
}
