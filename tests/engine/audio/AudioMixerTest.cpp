// Mixer groups and exposed decibel parameters, and what reaches the output: levels measured on
// an OpenAL loopback device for groups at full volume, attenuated and silent, and a listener
// switched off.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioSystem.hpp"

using namespace Engine;

namespace {

// Checks the decibel arithmetic and the group tree on plain objects, then measures what a world
// really renders. The loopback fixture plays a looping sine, and Level() ticks the world, lets the
// output settle and returns the RMS of the next stretch. Volumes are judged as ratios to a level
// measured first, so the absolute output level hardly matters. Without a loopback device these
// tests are skipped.
constexpr int kRate = 22050;

TEST(AudioMixerTest, DecibelsToGain) {
    struct Case {
        // The cases pin both ends of the range. At -79.9 dB there is still a gain of about 1e-4,
        // but from -80 dB down it is 0. At the top, 40 dB would be a gain of 100, yet 10 is
        // expected, the gain of 20 dB.
        float db, gain;
    } cases[] = {{0.0f, 1.0f},         {-6.0206f, 0.5f}, {-20.0f, 0.1f},  {6.0206f, 2.0f},
                 {-79.9f, 1.0116e-4f}, {-80.0f, 0.0f},   {-100.0f, 0.0f}, {40.0f, 10.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(AudioMixer::DecibelsToGain(c.db), c.gain, c.gain * 1e-3f + 1e-7f) << c.db;
    EXPECT_NEAR(AudioMixer::GainToDecibels(0.5f), -6.0206f, 1e-3f);
    // Zero has no finite logarithm, so it maps to the lowest decibel value.
    EXPECT_FLOAT_EQ(AudioMixer::GainToDecibels(0.0f), AudioMixer::kMinDecibels);
}

TEST(AudioMixerTest, ExposedParametersSetGroupVolumesAndParentsMultiply) {
    AudioMixer mixer("Game");
    AudioMixerGroup& effects = mixer.AddGroup("Effects");
    AudioMixerGroup& music = mixer.AddGroup("Music");
    AudioMixerGroup& stingers = mixer.AddGroup("Stingers", &music);
    // Adding a name that exists returns the existing group. The references taken above must also
    // stay valid while more groups are added.
    EXPECT_EQ(&mixer.AddGroup("Music"), &music);
    EXPECT_EQ(stingers.GetParent(), &music);
    EXPECT_EQ(mixer.FindGroup("Effects"), &effects);
    mixer.ExposeVolume("sfxVolume", effects);
    mixer.ExposeVolume("musicVolume", music);

    EXPECT_FALSE(mixer.SetFloat("masterVolume", -10.0f));
    float db = 1.0f;
    EXPECT_FALSE(mixer.GetFloat("masterVolume", db));
    EXPECT_TRUE(mixer.SetFloat("musicVolume", -6.0206f));
    EXPECT_TRUE(mixer.GetFloat("musicVolume", db));
    EXPECT_FLOAT_EQ(db, -6.0206f);
    mixer.Master().SetVolume(-6.0206f);
    // Music and Master both halve the signal and Stingers itself is at 0 dB: 0.5 * 0.5 = 0.25.
    // Effects hangs under Master alone and gets 0.5.
    EXPECT_NEAR(stingers.EffectiveGain(), 0.25f, 1e-4f);
    EXPECT_NEAR(effects.EffectiveGain(), 0.5f, 1e-4f);
    EXPECT_TRUE(mixer.SetFloat("sfxVolume", -100.0f));
    EXPECT_TRUE(mixer.GetFloat("sfxVolume", db));
    // The value is clamped when set, so -100 reads back as the minimum.
    EXPECT_FLOAT_EQ(db, AudioMixer::kMinDecibels);
    EXPECT_FLOAT_EQ(effects.EffectiveGain(), 0.0f);
}

TEST(AudioMixerTest, GroupReferencesReadEmptyOnceTheMixerIsGone) {
    Ref<AudioMixerGroup> group;
    {
        AudioMixer mixer;
        group = &mixer.AddGroup("Music");
        EXPECT_TRUE(group);
    }
    EXPECT_FALSE(group);
}

// A world on a loopback device with a listener, a mixer and a sine source in "Effects".
class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        audio = &AudioSystem::Install(world, AudioBackendKind::Loopback, kRate);
        // Install can end up with another backend than the one asked for. Skipping here leaves the
        // pointers below null, but the test body does not run then.
        if (audio->BackendKind() != AudioBackendKind::Loopback) GTEST_SKIP() << "no OpenAL loopback device";
        listenerObject = world.CreateObject("Ears");
        listenerObject->AddComponent<AudioListener>();
        effects = &mixer.AddGroup("Effects");
        mixer.ExposeVolume("sfxVolume", *effects);

        // Four seconds of 441 Hz at 22050 Hz are 50 samples per cycle and 1764 whole cycles, so
        // the loop joins without a jump.
        std::vector<float> samples(kRate * 4);
        for (size_t i = 0; i < samples.size(); ++i) {
            samples[i] = 0.5f * std::sin(2.0f * 3.14159265f * 441.0f * static_cast<float>(i) / kRate);
        }
        source = world.CreateObject("Speaker")->AddComponent<AudioSource>();
        sine = AudioClip::Create("sine", 1, kRate, std::move(samples));
        source->clip = sine.get();
        source->loop = true;
    }
    // RMS of the mix after the settings reached the voices and gain ramps settled.
    float Level() {
        // A tick of zero length passes the settings on without moving time forward.
        world.Tick(0.0f);
        // These 1024 frames, about 46 ms, are rendered and thrown away.
        audio->RenderFrames(1024);
        // 4410 frames are 0.2 s, about 88 cycles, so the point in the cycle where the measurement
        // starts hardly changes the result.
        return Rms(audio->RenderFrames(4410));
    }
    static float Rms(const std::vector<float>& out) {
        double sum = 0.0;
        for (float v : out) sum += static_cast<double>(v) * v;
        return out.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(out.size())));
    }

    // The mixer and the clips are declared before the world, so they are destroyed after it and
    // outlive the sources that refer to them.
    AudioMixer mixer;
    std::unique_ptr<AudioClip> sine, other;
    World world;
    AudioSystem* audio = nullptr;
    AudioMixerGroup* effects = nullptr;
    SceneObject* listenerObject = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(LoopbackTest, GroupVolumesScaleTheMixAndMinus100DecibelsIsSilent) {
    source->Play();
    // The reference is taken before the source is routed to a group. The lower bound also keeps
    // the division below away from zero.
    const float direct = Level();
    ASSERT_GT(direct, 0.05f);

    source->outputAudioMixerGroup = effects;
    struct Case {
        // The last case returns to 0 dB on both groups to show that the sound comes back after
        // silence.
        float masterDb, effectsDb, ratio;
    } cases[] = {{0, 0, 1.0f},    {0, -6.0206f, 0.5f},         {0, -20, 0.1f}, {0, -100, 0.0f},
                 {-100, 0, 0.0f}, {-6.0206f, -6.0206f, 0.25f}, {0, 0, 1.0f}};
    for (const Case& c : cases) {
        mixer.Master().SetVolume(c.masterDb);
        ASSERT_TRUE(mixer.SetFloat("sfxVolume", c.effectsDb));
        const float level = Level();
        if (c.ratio == 0.0f) {
            // Silence must be exact; a relative tolerance would be zero here anyway.
            EXPECT_EQ(level, 0.0f) << c.masterDb << " / " << c.effectsDb;
        } else {
            EXPECT_NEAR(level / direct, c.ratio, 0.01f * c.ratio) << c.masterDb << " / " << c.effectsDb;
        }
    }
}

