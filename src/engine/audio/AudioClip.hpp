// The audio clip asset: float PCM samples (interleaved when stereo) with a rate and a channel
// count, decoded from a sound file with libsndfile or made in code from sample buffers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Asset.hpp"
#include "engine/data/Reflection.hpp"

namespace Engine {

// An asset: the asset database makes one of every .wav, .ogg and .flac file (see RegisterAudioTypes).
class AudioClip final : public Asset {
public:
    // Mono or stereo; samples are interleaved frames in [-1, 1].
    AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);

    static std::unique_ptr<AudioClip> Create(std::string name, int channels, int frequency,
                                             std::vector<float> samples);
    // Reads a WAV, OGG or FLAC file; files of more than two channels are mixed down to stereo.
    // Logs an error naming the file and returns nullptr when it cannot be read. The clip is named
    // after the file (without folder and extension) unless a name is given.
    static std::unique_ptr<AudioClip> Load(const std::string& path, std::string name = {});
    // Load without logging: the problem goes to error.
    static std::unique_ptr<AudioClip> Decode(const std::string& path, std::string& error);
    // Writes the clip as 16-bit PCM WAV; logs an error and returns false on failure.
    bool SaveWav(const std::string& path) const;

    int Channels() const { return channels_; }
    int Frequency() const { return frequency_; }
    // Sample frames (one sample per channel each).
    int64_t Samples() const { return channels_ > 0 ? static_cast<int64_t>(data_.size()) / channels_ : 0; }
    // Seconds at pitch 1.
    float Length() const { return frequency_ > 0 ? static_cast<float>(Samples()) / frequency_ : 0.0f; }

    const std::vector<float>& Data() const { return data_; }
    // Replaces the samples (same channel count and rate); sources hear them from their next play.
    void SetData(std::vector<float> samples);
    // Changes whenever the samples change, so backends upload them again.
    uint64_t Revision() const { return revision_; }

private:
    int channels_;
    int frequency_;
    std::vector<float> data_;
    uint64_t revision_ = 0;
};

ENGINE_REGISTER_ASSET(AudioClip, Asset);

}  // namespace Engine
