/*
 * Plays sound effects either on a voice borrowed from a prepared set or on a newly created object.
 * SFX::Play tries the set first when the effect has no template, and creates an instance when no
 * voice can be had. A voice is lent by Take, watched by its own SFXInstance, and handed back
 * through GiveBack when the sound ends or the object is disabled. A return made during a disable
 * is only marked, and LateUpdate completes it. The lentAt stamp ties this together: 0 means free,
 * and a smaller value means lent earlier.
 */
#include "toolkit/audio/SFX.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/World.hpp"
#include "engine/data/Instantiate.hpp"
#include "toolkit/core/ComponentsUtils.hpp"

namespace QEL::Toolkit {

void SFXInstance::Awake() {
    ComponentsUtils::GetRequiredComponent(*this, audioSource);
}

void SFXInstance::Update() {
    // A missing source counts as a finished sound, so such an instance goes at its first update.
    if (!autoDestroyOnEnd || (audioSource && audioSource->IsPlaying())) return;
    if (SFXVoices* voices = voices_.Get()) {
        voices->GiveBack(*this, true);
    } else {
        DestroyObject();
    }
}

void SFXInstance::OnDisable() {
    if (!autoDestroyOnEnd) return;
    // Inside the activation pass of a parent: the voice comes back later in the frame.
    if (SFXVoices* voices = voices_.Get()) {
        voices->GiveBack(*this, false);
    } else {
        DestroyObject();
    }
}

void SFXInstance::DestroyObject() {
    Engine::SceneObject* object = GetSceneObject();
    Engine::World* world = GetWorld();
    // An object already on its way out is left alone, so a disable during its destruction does not
    // ask for a second one.
    if (object == nullptr || world == nullptr || object->IsBeingDestroyed()) return;
    world->Destroy(object);
}

void SFXInstance::RisingPitchShiftingSemiTone(int semitoneCount) {
    if (!audioSource) return;
    // 1.06 is close to an equal-tempered semitone: 12 steps give about 2.012, nearly an octave.
    // Negative counts lower the pitch and 0 gives 1.
    audioSource->pitch = static_cast<float>(std::pow(1.06, semitoneCount));
}

void SFXInstance::RisingPitchShiftingScale(std::span<const int> scale, int count) {
    int semitones = 0;
    if (!scale.empty()) {
        // With majorScale, a count of 3 gives 2 + 2 + 1 = 5 semitones; a count of 8 wraps to the
        // first step and gives 12 + 2 = 14. A count of 0 or less leaves the pitch at 1.
        for (int i = 0; i < count; ++i) semitones += scale[static_cast<size_t>(i) % scale.size()];
    }
    RisingPitchShiftingSemiTone(semitones);
}

namespace {

// A flat source that plays when activated, and its instance; a voice is made switched off.
SFXInstance* MakeDefaultInstance(Engine::World& world, Engine::SceneObject* parent, bool active = true) {
    Engine::SceneObject* object = world.CreateObject("SFX", parent);
    // Switched off before the source is added, so that a voice set to play on activation stays
    // silent until it is lent.
    if (!active) object->SetActive(false);
    auto* source = object->AddComponent<Engine::AudioSource>();
    source->spatialBlend = 0.0f;
    source->playOnAwake = true;
    auto* instance = object->AddComponent<SFXInstance>();
    instance->autoDestroyOnEnd = true;
    // Filled in by hand because an inactive object has not run Awake yet, and MakeVoice uses the
    // source straight away.
    instance->audioSource = source;
    return instance;
}

}  // namespace

// ---- the reused voices ----

SFXVoices* SFXVoices::Prepare(Engine::World& world, int count) {
    // An existing set of the same world is returned as it is, whatever count asks for.
    if (SFXVoices* existing = Instance(); existing != nullptr && existing->GetWorld() == &world)
        return existing;
    Engine::SceneObject* root = world.CreateObject("SFX voices");
    auto* voices = root->AddComponent<SFXVoices>();
    const int made = std::clamp(count, 1, 256);
    voices->voices_.reserve(static_cast<size_t>(made));
    voices->name_.reserve(kNameRoom);
    for (int i = 0; i < made; ++i) voices->AddVoice();
    return voices;
}

SFXInstance* SFXVoices::MakeVoice() {
    Engine::World* world = GetWorld();
    if (world == nullptr) return nullptr;
    SFXInstance* instance = MakeDefaultInstance(*world, GetSceneObject(), false);
    instance->voices_ = this;
    instance->audioSource->PrepareVoice();
    // Room in the name for the clips' names it will carry.
    instance->GetSceneObject()->SetName(std::string(kNameRoom, ' '));
    instance->GetSceneObject()->SetName("SFX");
    return instance;
}

void SFXVoices::AddVoice() {
    if (SFXInstance* instance = MakeVoice()) voices_.push_back({instance});
}

size_t SFXVoices::FreeCount() const {
    return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) {
        return v.instance && v.lentAt == 0 && !v.returning;
    }));
}

SFXVoices::Voice* SFXVoices::Find(const SFXInstance& instance) {
    for (Voice& v : voices_) {
        if (v.instance.Get() == &instance) return &v;
    }
    return nullptr;
}

