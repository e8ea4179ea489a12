/*
 * Runs the game scene as a state machine: a warm-up builds level and runner, Go starts play, and
 * the runner's win or game-over event ends it. Awake ties the Enter methods to the states, so
 * methods such as Warmup and GameOver mainly prepare data and set a state. Level and runner live
 * under one container, which the next warm-up empties before refilling it. The runner reports back
 * through events that are subscribed anew for each copy.
 */
#include "game/core/CoreController.hpp"

#include <chrono>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/platform/ProcessMemory.hpp"
#include "game/ambiance/AmbianceController.hpp"
#include "game/core/AppController.hpp"
#include "game/core/CamController.hpp"
#include "game/core/ScoreController.hpp"
#include "game/levelgen/LevelBuilderMultipleSections.hpp"
#include "game/meta/VehicleDataDef.hpp"
#include "game/runner/AIManager.hpp"
#include "game/runner/DamageScript.hpp"
#include "game/runner/Player.hpp"
#include "toolkit/pooling/PoolsManager.hpp"
#include "toolkit/vibration/VibrationManager.hpp"

using QEL::Toolkit::Pooling::PoolsManager;

namespace {
int32_t ClockSeed() {
    auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    // The mask keeps the low 31 bits, so the value fits an int32_t and is not negative.
    return static_cast<int32_t>(ticks & 0x7FFFFFFF);
}
}  // namespace

CoreController::CoreController() : random(std::make_unique<Engine::SeededRandom>(ClockSeed())) {}

void CoreController::DeclareFields(Engine::FieldDeclarer<CoreController>& f) {
    f.Field("def", &CoreController::def)
        .Field("cam", &CoreController::cam)
        .Field("scoreController", &CoreController::scoreController)
        .Field("aIManager", &CoreController::aIManager)
        .Field("dynamicCont", &CoreController::dynamicCont)
        .Field("levelBuilder", &CoreController::levelBuilder)
        .Field("startPoint", &CoreController::startPoint)
        .Field("endPoint", &CoreController::endPoint)
        .Field("onWarmup", &CoreController::onWarmup)
        .Field("onGameStarted", &CoreController::onGameStarted)
        .Field("onGameWon", &CoreController::onGameWon)
        .Field("onGameOver", &CoreController::onGameOver)
        .Field("onRevive", &CoreController::onRevive)
        .Field("onSectionCompleted", &CoreController::onSectionCompleted)
        .Field("onSectionChanged", &CoreController::onSectionChanged)
        .Operation("Go", &CoreController::Go)
        .Operation("Revive", &CoreController::Revive);
}

void CoreController::Awake() {
    GS_WARMUP.startAction = [this] { EnterWarmup(); };
    GS_STARTED.startAction = [this] { EnterGame(); };
    GS_STARTED.updateAction = [this] { GameUpdate(); };
    // Of the states wired here, only this one gets a listener function, which is how input reaches
    // the runner during play.
    GS_STARTED.getInputsListenerFunc = [this] { return GameGetInputsListener(); };
    GS_WON.startAction = [this] { EnterWon(); };
    GS_GAME_OVER.startAction = [this] { EnterGameOver(); };
    if (def) currenciesController.Setup(def->currencies);
    // Gives currentSeed a value before any warm-up, in case the first one already counts as a
    // replay.
    currentSeed = random->Next();
}

void CoreController::Update() {
    if (returnFreeMemory_) {
        // The old level died at the end of the last frame: give its pages back to the system, so
        // that a long session holds what the current level needs and not the largest one's peak.
        returnFreeMemory_ = false;
        Engine::ReturnFreeMemory();
    }
    GameStateMachine.Update();
}

void CoreController::Warmup(int64_t levelIdx) {
    const ProgressionDef* progression = def ? def->GetProgression() : nullptr;
    // A replay needs both the same index and the progression's flag. With level 3 last warmed up
    // and the flag set, Warmup(3) keeps currentSeed, while Warmup(4) draws a new seed; without a
    // progression every call draws one.
    const bool replay =
        levelIdx == currentLevelIdx_ && progression != nullptr && progression->replaySameLevelsAfterGameOver;
    Warmup(levelIdx, replay ? currentSeed : random->Next());
}

