// Synthesises the game's sounds (hits, mount, wreck, landing, button click, coin, a music loop)
// and writes them as small mono 22050 Hz WAV files. Deterministic: the same files every run.
// Usage: synth_sounds OUTPUT_DIR   (the shipped ones live in assets/sounds)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"

namespace {

constexpr int kRate = 22050;
constexpr float kTau = 6.28318530718f;

using Signal = std::vector<float>;

Signal Silence(float seconds) {
    return Signal(static_cast<size_t>(seconds * kRate), 0.0f);
}

// A small seeded generator for noise.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t state_;
};

// Attack then exponential decay to about -60 dB at `decay` seconds.
float Envelope(float t, float attack, float decay) {
    if (t < 0.0f) return 0.0f;
    if (t < attack) return t / attack;
    return std::exp(-6.9f * (t - attack) / decay);
}

// Adds a sine whose frequency glides exponentially from f0 to f1 over `glide` seconds.
void AddSweep(Signal& s, float start, float length, float f0, float f1, float glide, float gain, float attack,
              float decay) {
    float phase = 0.0f;
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < count && first + i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float f = f0 * std::pow(f1 / f0, std::min(t / glide, 1.0f));
        phase += kTau * f / kRate;
        s[first + i] += gain * Envelope(t, attack, decay) * std::sin(phase);
    }
}

// Adds a tone with a few harmonics (weights), enveloped.
void AddTone(Signal& s, float start, float length, float frequency, const std::vector<float>& harmonics,
             float gain, float attack, float decay) {
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < count && first + i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        float v = 0.0f;
        for (size_t h = 0; h < harmonics.size(); ++h)
            v += harmonics[h] * std::sin(kTau * frequency * (h + 1) * t);
        s[first + i] += gain * Envelope(t, attack, decay) * v;
    }
}

// Adds noise through a one-pole low-pass whose cutoff moves from c0 to c1 Hz.
void AddNoise(Signal& s, float start, float length, float c0, float c1, float gain, float attack, float decay,
              uint32_t seed) {
    Noise noise(seed);
    float low = 0.0f;
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < count && first + i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float cutoff = c0 + (c1 - c0) * std::min(t / length, 1.0f);
        const float a = 1.0f - std::exp(-kTau * cutoff / kRate);
        low += a * (noise.Next() - low);
        s[first + i] += gain * Envelope(t, attack, decay) * low;
    }
}

// Scales to a peak of `peak` and fades the last milliseconds so nothing clicks.
Signal Finish(Signal s, float peak = 0.9f, bool fadeOut = true) {
    float max = 0.0f;
    for (float v : s) max = std::max(max, std::fabs(v));
    if (max > 0.0f) {
        for (float& v : s) v *= peak / max;
    }
    const size_t fade = std::min(s.size(), static_cast<size_t>(0.005f * kRate));
    if (fadeOut) {
        for (size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / fade;
    }
    return s;
}

// A thump with a crack: vehicles and the runner knocking obstacles and zombies.
Signal Hit(float pitch, uint32_t seed) {
    Signal s = Silence(0.22f);
    AddSweep(s, 0.0f, 0.22f, 180.0f * pitch, 55.0f * pitch, 0.12f, 1.0f, 0.002f, 0.18f);
    AddNoise(s, 0.0f, 0.12f, 5000.0f, 800.0f, 0.9f, 0.001f, 0.07f, seed);
    AddTone(s, 0.0f, 0.1f, 420.0f * pitch, {1.0f, 0.0f, 0.4f}, 0.25f, 0.001f, 0.05f);
    return Finish(s);
}

// Mounting a vehicle: a rising whoosh over a low shock wave.
Signal Mount() {
    Signal s = Silence(0.5f);
    AddNoise(s, 0.0f, 0.5f, 400.0f, 6000.0f, 0.8f, 0.15f, 0.35f, 7);
    AddSweep(s, 0.0f, 0.45f, 220.0f, 880.0f, 0.35f, 0.35f, 0.02f, 0.4f);
    AddSweep(s, 0.02f, 0.45f, 90.0f, 40.0f, 0.3f, 0.8f, 0.005f, 0.4f);
    return Finish(s);
}

// A vehicle wrecked: a noisy crash, metal clanks and a boom.
Signal Wreck() {
    Signal s = Silence(0.9f);
    AddNoise(s, 0.0f, 0.9f, 7000.0f, 300.0f, 1.0f, 0.002f, 0.6f, 11);
    AddSweep(s, 0.0f, 0.7f, 120.0f, 35.0f, 0.4f, 1.0f, 0.003f, 0.5f);
    const float clanks[][2] = {{0.0f, 523.0f}, {0.06f, 797.0f}, {0.13f, 1231.0f}, {0.24f, 661.0f}};
    for (const auto& c : clanks)
        AddTone(s, c[0], 0.5f, c[1], {1.0f, 0.0f, 0.5f, 0.0f, 0.25f}, 0.3f, 0.001f, 0.3f);
    AddNoise(s, 0.3f, 0.4f, 3000.0f, 1000.0f, 0.4f, 0.002f, 0.25f, 13);
    return Finish(s);
}

// Landing on foot: a soft thud.
Signal Landing() {
    Signal s = Silence(0.25f);
    AddSweep(s, 0.0f, 0.25f, 110.0f, 45.0f, 0.15f, 1.0f, 0.003f, 0.2f);
    AddNoise(s, 0.0f, 0.15f, 1500.0f, 300.0f, 0.5f, 0.002f, 0.1f, 17);
    return Finish(s, 0.8f);
}

// A user-interface click.
Signal ButtonClick() {
    Signal s = Silence(0.06f);
    AddTone(s, 0.0f, 0.06f, 1800.0f, {1.0f, 0.3f}, 0.8f, 0.0005f, 0.025f);
    AddNoise(s, 0.0f, 0.02f, 8000.0f, 4000.0f, 0.5f, 0.0002f, 0.008f, 19);
    return Finish(s, 0.7f);
}

// A coin: two bright notes, B5 then E6.
Signal Coin() {
    Signal s = Silence(0.35f);
    AddTone(s, 0.0f, 0.08f, 987.77f, {1.0f, 0.0f, 0.33f, 0.0f, 0.2f}, 0.8f, 0.002f, 0.1f);
    AddTone(s, 0.07f, 0.28f, 1318.51f, {1.0f, 0.0f, 0.33f, 0.0f, 0.2f}, 0.8f, 0.002f, 0.26f);
    return Finish(s, 0.75f);
}

float Note(int semitonesFromA4) {
    return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f);
}

