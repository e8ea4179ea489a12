// A vehicle parked along the track: mounted by running into it or by a catch in the air, it
// carries the runner at its own speed and turning rate, smashes weaker damageables for score,
// runs on fuel measured in seconds, warns before it runs dry, and is wrecked when the fuel is out
// or when it hits something at least as strong as itself.
#pragma once

#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/core/Transform.hpp"
#include "engine/data/Reflection.hpp"
#include "game/core/CoreBehaviour.hpp"
#include "toolkit/fx/FX.hpp"

namespace Engine {
class Collider;
}
class DamageScript;
class JaugeFuelVehicule;
class Player;
class ScriptSmokeVehicle;

class Vehicule : public CoreBehaviour {
public:
    Engine::Ref<DamageScript> damageScript;
    // The seat: where the runner's visual sits while riding.
    Engine::Ref<Engine::Transform> positionAttach;
    // Strength: damageables with nbrDamage at least this wreck the vehicle.
    int life = 0;
    float speed = 0.0f;
    float rotationSpeed = 500.0f;
    // Contacts are handled only while this is positive.
    float timerInvuStart = 0.0f;
    // Fuel, in seconds of driving.
    float timerFuel = 0.0f;
    std::vector<Engine::Ref<Engine::SceneObject>> wheels;
    float wheelRotation = 20.0f;
    // Bools "Active", "Warning", "Eject".
    Engine::Ref<Engine::Animator> animator;
    Engine::Ref<JaugeFuelVehicule> jaugeFuelVehicule;
    Engine::Ref<Engine::SceneObject> hightlight;
    // The wreck effect; hidden when the run is won on this vehicle.
    Engine::Ref<QEL::Toolkit::FX> disableFX;
    Engine::Ref<ScriptSmokeVehicle> scriptSmokeVehicle;
    Engine::Ref<QEL::Toolkit::FX> SmokeRide;
    // Where the mount shock wave plays, and its scale.
    Engine::Ref<Engine::Transform> posFXTakeControl;
    Engine::Ref<Engine::SceneObject> arrowParent;
    Engine::Ref<Engine::SceneObject> arrowHightlight;
    Engine::Ref<Engine::SceneObject> arrowNone;

    // Can still be mounted: true after Setup, false once mounted, wrecked or knocked away.
    bool canBeUse = false;

    bool isRunning() const { return isRunning_; }
    bool IsWarning() const { return waitingExplose; }
    Player* Rider() const { return player.Get(); }

    void Setup(int l, float speed, float rotationSpeed, float timeInvuStart, float timerFuel);
    // 1 with a full tank, 0 when empty; 1 until the fuel clock starts.
    float GetRatioFuel() const;
    // Starts the fuel clock; addFuel (the runner's upgrade) stays added to this vehicle.
    void StartTimerVehicule(float addFuel);
    // start: the start vehicle, whose clock starts with the run and which plays no shock wave.
    void PlayerTakeControl(Player* player, float addFuel, bool start);
    void PlayerExitVehicule();
    void StopVehicule(bool victory);
    // The fuel warning; once.
    void StartWarning();
    // Marked as the vehicle a press catches.
    void ActiveHightlight(bool active);
    // The arrow over a vehicle that can be mounted.
    void ActiveHelper(bool active);

    static void DeclareFields(Engine::FieldDeclarer<Vehicule>& f);

protected:
    void Update() override;
    void OnTriggerEnter(Engine::Collider& other) override;

private:
    void EjectFromVehicule();
    float Now() const;
    void SetAnimBool(const char* name, bool value) const;

    bool isRunning_ = false;
    Engine::Ref<Player> player;
    float timeTakeControl = 0.0f;
    bool waitingExplose = false;
    float timeStartWarning = 0.0f;
    bool fuelStarted = false;
    // The damageable's warning blink runs: only then does a stop end it, since ending it puts the
    // base material back, which would cover a wreck colour painted after the first stop.
    bool blinking = false;
};
ENGINE_REGISTER_COMPONENT(Vehicule, CoreBehaviour);
