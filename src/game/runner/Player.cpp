/*
 * Moves the runner between three postures: on foot (isRunning), in the air (isJumping) and riding
 * (neither flag, currentVehicule set). Setup comes first, then Go; after that touches, the catch
 * ring and the flight timer in Update lead to StartRun, Jump or AttachToVehicule, which keep
 * steering, ring, animation and events in step. Entering the start win zone sets isWinning, after
 * which landing or hitting an obstacle wins and GameOver does nothing. Slow motion and the
 * tutorial freeze share the world clock's time scale.
 */
#include "game/runner/Player.hpp"

#include <fmt/format.h>

#include "engine/core/Log.hpp"
#include "engine/core/MathUtil.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/physics/Collider.hpp"
#include "game/meta/UpgradableController.hpp"
#include "game/meta/VehicleDataDef.hpp"
#include "game/runner/DamageScript.hpp"
#include "game/runner/HelperCatchVehicule.hpp"
#include "game/runner/RunnerConfig.hpp"
#include "game/runner/StartWinZone.hpp"
#include "game/runner/Vehicule.hpp"
#include "game/runner/WinZone.hpp"
#include "game/runner/WinZonesGenerator.hpp"
#include "toolkit/vibration/VibrationManager.hpp"

using QEL::Toolkit::Vibration::VibrationManager;
using QEL::Toolkit::Vibration::VibrationType;

void Player::DeclareFields(Engine::FieldDeclarer<Player>& f) {
    f.Field("swerveRunnerRotation", &Player::swerveRunnerRotation)
        .Field("rigidbody", &Player::rigidbody)
        .Field("playerAnim", &Player::playerAnim)
        .Field("visual", &Player::visual)
        .Field("animJump", &Player::animJump)
        .Field("posCombo", &Player::posCombo)
        .Field("deltoPosYWhenRun", &Player::deltoPosYWhenRun)
        .Field("fxChoc", &Player::fxChoc)
        .Field("attachVehicule", &Player::attachVehicule)
        .Field("cercleHelp", &Player::cercleHelp)
        .Field("WarningVehicule", &Player::WarningVehicule)
        .Field("jumpAddID", &Player::jumpAddID)
        .Field("addLifeVehiculeID", &Player::addLifeVehiculeID);
}

// ---- set-up and start ------------------------------------------------------------------------

void Player::Setup(UpgradableController* upgrades, const VehicleDataDef* startVehicule) {
    timeFlyAdd = upgrades ? upgrades->GetValue(jumpAddID) : 0.0f;
    addLifeVehicule = upgrades ? upgrades->GetValue(addLifeVehiculeID) : 0.0f;

    HideCatchRing();
    ShowWarning(false);
    // Zeroed before a start vehicle is mounted, because mounting writes that vehicle's speed here.
    if (swerveRunnerRotation) swerveRunnerRotation->speed = 0.0f;

    if (startVehicule != nullptr) {
        // If no copy can be made, currentVehicule stays empty and Go starts the run on foot.
        MountStartVehicule(*startVehicule);
        return;
    }
    // Reached only without a start vehicle, so a run that begins with one doesn't switch the
    // tutorial on.
    if (PlayerDefOf(GetCoreDef()).useTuto) isTuto = true;
    if (visual) {
        const glm::vec3 root = GetTransform().GetPosition();
        visual->SetPosition(glm::vec3(root.x, deltoPosYWhenRun, root.z));
    }
}

void Player::Go() {
    if (swerveRunnerRotation) swerveRunnerRotation->ActiveRunner(true);
    if (currentVehicule) {
        StartVehiculeTimer();
    } else {
        StartRun();
    }
}

// ---- postures --------------------------------------------------------------------------------

