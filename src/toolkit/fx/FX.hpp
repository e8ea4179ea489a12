// An effect template: one call takes a copy from the pools at a place and starts its animator,
// particles, sound, remote animator triggers, camera shake and vibration, each optional.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/data/Asset.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "toolkit/audio/SFX.hpp"
#include "toolkit/fx/FXAnimatorTrigger.hpp"
#include "toolkit/fx/FXCamShakeDef.hpp"
#include "toolkit/vibration/VibrationManager.hpp"

namespace QEL::Toolkit {

class FX : public Engine::Component {
public:
    // Receives the trigger "Play".
    Engine::Ref<Engine::Animator> animator;
    // Started together, in order.
    std::vector<Engine::Ref<Engine::ParticleSystem>> particlesArray;
    // The sound to play, attached to the effect.
    SFX soundFx;
    std::vector<FXAnimatorTrigger::TriggerData> animatorTriggers;
    // Where the effect is placed when the caller names no place.
    Engine::Ref<Engine::Transform> defaultSpawningCont;

    // Plays fx at spawnerObj under otherParent; nothing when fx is empty.
    static void TryPlayInstance(FX* fx, Engine::Transform* spawnerObj, Engine::Transform* otherParent);
    // Takes a copy of this template at spawnerObj's pose under otherParent (either may be empty)
    // and plays it; returns the copy, which this never gives back.
    FX* PlayInstance(Engine::Transform* spawnerObj, Engine::Transform* otherParent);
    // Plays this very object.
    void PlayThis();
    void PlayParticles();
    void StopParticles();

    // The sound instance started by the last play.
    SFXInstance* SfxInstance() const { return sfxInstance.Get(); }

    void SetCamShake(FXCamShakeDef* def, std::string targetId) {
        camShakeDef = def;
        camShakeTargetId = std::move(targetId);
    }
    void SetVibration(bool enabled, Vibration::VibrationType type) {
        vibrate = enabled;
        vibrationType = type;
    }

    static void DeclareFields(Engine::FieldDeclarer<FX>& f) {
        f.Field("animator", &FX::animator)
            .Field("particlesArray", &FX::particlesArray)
            .Field("soundFx", &FX::soundFx)
            .Field("animatorTriggers", &FX::animatorTriggers)
            .Field("camShakeDef", &FX::camShakeDef)
            .Field("camShakeTargetId", &FX::camShakeTargetId)
            .Field("vibrate", &FX::vibrate)
            .Field("vibrationType", &FX::vibrationType)
            .Field("defaultSpawningCont", &FX::defaultSpawningCont)
            .Operation("PlayThis", &FX::PlayThis)
            .Operation("PlayParticles", &FX::PlayParticles)
            .Operation("StopParticles", &FX::StopParticles);
    }

private:
    Engine::Ref<FXCamShakeDef> camShakeDef;
    std::string camShakeTargetId;
    bool vibrate = false;
    Vibration::VibrationType vibrationType = Vibration::VibrationType::SMALL;
    Engine::Ref<SFXInstance> sfxInstance;
};
ENGINE_REGISTER_COMPONENT(FX, Engine::Component);

}  // namespace QEL::Toolkit
