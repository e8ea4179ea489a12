// The null backend: no output, each voice's play position advanced from the clock's real time
// so that clips end, loop and change speed as they would on a device.
#include <cmath>
#include <vector>

#include "engine/audio/AudioBackend.hpp"
#include "engine/core/Clock.hpp"

namespace Engine {

namespace {

// Nothing runs between calls: a voice stores its offset at a moment in time, and Settle works out
// the rest when a method needs it. Methods that change the rate, pause state or position settle
// first, so that the time already passed is counted under the old state.
class NullAudioBackend final : public AudioBackend {
public:
    explicit NullAudioBackend(const Clock& clock) : clock_(clock) {}

    AudioBackendKind Kind() const override { return AudioBackendKind::Null; }

    int CreateVoice() override {
        // Freed slots are reused and the vector does not shrink, so a handle stays a valid index
        // for as long as its voice is held.
        for (size_t i = 0; i < voices_.size(); ++i) {
            if (!voices_[i].used) {
                voices_[i] = Voice{};
                voices_[i].used = true;
                return static_cast<int>(i);
            }
        }
        voices_.emplace_back().used = true;
        return static_cast<int>(voices_.size() - 1);
    }

    void DestroyVoice(int voice) override {
        if (Voice* v = Get(voice)) *v = Voice{};
    }

    void Play(int voice, const AudioClip& clip, double offset, const VoiceSettings& settings) override {
        Voice* v = Get(voice);
        if (v == nullptr) return;
        v->length = clip.Length();
        v->playing = true;
        v->paused = false;
        v->offset = offset > 0.0 ? offset : 0.0;
        // The mark must be set before settling, or the time since the voice's previous use would
        // be counted as played.
        v->mark = Now();
        v->rate = settings.rate;
        v->loop = settings.loop;
        // Handles a start at or past the end: an offset of 7 in a 5 second clip becomes 2 when
        // looping and ends the playback at once otherwise.
        Settle(*v);
    }

    void Stop(int voice) override {
        if (Voice* v = Get(voice)) {
            v->playing = false;
            v->paused = false;
            v->offset = 0.0;
        }
    }

    void SetPaused(int voice, bool paused) override {
        Voice* v = Get(voice);
        if (v == nullptr || !v->playing) return;
        Settle(*v);
        // Settling may just have ended the clip, and an ended voice must not be marked paused.
        if (v->playing) v->paused = paused;
    }

    void Apply(int voice, const VoiceSettings& settings) override {
        Voice* v = Get(voice);
        if (v == nullptr) return;
        Settle(*v);  // the time so far counts at the old rate
        v->rate = settings.rate;
        v->loop = settings.loop;
    }

    bool IsPlaying(int voice) override {
        Voice* v = Get(voice);
        if (v == nullptr) return false;
        // Without this, a clip whose time has run out would still be reported as playing.
        Settle(*v);
        return v->playing && !v->paused;
    }

    bool IsPaused(int voice) override {
        Voice* v = Get(voice);
        return v != nullptr && v->playing && v->paused;
    }

    double Offset(int voice) override {
        Voice* v = Get(voice);
        if (v == nullptr) return 0.0;
        Settle(*v);
        return v->offset;
    }

    void Seek(int voice, double seconds) override {
        Voice* v = Get(voice);
        if (v == nullptr) return;
        // Moves the mark to now, so that the second Settle checks the new position against the
        // clip's end without adding earlier time to it.
        Settle(*v);
        v->offset = seconds > 0.0 ? seconds : 0.0;
        Settle(*v);
    }

    void SetListener(const ListenerSettings& /*listener*/) override {}

private:
    struct Voice {
        bool used = false;
        double length = 0.0;  // of the clip playing
        bool playing = false;
        bool paused = false;
        double offset = 0.0;  // seconds into the clip at `mark`
        double mark = 0.0;    // clock real time of the last settlement
        float rate = 1.0f;
        bool loop = false;
    };

    // The pointer points into voices_ and is valid only until CreateVoice grows the vector.
    Voice* Get(int voice) {
        if (voice < 0 || static_cast<size_t>(voice) >= voices_.size() ||
            !voices_[static_cast<size_t>(voice)].used) {
            return nullptr;
        }
        return &voices_[static_cast<size_t>(voice)];
    }

    double Now() const { return clock_.UnscaledTimeAsDouble(); }

    // Brings the voice's offset up to now and handles the end of its clip.
    void Settle(Voice& v) {
        const double now = Now();
        // With offset 1, rate 1.5 and 2 seconds since the mark, the offset becomes 4. In a looping
        // 3 second clip it then wraps to 1.
        if (v.playing && !v.paused && v.rate > 0.0f) v.offset += (now - v.mark) * v.rate;
        // The mark moves even while the voice is paused or its rate is 0, so the held time is
        // skipped on resuming.
        v.mark = now;
        if (!v.playing) return;
        if (v.offset < v.length) return;
        // An empty clip ends even when looping, because fmod by a length of 0 gives no number.
        if (v.loop && v.length > 0.0) {
            v.offset = std::fmod(v.offset, v.length);
        } else {
            v.playing = false;
            v.paused = false;
            v.offset = 0.0;
        }
    }

    // Held by reference, so the clock must outlive the backend.
    const Clock& clock_;
    std::vector<Voice> voices_;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateNullAudioBackend(const Clock& clock) {
    return std::make_unique<NullAudioBackend>(clock);
}

const char* AudioBackendKindName(AudioBackendKind kind) {
    switch (kind) {
        case AudioBackendKind::Auto:
            return "auto";
        case AudioBackendKind::Device:
            return "device";
        case AudioBackendKind::Loopback:
            return "loopback";
        case AudioBackendKind::Null:
            return "null";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

}  // namespace Engine
