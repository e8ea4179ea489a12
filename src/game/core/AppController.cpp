/*
 * Ties the run controller to the player's saved progress and to the upgrades, vehicles, idle
 * earnings and test cohorts around it. Awake subscribes to the run's events, and Start goes
 * through Quit, which warms up a level and then announces the exit; Go sets the warmed-up level
 * running. A win moves the saved level index on and saves it, and the next Reload reads that index
 * to choose the level. Operations that change the level, the record or the cohort therefore make
 * their change first and call Quit last. Most methods tolerate a missing reference by skipping
 * that part of the work.
 */
#include "game/core/AppController.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Preferences.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "game/core/AppInventoryController.hpp"
#include "game/core/ContentReload.hpp"
#include "game/core/CoreController.hpp"
#include "game/core/SavedDataController.hpp"
#include "game/core/ScoreController.hpp"
#include "game/levelgen/ProgressionDef.hpp"
#include "game/meta/IdleController.hpp"
#include "game/meta/MetaDef.hpp"
#include "game/meta/UpgradableController.hpp"
#include "game/meta/UpgradableDef.hpp"
#include "game/meta/VehicleController.hpp"
#include "game/services/MetaVesk.hpp"
#include "toolkit/abtests/ABFeaturesController.hpp"

namespace {
constexpr int kTargetFrameRate = 60;
constexpr int kDebugRichCurrency = 100000;

// A level index from the save or the options, kept where the next index and the level number
// shown (index + 1) are sound.
int64_t PlayableLevel(int64_t level) {
    // Both ends are allowed. An index of -3 becomes 0 and kMaxLevelIndex + 1 becomes
    // kMaxLevelIndex, so a bad save still gives a level to play.
    if (level >= 0 && level <= kMaxLevelIndex) return level;
    const int64_t kept = level < 0 ? 0 : kMaxLevelIndex;
    Engine::Log::ErrorF("Level index {} is outside 0 to {}; warming up level index {}", level, kMaxLevelIndex,
                        kept);
    return kept;
}
}  // namespace

// Defined here, where the includes complete the types of the two controllers made on demand, which
// deleting them requires.
AppController::AppController() = default;
AppController::~AppController() = default;

void AppController::DeclareFields(Engine::FieldDeclarer<AppController>& f) {
    f.Field("coreGame", &AppController::coreGame)
        .Field("savedDataController", &AppController::savedDataController)
        .Field("appInventoryController", &AppController::appInventoryController)
        .Field("metaDef", &AppController::metaDef)
        .Field("def", &AppController::def)
        .Field("idleController", &AppController::idleController)
        .Field("idleTypeId", &AppController::idleTypeId)
        .Field("onGameExited", &AppController::onGameExited)
        .Field("onCurrenciesChanged", &AppController::onCurrenciesChanged)
        .Field("onLevelChanged", &AppController::onLevelChanged)
        .Field("onLevelCleared", &AppController::onLevelCleared)
        .Field("onBestScoreChanged", &AppController::onBestScoreChanged)
        .Field("needRestart", &AppController::needRestart)
        .Field("onCohortChanged", &AppController::onCohortChanged)
        .Operation("Restart", &AppController::Restart)
        .Operation("Quit", &AppController::Quit)
        .Operation("Reload", &AppController::Reload)
        .Operation("Go", &AppController::Go)
        .Operation("ResetData", &AppController::ResetData)
        .Operation("DebugNextLevel", &AppController::DebugNextLevel)
        .Operation("DebugRich", &AppController::DebugRich)
        .Operation("DebugPoor", &AppController::DebugPoor)
        .Operation("SetPlayerCohort", &AppController::SetPlayerCohort)
        .Operation("ReloadContent", &AppController::ReloadContent);
}

