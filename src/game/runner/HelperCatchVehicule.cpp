/*
 * Turns contacts of the ring's volumes into one chosen vehicle, held in currentCatch. Enter and
 * stay contacts that lead to a usable vehicle go to Select, which asks the runner to mount it at
 * once or marks it for a later press, depending on isRunning. Exit and disabling take the mark
 * away. Player switches the ring and its mode, and reads currentCatch when it tries to attach.
 */
#include "game/runner/HelperCatchVehicule.hpp"

#include "engine/physics/Collider.hpp"
#include "game/runner/Player.hpp"
#include "game/runner/Vehicule.hpp"

void HelperCatchVehicule::DeclareFields(Engine::FieldDeclarer<HelperCatchVehicule>& f) {
    f.Field("triggerJump", &HelperCatchVehicule::triggerJump)
        .Field("triggerRunning", &HelperCatchVehicule::triggerRunning)
        .Field("player", &HelperCatchVehicule::player)
        .Field("anim", &HelperCatchVehicule::anim);
}

// The mode is stored before the volumes are switched, so a contact that follows is judged by the
// new mode.
void HelperCatchVehicule::ActiveHelperCatchVehicule(bool running) {
    isRunning = running;
    if (triggerJump) triggerJump->SetActive(!running);
    if (triggerRunning) triggerRunning->SetActive(running);
}

void HelperCatchVehicule::CanCatch(bool active) {
    if (Player* runner = player.Get()) {
        runner->onActiveTutoKeepPress.Invoke(active);
        if (runner->playerAnim) runner->playerAnim->CanCatch(active);
    }
    if (anim) anim->SetBool("CanCatch", active);
}

void HelperCatchVehicule::OnEnable() {
    currentCatch.Reset();
}

// currentCatch stays set here and is cleared by the next OnEnable. The time scale is left alone:
// AttachToVehicule restores it before it hides the ring.
void HelperCatchVehicule::OnDisable() {
    if (Vehicule* marked = currentCatch.Get()) {
        marked->ActiveHightlight(false);
        CanCatch(false);
    }
}

Vehicule* HelperCatchVehicule::UsableVehicule(Engine::Collider& other) {
    Vehicule* vehicule = other.GetComponentInParent<Vehicule>();
    return vehicule != nullptr && vehicule->canBeUse ? vehicule : nullptr;
}

void HelperCatchVehicule::OnTriggerEnter(Engine::Collider& other) {
    if (Vehicule* vehicule = UsableVehicule(other)) Select(*vehicule);
}

// Picks up a vehicle that was already inside when it became usable, or one still inside after the
// marked one left. With a choice made it does nothing, so overlapping vehicles don't take the mark
// from each other at every step.
void HelperCatchVehicule::OnTriggerStay(Engine::Collider& other) {
    if (currentCatch) return;
    if (Vehicule* vehicule = UsableVehicule(other)) Select(*vehicule);
}

void HelperCatchVehicule::OnTriggerExit(Engine::Collider& other) {
    // Leaving while on foot changes nothing.
    if (isRunning) return;
    Vehicule* marked = currentCatch.Get();
    // Another vehicle leaving the volume must not clear the mark.
    if (marked == nullptr || other.GetComponentInParent<Vehicule>() != marked) return;
    marked->ActiveHightlight(false);
    CanCatch(false);
    currentCatch.Reset();
    if (Player* runner = player.Get()) runner->ActiveSLowMotion(false, false);
}

void HelperCatchVehicule::Select(Vehicule& vehicule) {
    if (Vehicule* previous = currentCatch.Get(); previous != nullptr && previous != &vehicule) {
        previous->ActiveHightlight(false);
    }
    // Set before TryAttachToVehicule, which finds its vehicle through this field.
    currentCatch = &vehicule;
    Player* runner = player.Get();
    if (isRunning) {
        if (runner != nullptr) runner->TryAttachToVehicule();
        return;
    }
    vehicule.ActiveHightlight(true);
    // The second argument selects the plain slowdown, which has no timer even in the tutorial and
    // lasts until it is switched off.
    if (runner != nullptr) runner->ActiveSLowMotion(true, true);
    CanCatch(true);
}
