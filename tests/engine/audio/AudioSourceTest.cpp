// Audio sources on the null backend, with time driven through World::Tick: clips end, loop and
// change length with pitch; activation, pause, time scale, clip changes; clips read from files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "support/TempFolder.hpp"

using namespace Engine;

namespace {

// Drives sources on the null backend by ticking the world by hand, so the playing time is exact
// and needs no sound device. The fixture gives each test one source with a one second tone, and
// SecondsUntilStopped() turns the remaining playback into a number to compare with clip length,
// pitch and time scale. Settings changed during playback are followed by a tick, often of zero
// length, before their effect is measured. The last tests leave the world out and check clips
// written to and read from wave files.
constexpr int kRate = 22050;

std::unique_ptr<AudioClip> Tone(float seconds, const char* name = "tone") {
    // The cast drops a fraction of a sample; one second gives 22050. The tests using these tones
    // look at time, not at the wave.
    std::vector<float> samples(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(static_cast<float>(i) * 0.1f);
    return AudioClip::Create(name, 1, kRate, std::move(samples));
}

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioSystem::Install(world, AudioBackendKind::Null);
        object = world.CreateObject("Speaker");
        source = object->AddComponent<AudioSource>();
        source->clip = Keep(Tone(1.0f));
    }
    // Clips live as long as the test, as assets live as long as their database.
    AudioClip* Keep(std::unique_ptr<AudioClip> clip) {
        clips.push_back(std::move(clip));
        // The pointer stays valid when the vector grows, because only the owning pointers move and
        // not the clips.
        return clips.back().get();
    }
    // Seconds of frames of dt until the source stops, or -1 if it is still playing after limit.
    float SecondsUntilStopped(float dt, float limit = 10.0f) {
        // Time is counted in whole frames, so the result is rounded up to a multiple of dt. A
        // source that is not playing, paused ones included, gives 0.
        float elapsed = 0.0f;
        while (source->IsPlaying()) {
            // Without the limit a source that never stops would hang the test; -1 makes the
            // comparison fail instead.
            if (elapsed > limit) return -1.0f;
            world.Tick(dt);
            elapsed += dt;
        }
        return elapsed;
    }

    // Declared before the world so that the clips are destroyed after the sources using them.
    std::vector<std::unique_ptr<AudioClip>> clips;
    World world;
    SceneObject* object = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, StopsWhenTheClipEndsAndPitchScalesTheDuration) {
    constexpr float dt = 0.02f;
    for (float pitch : {1.0f, 2.0f, 0.5f, 1.5f}) {
        source->pitch = pitch;
        source->Play();
        EXPECT_TRUE(source->IsPlaying());
        const float expected = 1.0f / pitch;
        const float took = SecondsUntilStopped(dt);
        EXPECT_GE(took, expected - 1e-3f) << "pitch " << pitch;
        // The end is noticed at a frame boundary, up to one dt late. At pitch 1.5 the clip lasts
        // 0.667 s and the source stops after 34 frames, at 0.68 s.
        EXPECT_LE(took, expected + dt + 1e-3f) << "pitch " << pitch;
        // A finished source is back at the start, so the next pitch plays the whole clip again.
        EXPECT_FLOAT_EQ(source->GetTime(), 0.0f);
    }
}

TEST_F(AudioSourceTest, PitchChangedMidwayAppliesToTheRest) {
    source->Play();
    world.TickFrames(25, 0.01f);  // a quarter of the clip
    source->pitch = 3.0f;
    // Hands the new pitch to the playing voice before any measured time passes.
    world.Tick(0.0f);
    const float took = SecondsUntilStopped(0.01f);
    // The remaining 0.75 s at triple speed take 0.25 s, give or take one frame.
    EXPECT_NEAR(took, 0.25f, 0.011f);
}

TEST_F(AudioSourceTest, LoopingKeepsPlayingAndWraps) {
    source->loop = true;
    source->Play();
    world.TickFrames(35, 0.1f);  // 3.5 passes
    EXPECT_TRUE(source->IsPlaying());
    // 3.5 s into a looping 1 s clip is half way through the fourth pass.
    EXPECT_NEAR(source->GetTime(), 0.5f, 1e-3f);

    source->loop = false;  // the current pass is the last
    world.Tick(0.0f);
    EXPECT_NEAR(SecondsUntilStopped(0.1f), 0.5f, 1e-3f);
}

