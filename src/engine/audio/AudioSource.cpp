/*
 * Turns play, pause and seek requests on a component into calls on its world's audio backend, made
 * through an integer voice handle that is -1 while no voice is held. The first Play or
 * PrepareVoice creates the voice; stopping or disabling keeps it, and destruction gives it back.
 * While the voice is neither playing nor paused, the start time stored here stands in for the play
 * position, and the next Play uses it up.
 */
#include "engine/audio/AudioSource.hpp"

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"

namespace Engine {

AudioSystem* AudioSource::System() const {
    World* world = GetWorld();
    return world ? world->GetSystem<AudioSystem>() : nullptr;
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("Cannot play a disabled audio source", this);
        return;
    }
    AudioSystem& system = AudioSystem::Of(*GetWorld());
    if (voice_ < 0) {
        voice_ = system.backend_->CreateVoice();
        if (voice_ < 0) return;
        system.Track(*this);
    }
    const AudioClip* playing = clip.Get();
    // AudioSystem::Sync compares this id with the current clip's; if it were not updated here, the
    // next Sync would take the new clip for a swap and stop the voice.
    playingClipId_ = playing ? playing->GetInstanceID() : 0;
    if (playing != nullptr) {
        system.backend_->Play(voice_, *playing, startTime_, system.SettingsOf(*this));
    } else {
        system.backend_->Stop(voice_);
    }
    // A start time serves one play. The early returns above leave it in place for a later attempt.
    startTime_ = 0.0f;
}

void AudioSource::PrepareVoice() {
    AudioSystem* system = System();
    if (system == nullptr || voice_ >= 0) return;
    voice_ = system->backend_->CreateVoice();
    if (voice_ >= 0) system->Track(*this);
}

void AudioSource::Stop() {
    startTime_ = 0.0f;
    if (AudioSystem* system = System(); system && voice_ >= 0) system->backend_->Stop(voice_);
}

void AudioSource::Pause() {
    if (AudioSystem* system = System(); system && voice_ >= 0) system->backend_->SetPaused(voice_, true);
}

void AudioSource::UnPause() {
    if (AudioSystem* system = System(); system && voice_ >= 0) system->backend_->SetPaused(voice_, false);
}

bool AudioSource::IsPlaying() const {
    AudioSystem* system = System();
    return system && voice_ >= 0 && system->backend_->IsPlaying(voice_);
}

bool AudioSource::IsPaused() const {
    AudioSystem* system = System();
    return system && voice_ >= 0 && system->backend_->IsPaused(voice_);
}

float AudioSource::GetTime() const {
    AudioSystem* system = System();
    if (system && voice_ >= 0 &&
        (system->backend_->IsPlaying(voice_) || system->backend_->IsPaused(voice_))) {
        return static_cast<float>(system->backend_->Offset(voice_));
    }
    return startTime_;
}

void AudioSource::SetTime(float seconds) {
    AudioSystem* system = System();
    if (system && voice_ >= 0 &&
        (system->backend_->IsPlaying(voice_) || system->backend_->IsPaused(voice_))) {
        system->backend_->Seek(voice_, seconds);
    } else {
        // Without a running voice the time is kept for the next Play: SetTime(2) on a stopped
        // source makes GetTime return 2 and the clip start 2 seconds in.
        startTime_ = seconds > 0.0f ? seconds : 0.0f;
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    ReleaseVoice();
}

void AudioSource::ReleaseVoice() {
    if (AudioSystem* system = System(); system && voice_ >= 0) system->backend_->DestroyVoice(voice_);
    // The handle is cleared even when there is no system left to destroy the voice.
    voice_ = -1;
}

}  // namespace Engine