void Player::StartRun() {
    // Already on foot: a repeated call must not replay the landing or win again.
    if (isRunning) return;
    const PlayerDef& def = PlayerDefOf(GetCoreDef());

    isJumping = false;
    // Set before the calls and events below, so a nested StartRun returns at the check above.
    isRunning = true;
    if (playerAnim) playerAnim->Run();
    isTutoSlowMo = false;
    SetTimeScale(1.0f);

    ShowCatchRing(true);
    SetVisualHeight(deltoPosYWhenRun);

    // The vehicle is told first and the reference dropped after, since ExitCurrentVehicule finds
    // the vehicle through currentVehicule.
    if (currentVehicule) ExitCurrentVehicule();

    if (swerveRunnerRotation) {
        // Replaces the vehicle's speed, which was kept through the flight.
        swerveRunnerRotation->speed = def.speed;
        swerveRunnerRotation->rotationSpeed = def.maxRotationSpeed;
    }
    currentVehicule.Reset();
    onNeedVehicule.Invoke(true);
    ShowWarning(false);

    // Landing in the end area wins.
    if (isWinning) {
        PlayLandingEffect();
        Win(true);
    }
}

void Player::AttachToVehicule(Engine::Ref<Vehicule> vehicule, bool force) {
    isTutoSlowMo = false;
    isJumping = false;
    isRunning = false;
    // Ends the slowdown that the ring started when it marked the vehicle.
    SetTimeScale(1.0f);
    currentVehicule = vehicule;
    if (!vehicule) {
        // isRunning was cleared above, so StartRun is not stopped by its own check.
        StartRun();
        return;
    }

    if (swerveRunnerRotation) swerveRunnerRotation->ResetRotation();
    TakeControlOfVehicule(*vehicule.Get(), force);

    if (playerAnim) playerAnim->SitOnVehicule();
    // Switching the ring off also runs its OnDisable, which takes the highlight off the marked
    // vehicle.
    HideCatchRing();
    onNeedVehicule.Invoke(false);

    if (isTuto) {
        // Must come after the reset to normal time above. The false selects the timed tutorial
        // slowdown.
        ActiveSLowMotion(true, false);
        onActiveKeepHold.Invoke(true);
    }
}

void Player::TryAttachToVehicule() {
    // An empty result has to be filtered out here: AttachToVehicule treats an empty vehicle as a
    // landing and would end the flight.
    Engine::Ref<Vehicule> catchable = CatchableVehicule();
    if (catchable) AttachToVehicule(catchable, false);
}

void Player::Jump() {
    const PlayerDef& def = PlayerDefOf(GetCoreDef());

    if (isTuto) {
        // Lifting the finger is what the tutorial waits for, so a freeze still counting down is
        // cancelled. The two blocks below restore time only if the tutorial had changed it.
        isTutoNeedFreeze = false;
        onActiveKeepHold.Invoke(false);
        if (isTutoSlowMo) {
            isTutoSlowMo = false;
            SetTimeScale(1.0f);
        }
        if (isFreezeTime) {
            onActiveRelease.Invoke(false);
            isFreezeTime = false;
            SetTimeScale(1.0f);
        }
    }

    isJumping = true;
    isRunning = false;
    startJumping = GetClock().Time();
    if (playerAnim) playerAnim->Jump();

    // Selects the airborne volume, where touching a vehicle marks it and doesn't mount it.
    ShowCatchRing(false);
    SetVisualHeight(def.MinYPosition);

    if (Vehicule* left = currentVehicule.Get()) {
        Engine::Log::InfoF(this, "Jumped off {}", left->GetSceneObject()->Name());
        ExitCurrentVehicule();
    }

    // The forward speed stays the vehicle's during the flight.
    if (swerveRunnerRotation) swerveRunnerRotation->rotationSpeed = def.maxRotationSpeed;
    currentVehicule.Reset();
    onNeedVehicule.Invoke(true);
    ShowWarning(false);

    // InputUp doesn't jump once isWinning is set, so this serves other callers of Jump.
    if (isWinning) onStartJumpEnding.Invoke();
}

void Player::Stop(bool victory) {
    if (currentVehicule) {
        StopCurrentVehicule(victory);
    } else if (playerAnim) {
        playerAnim->StopRun();
    }
    if (swerveRunnerRotation) swerveRunnerRotation->ActiveRunner(false);
    HideCatchRing();
    // After a loss the runner ends on foot: StartRun leaves and forgets the vehicle, or does
    // nothing if already on foot. A victory keeps the vehicle.
    if (!victory) StartRun();
}

