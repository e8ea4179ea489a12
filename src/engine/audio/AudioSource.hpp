// An audio source: plays a clip through a mixer group at a volume and pitch, once or looping,
// on its own when activated if asked to. Its playback belongs to the world's audio system.
#pragma once

#include <cstdint>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/core/Component.hpp"

namespace Engine {

class AudioSystem;

class AudioSource final : public Component {
public:
    // The clip asset; another clip set (or the clip destroyed) stops the source.
    Ref<AudioClip> clip;
    // Empty: straight to the output.
    Ref<AudioMixerGroup> outputAudioMixerGroup;
    float volume = 1.0f;  // [0, 1]
    // Playback speed and pitch together: 2 plays an octave up in half the time.
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    // Starts playing whenever the component becomes active and enabled.
    bool playOnAwake = true;
    // 0 plays flat, as a user-interface sound; 0.5 and above places it at the object's position.
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    // Off: plays in real time like any device, whatever the time scale. On: follows the game's
    // time scale (slow motion slows it, a time scale of 0 holds it).
    bool useScaledTime = false;

    // Starts the clip from the beginning (or from the time set). An inactive source logs a warning.
    void Play();
    // Takes its voice of the world's audio system now rather than at the first play, so that a
    // reused source (a pooled or preloaded one) allocates nothing when it plays.
    void PrepareVoice();
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const;
    bool IsPaused() const;
    // Seconds into the clip.
    float GetTime() const;
    void SetTime(float seconds);

    static void DeclareFields(FieldDeclarer<AudioSource>& f) {
        f.Field("clip", &AudioSource::clip)
            .Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
            .Field("volume", &AudioSource::volume)
            .Field("pitch", &AudioSource::pitch)
            .Field("loop", &AudioSource::loop)
            .Field("mute", &AudioSource::mute)
            .Field("playOnAwake", &AudioSource::playOnAwake)
            .Field("spatialBlend", &AudioSource::spatialBlend)
            .Field("minDistance", &AudioSource::minDistance)
            .Field("maxDistance", &AudioSource::maxDistance)
            .Field("useScaledTime", &AudioSource::useScaledTime)
            .Operation("Play", &AudioSource::Play)
            .Operation("Stop", &AudioSource::Stop)
            .Operation("Pause", &AudioSource::Pause)
            .Operation("UnPause", &AudioSource::UnPause);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    AudioSystem* System() const;
    void ReleaseVoice();

    int voice_ = -1;
    bool tracked_ = false;  // known to the audio system
    float startTime_ = 0.0f;
    // The instance id of the clip the voice was started with (0 for none).
    uint64_t playingClipId_ = 0;
};

ENGINE_REGISTER_COMPONENT(AudioSource, Component);

}  // namespace Engine