SFXInstance* SFXVoices::Take(Engine::Transform* parent, const Engine::AudioClip* clip) {
    // Voices destroyed with a parent they were lent to are made again.
    for (Voice& v : voices_) {
        if (v.instance) continue;
        // The fresh record also clears lentAt, so a remade voice counts as free and not as still
        // lent.
        v = Voice{};
        v.instance = MakeVoice();
        if (!v.instance) return nullptr;
    }
    // A free voice last named for this clip, else any free one, else the one lent first.
    Voice* chosen = nullptr;
    for (Voice& v : voices_) {
        if (v.lentAt != 0 || v.returning) continue;
        // The first free voice is kept as a fallback; a later one already named for this clip
        // replaces it and saves the renaming.
        if (chosen == nullptr || v.namedFor == clip) chosen = &v;
        if (v.namedFor == clip) break;
    }
    if (chosen == nullptr) {
        for (Voice& v : voices_) {
            // With stamps 7, 4 and 9, the voice holding 4 is taken and its sound is cut short.
            if (chosen == nullptr || v.lentAt < chosen->lentAt) chosen = &v;
        }
        if (chosen == nullptr) return nullptr;
        GiveBack(*chosen->instance, true);
    }
    SFXInstance* instance = chosen->instance.Get();
    Engine::SceneObject* object = instance->GetSceneObject();
    // Undoes what the previous use may have left behind, such as a shifted pitch or another mixer
    // group.
    if (Engine::AudioSource* source = instance->audioSource.Get()) {
        source->clip = const_cast<Engine::AudioClip*>(clip);
        source->outputAudioMixerGroup.Reset();
        source->volume = 1.0f;
        source->pitch = 1.0f;
        source->loop = false;
        source->mute = false;
        source->spatialBlend = 0.0f;
        source->playOnAwake = true;
    }
    instance->autoDestroyOnEnd = true;
    // A new voice has namedFor null, which equals a null clip, so the second test is what gives it
    // the name "SFX_noclip".
    if (chosen->namedFor != clip || clip == nullptr) {
        // Built in kept storage, and assigned into the name's own.
        name_.assign(clip != nullptr ? "SFX_" : "SFX_noclip");
        if (clip != nullptr) name_.append(clip->Name());
        object->SetName(name_);
        chosen->namedFor = clip;
    }
    // Incremented first, so the first stamp is 1 and 0 keeps its meaning of free.
    chosen->lentAt = ++lent_;
    // Parented and centred while still off, so that playback on activation starts at the right
    // place.
    object->GetTransform().SetParent(parent, false);
    object->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    object->SetActive(true);
    return instance;
}

void SFXVoices::GiveBack(SFXInstance& instance, bool now) {
    Voice* voice = Find(instance);
    // Returning a voice that is already free does nothing, which also ends the nested call
    // described below.
    if (voice == nullptr || (voice->lentAt == 0 && !voice->returning)) return;
    if (!now) {
        // lentAt stays set, so the voice is not offered as free before LateUpdate has moved it
        // back.
        voice->returning = true;
        pendingReturns_ = true;
        return;
    }
    // Both marks are cleared before SetActive(false), because that disables the instance and its
    // OnDisable calls GiveBack again. With the marks still set, that call would queue a second
    // return.
    voice->lentAt = 0;
    voice->returning = false;
    Engine::SceneObject* object = instance.GetSceneObject();
    object->SetActive(false);
    object->GetTransform().SetParent(&GetTransform(), false);
}

void SFXVoices::LateUpdate() {
    if (!pendingReturns_) return;
    // Cleared before the loop, so a deferred return requested while it runs is kept for the next
    // frame.
    pendingReturns_ = false;
    for (Voice& v : voices_) {
        if (v.returning && v.instance) GiveBack(*v.instance, true);
        // One destroyed with the parent it was lent to is made again now rather than at a play.
        if (!v.instance) {
            v = Voice{};
            v.instance = MakeVoice();
        }
    }
}

// ---- playing ----

SFXInstance* SFX::Instanciate(Engine::Transform* parent) const {
    Engine::World* world = parent != nullptr ? parent->GetWorld() : Engine::World::Current();
    if (world == nullptr) return nullptr;
    Engine::SceneObject* parentObject = parent != nullptr ? parent->GetSceneObject() : nullptr;

    SFXInstance* instance = nullptr;
    if (customPrefab) {
        instance = Engine::Instantiate(*customPrefab, parentObject, *world);
    } else {
        instance = MakeDefaultInstance(*world, parentObject);
    }
    if (instance != nullptr) instance->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    return instance;
}

SFXInstance* SFX::Play(Engine::Transform* parent) const {
    if (!customPrefab && !clip) return nullptr;
    if (!customPrefab) {
        SFXVoices* voices = SFXVoices::Instance();
        Engine::World* world = parent != nullptr ? parent->GetWorld() : Engine::World::Current();
        // A set that belongs to another world or is switched off is passed over, and the effect
        // gets an object of its own.
        if (voices != nullptr && world != nullptr && voices->GetWorld() == world &&
            voices->IsActiveAndEnabled()) {
            if (SFXInstance* voice = voices->Take(parent, clip.Get())) {
                Engine::AudioSource* source = voice->audioSource.Get();
                if (source != nullptr) {
                    if (group) source->outputAudioMixerGroup = group;
                    source->Play();
                }
                return voice;
            }
        }
    }
    SFXInstance* instance = Instanciate(parent);
    if (instance == nullptr) return nullptr;
    // A template copy that has not run its creation call yet (inactive) has not looked it up.
    ComponentsUtils::GetRequiredComponent(*instance, instance->audioSource);
    Engine::AudioSource* source = instance->audioSource.Get();
    if (source != nullptr) {
        // A template keeps its own clip and group where this record leaves them empty; the name
        // below then comes from the template's clip.
        if (clip) source->clip = clip;
        if (group) source->outputAudioMixerGroup = group;
    }
    instance->GetSceneObject()->SetName(source != nullptr && source->clip ? "SFX_" + source->clip->GetName()
                                                                          : "SFX_noclip");
    if (source != nullptr) source->Play();
    return instance;
}

}  // namespace QEL::Toolkit
