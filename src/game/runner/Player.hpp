// The runner: runs forward on foot, rides vehicles and jumps off them, catches one in the air,
// dies on an obstacle on foot, wins at the end of the level, and runs the first level's tutorial
// (timed slow motion, a freeze of time until the finger lifts, hints for the HUD).
#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/AnimationCurve.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Transform.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/core/CoreBehaviour.hpp"
#include "game/core/IInputsListener.hpp"
#include "game/runner/PlayerAnim.hpp"
#include "game/runner/SwerveRunnerRotation.hpp"
#include "game/runner/WarningPlayer.hpp"
#include "toolkit/fx/FX.hpp"

namespace Engine {
class Collider;
}
class UpgradableController;
class Vehicule;
class VehicleDataDef;
class HelperCatchVehicule;
class DamageScript;
class WinZonesGenerator;

class Player : public CoreBehaviour, public IInputsListener {
public:
    Engine::Ref<SwerveRunnerRotation> swerveRunnerRotation;
    Engine::Ref<Engine::Rigidbody> rigidbody;
    Engine::Ref<PlayerAnim> playerAnim;
    // The character model; its world height is set for running, riding and jumping.
    Engine::Ref<Engine::Transform> visual;
    // Jump height profile over normalised jump time 0..1.
    Engine::AnimationCurve animJump;
    // Where the HUD shows the combo counter.
    Engine::Ref<Engine::Transform> posCombo;
    // World height of the visual on foot and after death.
    float deltoPosYWhenRun = 0.337f;
    // Played where the runner lands at the end of the level.
    Engine::Ref<QEL::Toolkit::FX> fxChoc;
    // Parent given to a vehicle while it is ridden.
    Engine::Ref<Engine::Transform> attachVehicule;
    // The catch ring with its two trigger volumes.
    Engine::Ref<HelperCatchVehicule> cercleHelp;
    Engine::Ref<WarningPlayer> WarningVehicule;
    // Upgrade ids: the jump duration's addition and every vehicle's added fuel seconds.
    std::string jumpAddID;
    std::string addLifeVehiculeID;

    Engine::Action<> onGameOver;
    // The multiplier of the best win zone passed, or 1.
    Engine::Action<float> onWin;
    Engine::Action<> onStartEnding;
    Engine::Action<> onStartJumpEnding;
    // Raised by the catch ring: a catchable vehicle is under the airborne runner (or no longer).
    Engine::Action<bool> onActiveTutoKeepPress;
    // True on foot or in the air, false while riding.
    Engine::Action<bool> onNeedVehicule;
    Engine::Action<DamageScript*> onAddScore;
    // Tutorial hints: keep the finger down; lift it now.
    Engine::Action<bool> onActiveKeepHold;
    Engine::Action<bool> onActiveRelease;

    bool IsJumping() const { return isJumping; }
    bool IsRunning() const { return isRunning; }
    bool IsWinning() const { return isWinning; }
    bool IsDie() const { return isDie; }
    // Whether a collider is the runner's own body or the vehicle it rides: what lights and pays a
    // win zone. The catch ring's volumes under the runner are not.
    bool IsRunnerBody(const Engine::Collider& collider) const;

    // At warm-up: reads the upgrade values (none: 0), stops the steering, and mounts the start
    // vehicle or, without one, prepares the runner on foot (tutorial mode when configured).
    void Setup(UpgradableController* upgrades, const VehicleDataDef* startVehicule);
    // The run starts: steering motion on; runs on foot or starts the vehicle's fuel clock.
    void Go();
    // The vehicle's fuel is about to run out: the marker, and in the tutorial the freeze countdown.
    void ActiveWarning(bool active, float time);
    // Starts running on foot (also the landing of a jump); nothing when already running.
    void StartRun();
    // Leaves the vehicle into the air.
    void Jump();
    void ActiveSLowMotion(bool active, bool hightlight);
    // Mounts the vehicle the catch ring marks, if any.
    void TryAttachToVehicule();
    void AddScorePlayer(DamageScript* damageScript);
    // Death on foot; ignored in the end area, once dead or once won.
    void GameOver();
    // The last zone's chest: wins at once, with the jump reaction when not on foot.
    void ForceVictory();
    // A win zone was entered: wins while running on foot.
    void EnterOnWinZone();

    void InputDown(glm::vec3 screenPosition) override;
    void InputMove(glm::vec3 screenPosition) override;
    void InputUp() override;
    void InputCancel() override;

    static void DeclareFields(Engine::FieldDeclarer<Player>& f);

protected:
    void Update() override;
    void OnTriggerEnter(Engine::Collider& other) override;

private:
    void Stop(bool victory);
    void AttachToVehicule(Engine::Ref<Vehicule> vehicule, bool force);
    void Win(bool jump);

    Engine::Clock& GetClock() const;
    void SetTimeScale(float scale) const;
    // The visual's world height; x and z unchanged.
    void SetVisualHeight(float height) const;
    void ShowWarning(bool show) const;

    // Creates the start vehicle under the runner's parent, sets it up from its stats and mounts it.
    void MountStartVehicule(const VehicleDataDef& startVehicule);
    // Places the runner and its visual on the vehicle's seat, hands it control and takes its
    // speed and turning rate.
    void TakeControlOfVehicule(Vehicule& vehicule, bool force);
    // currentVehicule's StartTimerVehicule(addLifeVehicule), PlayerExitVehicule(), StopVehicule(victory).
    void StartVehiculeTimer();
    void ExitCurrentVehicule();
    void StopCurrentVehicule(bool victory);
    // The catch ring: hidden, or shown in running (true) or jump (false) mode; its marked vehicle.
    void HideCatchRing();
    void ShowCatchRing(bool running);
    Engine::Ref<Vehicule> CatchableVehicule() const;
    // The start of the end area: the StartWinZone the collider belongs to, with its row.
    bool IsStartWinZone(Engine::Collider& other, Engine::Ref<WinZonesGenerator>& generator) const;
    // An intact DamageScript that is no vehicle's own.
    bool IsDestroyableObstacle(Engine::Collider& other) const;
    // The mult of the row's bestZone, or 1 without a row or a best zone.
    float BestZoneMult() const;
    // fxChoc at the runner's x and z, at height 0.1.
    void PlayLandingEffect();

    Engine::Ref<Vehicule> currentVehicule;
    float startJumping = 0.0f;
    float timeFlyAdd = 0.0f;
    float addLifeVehicule = 0.0f;
    bool isJumping = false;
    bool isRunning = false;
    bool isWinning = false;
    bool isDie = false;
    bool isTuto = false;
    bool isTutoSlowMo = false;
    float timerSlowMoTuto = 0.0f;
    bool isTutoNeedFreeze = false;
    float timerFreezeTuto = 0.0f;
    bool isFreezeTime = false;
    bool onEndLevel = false;
    Engine::Ref<WinZonesGenerator> winZonesGenerator;
    // Set at the first win: onWin is raised once and a later GameOver is refused.
    bool hasWon = false;
};
ENGINE_REGISTER_COMPONENT(Player, CoreBehaviour);
