// Audio content in data: sound files become clip assets, a mixer asset with its groups and
// exposed parameters, and a template whose source names a clip and a mixer group.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/data/Instantiate.hpp"
#include "support/TempFolder.hpp"

namespace {

using namespace Engine;

// Builds a small asset folder on disk, opens a database over it and checks what the audio assets
// turn into. SetUp writes one wave file, adds the mixer from its JSON text and gives the world a
// null audio backend. The tests then load assets by their path without extension, copy a template
// into the world and play it, or add a faulty template and read the recorded problem.
constexpr const char* kMixer = R"({
  "type": "AudioMixer",
  "groups": [{"name": "Master", "volume": -6}, {"name": "Effects"}, {"name": "Music"},
             {"name": "Stingers", "parent": "Music", "volume": -3}],
  "exposedParameters": [{"name": "sfxVolume", "group": "Effects"}, {"name": "musicVolume", "group": "Music"}]
})";

constexpr const char* kSpeaker = R"({
  "type": "Template", "name": "Speaker",
  "components": [{"type": "AudioSource", "clip": {"asset": "sounds/beep"}, "volume": 0.5, "playOnAwake": false,
                  "outputAudioMixerGroup": {"asset": "audio/mixer", "group": "Effects"}}]
})";

class AudioDataTest : public ::testing::Test {
protected:
    // The wave file is written before the database is built over the folder, so every test can
    // count on the clip being there.
    void SetUp() override {
        RegisterAudioTypes();
        std::filesystem::create_directories(root / "sounds");
        // 11025 mono samples at 22050 Hz last 0.5 s, the length the tests below rely on.
        auto beep = AudioClip::Create("beep", 1, 22050, std::vector<float>(11025, 0.25f));
        ASSERT_TRUE(beep->SaveWav((root / "sounds/beep.wav").string()));
        database = std::make_unique<AssetDatabase>(root);
        ASSERT_NE(database->AddFromText("audio/mixer", kMixer), nullptr);
        // The streamed text is evaluated only when the assertion fails, so front() is not called
        // on an empty list.
        ASSERT_TRUE(database->Problems().empty()) << database->Problems().front().Line();
        AudioSystem::Install(world, AudioBackendKind::Null);
    }
    // Members are destroyed in reverse order, which would end the world before the database. The
    // reset drops the assets while the world still exists.
    void TearDown() override { database.reset(); }

    TempFolder scratch;
    const std::filesystem::path root = scratch.Path();
    std::unique_ptr<AssetDatabase> database;
    World world;
};

TEST_F(AudioDataTest, SoundFilesAreClipAssets) {
    auto* clip = database->Load<AudioClip>("sounds/beep");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetName(), "sounds/beep");
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->Frequency(), 22050);
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
}

TEST_F(AudioDataTest, MixerAssetBuildsItsGroupsAndParameters) {
    auto* mixer = database->Load<AudioMixer>("audio/mixer");
    ASSERT_NE(mixer, nullptr);
    AudioMixerGroup* stingers = mixer->FindGroup("Stingers");
    ASSERT_NE(stingers, nullptr);
    EXPECT_EQ(stingers->GetParent(), mixer->FindGroup("Music"));
    // Stingers adds -3 dB, Music 0 and Master -6, so the chain comes to -9 dB.
    EXPECT_NEAR(stingers->EffectiveGain(), AudioMixer::DecibelsToGain(-9.0f), 1e-5f);
    EXPECT_TRUE(mixer->SetFloat("musicVolume", -100.0f));
    EXPECT_FLOAT_EQ(stingers->EffectiveGain(), 0.0f);
    float db = 0.0f;
    EXPECT_TRUE(mixer->GetFloat("sfxVolume", db));
    EXPECT_FLOAT_EQ(db, 0.0f);
}

TEST_F(AudioDataTest, TemplateSourceNamesItsClipAndGroup) {
    ASSERT_NE(database->AddFromText("sfx/speaker", kSpeaker), nullptr);
    ASSERT_TRUE(database->Problems().empty()) << database->Problems().front().Line();
    SceneObject* copy = Instantiate(*database->Load<SceneObject>("sfx/speaker"), nullptr, world);
    auto* source = copy->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    // Pointers are compared: the copy must refer to the database's own clip, not to an equal one.
    EXPECT_EQ(source->clip.Get(), database->Load<AudioClip>("sounds/beep"));
    EXPECT_EQ(source->outputAudioMixerGroup.Get(),
              database->Load<AudioMixer>("audio/mixer")->FindGroup("Effects"));
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
    EXPECT_FALSE(source->IsPlaying()) << "playOnAwake false";

    source->Play();
    // Five frames of 0.1 s cover exactly the 0.5 s clip, which does not loop.
    world.TickFrames(5, 0.1f);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioDataTest, UnknownGroupIsReportedAtItsField) {
    LogCapture log;
    database->AddFromText("sfx/broken", R"({"type": "Template", "name": "Broken", "components": [
        {"type": "AudioSource", "outputAudioMixerGroup": {"asset": "audio/mixer", "group": "Voices"}}]})");
    ASSERT_EQ(database->Problems().size(), 1u);
    // The path leads to the reference field in component 0, not to the "group" key inside it.
    EXPECT_EQ(database->Problems()[0].path, "/components/0/outputAudioMixerGroup");
    EXPECT_NE(database->Problems()[0].message.find("Voices"), std::string::npos);
}

}  // namespace