TEST_F(AudioSourceTest, PlaysInRealTimeUnlessItFollowsTheTimeScale) {
    world.GetClock().SetTimeScale(0.0f);
    source->Play();
    // 1.1 s of real time pass while the scaled time stands still, enough to end the 1 s clip.
    world.TickFrames(11, 0.1f);
    EXPECT_FALSE(source->IsPlaying()) << "a device plays on whatever the time scale";

    source->useScaledTime = true;
    source->Play();
    world.TickFrames(20, 0.1f);
    EXPECT_TRUE(source->IsPlaying());
    // Now the source follows the stopped clock: after 2 s of frames it is still playing but has
    // not moved.
    EXPECT_FLOAT_EQ(source->GetTime(), 0.0f);
    world.GetClock().SetTimeScale(0.5f);
    world.Tick(0.0f);
    // At half scale the 1 s clip needs 2 s of real time, plus at most one frame.
    EXPECT_NEAR(SecondsUntilStopped(0.1f), 2.0f, 0.101f);
}

TEST_F(AudioSourceTest, PauseHoldsTheTime) {
    source->Play();
    world.TickFrames(3, 0.1f);
    source->Pause();
    // A paused source counts as not playing, so IsPaused() is what tells it from a stopped one.
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    world.TickFrames(30, 0.1f);
    // The pause lasts 3 s, longer than the clip, yet the position stays at 0.3 s and 0.7 s remain
    // afterwards.
    EXPECT_NEAR(source->GetTime(), 0.3f, 1e-3f);
    source->UnPause();
    EXPECT_NEAR(SecondsUntilStopped(0.1f), 0.7f, 1e-3f);
}

TEST_F(AudioSourceTest, SetTimeBeforePlayStartsThere) {
    // A time set on a stopped source is kept as the starting point of the next Play().
    source->SetTime(0.75f);
    source->Play();
    EXPECT_NEAR(SecondsUntilStopped(0.05f), 0.25f, 1e-3f);
}

TEST_F(AudioSourceTest, PlaysOnActivationAndStopsWhenSwitchedOff) {
    SceneObject* other = world.CreateObject("Sfx");
    // The object is switched off before the source is added, so nothing can start until the clip
    // is set and the object is activated.
    other->SetActive(false);
    auto* sfx = other->AddComponent<AudioSource>();
    sfx->clip = Keep(Tone(0.5f));
    EXPECT_FALSE(sfx->IsPlaying());
    other->SetActive(true);
    EXPECT_TRUE(sfx->IsPlaying());
    world.Tick(0.1f);
    other->SetActive(false);
    EXPECT_FALSE(sfx->IsPlaying());

    LogCapture log;
    // Playing a source on an inactive object does nothing but log a warning.
    sfx->Play();
    EXPECT_FALSE(sfx->IsPlaying());
    EXPECT_TRUE(log.Contains("disabled audio source", LogLevel::Warning));

    // With the flag off, activation alone no longer starts the source.
    sfx->playOnAwake = false;
    other->SetActive(true);
    EXPECT_FALSE(sfx->IsPlaying());
}

TEST_F(AudioSourceTest, AnotherClipOrTheClipDestroyedStopsThePlayingOne) {
    source->Play();
    world.Tick(0.1f);
    source->clip = Keep(Tone(2.0f, "other"));
    // The source is ticked after the clip is replaced, and by then the old clip has stopped. The
    // new one does not start by itself; it needs Play() and then runs its full 2 s.
    world.Tick(0.1f);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_NEAR(SecondsUntilStopped(0.1f), 2.0f, 1e-3f);

    source->Play();
    world.Tick(0.1f);
    // This is the clip now playing. Only 0.1 s of its 2 s has passed, so the stop is due to its
    // destruction. The vector keeps an empty slot.
    clips.back().reset();  // the clip asset goes away
    world.Tick(0.1f);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, WithoutClipNothingPlays) {
    source->clip = nullptr;
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
}