void CoreController::Warmup(int64_t levelIdx, int seed) {
    // The index still names the previous level here, so this test must stay ahead of the
    // assignment below. Warming up the same level again skips PrepareNewLevel.
    if (levelIdx != currentLevelIdx_) {
        if (LevelBuilderMultipleSections* builder = levelBuilder.Get()) builder->PrepareNewLevel();
    }
    currentSeed = seed;
    // A new generator starts the sequence from the beginning, so that a repeated seed gives the
    // same draws however many the last run took.
    random = std::make_unique<Engine::SeededRandom>(currentSeed);
    currentLevelIdx_ = levelIdx;
    // EnterWarmup, the start action of this state, reads the index, seed and generator, so all
    // three are set before it.
    GameStateMachine.SetState(&GS_WARMUP);
}

// The order matters: counters are reset and the container emptied, then the level is built, then
// the runner, and only then do the AI and the camera receive that runner.
void CoreController::EnterWarmup() {
    reviveDone_ = false;
    if (AIManager* ai = aIManager.Get()) ai->ResetAIManager();
    if (ScoreController* score = scoreController.Get()) score->Reset();
    currenciesController.Reset();
    CleanupDynamicCont();
    // The level's look is in force before its sections are built.
    if (Ambiance::AmbianceController* ambiance = Ambiance::AmbianceController::Instance())
        ambiance->SetLevelIdx(static_cast<int>(currentLevelIdx_), false, true);
    // The old level's sections go at the end of the frame, and their decoration spawners have just
    // taken the new theme's copies: those go back to the pools instead of dying with them.
    PoolsManager::ReleaseAllPooledChildren(dynamicCont.Get());
    if (LevelBuilderMultipleSections* builder = levelBuilder.Get())
        builder->GenerateLevel(this, dynamicCont.Get(), *random, currentSeed);
    CreatePlayer();
    // The runner is null here if CreatePlayer gave up. The camera then stays where it is and
    // follows nothing, since its Setup accepts a null target.
    if (AIManager* ai = aIManager.Get()) ai->SetCurrentPlayer(currentPlayer_.Get());
    if (CamController* camera = cam.Get()) camera->Setup(currentPlayer_.Get());
    // The run's colliders (waiting pooled copies, the runner's catch ring) come in without allocating.
    if (Engine::PhysicsWorld* physics = Engine::PhysicsWorld::Get(GetWorld())) physics->ReserveForWorld();
    // So do the first vibrations of each kind: their effects are made now.
    QEL::Toolkit::Vibration::VibrationManager::Prepare();
    returnFreeMemory_ = true;
    // Raised last, so listeners find the new level and the new runner in place.
    onWarmup.Invoke();
}

void CoreController::CleanupDynamicCont() {
    Engine::Transform* container = dynamicCont.Get();
    if (container == nullptr) return;
    // Pooled copies go back first, so that they are not lost with the objects that hold them.
    PoolsManager::ReleaseAllPooledChildren(container);
    // Releasing a child can take it out of the container and shift the indices, so the children
    // are listed before any is released. An entry whose object has gone in the meantime tests
    // false and is skipped.
    std::vector<Engine::Ref<Engine::SceneObject>> children;
    for (size_t i = 0; i < container->ChildCount(); ++i)
        children.emplace_back(container->GetChild(i)->GetSceneObject());
    for (auto& child : children) {
        if (child) PoolsManager::ReleaseObject(child.Get());
    }
}

