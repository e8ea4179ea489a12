/*
 * Moves the rig's own transform toward the runner in each fixed step and turns run events into
 * animator triggers. Setup has to supply the target first; while there is none, FixedUpdate leaves
 * the rig where it stands.
 */
#include "game/core/CamController.hpp"

#include "engine/core/MathUtil.hpp"
#include "engine/core/World.hpp"
#include "game/runner/Player.hpp"

void CamController::DeclareFields(Engine::FieldDeclarer<CamController>& f) {
    f.Field("cam", &CamController::cam)
        .Field("smoothTime", &CamController::smoothTime)
        .Field("anim", &CamController::anim)
        .Field("hasWinAnim", &CamController::hasWinAnim)
        .Field("hasGameOverAnim", &CamController::hasGameOverAnim);
}

void CamController::Setup(Player* target) {
    followTarget = target;
    // SmoothDamp carries its velocity from step to step, so the last run's speed would push the
    // rig off the new start.
    posVelocity = glm::vec3(0.0f);
    if (target != nullptr) GetTransform().SetPosition(target->GetTransform().GetPosition());
    if (Engine::Animator* animator = anim.Get()) {
        // A trigger stays set until a transition uses it, so an unused Win could otherwise fire
        // after the reset.
        animator->ResetTrigger("Reset");
        animator->ResetTrigger("Win");
        animator->ResetTrigger("GameOver");
        animator->SetTrigger("Reset");
    }
}

void CamController::Win() {
    if (anim && hasWinAnim) anim->SetTrigger("Win");
}

void CamController::GameOver() {
    if (anim && hasGameOverAnim) anim->SetTrigger("GameOver");
}

void CamController::FixedUpdate() {
    Player* target = followTarget.Get();
    if (target == nullptr) return;
    Engine::Transform& rig = GetTransform();
    float step = GetWorld()->GetClock().DeltaTime();
    rig.SetPosition(Engine::Math::SmoothDamp(rig.GetPosition(), target->GetTransform().GetPosition(),
                                             posVelocity, smoothTime, step));
}