TEST_F(LoopbackTest, ListenerOffOrMutedSourceIsSilent) {
    source->Play();
    ASSERT_GT(Level(), 0.05f);
    listenerObject->SetActive(false);
    EXPECT_EQ(Level(), 0.0f);
    listenerObject->SetActive(true);
    EXPECT_GT(Level(), 0.05f);
    source->mute = true;
    EXPECT_EQ(Level(), 0.0f);
}

TEST_F(LoopbackTest, EachFrameMixesItsRealTimeAndTheClipEndsOnTheDevice) {
    source->loop = false;
    // The integer division gives 5512 samples, just under 0.25 s.
    other = AudioClip::Create("short", 1, kRate, std::vector<float>(kRate / 4, 0.25f));
    source->clip = other.get();
    source->Play();
    world.Tick(0.1f);
    // A 0.1 s frame is 2205 sample frames of two channels, so 4410 values.
    EXPECT_EQ(audio->LastFrameOutput().size(), static_cast<size_t>(kRate / 10) * 2);
    EXPECT_GT(Rms(audio->LastFrameOutput()), 0.0f);
    world.TickFrames(2, 0.1f);  // 0.3 s mixed: past the end
    EXPECT_FALSE(source->IsPlaying());
    // The frame before still held the clip's last 0.05 s, so silence can only be expected from
    // this one.
    world.Tick(0.1f);
    EXPECT_EQ(Rms(audio->LastFrameOutput()), 0.0f);

    // Destroying the clip while it plays stops the source; its buffer goes with it.
    source->Play();
    // Only 0.1 s of the 0.25 s clip will have passed at the check below, so the stop cannot be its
    // natural end.
    world.Tick(0.05f);
    ASSERT_TRUE(source->IsPlaying());
    other.reset();
    world.Tick(0.05f);
    EXPECT_FALSE(source->IsPlaying());
    world.Tick(0.05f);
    EXPECT_EQ(Rms(audio->LastFrameOutput()), 0.0f);
}

}  // namespace