TEST(AudioSystemTest, AWorldWithoutAudioGetsTheNullBackendOnFirstUse) {
    // Created before the world so that it outlives the source. No audio system is installed here;
    // using a source must bring one up.
    auto tone = Tone(0.2f);
    World world;
    auto* source = world.CreateObject("Speaker")->AddComponent<AudioSource>();
    source->clip = tone.get();
    source->Play();
    ASSERT_NE(world.GetSystem<AudioSystem>(), nullptr);
    EXPECT_EQ(world.GetSystem<AudioSystem>()->BackendKind(), AudioBackendKind::Null);
    world.TickFrames(3, 0.1f);
    EXPECT_FALSE(source->IsPlaying());
}

TEST(AudioClipTest, WavRoundTripKeepsFormatAndSamples) {
    std::vector<float> samples;
    for (int i = 0; i < 1000; ++i) {
        // Samples are interleaved, left then right. The channels differ in shape and size, so
        // swapping them would show.
        samples.push_back(std::sin(i * 0.05f) * 0.8f);   // left
        samples.push_back(std::cos(i * 0.05f) * -0.3f);  // right
    }
    auto clip = AudioClip::Create("stereo", 2, 11025, samples);
    // Samples() counts per channel: 1000, although the data holds 2000 values.
    EXPECT_EQ(clip->Samples(), 1000);
    EXPECT_NEAR(clip->Length(), 1000.0f / 11025.0f, 1e-6f);

    TempFolder scratch;
    const auto path = scratch.Path() / "wreckway_roundtrip.wav";
    ASSERT_TRUE(clip->SaveWav(path.string()));
    auto loaded = AudioClip::Load(path.string());
    ASSERT_NE(loaded, nullptr);
    // A clip loaded directly from a file is named after it, without folder or extension.
    EXPECT_EQ(loaded->GetName(), "wreckway_roundtrip");
    EXPECT_EQ(loaded->Channels(), 2);
    EXPECT_EQ(loaded->Frequency(), 11025);
    // The sizes must match before the loop below indexes both arrays.
    ASSERT_EQ(loaded->Data().size(), samples.size());
    // The tolerance is two steps of 1/32768, which leaves room for rounding to 16 bits.
    for (size_t i = 0; i < samples.size(); ++i) ASSERT_NEAR(loaded->Data()[i], samples[i], 1.0f / 16384) << i;
}

TEST(AudioClipTest, UnreadableFileLogsAnErrorNamingIt) {
    LogCapture log;
    EXPECT_EQ(AudioClip::Load("no/such/sound.wav"), nullptr);
    EXPECT_TRUE(log.Contains("no/such/sound.wav", LogLevel::Error));
}

TEST(AudioClipTest, ShippedSoundsAreSmallMonoClips) {
    struct Sound {
        const char* name;
        float maxSeconds;
    };
    for (const Sound& sound :
         {Sound{"hit_1", 1}, Sound{"hit_2", 1}, Sound{"hit_3", 1}, Sound{"mount", 1}, Sound{"wreck", 1.5f},
          Sound{"landing", 1}, Sound{"button_click", 0.2f}, Sound{"coin", 1}, Sound{"music_loop", 8}}) {
        auto clip = AudioClip::Load(std::string(WRECKWAY_ASSETS_DIR) + "/sounds/" + sound.name + ".wav");
        // A file that does not load ends the whole test, since the checks below use the clip;
        // those only record a failure and go on.
        ASSERT_NE(clip, nullptr) << sound.name;
        EXPECT_EQ(clip->Channels(), 1) << sound.name;
        EXPECT_EQ(clip->Frequency(), kRate) << sound.name;
        EXPECT_GT(clip->Length(), 0.02f) << sound.name;
        EXPECT_LE(clip->Length(), sound.maxSeconds) << sound.name;
        float peak = 0.0f;
        // The absolute value makes negative swings count towards the peak too.
        for (float v : clip->Data()) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.5f) << sound.name << " is too quiet";
        EXPECT_LE(peak, 1.0f) << sound.name;
    }
}

}  // namespace
