#include "toolkit/audio/SFX.hpp"

#include <cmath>

#include "engine/core/World.hpp"
#include "engine/data/Instantiate.hpp"
#include "toolkit/core/ComponentsUtils.hpp"

namespace QEL::Toolkit {

void SFXInstance::Awake() {
    ComponentsUtils::GetRequiredComponent(*this, audioSource);
}

void SFXInstance::Update() {
    if (autoDestroyOnEnd && (!audioSource || !audioSource->IsPlaying())) DestroyObject();
}

void SFXInstance::OnDisable() {
    if (autoDestroyOnEnd) DestroyObject();
}

void SFXInstance::DestroyObject() {
    Engine::SceneObject* object = GetSceneObject();
    Engine::World* world = GetWorld();
    if (object == nullptr || world == nullptr || object->IsBeingDestroyed()) return;
    world->Destroy(object);
}

void SFXInstance::RisingPitchShiftingSemiTone(int semitoneCount) {
    if (!audioSource) return;
    audioSource->pitch = static_cast<float>(std::pow(1.06, semitoneCount));
}

void SFXInstance::RisingPitchShiftingScale(std::span<const int> scale, int count) {
    int semitones = 0;
    if (!scale.empty()) {
        for (int i = 0; i < count; ++i) semitones += scale[static_cast<size_t>(i) % scale.size()];
    }
    RisingPitchShiftingSemiTone(semitones);
}

SFXInstance* SFX::Instanciate(Engine::Transform* parent) const {
    Engine::World* world = parent != nullptr ? parent->GetWorld() : Engine::World::Current();
    if (world == nullptr) return nullptr;
    Engine::SceneObject* parentObject = parent != nullptr ? parent->GetSceneObject() : nullptr;

    SFXInstance* instance = nullptr;
    if (customPrefab) {
        instance = Engine::Instantiate(*customPrefab, parentObject, *world);
    } else {
        Engine::SceneObject* object = world->CreateObject("SFX", parentObject);
        auto* source = object->AddComponent<Engine::AudioSource>();
        source->spatialBlend = 0.0f;
        source->playOnAwake = true;
        instance = object->AddComponent<SFXInstance>();
        instance->autoDestroyOnEnd = true;
        instance->audioSource = source;
    }
    if (instance != nullptr) instance->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    return instance;
}

SFXInstance* SFX::Play(Engine::Transform* parent) const {
    if (!customPrefab && !clip) return nullptr;
    SFXInstance* instance = Instanciate(parent);
    if (instance == nullptr) return nullptr;
    // A template copy that has not run its creation call yet (inactive) has not looked it up.
    ComponentsUtils::GetRequiredComponent(*instance, instance->audioSource);
    Engine::AudioSource* source = instance->audioSource.Get();
    if (source != nullptr) {
        if (clip) source->clip = clip;
        if (group) source->outputAudioMixerGroup = group;
    }
    instance->GetSceneObject()->SetName(source != nullptr && source->clip ? "SFX_" + source->clip->GetName()
                                                                          : "SFX_noclip");
    if (source != nullptr) source->Play();
    return instance;
}

}  // namespace QEL::Toolkit
