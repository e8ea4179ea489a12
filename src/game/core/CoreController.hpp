// The run controller: warms up a level, starts it on the player's tap, relays what the runner
// reports to the rest of the game, and offers one revive per run. Owns the run's state
// machine, its seeded generator and the container everything built for the run lives under.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Event.hpp"
#include "engine/core/Random.hpp"
#include "engine/data/Reflection.hpp"
#include "game/core/CoreBehaviour.hpp"
#include "game/core/CoreCurrenciesController.hpp"
#include "game/core/GameStateType.hpp"

class AIManager;
class AppController;
class DamageScript;
class CamController;
class LevelBuilderMultipleSections;
class ScoreController;
class Player;
class VehicleDataDef;

class CoreController : public CoreBehaviour {
public:
    CoreController();

    Engine::Ref<CoreDef> def;
    Engine::Ref<CamController> cam;
    Engine::Ref<ScoreController> scoreController;
    Engine::Ref<AIManager> aIManager;
    // Builds the level's track; without one the scene's fixed start and end points serve.
    Engine::Ref<LevelBuilderMultipleSections> levelBuilder;
    // The currency won during the run; configured from the gameplay configuration when created.
    CoreCurrenciesController currenciesController;

    Engine::Event<> onWarmup;
    Engine::Event<> onGameStarted;
    Engine::Event<> onGameWon;
    Engine::Event<> onGameOver;
    Engine::Event<> onRevive;
    Engine::Event<> onSectionCompleted;
    Engine::Event<> onSectionChanged;

    int currentSeed = 0;
    float multCurrency = 1.0f;

    QEL::Toolkit::FSM::FiniteStateMachine<GameStateType> GameStateMachine;
    GameStateType GS_WARMUP;
    GameStateType GS_STARTED;
    GameStateType GS_WON;
    GameStateType GS_GAME_OVER;

    Engine::Action<bool> onActiveTutoKeepPress;
    Engine::Action<bool> onActiveTutoKeepHold;
    Engine::Action<bool> onActiveTutoRelease;
    Engine::Action<> onActiveEndLevel;

    int64_t CurrentLevelIdx() const { return currentLevelIdx_; }
    Player* CurrentPlayer() const { return currentPlayer_.Get(); }
    bool ReviveDone() const { return reviveDone_; }
    // The vehicles the player has unlocked; vehicle spawn points draw only among these.
    const std::vector<Engine::Ref<VehicleDataDef>>& unlockedVehiclesDef() const {
        return unlockedVehiclesDef_;
    }
    VehicleDataDef* lastRewardVehicleDef() const { return lastRewardVehicleDef_.Get(); }
    // Called before each warm-up with the unlocked roster and the last vehicle won.
    void SetUnlockedWeaponsDef(std::vector<Engine::Ref<VehicleDataDef>> vehicles, VehicleDataDef* lastReward);

    // The application controller, whose upgrade controller gives each new runner its values.
    void SetApp(AppController* application);
    // A vehicle made the current item; the run does not use it.
    void SetVehicle(VehicleDataDef* /*vehicle*/) {}

    void Warmup(int64_t levelIdx);
    // Warms up levelIdx with the given seed instead of the seed rule (tools, tests, the debug
    // panel); later warm-ups draw their seeds from it as usual.
    void Warmup(int64_t levelIdx, int seed);
    void Go();
    bool CanRevive() const { return !reviveDone_; }
    void Revive();
    // Adds currency to the run's counter, the runner's position as the visual origin.
    void WinCurrencies(int currency);
    void WinCurrenciesRaw(int rawValue);
    // How far the runner is along the level: 0 at the start, past 1 beyond the end point; 0 when
    // the start and end points coincide (no track was built).
    float GetProgression() const;
    IInputsListener* GetCurrentInputsListener() const;
    void CleanupDynamicCont();

    static void DeclareFields(Engine::FieldDeclarer<CoreController>& f);

protected:
    void Awake() override;
    void Update() override;

private:
    void EnterWarmup();
    void EnterGame();
    void GameUpdate() {}
    IInputsListener* GameGetInputsListener() const;
    void EnterWon();
    void EnterGameOver();
    void Win(float mult);
    void GameOver();
    void OnActiveTutoKeepPress(bool active);
    void OnActiveTutoKeepHold(bool active);
    void OnActiveTutoRelease(bool active);
    void OnActiveArrow(bool active);
    void OnAddScore(DamageScript* damageable);
    void OnStartJumpEnding();
    void OnStartEnding();
    void CreatePlayer();
    glm::vec3 StartPosition() const;
    glm::vec3 EndPosition() const;

    Engine::Ref<Engine::Transform> dynamicCont;
    // The run's start and end points until levels are generated.
    Engine::Ref<Engine::Transform> startPoint;
    Engine::Ref<Engine::Transform> endPoint;

    std::unique_ptr<Engine::SeededRandom> random;
    int64_t currentLevelIdx_ = 0;
    Engine::Ref<Player> currentPlayer_;
    bool reviveDone_ = false;
    bool returnFreeMemory_ = false;
    Engine::Ref<AppController> app;
    std::vector<Engine::Ref<VehicleDataDef>> unlockedVehiclesDef_;
    Engine::Ref<VehicleDataDef> lastRewardVehicleDef_;
};
ENGINE_REGISTER_COMPONENT(CoreController, CoreBehaviour);
