/*
 * Holds the chase state of one zombie and drives its animator and body to match. StartFollow makes
 * the body dynamic and sets isFolow, FixedUpdate then steers towards the player, and DisableAI
 * ends both.
 */
#include "game/runner/AIZombie.hpp"

#include "game/runner/DamageScript.hpp"
#include "game/runner/Player.hpp"
#include "toolkit/vibration/VibrationManager.hpp"

void AIZombie::DeclareFields(Engine::FieldDeclarer<AIZombie>& f) {
    f.Field("damageScript", &AIZombie::damageScript)
        .Field("anim", &AIZombie::anim)
        .Field("body", &AIZombie::body)
        .Field("collider", &AIZombie::collider)
        .Operation("Setup", &AIZombie::Setup)
        .Operation("AITouch", &AIZombie::AITouch)
        .Operation("DisableAI", &AIZombie::DisableAI);
}

void AIZombie::Setup() {
    isFolow = false;
}

void AIZombie::OnReset() {
    isFolow = false;
    player.Reset();
    if (anim) anim->SetEnabled(false);
    // Undoes AITouch, which hides the collider's object.
    if (collider) collider->GetSceneObject()->SetActive(true);
}

void AIZombie::Start() {
    isFolow = false;
}

void AIZombie::StartFollow(Player* target) {
    if (anim) anim->SetEnabled(true);
    player = target;
    isFolow = true;
    if (body) {
        body->isKinematic = false;
        // Rotation about Y stays free, so the zombie can turn to the runner but not topple.
        body->constraints =
            Engine::RigidbodyConstraints::FreezeRotationX | Engine::RigidbodyConstraints::FreezeRotationZ;
    }
}

void AIZombie::FixedUpdate() {
    if (!isFolow || !player) return;
    Engine::Transform& self = GetTransform();
    // Turned first, because the velocity below uses the new forward direction. That velocity
    // replaces the old one entirely, its vertical part included.
    self.LookAt(player->GetTransform().GetPosition());
    if (body) body->SetVelocity(self.Forward() * GetCoreDef()->ai.speed);
}

void AIZombie::DisableAI() {
    isFolow = false;
    if (anim) anim->SetEnabled(false);
    if (body) body->isKinematic = true;
}

void AIZombie::DisableAIWin(Player* target) {
    // EjectObject calls back into AITouch, which switches the zombie off; passing true keeps the
    // player from scoring.
    if (damageScript && target != nullptr) damageScript->EjectObject(target->GetSceneObject(), target, true);
}

void AIZombie::AITouch() {
    DisableAI();
    if (collider) collider->GetSceneObject()->SetActive(false);
    QEL::Toolkit::Vibration::VibrationManager::Vibrate(QEL::Toolkit::Vibration::VibrationType::SMALL);
}
