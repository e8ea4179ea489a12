// The application controller, the root of the game scene: ties each run to the save. It warms up
// the saved level, books a won level and the best score, owns the upgrade and vehicle
// controllers, starts idle earnings, and offers the restart, quit, reset and debug commands.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/data/Reflection.hpp"
#include "game/core/SavedDataTU.hpp"

class AppInventoryController;
class CoreController;
class IdleController;
class MetaDef;
class SavedDataController;
class UpgradableController;
class UpgradableDef;
class VehicleController;

class AppController : public Engine::Component {
public:
    AppController();
    ~AppController() override;

    Engine::Ref<CoreController> coreGame;
    Engine::Ref<SavedDataController> savedDataController;
    Engine::Ref<AppInventoryController> appInventoryController;
    Engine::Ref<MetaDef> metaDef;
    Engine::Ref<UpgradableDef> def;
    Engine::Ref<IdleController> idleController;

    Engine::Event<> onGameExited;
    Engine::Event<> onCurrenciesChanged;
    Engine::Event<> onLevelChanged;
    Engine::Event<> onLevelCleared;
    Engine::Event<> onBestScoreChanged;
    // Restarts the run at the next frame, in any build.
    bool needRestart = false;
    Engine::Event<> onCohortChanged;

    // Created on first use and kept; none (logged once) while the save store, the application
    // inventory or the upgrade definitions are missing.
    ::VehicleController* VehicleController();
    ::UpgradableController* UpgradableController();

    // Quit, then start the fresh run at once.
    void Restart();
    // Reload, then raise onGameExited.
    void Quit();
    // Hands the run the available vehicles and warms up the player's level.
    void Reload();
    void Go();
    int64_t GetPlayerLevel();
    // The level index of the warmed-up run: the player's level unless the game was started at
    // another one (firstLevel).
    int64_t GetPlayedLevel();
    int64_t GetBestScore();
    int64_t GetCurrencies();
    // Debug: the save, the preference store and idle earnings start over, then a fresh run.
    void ResetData();
    void DebugNextLevel();
    void DebugRich();
    void DebugPoor();
    // Debug: an empty cohort is none.
    void SetPlayerCohort(std::string cohort);
    // Development (F5): reloads the content files changed on disk into the shared asset database
    // and warms the level up again; a broken edit is refused and the loaded content stays.
    void ReloadContent();
    // Quit, warming up the level played again with its seed.
    void WarmupAgain();

    // The first warm-up's level index and seed instead of the save's level and the seed rule
    // (designers and tests); later warm-ups follow the save.
    std::optional<int64_t> firstLevel;
    std::optional<int> firstSeed;

    static void DeclareFields(Engine::FieldDeclarer<AppController>& f);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void OnGameStarted() {}
    void OnGameOver();
    void OnGameEnded();
    void RegisterBestScore();
    void InitIdle();
    // The save's inventory count of a type; 0 without a save store.
    int64_t Count(const SavedDataTUType& type);
    void Save();

    std::string idleTypeId;

    std::unique_ptr<::VehicleController> _vehicleController;
    std::unique_ptr<::UpgradableController> _upgradableController;
    bool reportedMissing_ = false;
};
ENGINE_REGISTER_COMPONENT(AppController, Engine::Component);
