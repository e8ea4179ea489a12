// The sound switches and the music player: turns the listener and the effects and music groups
// of the game's mixer on and off, and plays or cross-fades music sources.
#pragma once

#include <string>

#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/data/Reflection.hpp"

namespace QEL::Toolkit {

class AudioManager : public Engine::Component {
public:
    // Exposed volume parameters read this (decibels) when their group is on or off.
    static constexpr float kEnabledDecibels = 0.0f;
    static constexpr float kDisabledDecibels = -100.0f;

    Engine::Ref<Engine::AudioMixer> mixer;
    // May be empty; switched by the master setting.
    Engine::Ref<Engine::AudioListener> listener;
    std::string sfxVolumeParamName;
    std::string musicVolumeParamName;

    // The master switch, then the music group, then the effects group.
    void Setup(bool masterEnabled, bool sfxEnabled, bool musicEnabled);
    void SetMasterEnabled(bool enabled);
    void SetMusicEnabled(bool enabled);
    void SetSFXEnabled(bool enabled);

    void StopCurrentMusic();
    // Stops any cross-fade and the current music, then plays source at full volume.
    void PlayMusic(Engine::AudioSource* source);
    // Fades the current music out and newSource in over duration seconds of game time.
    void CrossFadeMusic(Engine::AudioSource* newSource, float duration);

    // The music playing or fading in, or none.
    Engine::AudioSource* CurrentMusic() const { return currentMusicSource.Get(); }
    bool IsCrossFading() const { return static_cast<bool>(crossFadeCoroutine); }

    static void DeclareFields(Engine::FieldDeclarer<AudioManager>& f) {
        f.Field("mixer", &AudioManager::mixer)
            .Field("listener", &AudioManager::listener)
            .Field("sfxVolumeParamName", &AudioManager::sfxVolumeParamName)
            .Field("musicVolumeParamName", &AudioManager::musicVolumeParamName);
    }

protected:
    // Makes the scene's reused effect voices (SFXVoices), so that effects played later create none.
    void Start() override;
    // Disabling ends the component's routines, the fade with them.
    void OnDisable() override { crossFadeCoroutine = {}; }

private:
    void SetGroupEnabled(const std::string& paramName, bool enabled);
    void StopCrossFade();
    Engine::Routine CrossFade(Engine::Ref<Engine::AudioSource> prev, Engine::Ref<Engine::AudioSource> next,
                              float duration);

    Engine::Ref<Engine::AudioSource> currentMusicSource;
    Engine::RoutineHandle crossFadeCoroutine;
};
ENGINE_REGISTER_COMPONENT(AudioManager, Engine::Component);

}  // namespace QEL::Toolkit
