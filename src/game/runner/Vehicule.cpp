/*
 * Runs a vehicle through one ride: Setup readies it, PlayerTakeControl seats the rider,
 * StartTimerVehicule starts the fuel clock and a stop ends it. The clock is a start time plus
 * timerFuel, so nothing counts down; Update compares it with Now() for the warning and the empty
 * tank. A start vehicle is mounted without its clock, so StartTimerVehicule must follow before
 * wheels, fuel or contacts do anything. Running out of fuel and losing a collision both go through
 * EjectFromVehicule, which also makes the rider jump.
 */
#include "game/runner/Vehicule.hpp"

#include <fmt/format.h>

#include "engine/core/Log.hpp"
#include "engine/core/MathUtil.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "game/runner/DamageScript.hpp"
#include "game/runner/JaugeFuelVehicule.hpp"
#include "game/runner/Player.hpp"
#include "game/runner/RunnerConfig.hpp"
#include "game/runner/ScriptSmokeVehicle.hpp"
#include "toolkit/vibration/VibrationManager.hpp"

using QEL::Toolkit::Vibration::VibrationManager;
using QEL::Toolkit::Vibration::VibrationType;

void Vehicule::DeclareFields(Engine::FieldDeclarer<Vehicule>& f) {
    f.Field("damageScript", &Vehicule::damageScript)
        .Field("positionAttach", &Vehicule::positionAttach)
        .Field("life", &Vehicule::life, {0, 1000})
        .Field("speed", &Vehicule::speed, {0, 100})
        .Field("rotationSpeed", &Vehicule::rotationSpeed, {0, 3600})
        .Field("timerInvuStart", &Vehicule::timerInvuStart, {0, 60})
        .Field("timerFuel", &Vehicule::timerFuel, {0, 600})
        .Field("wheels", &Vehicule::wheels)
        .Field("wheelRotation", &Vehicule::wheelRotation)
        .Field("animator", &Vehicule::animator)
        .Field("jaugeFuelVehicule", &Vehicule::jaugeFuelVehicule)
        .Field("hightlight", &Vehicule::hightlight)
        .Field("disableFX", &Vehicule::disableFX)
        .Field("scriptSmokeVehicle", &Vehicule::scriptSmokeVehicle)
        .Field("SmokeRide", &Vehicule::SmokeRide)
        .Field("posFXTakeControl", &Vehicule::posFXTakeControl)
        .Field("arrowParent", &Vehicule::arrowParent)
        .Field("arrowHightlight", &Vehicule::arrowHightlight)
        .Field("arrowNone", &Vehicule::arrowNone)
        .Operation("StartWarning", &Vehicule::StartWarning)
        .Operation("ActiveHightlight", &Vehicule::ActiveHightlight)
        .Operation("ActiveHelper", &Vehicule::ActiveHelper);
}

float Vehicule::Now() const {
    return GetWorld()->GetClock().Time();
}

void Vehicule::SetAnimBool(const char* name, bool value) const {
    if (animator) animator->SetBool(name, value);
}

// timerFuel is assigned afresh, which drops the addFuel an earlier StartTimerVehicule added;
// without that the tank would grow with each reuse.
void Vehicule::Setup(int l, float newSpeed, float newRotationSpeed, float timeInvuStart, float newTimerFuel) {
    canBeUse = true;
    life = l;
    speed = newSpeed;
    rotationSpeed = newRotationSpeed;
    timerInvuStart = timeInvuStart;
    timerFuel = newTimerFuel;
    // A pooled copy may come back from an earlier run.
    isRunning_ = false;
    fuelStarted = false;
    waitingExplose = false;
    blinking = false;
    player.Reset();
    SetAnimBool("Active", false);
    SetAnimBool("Warning", false);
    SetAnimBool("Eject", false);
    if (SmokeRide) SmokeRide->GetSceneObject()->SetActive(false);
    if (hightlight) hightlight->SetActive(false);
    ActiveHelper(false);
    // The damageable read the template's life when it woke; other vehicles compare against this one.
    if (damageScript) damageScript->nbrDamage = l;
    if (jaugeFuelVehicule) jaugeFuelVehicule->StopDisplay();
}

float Vehicule::GetRatioFuel() const {
    if (!fuelStarted) return 1.0f;
    if (timerFuel <= 0.0f) return 0.0f;
    // With timerFuel 12 and 9 seconds gone the ratio is 1 - 9 / 12 = 0.25; past 12 seconds the
    // clamp holds it at 0.
    return 1.0f - Engine::Math::Clamp01((Now() - timeTakeControl) / timerFuel);
}

void Vehicule::StartTimerVehicule(float addFuel) {
    isRunning_ = true;
    fuelStarted = true;
    timeTakeControl = Now();
    timerFuel += addFuel;
    const VehiculeDef& def = VehiculeDefOf(GetCoreDef());
    // timerFuel already includes addFuel here. Mounted at time 100 with 10 + 2 seconds and a lead
    // of 3, the warning is due at 109; a lead longer than the tank makes it due at the first
    // Update.
    timeStartWarning = timeTakeControl + timerFuel - def.timeBeforeEndStartWarning;
    if (SmokeRide) SmokeRide->GetSceneObject()->SetActive(true);
    if (def.showFuel && jaugeFuelVehicule) jaugeFuelVehicule->StartDisplay(this);
}

