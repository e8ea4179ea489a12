/*
 * Turns sound files into float sample buffers and writes them back as WAV. Load adds logging and
 * an optional name to Decode, which reads with libsndfile, folds extra channels into two and
 * finishes in Create. Every clip keeps one or two channels, a rate of at least 1 and a whole
 * number of frames; the constructor sets this up and SetData keeps it.
 */
#include "engine/audio/AudioClip.hpp"

#include <algorithm>
#include <filesystem>

#include <sndfile.h>

#include "engine/core/Log.hpp"

namespace Engine {

// Clamping only relabels the buffer and mixes nothing, so Decode has to reduce to stereo first. At
// least one channel also keeps the remainder below from dividing by zero.
AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : channels_(std::clamp(channels, 1, 2)), frequency_(std::max(frequency, 1)), data_(std::move(samples)) {
    SetName(std::move(name));
    // Drops an incomplete last frame: 5 stereo samples become 4, which is 2 frames.
    data_.resize(data_.size() - data_.size() % static_cast<size_t>(channels_));
}

std::unique_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                             std::vector<float> samples) {
    return std::make_unique<AudioClip>(std::move(name), channels, frequency, std::move(samples));
}

void AudioClip::SetData(std::vector<float> samples) {
    data_ = std::move(samples);
    data_.resize(data_.size() - data_.size() % static_cast<size_t>(channels_));
    ++revision_;
}

std::unique_ptr<AudioClip> AudioClip::Load(const std::string& path, std::string name) {
    std::string error;
    std::unique_ptr<AudioClip> clip = Decode(path, error);
    if (!clip) {
        Log::ErrorF("Cannot read the sound file {}: {}", path, error);
        return nullptr;
    }
    if (!name.empty()) clip->SetName(std::move(name));
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::Decode(const std::string& path, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        // No handle exists after a failed open, so a null one asks for the library's last open
        // error.
        error = sf_strerror(nullptr);
        return nullptr;
    }
    std::vector<float> raw(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    // Counts frames, not single samples, hence the multiplications by the channel count around it.
    const sf_count_t read = sf_readf_float(file, raw.data(), info.frames);
    sf_close(file);
    // A file that declares no frames is not an error and gives an empty clip.
    if (read <= 0 && info.frames > 0) {
        error = "the samples cannot be decoded";
        return nullptr;
    }
    // Fewer frames may arrive than the header promised; cutting the rest avoids a silent tail.
    raw.resize(static_cast<size_t>(read) * static_cast<size_t>(info.channels));

    int channels = info.channels;
    if (channels > 2) {
        // Even channels to the left, odd ones to the right.
        std::vector<float> stereo(static_cast<size_t>(read) * 2, 0.0f);
        for (sf_count_t f = 0; f < read; ++f) {
            for (int c = 0; c < channels; ++c) {
                // Each channel weighs 2/channels. With six, three go to each side at 1/3, so full
                // scale on all of them sums to 1.
                stereo[static_cast<size_t>(f) * 2 + static_cast<size_t>(c % 2)] +=
                    raw[static_cast<size_t>(f) * static_cast<size_t>(channels) + static_cast<size_t>(c)] *
                    2.0f / static_cast<float>(channels);
            }
        }
        raw = std::move(stereo);
        channels = 2;
    }
    return Create(std::filesystem::path(path).stem().string(), channels, info.samplerate, std::move(raw));
}

bool AudioClip::SaveWav(const std::string& path) const {
    SF_INFO info{};
    info.samplerate = frequency_;
    info.channels = channels_;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        Log::ErrorF("Cannot write the sound file {}: {}", path, sf_strerror(nullptr));
        return false;
    }
    // Without clipping, samples beyond [-1, 1] could wrap around in the 16-bit conversion and be
    // heard as loud clicks.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const sf_count_t written = sf_writef_float(file, data_.data(), Samples());
    sf_close(file);
    if (written != Samples()) {
        Log::ErrorF("Cannot write the sound file {}", path);
        return false;
    }
    return true;
}

}  // namespace Engine