void CoreController::CreatePlayer() {
    // Cleared up front, so that each early return below leaves no runner instead of the previous
    // run's.
    currentPlayer_.Reset();
    CoreDef* config = GetCoreDef();
    Player* prefab = config ? config->player.prefab.Get() : nullptr;
    Engine::Transform* container = dynamicCont.Get();
    if (prefab == nullptr || container == nullptr) {
        Engine::Log::Error("The run has no runner template or no run container", this);
        return;
    }
    Engine::SceneObject* copy =
        Engine::Instantiate(*prefab->GetSceneObject(), container->GetSceneObject(), *GetWorld());
    Player* player = copy ? copy->GetComponent<Player>() : nullptr;
    if (player == nullptr) return;
    currentPlayer_ = player;
    copy->GetTransform().SetPosition(glm::vec3(0.0f));

    // The first level is always begun on foot.
    const VehicleDataDef* startVehicule = nullptr;
    if (static_cast<int32_t>(currentLevelIdx_) != 0 && config != nullptr)
        startVehicule = config->vehicules.defaultVehicle.Get();
    AppController* application = app.Get();
    // Either argument may be null: the first without an application or its upgrade controller, the
    // second on level index 0 or when no default vehicle is configured.
    player->Setup(application ? application->UpgradableController() : nullptr, startVehicule);

    // These events belong to the runner just made, so every warm-up has to subscribe again. The
    // last two, onWin and onGameOver, are the ones that end the run.
    player->onActiveTutoKeepPress.Add([this](bool v) { OnActiveTutoKeepPress(v); }, this);
    player->onActiveKeepHold.Add([this](bool v) { OnActiveTutoKeepHold(v); }, this);
    player->onActiveRelease.Add([this](bool v) { OnActiveTutoRelease(v); }, this);
    player->onNeedVehicule.Add([this](bool v) { OnActiveArrow(v); }, this);
    player->onAddScore.Add([this](DamageScript* d) { OnAddScore(d); }, this);
    player->onStartJumpEnding.Add([this] { OnStartJumpEnding(); }, this);
    player->onStartEnding.Add([this] { OnStartEnding(); }, this);
    player->onWin.Add([this](float mult) { Win(mult); }, this);
    player->onGameOver.Add([this] { GameOver(); }, this);
}

// The state changes last, so listeners of onGameStarted still find the previous state current, and
// GetCurrentInputsListener does not yet return the runner for them.
void CoreController::Go() {
    if (Player* player = currentPlayer_.Get()) player->Go();
    if (AIManager* ai = aIManager.Get()) ai->isActive = true;
    onGameStarted.Invoke();
    GameStateMachine.SetState(&GS_STARTED);
}

void CoreController::EnterGame() {
    Engine::Log::Info("Enter Game", this);
}

IInputsListener* CoreController::GameGetInputsListener() const {
    return currentPlayer_.Get();
}

IInputsListener* CoreController::GetCurrentInputsListener() const {
    GameStateType* state = GameStateMachine.CurrentState();
    // Gives null both before a first state is set and in a state without a listener function, so
    // callers must expect no listener.
    if (state == nullptr || !state->getInputsListenerFunc) return nullptr;
    return state->getInputsListenerFunc();
}

void CoreController::Win(float mult) {
    if (AIManager* ai = aIManager.Get()) {
        ai->isActive = false;
        ai->ActiveHelperVehicule(false);
        ai->Win(currentPlayer_.Get());
    }
    // Stored before the state changes, so that the multiplier is already there for listeners of
    // onGameWon.
    multCurrency = mult;
    GameStateMachine.SetState(&GS_WON);
}

void CoreController::EnterWon() {
    Engine::Log::Info("VICTORY", this);
    onGameWon.Invoke();
}

void CoreController::GameOver() {
    GameStateMachine.SetState(&GS_GAME_OVER);
}

void CoreController::EnterGameOver() {
    if (AIManager* ai = aIManager.Get()) {
        ai->isActive = false;
        ai->ActiveHelperVehicule(false);
    }
    Engine::Log::Info("GAME OVER", this);
    onGameOver.Invoke();
    if (CamController* camera = cam.Get()) camera->GameOver();
}

