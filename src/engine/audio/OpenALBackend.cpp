// OpenAL Soft backends: the default playback device, and a loopback device that mixes into
// memory when asked (ALC_SOFT_loopback). Clips are uploaded as 16-bit buffers on first play.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/audio/AudioBackend.hpp"
#include "engine/core/Log.hpp"

namespace Engine {

namespace {

// Below this rate a voice is held paused: OpenAL takes no pitch of 0.
constexpr float kMinRate = 1e-4f;

// Engine axes have +z forward; OpenAL looks down -z.
void ToAL(const glm::vec3& v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    // Negating z mirrors the space, so positions and directions must all pass through here to stay
    // consistent: (1, 2, 3) becomes (1, 2, -3).
    out[2] = -v.z;
}

// Gives out voice handles that index slots, each owning one OpenAL source, and shares one buffer
// per clip among the voices playing it. A voice can be held for two separate reasons, the user's
// pause and a rate near zero, and it sounds only when neither applies. The backend owns the device
// and context it is given.
class OpenALBackend final : public AudioBackend {
public:
    OpenALBackend(ALCdevice* device, ALCcontext* context, bool loopback, int frequency)
        : device_(device), context_(context), loopback_(loopback), frequency_(frequency) {
        if (loopback_) {
            // The render call belongs to an extension and has to be looked up at run time. Render
            // checks the pointer for null.
            render_ =
                reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device_, "alcRenderSamplesSOFT"));
        }
        // OpenAL calls act on the current context, so this one must be current before the settings
        // below are made.
        MakeCurrent();
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        // Keeps the output silent until SetListener supplies a gain.
        alListenerf(AL_GAIN, 0.0f);
    }