void Player::GameOver() {
    // A run that is already lost, won or in its end area can't be lost.
    if (isWinning || isDie || onEndLevel || hasWon) return;

    Stop(false);
    // Played after Stop, whose StartRun may have started the running animation.
    if (playerAnim) playerAnim->Die();
    ShowWarning(false);
    SetVisualHeight(deltoPosYWhenRun);

    if (rigidbody) rigidbody->isKinematic = true;
    isDie = true;
    VibrationManager::Vibrate(VibrationType::MEDIUM);
    onGameOver.Invoke();
}

void Player::Win(bool jump) {
    if (playerAnim) playerAnim->Victory(jump);
    ShowWarning(false);
    Stop(true);
    VibrationManager::Vibrate(VibrationType::MEDIUM);

    // A later win (the landing after a win in the air) raises nothing.
    if (hasWon) return;
    // Set before the event, so a listener that calls Win again doesn't raise it twice.
    hasWon = true;
    onWin.Invoke(BestZoneMult());
}

void Player::EnterOnWinZone() {
    // A runner in the air or on a vehicle is ignored here; in the end area StartRun wins on
    // landing.
    if (isRunning) Win(false);
}

void Player::ForceVictory() {
    Win(!isRunning);
}

void Player::AddScorePlayer(DamageScript* damageScript) {
    onAddScore.Invoke(damageScript);
}

// ---- time: slow motion, warning, tutorial freeze ---------------------------------------------

void Player::ActiveSLowMotion(bool active, bool hightlight) {
    if (!active) {
        // Also drops the tutorial timer, which would otherwise reset the time scale later, over
        // whatever had set it by then.
        isTutoSlowMo = false;
        SetTimeScale(1.0f);
        return;
    }
    const PlayerDef& def = PlayerDefOf(GetCoreDef());
    // The tutorial slowdown ends by its own timer in Update; the other lasts until something
    // resets the time scale.
    if (isTuto && !hightlight) {
        isTutoSlowMo = true;
        timerSlowMoTuto = def.timerSlowMoTuto;
        SetTimeScale(def.slowMotionTutoTime);
    } else {
        SetTimeScale(def.slowMotionTime);
    }
}

void Player::ActiveWarning(bool active, float /*time*/) {
    if (!active) {
        ShowWarning(false);
        return;
    }
    // A marker already running is not restarted, and the tutorial countdown is not set back.
    if (WarningVehicule && WarningVehicule->IsActive()) return;

    const CoreDef* config = GetCoreDef();
    // No freeze in the end area: lifting the finger doesn't jump there, and Jump is what ends the
    // freeze.
    if (isTuto && !onEndLevel) {
        onActiveKeepHold.Invoke(false);
        isTutoNeedFreeze = true;
        timerFreezeTuto = PlayerDefOf(config).timerBeforeFreezeTuto;
    }
    // The marker's ramp lasts the configured warning time, whatever the caller passed.
    ShowWarning(true);
    if (WarningVehicule) WarningVehicule->Active(VehiculeDefOf(config).timeBeforeEndStartWarning);
}

void Player::Update() {
    Engine::Clock& clock = GetClock();

    if (isJumping) {
        const PlayerDef& def = PlayerDefOf(GetCoreDef());
        const float duration = def.timeFly + timeFlyAdd;
        const float now = clock.Time();
        // A duration of zero or less counts as a finished flight, which avoids the division and
        // lands in this same update. With timeFly 1.5 and timeFlyAdd 0.5, one second after
        // take-off gives t = 0.5.
        const float t = duration > 0.0f ? Engine::Math::Clamp01((now - startJumping) / duration) : 1.0f;
        // MaxYPosition scales the curve on top of MinYPosition and is not a ceiling: 1 and 3 with
        // a curve value of 1 give height 4.
        SetVisualHeight(def.MinYPosition + animJump.Evaluate(t) * def.MaxYPosition);
        if (now >= startJumping + duration) StartRun();
    }

    if (isTutoSlowMo) {
        // Counted in scaled frame time: 0.5 at a time scale of 0.25 lasts about two real seconds.
        timerSlowMoTuto -= clock.DeltaTime();
        if (timerSlowMoTuto <= 0.0f) {
            isTutoSlowMo = false;
            SetTimeScale(1.0f);
        }
    }

    // Once frozen the frame time is 0, so this holds every frame until the finger lifts.
    if (isTutoNeedFreeze) {
        timerFreezeTuto -= clock.DeltaTime();
        if (timerFreezeTuto <= 0.0f) {
            onActiveRelease.Invoke(true);
            isFreezeTime = true;
            SetTimeScale(0.0f);
        }
    }
}