::UpgradableController* AppController::UpgradableController() {
    // Made on first use and kept. A failure is not kept: later calls try again, while
    // reportedMissing_, shared with VehicleController(), holds the log to one error. The leading
    // :: is needed because the method's name hides the type's inside this class.
    if (!_upgradableController) {
        AppInventoryController* inventory = appInventoryController.Get();
        const UpgradableDef* upgrades = def.Get();
        if (inventory == nullptr || upgrades == nullptr) {
            if (!reportedMissing_)
                Engine::Log::Error(
                    "AppController has no appInventoryController or no upgrade definitions (def)", this);
            reportedMissing_ = true;
            return nullptr;
        }
        _upgradableController = std::make_unique<::UpgradableController>(*upgrades, *inventory);
    }
    return _upgradableController.get();
}

::VehicleController* AppController::VehicleController() {
    if (!_vehicleController) {
        // The new controller is given the whole AppController, but saved data is the one thing
        // checked before it is made.
        if (!savedDataController) {
            if (!reportedMissing_) Engine::Log::Error("AppController has no savedDataController", this);
            reportedMissing_ = true;
            return nullptr;
        }
        _vehicleController = std::make_unique<::VehicleController>(*this);
    }
    return _vehicleController.get();
}

void AppController::Awake() {
    if (CoreController* core = coreGame.Get()) {
        core->SetApp(this);
    } else {
        Engine::Log::Error("AppController has no coreGame: there is no run to play", this);
    }
    GetWorld()->GetClock().SetTargetFrameRate(kTargetFrameRate);
    if (CoreController* core = coreGame.Get()) {
        // Lost and won runs take different paths: both register the best score, but only a win
        // advances the level.
        core->onGameStarted.AddListener([this] { OnGameStarted(); }, this);
        core->onGameOver.AddListener([this] { OnGameOver(); }, this);
        core->onGameWon.AddListener([this] { OnGameEnded(); }, this);
        if (AppInventoryController* inventory = appInventoryController.Get()) {
            // The callbacks hold a Ref and test it at each call, so a win reported once the
            // inventory is gone is ignored.
            Engine::Ref<AppInventoryController> bank(inventory);
            // Wins that carry an origin go through OnWinCurrency with that transform; the no-pop
            // event has only a count and adds it directly.
            core->currenciesController.onWinCurrencies.Add(
                [bank](int count, Engine::Transform* origin) {
                    if (bank) bank->OnWinCurrency(count, origin);
                },
                this);
            core->currenciesController.onWinCurrenciesNoPop.Add(
                [bank](int count) {
                    if (bank) bank->WinCurrencies(count);
                },
                this);
        }
        // Each smash in the log, for players and scripted runs.
        if (ScoreController* score = core->scoreController.Get()) {
            Engine::Ref<ScoreController> scoreRef(score);
            score->onScore.AddListener(
                [this, scoreRef](int inc, Engine::Transform*, ScoreController::ScoreType) {
                    if (scoreRef) Engine::Log::InfoF(this, "Score {} (+{})", scoreRef->Score(), inc);
                },
                this);
        }
    }
    // Outside the core check, so idle earnings are set up even when there is no run to play.
    InitIdle();
}

void AppController::InitIdle() {
    IdleController* idle = idleController.Get();
    if (idle == nullptr) return;
    // Stays 0 when there are no upgrades or idleTypeId matches none, and the idle controller is
    // still initialised with that rate.
    float perHour = 0.0f;
    if (::UpgradableController* upgrades = UpgradableController()) {
        const SavedDataTUType key(SavedDataTUCategory::UPGRADE, idleTypeId);
        if (const BaseLevelHandler* handler = upgrades->CurrentLevelsHandler().GetLevel(key)) {
            perHour = upgrades->GetValue(*handler);
        } else {
            Engine::Log::Error(
                fmt::format("AppController: the idle upgrade '{}' (idleTypeId) is not one of the upgrades",
                            idleTypeId),
                this);
        }
    }
    idle->InitIdle(perHour);
}

void AppController::Start() {
    // No run has been played yet, but quitting warms up the first level and raises onGameExited,
    // so the game opens by the same path as leaving a run.
    Quit();
}