    ~OpenALBackend() override {
        MakeCurrent();
        // Sources are deleted before buffers because OpenAL refuses to delete a buffer still
        // attached to a source. In the same way, the context must be released and destroyed before
        // its device can close.
        for (Voice& v : voices_) {
            if (v.used) alDeleteSources(1, &v.source);
        }
        for (auto& [id, entry] : buffers_) alDeleteBuffers(1, &entry.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    AudioBackendKind Kind() const override {
        return loopback_ ? AudioBackendKind::Loopback : AudioBackendKind::Device;
    }

    int CreateVoice() override {
        MakeCurrent();
        // Clears an error left by an earlier call, so that the check below reports on alGenSources
        // alone.
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            Log::Warning("Audio: no more voices available");
            return -1;
        }
        // OpenAL caps a source's gain at 1 by default, which would cut off any boost from a mixer
        // group.
        alSourcef(source, AL_MAX_GAIN, AudioMaxGain());
        for (size_t i = 0; i < voices_.size(); ++i) {
            if (!voices_[i].used) {
                voices_[i] = Voice{true, source};
                return static_cast<int>(i);
            }
        }
        voices_.push_back(Voice{true, source});
        return static_cast<int>(voices_.size() - 1);
    }

    void DestroyVoice(int voice) override {
        Voice* v = Get(voice);
        if (v == nullptr) return;
        alSourceStop(v->source);
        alDeleteSources(1, &v->source);
        *v = Voice{};
    }

    void Play(int voice, const AudioClip& clip, double offset, const VoiceSettings& settings) override {
        Voice* v = Get(voice);
        if (v == nullptr) return;
        // OpenAL does not allow a buffer change on a playing source. Detaching the old buffer also
        // keeps this voice from blocking a new upload into it when the clip's samples have
        // changed.
        alSourceStop(v->source);
        alSourcei(v->source, AL_BUFFER, 0);
        v->buffer = 0;
        v->userPaused = false;
        v->ratePaused = false;
        const ALuint buffer = BufferFor(clip);
        // The upload failed, so the voice stays stopped with no buffer attached.
        if (buffer == 0) return;
        alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
        v->buffer = buffer;
        ApplyTo(*v, settings);
        // An offset set on a source that is not playing takes effect at the alSourcePlay that
        // follows.
        if (offset > 0.0) alSourcef(v->source, AL_SEC_OFFSET, static_cast<ALfloat>(offset));
        alSourcePlay(v->source);
        // Starting and then pausing leaves the source in the paused state at its start position,
        // from which Apply resumes it once the rate rises.
        if (settings.rate < kMinRate) {
            alSourcePause(v->source);
            v->ratePaused = true;
        }
    }

    void Stop(int voice) override {
        Voice* v = Get(voice);
        if (v == nullptr) return;
        alSourceStop(v->source);
        // The buffer stays attached after a stop. Release detaches it if its clip is destroyed.
        v->userPaused = false;
        v->ratePaused = false;
    }

    void SetPaused(int voice, bool paused) override {
        Voice* v = Get(voice);
        // An idle voice ignores the request, so no pause flag is left on it.
        if (v == nullptr || State(*v) == AL_STOPPED || State(*v) == AL_INITIAL) return;
        v->userPaused = paused;
        if (paused) {
            alSourcePause(v->source);
        } else if (!v->ratePaused) {
            alSourcePlay(v->source);
        }
    }

    void Apply(int voice, const VoiceSettings& settings) override {
        Voice* v = Get(voice);
        if (v == nullptr) return;
        ApplyTo(*v, settings);
        const ALint state = State(*v);
        // The rate hold applies only to a running voice. Without this return, a rate change could
        // restart a stopped one.
        if (state != AL_PLAYING && state != AL_PAUSED) return;
        if (settings.rate < kMinRate && !v->ratePaused) {
            v->ratePaused = true;
            if (state == AL_PLAYING) alSourcePause(v->source);
        } else if (settings.rate >= kMinRate && v->ratePaused) {
            v->ratePaused = false;
            // Both holds must be gone before the sound resumes. If the time scale drops to 0, the
            // user pauses and the time scale returns to 1, the source stays paused until the user
            // unpauses it.
            if (!v->userPaused) alSourcePlay(v->source);
        }
    }

    bool IsPlaying(int voice) override {
        Voice* v = Get(voice);
        if (v == nullptr) return false;
        const ALint state = State(*v);
        // A voice held only by its rate still counts as playing, so slowing time to a stop does
        // not look like the end of the clip.
        return state == AL_PLAYING || (state == AL_PAUSED && v->ratePaused && !v->userPaused);
    }

    bool IsPaused(int voice) override {
        Voice* v = Get(voice);
        return v != nullptr && v->userPaused && State(*v) == AL_PAUSED;
    }

    double Offset(int voice) override {
        Voice* v = Get(voice);
        if (v == nullptr) return 0.0;
        // Stays 0 if the query fails.
        ALfloat seconds = 0.0f;
        alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
        return seconds;
    }

    void Seek(int voice, double seconds) override {
        Voice* v = Get(voice);
        if (v == nullptr) return;
        alSourcef(v->source, AL_SEC_OFFSET, static_cast<ALfloat>(std::max(seconds, 0.0)));
    }

    void SetListener(const ListenerSettings& listener) override {
        MakeCurrent();
        alListenerf(AL_GAIN, listener.gain);
        ALfloat position[3];
        ToAL(listener.position, position);
        alListenerfv(AL_POSITION, position);
        // OpenAL takes the orientation as six floats, the forward vector followed by the up
        // vector.
        ALfloat orientation[6];
        ToAL(listener.forward, orientation);
        ToAL(listener.up, orientation + 3);
        alListenerfv(AL_ORIENTATION, orientation);
    }

    void EndFrame(double realDeltaTime) override {
        MakeCurrent();
        // Runs ahead of the loopback check because both kinds of device have buffers to free.
        CollectBuffers();
        if (!loopback_) return;
        // Mix as many frames as the frame lasted, carrying the fraction over.
        pendingFrames_ += realDeltaTime * frequency_;
        const int frames = static_cast<int>(std::floor(pendingFrames_));
        // Keeping the fraction stops the output from drifting behind real time: at 44100 Hz a
        // frame of 0.0167 seconds is 736.47 sample frames, so 736 are mixed and 0.47 is carried
        // over.
        pendingFrames_ -= frames;
        // Replaces the previous frame's samples with silence, which is what remains if Render does
        // nothing. A frame too short for one sample leaves the vector empty.
        lastFrame_.assign(static_cast<size_t>(frames) * 2, 0.0f);
        if (frames > 0) Render(lastFrame_.data(), frames);
    }

    int OutputFrequency() const override { return loopback_ ? frequency_ : 0; }

    bool Render(float* out, int frames) override {
        if (!loopback_ || render_ == nullptr || frames <= 0) return false;
        MakeCurrent();
        // Writes two floats per frame, the stereo float format set up in
        // CreateOpenALLoopbackBackend, so out must have room for frames * 2 values.
        render_(device_, out, frames);
        return true;
    }

    const std::vector<float>* LastFrameOutput() const override { return loopback_ ? &lastFrame_ : nullptr; }

private:
    // The two pause flags are kept apart because OpenAL has a single paused state and cannot tell
    // which reason caused it.
    struct Voice {
        bool used = false;
        ALuint source = 0;
        ALuint buffer = 0;  // attached, 0 for none
        bool userPaused = false;
        bool ratePaused = false;
    };
    struct BufferEntry {
        std::shared_ptr<ObjectLife> clip;  // reads empty once the clip is destroyed
        // The clip's revision at the last successful upload. BufferFor uploads again when it
        // differs.
        uint64_t revision = 0;
        ALuint buffer = 0;
    };

    static ALfloat AudioMaxGain() { return 10.0f; }  // +20 dB, the loudest a mixer group goes

    void MakeCurrent() {
        // The current context is shared by the whole process, so another backend may have switched
        // it since this one's last call.
        if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
    }

    Voice* Get(int voice) {
        if (voice < 0 || static_cast<size_t>(voice) >= voices_.size() ||
            !voices_[static_cast<size_t>(voice)].used) {
            return nullptr;
        }
        // Every method that reaches a voice through here therefore has the right context current.
        // The returned pointer is valid until voices_ grows.
        MakeCurrent();
        return &voices_[static_cast<size_t>(voice)];
    }

    ALint State(const Voice& v) const {
        ALint state = AL_INITIAL;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        return state;
    }

    void ApplyTo(Voice& v, const VoiceSettings& s) {
        alSourcef(v.source, AL_GAIN, std::max(s.gain, 0.0f));
        // Below the minimum the old pitch is left in place, as the voice is held paused instead.
        if (s.rate >= kMinRate) alSourcef(v.source, AL_PITCH, s.rate);
        alSourcei(v.source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
        if (s.spatial) {
            ALfloat position[3];
            ToAL(s.position, position);
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_FALSE);
            alSourcefv(v.source, AL_POSITION, position);
            alSourcef(v.source, AL_REFERENCE_DISTANCE, std::max(s.minDistance, 0.01f));
            // Keeps the far limit from falling below the near one. Under the distance model chosen
            // in the constructor, a minimum of 1 gives a quarter of the gain at distance 4, and
            // beyond the maximum the gain stops falling.
            alSourcef(v.source, AL_MAX_DISTANCE, std::max(s.maxDistance, s.minDistance));
            alSourcef(v.source, AL_ROLLOFF_FACTOR, 1.0f);
        } else {
            const ALfloat origin[3] = {0.0f, 0.0f, 0.0f};
            // A position of zero relative to the listener moves with it, which gives flat sound.
            // All of these are set each time because the voice may have been spatial before.
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcefv(v.source, AL_POSITION, origin);
            alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.0f);
        }
    }