void Vehicule::PlayerTakeControl(Player* rider, float addFuel, bool start) {
    if (!start) {
        StartTimerVehicule(addFuel);
        // The wave is given the vehicle's parent from before the mount; once SetParent below has
        // run, that parent would be the rider's attachVehicule.
        QEL::Toolkit::FX* shockWave = VehiculeDefOf(GetCoreDef()).fxShockWave.Get();
        if (shockWave != nullptr && posFXTakeControl) {
            if (QEL::Toolkit::FX* copy =
                    shockWave->PlayInstance(posFXTakeControl.Get(), GetTransform().GetParent())) {
                copy->GetSceneObject()->SetActive(true);
                copy->GetTransform().SetLocalScale(posFXTakeControl->GetLocalScale());
            }
        }
    }
    SetAnimBool("Active", true);
    canBeUse = false;
    player = rider;
    if (rider != nullptr && rider->attachVehicule)
        GetTransform().SetParent(rider->attachVehicule.Get(), true);
}

void Vehicule::PlayerExitVehicule() {
    StopVehicule(false);
    SetAnimBool("Active", false);
    // The vehicle stays in the level where it was left.
    if (Player* rider = player.Get()) GetTransform().SetParent(rider->GetTransform().GetParent(), true);
}

// A stop leaves player set, since EjectFromVehicule reads it afterwards, and canBeUse false, so
// the vehicle counts as used until the next Setup.
void Vehicule::StopVehicule(bool victory) {
    if (damageScript && blinking) damageScript->ActiveBlink(false);
    blinking = false;
    canBeUse = false;
    if (VehiculeDefOf(GetCoreDef()).showFuel && jaugeFuelVehicule) jaugeFuelVehicule->StopDisplay();
    isRunning_ = false;
    if (!victory && scriptSmokeVehicle) scriptSmokeVehicle->ActiveMaxEmit();
    if (victory) {
        SetAnimBool("Warning", false);
        SetAnimBool("Active", false);
        if (disableFX) disableFX->GetSceneObject()->SetActive(false);
    }
    if (SmokeRide) SmokeRide->GetSceneObject()->SetActive(false);
}

void Vehicule::Update() {
    if (!isRunning_) return;
    // The spin scales with speed: wheelRotation 20, speed 10 and a frame of 0.02 seconds turn each
    // wheel by 4.
    const float angle = wheelRotation * speed * GetWorld()->GetClock().DeltaTime();
    for (const Engine::Ref<Engine::SceneObject>& wheel : wheels) {
        // About the wheel's own left axis by -angle, i.e. about its right axis by angle.
        if (wheel) wheel->GetTransform().Rotate(glm::vec3(angle, 0.0f, 0.0f), Engine::Space::Self);
    }
    // This holds on every frame past the due time; StartWarning returns early after the first.
    if (Now() >= timeStartWarning) StartWarning();
    if (GetRatioFuel() <= 0.0f) {
        Engine::Log::InfoF(this, "{} ran out of fuel", GetSceneObject()->Name());
        EjectFromVehicule();
    }
}

// waitingExplose is cleared only by Setup, so the warning fires at most once per Setup, whether
// Update or the declared operation calls it.
void Vehicule::StartWarning() {
    if (waitingExplose) return;
    SetAnimBool("Warning", true);
    if (damageScript) damageScript->ActiveBlink(true);
    blinking = true;
    waitingExplose = true;
    if (Player* rider = player.Get()) rider->ActiveWarning(true, 0.0f);
}

// damageScript is used only when its vehicule points back here; otherwise exploding it could leave
// this vehicle running, so StopVehicule is called directly.
void Vehicule::EjectFromVehicule() {
    // The vehicle's own damageable stops it and turns it to its wreck colour.
    if (damageScript && damageScript->vehicule.Get() == this) {
        damageScript->ExploseObject();
    } else {
        StopVehicule(false);
    }
    if (Player* rider = player.Get()) rider->Jump();
    SetAnimBool("Eject", true);
}

void Vehicule::OnTriggerEnter(Engine::Collider& other) {
    if (!isRunning_ || timerInvuStart <= 0.0f) return;
    DamageScript* target = other.GetComponentInParent<DamageScript>();
    // The vehicle's own damageable is left out, or touching it could wreck the vehicle: Setup
    // gives it nbrDamage equal to life, which passes the test below.
    if (target == nullptr || target == damageScript.Get() || !target->canBeDestroy()) return;
    // A tie goes against the vehicle: with life 3, a target of 3 is exploded and the vehicle
    // wrecked, while a target of 2 is ejected and the ride goes on.
    if (target->nbrDamage >= life) {
        Engine::Log::InfoF(this, "{} wrecked on {}", GetSceneObject()->Name(),
                           target->GetSceneObject()->Name());
        target->ExploseObject();
        EjectFromVehicule();
        VibrationManager::Vibrate(VibrationType::MEDIUM);
    } else {
        target->EjectObject(GetSceneObject(), player.Get(), false);
    }
}

void Vehicule::ActiveHightlight(bool active) {
    if (hightlight) hightlight->SetActive(active);
    if (arrowHightlight) arrowHightlight->SetActive(active);
    if (arrowNone) arrowNone->SetActive(!active);
    if (damageScript) damageScript->ChangeHightLightColor(active);
}

void Vehicule::ActiveHelper(bool active) {
    if (arrowParent) arrowParent->SetActive(active);
    // Each showing starts from the plain arrow, so a highlight left from before does not reappear.
    // Hiding leaves these two as they were.
    if (active) {
        if (arrowNone) arrowNone->SetActive(true);
        if (arrowHightlight) arrowHightlight->SetActive(false);
    }
}
