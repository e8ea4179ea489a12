// The catch ring around the runner: two trigger volumes, one used on foot (the first vehicle
// touched is mounted at once) and one in the air (the vehicle under the runner is marked, time
// slows, and a press catches it). The ring carries its own kinematic body so that the contacts of
// its volumes come to it.
#pragma once

#include "engine/anim/Animator.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/data/Reflection.hpp"
#include "game/core/CoreBehaviour.hpp"

namespace Engine {
class Collider;
}
class Player;
class Vehicule;

class HelperCatchVehicule : public CoreBehaviour {
public:
    Engine::Ref<Engine::SceneObject> triggerJump;
    Engine::Ref<Engine::SceneObject> triggerRunning;
    Engine::Ref<Player> player;
    // Bool "CanCatch".
    Engine::Ref<Engine::Animator> anim;
    // The vehicle marked as catchable, or none.
    Engine::Ref<Vehicule> currentCatch;

    bool IsRunningMode() const { return isRunning; }

    // isRunning: the on-foot volume, else the airborne one.
    void ActiveHelperCatchVehicule(bool isRunning);
    void CanCatch(bool active);

    static void DeclareFields(Engine::FieldDeclarer<HelperCatchVehicule>& f);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerStay(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

private:
    void Select(Vehicule& vehicule);
    static Vehicule* UsableVehicule(Engine::Collider& other);

    bool isRunning = false;
};
ENGINE_REGISTER_COMPONENT(HelperCatchVehicule, CoreBehaviour);