// ---- touch -----------------------------------------------------------------------------------

void Player::InputDown(glm::vec3 screenPosition) {
    // A press in the air catches the marked vehicle.
    if (isJumping) TryAttachToVehicule();
    if (swerveRunnerRotation) swerveRunnerRotation->InputDown(screenPosition);
}

void Player::InputMove(glm::vec3 screenPosition) {
    if (isJumping) {
        // A catch clears isJumping, so the same move goes on to steer the vehicle just mounted.
        if (PlayerDefOf(GetCoreDef()).autoJumpOnVehiculeIfHold) TryAttachToVehicule();
        // No steering in the air.
        if (isJumping) return;
    }
    if (swerveRunnerRotation) swerveRunnerRotation->InputMove(screenPosition);
}

void Player::InputUp() {
    // Lifting the finger while riding jumps off; in the end area the vehicle is ridden to its stop.
    if (!isRunning && !isJumping && !isDie && !isWinning) Jump();
    if (swerveRunnerRotation) swerveRunnerRotation->InputUp();
}

void Player::InputCancel() {
    if (swerveRunnerRotation) swerveRunnerRotation->InputCancel();
    // A cancelled touch also counts as a lifted finger, so it jumps off a ridden vehicle too.
    InputUp();
}

// ---- contacts --------------------------------------------------------------------------------

void Player::OnTriggerEnter(Engine::Collider& other) {
    Engine::Ref<WinZonesGenerator> generator;
    if (IsStartWinZone(other, generator)) {
        // Several colliders can touch the zone; only the first contact starts the ending.
        // Returning also skips the obstacle check below.
        if (isWinning || isDie || onEndLevel) return;
        isWinning = true;
        if (isTuto) onActiveKeepHold.Invoke(false);
        onEndLevel = true;
        // Kept for BestZoneMult, which reads the best zone from it at the win.
        winZonesGenerator = generator;
        onStartEnding.Invoke();
    }

    // On a vehicle or in the air the vehicle handles its own contacts.
    if (isRunning && IsDestroyableObstacle(other)) {
        if (isWinning) {
            Win(false);
        } else {
            GameOver();
        }
    }
}

// ---- helpers ---------------------------------------------------------------------------------

Engine::Clock& Player::GetClock() const {
    return GetWorld()->GetClock();
}

void Player::SetTimeScale(float scale) const {
    GetClock().SetTimeScale(scale);
}

void Player::SetVisualHeight(float height) const {
    if (!visual) return;
    // Only the world height changes; x and z stay as they are.
    glm::vec3 position = visual->GetPosition();
    position.y = height;
    visual->SetPosition(position);
}

void Player::ShowWarning(bool show) const {
    if (WarningVehicule) WarningVehicule->GetSceneObject()->SetActive(show);
}

// ---- vehicles and the catch ring -------------------------------------------------------------

void Player::MountStartVehicule(const VehicleDataDef& startVehicule) {
    Vehicule* prefab = startVehicule.prefab.Get();
    if (prefab == nullptr) {
        Engine::Log::Error(
            "start vehicle '" + startVehicule.Name() + "' has no prefab; the runner starts on foot",
            GetSceneObject());
        return;
    }
    // A plain copy, not pooled, under the runner's parent.
    Engine::Transform* parent = GetTransform().GetParent();
    Vehicule* copy = Engine::Instantiate(*prefab, parent ? parent->GetSceneObject() : nullptr, *GetWorld());
    if (copy == nullptr) return;
    const VehicleStatDef& s = startVehicule.stats;
    // Stats and position are set before mounting, which reads the copy's position, speed and
    // rotationSpeed.
    copy->Setup(s.life, s.speed, s.rotationSpeed, s.timeInvuStart, s.timerFuel);
    copy->GetTransform().SetPosition(GetTransform().GetPosition());
    copy->GetSceneObject()->SetActive(true);
    AttachToVehicule(copy, true);
}

