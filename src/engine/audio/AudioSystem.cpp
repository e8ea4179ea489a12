/*
 * Chooses an audio backend for a world at construction and keeps lists of the sources and
 * listeners registered with it. Once a frame it drops destroyed entries, sends the first active
 * listener and then the voices' freshly computed settings to the backend, and closes the backend's
 * frame. A field changed on a source therefore reaches its voice at the next sync, or at once if
 * the source is played again. Voice handles are stored in the sources but mean something only to
 * this system's backend.
 */
#include "engine/audio/AudioSystem.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Transform.hpp"
#include "engine/data/AssetDatabase.hpp"

namespace Engine {

namespace {

const std::vector<float> kNoOutput;

std::unique_ptr<Asset> LoadSoundFile(const std::filesystem::path& file, ReadContext& context) {
    std::string error;
    std::unique_ptr<AudioClip> clip = AudioClip::Decode(file.string(), error);
    if (!clip) context.Error("the sound cannot be read: " + error);
    return clip;
}

}  // namespace

void RegisterAudioTypes() {
    RegisterType<AudioClip>();
    RegisterType<AudioMixerGroupSettings>();
    RegisterType<AudioMixerExposedParameter>();
    RegisterType<AudioMixer>();
    RegisterType<AudioSource>();
    RegisterType<AudioListener>();
    // The static initializer runs once per process, so calling this function again does not
    // register the file loaders a second time.
    static const bool loaders = [] {
        for (const char* extension : {".wav", ".ogg", ".flac"})
            RegisterBinaryAssetLoader(extension, LoadSoundFile);
        return true;
    }();
    (void)loaders;
}

AudioSystem::AudioSystem(World& world, AudioBackendKind kind, int loopbackFrequency) : world_(world) {
    switch (kind) {
        case AudioBackendKind::Auto:
            backend_ = CreateOpenALDeviceBackend();
            if (!backend_) Log::Info("Audio: no sound device, sound is off");
            break;
        case AudioBackendKind::Device:
            backend_ = CreateOpenALDeviceBackend();
            if (!backend_) Log::Warning("Audio: cannot open the sound device, sound is off");
            break;
        case AudioBackendKind::Loopback:
            backend_ = CreateOpenALLoopbackBackend(loopbackFrequency);
            if (!backend_) Log::Warning("Audio: no OpenAL loopback device, sound is off");
            break;
        case AudioBackendKind::Null:
            break;
    }
    // Whatever the switch left empty is filled here, so backend_ is not null after construction
    // and the other methods call it unchecked.
    if (!backend_) backend_ = CreateNullAudioBackend(world.GetClock());
}

AudioSystem::~AudioSystem() {
    // Sources can outlive the system. Clearing the handle keeps them from using it with another
    // backend, and clearing the flag lets a later system track them again.
    for (const Ref<AudioSource>& ref : sources_) {
        if (AudioSource* source = ref.Get()) {
            source->voice_ = -1;
            source->tracked_ = false;
        }
    }
}

AudioSystem& AudioSystem::Install(World& world, AudioBackendKind kind, int loopbackFrequency) {
    return *world.AddSystem(std::make_unique<AudioSystem>(world, kind, loopbackFrequency));
}

AudioSystem& AudioSystem::Of(World& world) {
    if (AudioSystem* system = world.GetSystem<AudioSystem>()) return *system;
    return Install(world, AudioBackendKind::Null);
}

std::vector<float> AudioSystem::RenderFrames(int frames) {
    if (backend_->OutputFrequency() <= 0 || frames <= 0) return {};
    // Two floats per frame, left and right: 100 frames give 200 values.
    std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);
    backend_->Render(out.data(), frames);
    return out;
}

const std::vector<float>& AudioSystem::LastFrameOutput() const {
    const std::vector<float>* out = backend_->LastFrameOutput();
    return out ? *out : kNoOutput;
}

bool AudioSystem::HasListener() const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [](const Ref<AudioListener>& l) { return l && l->IsActiveAndEnabled(); });
}

VoiceSettings AudioSystem::SettingsOf(const AudioSource& source) const {
    VoiceSettings s;
    const AudioMixerGroup* group = source.outputAudioMixerGroup.Get();
    // Only the source's own volume is clamped, so a group can lift the gain above 1: volume 0.5
    // with a group gain of 4 gives 2.
    s.gain =
        source.mute ? 0.0f : std::clamp(source.volume, 0.0f, 1.0f) * (group ? group->EffectiveGain() : 1.0f);
    // A negative pitch counts as 0, which holds the voice in place. With scaled time, pitch 2 at a
    // time scale of 0.5 gives rate 1.
    s.rate = std::max(source.pitch, 0.0f) * (source.useScaledTime ? world_.GetClock().TimeScale() : 1.0f);
    s.loop = source.loop;
    s.spatial = source.spatialBlend >= 0.5f;
    if (s.spatial) s.position = source.GetTransform().GetPosition();
    s.minDistance = source.minDistance;
    s.maxDistance = source.maxDistance;
    return s;
}

void AudioSystem::Track(AudioSource& source) {
    if (source.tracked_) return;
    source.tracked_ = true;
    sources_.emplace_back(&source);
}

void AudioSystem::TrackListener(AudioListener& listener) {
    for (const Ref<AudioListener>& l : listeners_) {
        if (l.Get() == &listener) return;
    }
    listeners_.emplace_back(&listener);
}

void AudioSystem::Sync() {
    // Destroyed listeners go first because the loop below dereferences the references without a
    // check.
    std::erase_if(listeners_, [](const Ref<AudioListener>& l) { return !l; });
    ListenerSettings listener;
    for (const Ref<AudioListener>& l : listeners_) {
        if (!l->IsActiveAndEnabled()) continue;
        const Transform& t = l->GetTransform();
        listener.gain = 1.0f;
        listener.position = t.GetPosition();
        listener.forward = t.Forward();
        listener.up = t.Up();
        // The first active listener in order of registration wins. If there is none, the backend
        // gets the default settings.
        break;
    }
    backend_->SetListener(listener);

    std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
    for (const Ref<AudioSource>& ref : sources_) {
        AudioSource& source = *ref;
        if (source.voice_ < 0) continue;
        // A clip changed under a playing source, or destroyed, stops it.
        const AudioClip* clip = source.clip.Get();
        const uint64_t clipId = clip ? clip->GetInstanceID() : 0;
        if (clipId != source.playingClipId_) {
            backend_->Stop(source.voice_);
            // Storing the new id makes the stop happen once per change: a source started with clip
            // 7 and now holding clip 9 falls silent here and stays so until played again.
            source.playingClipId_ = clipId;
        }
        backend_->Apply(source.voice_, SettingsOf(source));
    }
}

void AudioSystem::LateFrame(World& world) {
    // The sync comes before EndFrame so that a loopback mixes this frame with current settings.
    // EndFrame takes unscaled time, since output runs in real time whatever the time scale.
    Sync();
    backend_->EndFrame(world.GetClock().UnscaledDeltaTime());
}

}  // namespace Engine
