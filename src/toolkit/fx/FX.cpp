/*
 * Plays an effect either in place or as a copy. PlayInstance takes the copy from PoolsManager,
 * activates it, runs PlayThis on it and then gives it the spawner's pose, so the template's own
 * parts are not started on that path. PlayThis starts whichever parts are set up.
 */
#include "toolkit/fx/FX.hpp"

#include "toolkit/fx/FXCamShake.hpp"
#include "toolkit/pooling/PoolsManager.hpp"

namespace QEL::Toolkit {

void FX::TryPlayInstance(FX* fx, Engine::Transform* spawnerObj, Engine::Transform* otherParent) {
    if (fx != nullptr) fx->PlayInstance(spawnerObj, otherParent);
}

FX* FX::PlayInstance(Engine::Transform* spawnerObj, Engine::Transform* otherParent) {
    if (spawnerObj == nullptr) spawnerObj = defaultSpawningCont.Get();
    // This must follow the default for spawnerObj, so that defaultSpawningCont can also become the
    // parent.
    if (otherParent == nullptr) otherParent = spawnerObj;
    FX* copy = Pooling::PoolsManager::InstantiatePrefab(this, otherParent, glm::vec3(0.0f),
                                                        glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false);
    if (copy == nullptr) return nullptr;
    copy->GetSceneObject()->SetActive(true);
    copy->PlayThis();
    // With a parent but no spawner, the copy keeps the pose requested from the pool.
    if (otherParent != nullptr && spawnerObj != nullptr) {
        copy->GetTransform().SetPositionAndRotation(spawnerObj->GetPosition(), spawnerObj->GetRotation());
    }
    return copy;
}

void FX::PlayThis() {
    if (Engine::Animator* a = animator.Get()) a->SetTrigger("Play");
    PlayParticles();
    sfxInstance = soundFx.Play(&GetTransform());
    if (!animatorTriggers.empty()) FXAnimatorTrigger::TriggerAll(animatorTriggers);
    if (FXCamShakeDef* def = camShakeDef.Get()) FXCamShake::Shake(camShakeTargetId, def);
    if (vibrate) Vibration::VibrationManager::Vibrate(vibrationType);
}

void FX::PlayParticles() {
    for (const auto& particles : particlesArray) {
        if (Engine::ParticleSystem* p = particles.Get()) p->Play(false);
    }
}

void FX::StopParticles() {
    for (const auto& particles : particlesArray) {
        // Empty references are skipped, as in PlayParticles.
        if (Engine::ParticleSystem* p = particles.Get()) p->Stop(false);
    }
}

}  // namespace QEL::Toolkit