void Player::TakeControlOfVehicule(Vehicule& vehicule, bool force) {
    GetTransform().SetPosition(vehicule.GetTransform().GetPosition());
    // Placed after the root, so a visual parented under it still ends up on the seat.
    if (visual && vehicule.positionAttach) visual->SetPosition(vehicule.positionAttach->GetPosition());
    vehicule.PlayerTakeControl(this, addLifeVehicule, force);
    if (swerveRunnerRotation) {
        // Read after PlayerTakeControl, so a change made there is picked up.
        swerveRunnerRotation->speed = vehicule.speed;
        swerveRunnerRotation->rotationSpeed = vehicule.rotationSpeed;
    }
}

void Player::StartVehiculeTimer() {
    if (Vehicule* v = currentVehicule.Get()) v->StartTimerVehicule(addLifeVehicule);
}

void Player::ExitCurrentVehicule() {
    if (Vehicule* v = currentVehicule.Get()) v->PlayerExitVehicule();
}

void Player::StopCurrentVehicule(bool victory) {
    if (Vehicule* v = currentVehicule.Get()) v->StopVehicule(victory);
}

void Player::HideCatchRing() {
    if (cercleHelp) cercleHelp->GetSceneObject()->SetActive(false);
}

void Player::ShowCatchRing(bool running) {
    if (!cercleHelp) return;
    // Switched on before the mode is set: if the ring was off, its OnEnable first clears the
    // previous catch.
    cercleHelp->GetSceneObject()->SetActive(true);
    cercleHelp->ActiveHelperCatchVehicule(running);
}

Engine::Ref<Vehicule> Player::CatchableVehicule() const {
    return cercleHelp ? cercleHelp->currentCatch : Engine::Ref<Vehicule>();
}

bool Player::IsStartWinZone(Engine::Collider& other, Engine::Ref<WinZonesGenerator>& generator) const {
    const StartWinZone* start = other.GetComponentInParent<StartWinZone>();
    if (start == nullptr) return false;
    // Written only when the zone is found; on false the caller's reference is unchanged.
    generator = start->winZonesGenerator;
    return true;
}

bool Player::IsRunnerBody(const Engine::Collider& collider) const {
    if (collider.GetSceneObject() == GetSceneObject()) return true;
    const Vehicule* ridden = currentVehicule.Get();
    // The null check matters: on foot, a collider with no vehicle would otherwise match the empty
    // ridden one and count as the runner's body.
    return ridden != nullptr && collider.GetComponentInParent<Vehicule>() == ridden;
}

bool Player::IsDestroyableObstacle(Engine::Collider& other) const {
    const DamageScript* damage = other.GetComponentInParent<DamageScript>();
    // Damageables that belong to a vehicle are left out, so touching a vehicle on foot doesn't end
    // the run.
    return damage != nullptr && damage->canBeDestroy() && !damage->vehicule;
}

float Player::BestZoneMult() const {
    const WinZonesGenerator* row = winZonesGenerator.Get();
    const WinZone* best = row ? row->bestZone.Get() : nullptr;
    // Without a row of zones or a best zone, the win is raised with a multiplier of 1.
    return best ? best->mult() : 1.0f;
}

void Player::PlayLandingEffect() {
    QEL::Toolkit::FX* fx = fxChoc.Get();
    if (fx == nullptr) return;
    const glm::vec3 root = GetTransform().GetPosition();
    if (QEL::Toolkit::FX* copy = fx->PlayInstance(nullptr, GetTransform().GetParent())) {
        // The copy takes the root's x and z at a fixed height of 0.1, whatever the root's own
        // height.
        copy->GetTransform().SetPosition(glm::vec3(root.x, 0.1f, root.z));
    }
}
