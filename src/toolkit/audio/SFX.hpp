// Sound effects: the SFX record (clip, output group, optional instance template), the
// short-lived SFXInstance object that playing one creates, which destroys itself when done, and
// SFXVoices, the reused flat instances that stand in for those objects when a scene keeps a set.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Transform.hpp"
#include "engine/data/Reflection.hpp"
#include "toolkit/core/UniqueInstance.hpp"

namespace QEL::Toolkit {

class SFXVoices;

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
    friend class SFXVoices;
    // Destroys the object, or gives a voice back to its set.
    void DestroyObject();

    // Set on the voices of an SFXVoices set.
    Engine::Ref<SFXVoices> voices_;
};
ENGINE_REGISTER_COMPONENT(SFXInstance, Engine::Component);

// A fixed set of flat, play-on-activation instances made once (at the creation of the scene's audio
// manager), so that playing a clip without a template creates no object: a voice is lent to the
// parent as a child named like a new instance, and comes back, switched off, when its sound ends
// or its parent is switched off. When every voice is busy, the one that started first is taken.
class SFXVoices : public UniqueInstance<SFXVoices> {
public:
    static constexpr int kDefaultCount = 16;

    // The set of the scene, made with count voices under a new root "SFX voices" when the scene
    // has none.
    static SFXVoices* Prepare(Engine::World& world, int count = kDefaultCount);

    // A voice under parent (a root when none) at its origin, active; none when the set has none.
    SFXInstance* Take(Engine::Transform* parent, const Engine::AudioClip* clip);
    size_t VoiceCount() const { return voices_.size(); }
    size_t FreeCount() const;

    static void DeclareFields(Engine::FieldDeclarer<SFXVoices>& /*f*/) {}

protected:
    // Voices whose parent was switched off come back here, outside the activation pass.
    void LateUpdate() override;

private:
    friend class SFXInstance;
    struct Voice {
        Engine::Ref<SFXInstance> instance;
        // The clip the voice was last named for: a voice that plays it again keeps its name.
        const Engine::AudioClip* namedFor = nullptr;
        uint64_t lentAt = 0;  // order of lending, 0 when free
        bool returning = false;
    };
    SFXInstance* MakeVoice();
    void AddVoice();
    void GiveBack(SFXInstance& instance, bool now);
    Voice* Find(const SFXInstance& instance);

    static constexpr size_t kNameRoom = 64;

    std::vector<Voice> voices_;
    std::string name_;  // scratch of the voices' names
    uint64_t lent_ = 0;
    bool pendingReturns_ = false;
};
ENGINE_REGISTER_COMPONENT(SFXVoices, Engine::Component);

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