void AppController::Update() {
    const Engine::Input& input = GetWorld()->GetInput();
    const bool debugKeys = Engine::Application::Get().IsDevelopmentBuild();
    if (debugKeys && input.GetKeyUp(Engine::KeyCode::R)) needRestart = true;
    // The flag works in every build; only the R key that also sets it is limited to development
    // builds. Several requests before this point make one restart.
    if (needRestart) {
        Restart();
        needRestart = false;
    }
    if (debugKeys) {
        if (input.GetKeyUp(Engine::KeyCode::Q)) Quit();
        if (input.GetKeyUp(Engine::KeyCode::U)) DebugNextLevel();
        if (input.GetKeyUp(Engine::KeyCode::F5)) ReloadContent();
    }
}

void AppController::Restart() {
    // Quit has to come first, as it warms up the level that Go then starts.
    Quit();
    Go();
}

void AppController::Quit() {
    // Reload runs before the event, so listeners find the next level already warmed up. The event
    // is raised even when Reload had no core to work on.
    Reload();
    onGameExited.Invoke();
}

void AppController::Reload() {
    CoreController* core = coreGame.Get();
    if (core == nullptr) return;
    if (::VehicleController* vehicles = VehicleController()) {
        std::vector<Engine::Ref<VehicleDataDef>> unlocked;
        for (VehicleDataDef* vehicle : vehicles->GetUnlockedList()) unlocked.emplace_back(vehicle);
        core->SetUnlockedWeaponsDef(std::move(unlocked), vehicles->lastRewardVehicle);
    }
    // A firstLevel set beforehand wins over the saved index, and either one is brought into range.
    // With firstLevel 4 and a saved index of 9, index 4 is warmed up and logged as level 5.
    const int64_t level = PlayableLevel(firstLevel.value_or(GetPlayerLevel()));
    if (firstSeed) {
        core->Warmup(level, *firstSeed);
    } else {
        core->Warmup(level);
    }
    // Both overrides serve one warm-up; the next Reload goes back to the saved level and gives no
    // seed. The early return without a core leaves them waiting.
    firstLevel.reset();
    firstSeed.reset();
    Engine::Log::Info(fmt::format("Level {} warmed up with seed {}", level + 1, core->currentSeed), this);
}

void AppController::Go() {
    if (CoreController* core = coreGame.Get()) core->Go();
}

int64_t AppController::Count(const SavedDataTUType& type) {
    // Without saved data each count reads as 0, which means the first level, no best score and no
    // currency.
    return savedDataController ? savedDataController->SavedData().inventory.GetCount(type) : 0;
}

int64_t AppController::GetPlayerLevel() {
    // The raw saved value, which may be out of range; callers here pass it through PlayableLevel
    // before using it as a level.
    return Count(SavedDataTUType::LEVEL_IDX);
}

int64_t AppController::GetPlayedLevel() {
    // This can differ from the saved index: firstLevel may have overridden it, and a win raises
    // the saved one before the next warm-up.
    if (CoreController* core = coreGame.Get()) return core->CurrentLevelIdx();
    return PlayableLevel(GetPlayerLevel());
}

int64_t AppController::GetBestScore() {
    return Count(SavedDataTUType::BEST_SCORE_DEFAULT);
}

int64_t AppController::GetCurrencies() {
    return Count(SavedDataTUType::CURRENCY);
}

void AppController::Save() {
    if (savedDataController) savedDataController->SaveData();
}

void AppController::OnGameOver() {
    RegisterBestScore();
}

void AppController::OnGameEnded() {
    if (savedDataController) {
        // An edited save's index out of range restarts from the level actually played.
        const int64_t next = std::min(PlayableLevel(GetPlayerLevel()) + 1, kMaxLevelIndex);
        // The index is brought into range before 1 is added, so 7 becomes 8, -5 becomes 1, and the
        // last level stays where it is.
        savedDataController->SavedData().inventory.SetCount(SavedDataTUType::LEVEL_IDX, next);
    }
    RegisterBestScore();
    // Needed even after RegisterBestScore, which saves only on a new best. The event follows the
    // save, so its listeners read the new index.
    Save();
    onLevelCleared.Invoke();
}