// Resumes with the same runner and level, because it goes straight to GS_STARTED: EnterGame is
// that state's start action, but onGameStarted is not raised again. The flag stays set until the
// next EnterWarmup clears it.
void CoreController::Revive() {
    reviveDone_ = true;
    GameStateMachine.SetState(&GS_STARTED);
    onRevive.Invoke();
}

void CoreController::WinCurrencies(int currency) {
    Player* player = currentPlayer_.Get();
    // The runner's transform goes along as the place of the win; without a runner the currency is
    // still passed on, with no place.
    currenciesController.WinCurrency(currency, player ? &player->GetTransform() : nullptr);
}

void CoreController::WinCurrenciesRaw(int rawValue) {
    WinCurrencies(rawValue);
}

void CoreController::OnActiveTutoKeepPress(bool active) {
    onActiveTutoKeepPress.Invoke(active);
}
void CoreController::OnActiveTutoKeepHold(bool active) {
    onActiveTutoKeepHold.Invoke(active);
}
void CoreController::OnActiveTutoRelease(bool active) {
    onActiveTutoRelease.Invoke(active);
}
void CoreController::OnActiveArrow(bool active) {
    // Follows the runner's onNeedVehicule event; Win and EnterGameOver switch the helper off
    // again, whatever was asked last.
    if (AIManager* ai = aIManager.Get()) ai->ActiveHelperVehicule(active);
}
void CoreController::OnAddScore(DamageScript* damageable) {
    ScoreController* score = scoreController.Get();
    if (score == nullptr || damageable == nullptr) return;
    // The points come from the damaged object itself, and its transform tells the score controller
    // where they were earned.
    score->IncScore(damageable->nbrScoreToAdd, &damageable->GetTransform(),
                    ScoreController::ScoreType::DEFAULT_SCORE);
}

void CoreController::SetApp(AppController* application) {
    app = application;
}

void CoreController::SetUnlockedWeaponsDef(std::vector<Engine::Ref<VehicleDataDef>> vehicles,
                                           VehicleDataDef* lastReward) {
    unlockedVehiclesDef_ = std::move(vehicles);
    lastRewardVehicleDef_ = lastReward;
}

void CoreController::OnStartJumpEnding() {
    // The win animation is tied to the ending jump and not to the won state, which is why EnterWon
    // leaves the camera alone, unlike EnterGameOver.
    if (CamController* camera = cam.Get()) camera->Win();
}
void CoreController::OnStartEnding() {
    onActiveEndLevel.Invoke();
}

glm::vec3 CoreController::StartPosition() const {
    // A wired level builder takes precedence over startPoint: if it has no first start position
    // yet, the result is the origin, even when startPoint is set.
    if (const LevelBuilderMultipleSections* builder = levelBuilder.Get()) {
        const Engine::Transform* first = builder->GetFirstStartPosition();
        return first ? first->GetPosition() : glm::vec3(0.0f);
    }
    return startPoint ? startPoint->GetPosition() : glm::vec3(0.0f);
}

glm::vec3 CoreController::EndPosition() const {
    if (const LevelBuilderMultipleSections* builder = levelBuilder.Get()) return builder->GetEndPosition();
    return endPoint ? endPoint->GetPosition() : glm::vec3(0.0f);
}

// The share of the track covered, measured in straight lines from the start. With the start at 0,
// the end at 200 and the runner at 50 along one axis, it gives 0.25. The value is not clamped: a
// runner at 210 gives 1.05, and one 10 behind the start gives 0.05. Without a runner the start
// stands in for it, giving 0.
float CoreController::GetProgression() const {
    Player* player = currentPlayer_.Get();
    glm::vec3 s = StartPosition();
    glm::vec3 p = player ? player->GetTransform().GetPosition() : s;
    // The negated comparison below also catches a NaN length, which a test for length <= 0 would
    // let through to the division.
    const float length = glm::distance(s, EndPosition());
    // No track (a level that could not be built): nothing to measure against.
    if (!(length > 0.0f)) return 0.0f;
    return glm::distance(p, s) / length;
}