// Four seconds at 120 beats a minute: C, G, A minor, F, a beat on each quarter, a hat on each
// off-beat, an arpeggio on eighths. Every sound ends inside the loop, so it loops cleanly.
Signal MusicLoop() {
    constexpr float beat = 0.5f;
    Signal s = Silence(8 * beat);
    // Chords as semitones from A4: root of the bass, then three notes of the pad.
    const int chords[4][4] = {{-21, -9, -5, -2},     // C: C3 | C4 E4 G4
                              {-14, -14, -10, -7},   // G: G3 | G3 B3 D4
                              {-24, -12, -9, -5},    // Am: A2 | A3 C4 E4
                              {-16, -16, -12, -9}};  // F: F3 | F3 A3 C4
    for (int c = 0; c < 4; ++c) {
        const float start = c * 2 * beat;
        AddTone(s, start, 2 * beat - 0.02f, Note(chords[c][0] - 12), {1.0f, 0.5f, 0.2f}, 0.35f, 0.01f, 0.9f);
        for (int n = 1; n < 4; ++n) {
            AddTone(s, start, 2 * beat - 0.02f, Note(chords[c][n]), {1.0f, 0.0f, 0.11f, 0.0f, 0.04f}, 0.12f,
                    0.03f, 1.6f);
        }
        // Arpeggio an octave up on the eighths.
        for (int e = 0; e < 4; ++e) {
            AddTone(s, start + e * beat / 2, beat / 2 - 0.01f, Note(chords[c][1 + e % 3] + 12),
                    {1.0f, 0.0f, 0.2f}, 0.09f, 0.003f, 0.2f);
        }
    }
    for (int b = 0; b < 8; ++b) {
        AddSweep(s, b * beat, 0.2f, 150.0f, 45.0f, 0.08f, 0.55f, 0.002f, 0.18f);
        AddNoise(s, b * beat + beat / 2, 0.06f, 9000.0f, 7000.0f, 0.15f, 0.001f, 0.04f,
                 23u + static_cast<uint32_t>(b));
    }
    return Finish(s, 0.8f, false);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: synth_sounds OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(dir, error);

    const std::vector<std::pair<const char*, std::function<Signal()>>> sounds = {
        {"hit_1", [] { return Hit(1.0f, 1); }},
        {"hit_2", [] { return Hit(0.85f, 2); }},
        {"hit_3", [] { return Hit(1.2f, 3); }},
        {"mount", Mount},
        {"wreck", Wreck},
        {"landing", Landing},
        {"button_click", ButtonClick},
        {"coin", Coin},
        {"music_loop", MusicLoop},
    };
    int failures = 0;
    for (const auto& [name, make] : sounds) {
        Engine::AudioClip clip(name, 1, kRate, make());
        const std::string path = (dir / (std::string(name) + ".wav")).string();
        if (clip.SaveWav(path)) {
            std::printf("%s  %.2f s\n", path.c_str(), static_cast<double>(clip.Length()));
        } else {
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
