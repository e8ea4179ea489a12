/*
 * Switches sound on and off and keeps track of one current music source. The master switch acts on
 * the listener, while the music and effects switches write a decibel value to a named mixer
 * parameter through a shared helper. Both ways of starting music first cancel a running fade. A
 * cross-fade is a routine that moves two volumes in opposite directions, one step per frame, and
 * clears its own handle when it ends.
 */
#include "toolkit/audio/AudioManager.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "toolkit/audio/SFX.hpp"

namespace QEL::Toolkit {

void AudioManager::Start() {
    // After the scene's activation pass: a new root made while it runs would be activated twice.
    if (Engine::World* world = GetWorld()) SFXVoices::Prepare(*world);
}

void AudioManager::Setup(bool masterEnabled, bool sfxEnabled, bool musicEnabled) {
    SetMasterEnabled(masterEnabled);
    SetMusicEnabled(musicEnabled);
    SetSFXEnabled(sfxEnabled);
}

void AudioManager::SetMasterEnabled(bool enabled) {
    if (listener) listener->SetEnabled(enabled);
}

void AudioManager::SetMusicEnabled(bool enabled) {
    SetGroupEnabled(musicVolumeParamName, enabled);
}

void AudioManager::SetSFXEnabled(bool enabled) {
    SetGroupEnabled(sfxVolumeParamName, enabled);
}

// Without a mixer, or when the mixer refuses the name, the switch changes nothing and leaves only
// a warning.
void AudioManager::SetGroupEnabled(const std::string& paramName, bool enabled) {
    if (!mixer) {
        Engine::Log::Warning("AudioManager has no mixer", this);
        return;
    }
    if (!mixer->SetFloat(paramName, enabled ? kEnabledDecibels : kDisabledDecibels)) {
        Engine::Log::Warning("AudioManager: the mixer exposes no parameter \"" + paramName + "\"", this);
    }
}

void AudioManager::StopCurrentMusic() {
    if (currentMusicSource) currentMusicSource->Stop();
    currentMusicSource.Reset();
}

void AudioManager::PlayMusic(Engine::AudioSource* source) {
    StopCrossFade();
    StopCurrentMusic();
    if (source == nullptr) return;
    source->volume = 1.0f;
    source->Play();
    currentMusicSource = source;
}

void AudioManager::StopCrossFade() {
    if (crossFadeCoroutine) StopRoutine(crossFadeCoroutine);
    crossFadeCoroutine = {};
}

void AudioManager::CrossFadeMusic(Engine::AudioSource* newSource, float duration) {
    StopCrossFade();
    // Taken before the next line replaces it, because the routine still has to fade out and stop
    // the old source. The new one counts as current from the first moment of the fade.
    Engine::Ref<Engine::AudioSource> prev = currentMusicSource;
    currentMusicSource = newSource;
    // The first step runs at once; without a positive duration it also ends there, so there is
    // no running fade to remember.
    Engine::RoutineHandle handle = StartRoutine(CrossFade(prev, newSource, duration));
    if (duration > 0.0f) crossFadeCoroutine = handle;
}

Engine::Routine AudioManager::CrossFade(Engine::Ref<Engine::AudioSource> prev,
                                        Engine::Ref<Engine::AudioSource> next, float duration) {
    if (next) next->Play();
    float t = 0.0f;
    while (t < duration) {
        // With duration 2 and t at 0.5, the old source is at 0.75 and the new one at 0.25.
        if (prev) prev->volume = 1.0f - t / duration;
        if (next) next->volume = t / duration;
        co_await Engine::EndOfFrame{};
        t += GetWorld()->GetClock().DeltaTime();
    }
    if (prev) prev->Stop();
    crossFadeCoroutine = {};
}

}  // namespace QEL::Toolkit
