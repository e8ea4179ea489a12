// Sound effects: the SFX record (clip, output group, optional instance template) and the
// short-lived SFXInstance object that playing one creates, which destroys itself when done.
#pragma once

#include <array>
#include <span>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Transform.hpp"
#include "engine/data/Reflection.hpp"

namespace QEL::Toolkit {

class SFXInstance : public Engine::Component {
public:
    // Destroy the object when the sound ends or this component is disabled.
    bool autoDestroyOnEnd = true;
    Engine::Ref<Engine::AudioSource> audioSource;

    // Semitone steps for RisingPitchShiftingScale.
    static constexpr std::array<int, 7> majorScale{2, 2, 1, 2, 2, 2, 1};
    static constexpr std::array<int, 14> majorScaleMirrored{2, 2, 1, 2, 2, 2, 1, -1, -2, -2, -2, -1, -2, -2};
    static constexpr std::array<int, 7> majorScaleLoop{2, 2, 1, 2, 2, 2, -13};
    static constexpr std::array<int, 10> test{2, 2, 1, -5, 0, 2, 2, 1, 2, -7};

    // Pitch = 1.06^semitoneCount.
    void RisingPitchShiftingSemiTone(int semitoneCount);
    // Sums the first count steps of scale (wrapping around) and shifts by that many semitones.
    void RisingPitchShiftingScale(std::span<const int> scale, int count);

    static void DeclareFields(Engine::FieldDeclarer<SFXInstance>& f) {
        f.Field("autoDestroyOnEnd", &SFXInstance::autoDestroyOnEnd)
            .Field("audioSource", &SFXInstance::audioSource);
    }

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void DestroyObject();
};
ENGINE_REGISTER_COMPONENT(SFXInstance, Engine::Component);

struct SFX {
    Engine::Ref<SFXInstance> customPrefab;
    Engine::Ref<Engine::AudioClip> clip;
    Engine::Ref<Engine::AudioMixerGroup> group;

    // Creates an instance under parent (a root when none), named "SFX_<clip>" or "SFX_noclip",
    // and starts it; none when there is neither a template nor a clip.
    SFXInstance* Play(Engine::Transform* parent) const;

    static void DeclareFields(Engine::FieldDeclarer<SFX>& f) {
        f.Field("customPrefab", &SFX::customPrefab).Field("clip", &SFX::clip).Field("group", &SFX::group);
    }

private:
    // A copy of the template, or a default flat, play-on-activation instance, at parent's origin.
    SFXInstance* Instanciate(Engine::Transform* parent) const;
};
ENGINE_REGISTER_RECORD(SFX);

}  // namespace QEL::Toolkit