void AppController::RegisterBestScore() {
    CoreController* core = coreGame.Get();
    const ScoreController* score = core ? core->scoreController.Get() : nullptr;
    if (score == nullptr || !savedDataController) return;
    // Equalling the best is not a new best: with 500 stored, 500 changes nothing and 501 is saved
    // and announced.
    if (score->Score() <= GetBestScore()) return;
    savedDataController->SavedData().inventory.SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, score->Score());
    Save();
    onBestScoreChanged.Invoke();
}

void AppController::ResetData() {
    // An empty optional removes the cohort set on the service, if there is one.
    if (QEL::MetaVesk* vesk = QEL::MetaVesk::Instance()) vesk->SetPlayerCohort(std::nullopt);
    Engine::Preferences& preferences = Engine::Application::Get().GetPreferences();
    preferences.DeleteAll();
    preferences.Save();
    if (savedDataController) savedDataController->ResetData();
    // The live upgrade levels follow the new record.
    if (_upgradableController) _upgradableController->UpdateCurrentLevelsHandler();
    if (AppInventoryController* inventory = appInventoryController.Get()) inventory->NotifyUpdate();
    // The rate is set to 0 directly, without looking up the idle upgrade as InitIdle() does.
    if (IdleController* idle = idleController.Get()) idle->InitIdle(0.0f);
    onLevelChanged.Invoke();
    onCohortChanged.Invoke();
    // Last, so that the level warmed up comes from the reset record.
    Quit();
}

void AppController::DebugNextLevel() {
    if (savedDataController) {
        // The same step as a win, without registering a score or raising onLevelCleared; Quit
        // below then warms up the new level.
        const int64_t next = std::min(PlayableLevel(GetPlayerLevel()) + 1, kMaxLevelIndex);
        savedDataController->SavedData().inventory.SetCount(SavedDataTUType::LEVEL_IDX, next);
        Save();
    }
    onLevelChanged.Invoke();
    Quit();
}

void AppController::DebugRich() {
    if (AppInventoryController* inventory = appInventoryController.Get())
        inventory->WinCurrencies(kDebugRichCurrency);
}

void AppController::DebugPoor() {
    if (AppInventoryController* inventory = appInventoryController.Get()) {
        // The inventory controller is preferred; without it the record is written and saved here.
        inventory->SetCount(SavedDataTUType::CURRENCY, 0);
    } else if (savedDataController) {
        savedDataController->SavedData().inventory.SetCount(SavedDataTUType::CURRENCY, 0);
        Save();
    }
    onCurrenciesChanged.Invoke();
}

void AppController::SetPlayerCohort(std::string cohort) {
    if (QEL::MetaVesk* vesk = QEL::MetaVesk::Instance()) {
        vesk->GetAbTests();
        // An empty string stands for no cohort and is passed on as an empty optional.
        vesk->SetPlayerCohort(cohort.empty() ? std::nullopt : std::optional<std::string>(cohort));
    }
    // Features are evaluated again for the new cohort.
    if (auto* features = QEL::Toolkit::ABTests::ABFeaturesController::Instance()) features->ClearCache();
    // Raised after the feature cache is cleared, so listeners that ask for a feature do not get
    // the old cohort's answer.
    onCohortChanged.Invoke();
    Quit();
}

void AppController::ReloadContent() {
    ::ReloadContent(Engine::AssetDatabase::Shared(), *GetWorld(), this);
}

void AppController::WarmupAgain() {
    // Uses the one-shot overrides to repeat the current level with its seed, even if a win has
    // moved the saved index on. After winning index 6 with seed 42, this Quit warms up 6 with 42
    // again, and a later one goes to index 7.
    if (CoreController* core = coreGame.Get()) {
        firstLevel = core->CurrentLevelIdx();
        firstSeed = core->currentSeed;
    }
    Quit();
}
