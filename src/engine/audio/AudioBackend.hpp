// The seam between the audio system and what makes sound: an OpenAL device, an OpenAL loopback
// device mixing into memory (for tests), or the null backend that only keeps time on the clock.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.hpp"

namespace Engine {

class Clock;

enum class AudioBackendKind {
    Auto,      // the default device, or the null backend when there is no sound device
    Device,    // the default OpenAL device only
    Loopback,  // an OpenAL loopback device, mixed by hand or once a frame
    Null,      // no sound; playback advances with the clock's real time
};

const char* AudioBackendKindName(AudioBackendKind kind);

// What a voice plays with, computed by the audio system every frame.
struct VoiceSettings {
    float gain = 1.0f;
    // Playback speed: the pitch, times the time scale for sources that follow it.
    float rate = 1.0f;
    bool loop = false;
    bool spatial = false;
    glm::vec3 position{0.0f};  // world position, engine axes
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
};

struct ListenerSettings {
    float gain = 0.0f;  // 0: no listener, silence
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual AudioBackendKind Kind() const = 0;

    // A voice plays one clip at a time; -1 when no more voices can be made.
    virtual int CreateVoice() = 0;
    virtual void DestroyVoice(int voice) = 0;
    // Starts the clip `offset` seconds in; the backend keeps what it needs of the clip, which
    // may be destroyed while the voice plays.
    virtual void Play(int voice, const AudioClip& clip, double offset, const VoiceSettings& settings) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetPaused(int voice, bool paused) = 0;
    virtual void Apply(int voice, const VoiceSettings& settings) = 0;
    // Started, not paused and not past the end of a clip that does not loop.
    virtual bool IsPlaying(int voice) = 0;
    virtual bool IsPaused(int voice) = 0;
    // Seconds into the clip; 0 once stopped.
    virtual double Offset(int voice) = 0;
    virtual void Seek(int voice, double seconds) = 0;
    virtual void SetListener(const ListenerSettings& listener) = 0;

    // Once a frame after every voice is up to date, with the frame's real time.
    virtual void EndFrame(double /*realDeltaTime*/) {}

    // Loopback devices: the output rate, and mixing frames of interleaved stereo into out.
    virtual int OutputFrequency() const { return 0; }
    virtual bool Render(float* /*out*/, int /*frames*/) { return false; }
    // Loopback devices: the frames mixed during the last EndFrame.
    virtual const std::vector<float>* LastFrameOutput() const { return nullptr; }
};

// The null backend reads the clock's real time, so voices advance as World::Tick drives it.
std::unique_ptr<AudioBackend> CreateNullAudioBackend(const Clock& clock);
// The default OpenAL device, or nullptr when there is none.
std::unique_ptr<AudioBackend> CreateOpenALDeviceBackend();
// An OpenAL loopback device mixing stereo float at the rate, or nullptr without the extension.
std::unique_ptr<AudioBackend> CreateOpenALLoopbackBackend(int frequency);

}  // namespace Engine