    // The clip's buffer, uploaded on first use and again when its samples changed.
    ALuint BufferFor(const AudioClip& clip) {
        // On first use this inserts an entry with buffer 0, which is what leads to alGenBuffers
        // below.
        BufferEntry& entry = buffers_[clip.GetInstanceID()];
        entry.clip = clip.Life();
        if (entry.buffer != 0 && entry.revision == clip.Revision()) return entry.buffer;
        if (entry.buffer == 0) alGenBuffers(1, &entry.buffer);
        std::vector<ALshort> pcm(clip.Data().size());
        std::transform(clip.Data().begin(), clip.Data().end(), pcm.begin(), [](float s) {
            // Clamping comes first because a sample beyond full scale would overflow 16 bits. A
            // sample of 0.5 becomes 16384 and -1 becomes -32767.
            return static_cast<ALshort>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        });
        alGetError();
        alBufferData(entry.buffer, clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), clip.Frequency());
        if (alGetError() != AL_NO_ERROR) {
            Log::Warning(fmt::format("Audio: cannot upload the clip '{}'", clip.GetName()));
            return 0;
        }
        entry.revision = clip.Revision();
        return entry.buffer;
    }

    // Deletes the buffers of destroyed clips once no voice plays them.
    void CollectBuffers() {
        for (auto it = buffers_.begin(); it != buffers_.end();) {
            BufferEntry& entry = it->second;
            // The order matters: Release detaches the buffer from stopped voices, so it must run
            // only for clips that are already destroyed. A buffer still in use is tried again next
            // frame.
            if (entry.clip->object != nullptr || !Release(entry.buffer)) {
                ++it;
                continue;
            }
            alDeleteBuffers(1, &entry.buffer);
            it = buffers_.erase(it);
        }
    }

    // Detaches the buffer from stopped voices; false while a voice still plays it.
    bool Release(ALuint buffer) {
        for (Voice& v : voices_) {
            if (!v.used || v.buffer != buffer) continue;
            const ALint state = State(v);
            // A paused voice may resume, so it holds on to the buffer just as a playing one does.
            if (state == AL_PLAYING || state == AL_PAUSED) return false;
            // A buffer cannot be deleted while attached, even to a stopped source.
            alSourcei(v.source, AL_BUFFER, 0);
            v.buffer = 0;
        }
        return true;
    }

    ALCdevice* device_;
    ALCcontext* context_;
    bool loopback_;
    int frequency_;
    LPALCRENDERSAMPLESSOFT render_ = nullptr;
    std::vector<Voice> voices_;
    std::map<uint64_t, BufferEntry> buffers_;
    // The part of a sample frame left over by EndFrame, below 1 between calls.
    double pendingFrames_ = 0.0;
    std::vector<float> lastFrame_;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateOpenALDeviceBackend() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr) {
        // Nothing owns the device until the backend is built, so a failure here has to close it.
        alcCloseDevice(device);
        return nullptr;
    }
    ALCint frequency = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
    return std::make_unique<OpenALBackend>(device, context, false, frequency);
}

std::unique_ptr<AudioBackend> CreateOpenALLoopbackBackend(int frequency) {
    // The extension is checked on the null device, since its entry points are needed before any
    // loopback device exists.
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) return nullptr;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    if (open == nullptr || supported == nullptr) return nullptr;
    ALCdevice* device = open(nullptr);
    if (device == nullptr) return nullptr;
    // The format is fixed to stereo float because Render and its callers count on two floats per
    // frame. Only the frequency is the caller's choice, and one the device cannot render yields no
    // backend.
    if (supported(device, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE) {
        alcCloseDevice(device);
        return nullptr;
    }
    // Pairs of attribute and value, ended by a 0. A loopback device has no hardware format to fall
    // back on, so the context must be told all three.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 frequency,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (context == nullptr) {
        alcCloseDevice(device);
        return nullptr;
    }
    // From here on the backend owns the device and the context and releases both in its
    // destructor.
    return std::make_unique<OpenALBackend>(device, context, true, frequency);
}

}  // namespace Engine
