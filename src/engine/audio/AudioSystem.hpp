// The audio system of a world: owns the backend and, once a frame, brings every source's voice in
// line with its settings, its mixer group and the listener; gives tests the loopback's output.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/World.hpp"

namespace Engine {

class AudioSystem final : public WorldSystem {
public:
    static constexpr int kDefaultLoopbackFrequency = 44100;

    // Auto opens the default device and falls back to the null backend when there is none;
    // Device and Loopback fall back the same way, with a warning.
    explicit AudioSystem(World& world, AudioBackendKind kind = AudioBackendKind::Auto,
                         int loopbackFrequency = kDefaultLoopbackFrequency);
    ~AudioSystem() override;

    // Adds an audio system to the world and returns it.
    static AudioSystem& Install(World& world, AudioBackendKind kind = AudioBackendKind::Auto,
                                int loopbackFrequency = kDefaultLoopbackFrequency);
    // The world's audio system; a world without one gets a null one.
    static AudioSystem& Of(World& world);

    AudioBackendKind BackendKind() const { return backend_->Kind(); }
    AudioBackend& Backend() { return *backend_; }

    // Loopback only: mixes frames now and returns them as interleaved stereo (empty otherwise).
    std::vector<float> RenderFrames(int frames);
    // Loopback only: what was mixed during the last frame (the frame's real time of samples).
    const std::vector<float>& LastFrameOutput() const;
    // Loopback only: the output rate in frames per second (0 otherwise).
    int OutputFrequency() const { return backend_->OutputFrequency(); }

    // Whether a listener is active and enabled.
    bool HasListener() const;
    // Brings every voice and the listener up to date; the frame does it after the late updates.
    void Sync();

    FramePhase Phase() const override { return FramePhase::LateFrame; }
    void LateFrame(World& world) override;

private:
    friend class AudioSource;
    friend class AudioListener;

    VoiceSettings SettingsOf(const AudioSource& source) const;
    void Track(AudioSource& source);
    void TrackListener(AudioListener& listener);

    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioListener>> listeners_;
};

// Registers the audio types with the data layer and the loader that makes clips of .wav, .ogg
// and .flac files; the executable calls it at start.
void RegisterAudioTypes();

}  // namespace Engine
