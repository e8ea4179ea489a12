// The audio service on the null backend, time driven through World::Tick: effect instances
// (naming, templates, self-destruction, pitch), the mixer switches, music play and cross-fades,
// and the click sounds of buttons and toggles.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/TypeInfo.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Toggle.hpp"
#include "toolkit/audio/AudioManager.hpp"
#include "toolkit/audio/ButtonSoundsController.hpp"
#include "toolkit/audio/SFX.hpp"

namespace {

using Engine::AudioClip;
using Engine::AudioSource;
using Engine::Ref;
using Engine::SceneObject;
using QEL::Toolkit::AudioManager;
using QEL::Toolkit::SFX;
using QEL::Toolkit::SFXInstance;

// Runs the toolkit's audio classes in a World with the null audio backend, so playback moves on
// only as a test ticks the world. A shared fixture owns the clips and the world; fixtures derived
// from it add a mixer wired to an AudioManager, or a way to reach a controller's click sound. A
// test creates its objects, starts a sound or a fade, ticks in frames of 0.1 s and then reads back
// sources, parents and child counts. Objects that may die on the way are held through Ref, which
// tests false once its target is gone.
constexpr float kFrame = 0.1f;

// A world with the null audio backend and clips that live as long as the test.
class AudioWorld : public ::testing::Test {
protected:
    // Installed before any test body runs, so the sources a test creates find the null backend
    // already in the world.
    void SetUp() override { Engine::AudioSystem::Install(world, Engine::AudioBackendKind::Null); }

    // Fills the clip with constant samples at 8000 per second, so 0.25 s gives 2000 of them. The
    // fixture owns the clip; the returned pointer stays good until the fixture is destroyed.
    AudioClip* Clip(const char* name, float seconds) {
        clips.push_back(
            AudioClip::Create(name, 1, 8000, std::vector<float>(static_cast<size_t>(seconds * 8000), 0.1f)));
        return clips.back().get();
    }
    // The source does not start by itself, so a test that finds it playing knows the manager
    // started it. Looping keeps the one-second clip from running out during the longer fades.
    AudioSource* Music(const char* name) {
        auto* source = world.CreateObject(name)->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->loop = true;
        source->clip = Clip(name, 1.0f);
        return source;
    }

    // Declared before the world on purpose: members are destroyed in reverse order, so the world
    // and its sources go first and never point at a freed clip.
    std::vector<std::unique_ptr<AudioClip>> clips;
    Engine::World world;
};

// --- SFX -----------------------------------------------------------------------------------

using SFXTest = AudioWorld;

TEST_F(SFXTest, PlayWithAClipMakesAFlatChildThatIsDestroyedWhenTheSoundEnds) {
    SceneObject* parent = world.CreateObject("Parent");
    parent->GetTransform().SetLocalPosition({5.0f, 1.0f, 0.0f});
    Engine::AudioMixer mixer("mixer");
    SFX sfx;
    // At 0.1 s a frame, 0.35 s lasts about four frames, which is where the bounds of 3 and 20 on
    // the loop below come from.
    sfx.clip = Clip("beep", 0.35f);
    sfx.group = &mixer.AddGroup("Effects");

    SFXInstance* instance = sfx.Play(&parent->GetTransform());
    ASSERT_NE(instance, nullptr);
    // Held as a Ref because the object destroys itself later; a plain pointer could not be tested
    // after that.
    Ref<SceneObject> object = instance->GetSceneObject();
    EXPECT_EQ(object->Name(), "SFX_beep");
    EXPECT_EQ(object->GetParent(), parent);
    EXPECT_EQ(instance->GetTransform().GetLocalPosition(), glm::vec3(0.0f));
    Ref<AudioSource> source = instance->audioSource;
    ASSERT_TRUE(source);
    EXPECT_EQ(source->GetSceneObject(), object.Get());
    EXPECT_EQ(source->clip.Get(), sfx.clip.Get());
    EXPECT_EQ(source->outputAudioMixerGroup.Get(), sfx.group.Get());
    EXPECT_EQ(source->spatialBlend, 0.0f);
    EXPECT_TRUE(instance->autoDestroyOnEnd);
    EXPECT_TRUE(source->IsPlaying());

    // Alive for as long as the sound plays, gone within the frame that sees it ended.
    int frames = 0;
    // The source dies together with its object, possibly inside the Tick, so it has to be tested
    // before each use. The limit of 20 frames turns a sound that never ends into a failure instead
    // of a hang.
    while (source && source->IsPlaying() && frames < 20) {
        world.Tick(kFrame);
        ++frames;
        if (source && source->IsPlaying()) {
            ASSERT_TRUE(object) << "destroyed while playing, frame " << frames;
        }
    }
    ASSERT_GE(frames, 3);
    ASSERT_LT(frames, 20) << "never stopped";
    // The loop may leave on the frame that stopped the sound, before the instance has seen it. One
    // more frame is allowed for the destruction, and no more.
    if (object) world.Tick(kFrame);
    EXPECT_FALSE(object);
    EXPECT_EQ(parent->ChildCount(), 0u);
}

TEST_F(SFXTest, PlayWithNeitherClipNorTemplateMakesNothing) {
    SceneObject* parent = world.CreateObject("Parent");
    EXPECT_EQ(SFX{}.Play(&parent->GetTransform()), nullptr);
    EXPECT_EQ(parent->ChildCount(), 0u);
    // The parent is the only root, so the refused call left no stray object in the world either.
    EXPECT_EQ(world.Roots().size(), 1u);
}

// Each case builds a template, plays it through a record and checks the copy: its name follows the
// clip finally used, its transform is reset, and the remaining settings come from the template.
TEST_F(SFXTest, TemplatesNamesAndAutoDestroy) {
    struct Case {
        const char* label;
        const char* templateClip;  // nullptr: none
        const char* sfxClip;       // nullptr: none
        bool autoDestroy;
        const char* name;
    };
    const Case cases[] = {
        {"no clip anywhere", nullptr, nullptr, true, "SFX_noclip"},
        {"template's clip", "hum", nullptr, true, "SFX_hum"},
        {"record's clip replaces it", "hum", "beep", true, "SFX_beep"},
        {"kept after the end", nullptr, "beep", false, "SFX_beep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The template stays outside the world and is owned here. It has to outlive the Play call,
        // which copies from it.
        std::unique_ptr<SceneObject> tree = SceneObject::CreateDetached("Template");
        // An offset the copy must not inherit: its local position is expected to be zero.
        tree->GetTransform().SetLocalPosition({0.0f, 3.0f, 0.0f});
        auto* templateSource = tree->AddComponent<AudioSource>();
        templateSource->playOnAwake = false;
        // A value other than the default pitch, so that finding it on the copy proves the source's
        // settings were copied.
        templateSource->pitch = 1.5f;
        if (c.templateClip != nullptr) templateSource->clip = Clip(c.templateClip, 0.2f);
        auto* templateInstance = tree->AddComponent<SFXInstance>();
        templateInstance->autoDestroyOnEnd = c.autoDestroy;

        SceneObject* parent = world.CreateObject("Parent");
        SFX sfx;
        sfx.customPrefab = templateInstance;
        if (c.sfxClip != nullptr) sfx.clip = Clip(c.sfxClip, 0.2f);

        SFXInstance* instance = sfx.Play(&parent->GetTransform());
        ASSERT_NE(instance, nullptr);
        EXPECT_NE(instance, templateInstance);
        Ref<SceneObject> object = instance->GetSceneObject();
        EXPECT_EQ(object->Name(), c.name);
        EXPECT_EQ(object->GetParent(), parent);
        EXPECT_EQ(instance->GetTransform().GetLocalPosition(), glm::vec3(0.0f));
        ASSERT_TRUE(instance->audioSource);
        // A copied component could still refer to the template's source; the reference has to lead
        // to the source on the new object.
        EXPECT_EQ(instance->audioSource->GetSceneObject(), object.Get()) << "the copy's own source";
        EXPECT_EQ(instance->audioSource->pitch, 1.5f);

        // Five frames make 0.5 s, well past the 0.2 s clips. The instance without a clip has
        // nothing to wait for and must be gone by then too.
        world.TickFrames(5, kFrame);
        EXPECT_EQ(static_cast<bool>(object), !c.autoDestroy);
        // Takes along the instance that the last case keeps alive, so nothing of one case is left
        // in the world for the next.
        world.DestroyImmediate(parent);
    }
}

TEST_F(SFXTest, DisablingTheParentDestroysAPlayingInstance) {
    SceneObject* parent = world.CreateObject("Parent");
    SFX sfx;
    // Far longer than the three frames ticked here, so the end of the sound cannot be what
    // destroys the object.
    sfx.clip = Clip("long", 5.0f);
    SFXInstance* instance = sfx.Play(&parent->GetTransform());
    ASSERT_NE(instance, nullptr);
    Ref<SceneObject> object = instance->GetSceneObject();
    world.TickFrames(2, kFrame);
    ASSERT_TRUE(object);

    parent->SetActive(false);
    world.Tick(kFrame);
    EXPECT_FALSE(object);
    EXPECT_EQ(parent->ChildCount(), 0u);
}

// With a voice set in the scene, a clip without template plays on a reused voice: lent to the
// parent under the usual name, given back (alive, off, under the set) when the sound ends or the
// parent goes off, the oldest taken when all are busy, one lost with its parent made again.
TEST_F(SFXTest, VoicesAreLentAndGivenBack) {
    // The first call fixes the size of the set. The later call asking for 5 gets the same set
    // back, still with 2 voices.
    QEL::Toolkit::SFXVoices* voices = QEL::Toolkit::SFXVoices::Prepare(world, 2);
    ASSERT_NE(voices, nullptr);
    EXPECT_EQ(QEL::Toolkit::SFXVoices::Prepare(world, 5), voices) << "one set per scene";
    ASSERT_EQ(voices->VoiceCount(), 2u);
    Engine::SceneObject* home = voices->GetSceneObject();
    SceneObject* parent = world.CreateObject("Parent");
    SFX beep;
    beep.clip = Clip("beep", 0.25f);

    SFXInstance* instance = beep.Play(&parent->GetTransform());
    ASSERT_NE(instance, nullptr);
    Ref<SceneObject> object = instance->GetSceneObject();
    EXPECT_EQ(object->GetParent(), parent);
    EXPECT_EQ(object->Name(), "SFX_beep");
    EXPECT_EQ(instance->GetTransform().GetLocalPosition(), glm::vec3(0.0f));
    EXPECT_TRUE(instance->audioSource->IsPlaying());
    EXPECT_EQ(voices->FreeCount(), 1u);
    // 0.5 s, twice the length of the clip, so the voice has had time to finish and go home.
    world.TickFrames(5, kFrame);
    ASSERT_TRUE(object) << "a voice is kept";
    EXPECT_EQ(parent->ChildCount(), 0u);
    EXPECT_EQ(object->GetParent(), home);
    EXPECT_FALSE(object->IsActiveSelf());
    EXPECT_EQ(voices->FreeCount(), 2u);

    // The same clip finds the voice named for it.
    EXPECT_EQ(beep.Play(&parent->GetTransform()), instance);
    // The beep has only just started, so it is the parent going off that sends the voice home.
    // Without a voice set the same step destroys the instance, as the test before this one shows.
    parent->SetActive(false);
    world.Tick(kFrame);
    EXPECT_EQ(parent->ChildCount(), 0u);
    EXPECT_EQ(object->GetParent(), home);
    EXPECT_EQ(voices->FreeCount(), 2u);
    parent->SetActive(true);

    SFX hum;
    // Long enough to keep both voices busy through the rest of the test.
    hum.clip = Clip("hum", 5.0f);
    SceneObject* others[3] = {world.CreateObject("A"), world.CreateObject("B"), world.CreateObject("C")};
    SFXInstance* first = hum.Play(&others[0]->GetTransform());
    // A frame between the first two loans makes the first one clearly the older.
    world.Tick(kFrame);
    SFXInstance* second = hum.Play(&others[1]->GetTransform());
    // Both voices are out by now, so this call takes the one lent to A and moves it to C, which
    // leaves A without a child.
    SFXInstance* third = hum.Play(&others[2]->GetTransform());
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third, first) << "the voice lent first";
    EXPECT_NE(second, first);
    EXPECT_EQ(others[0]->ChildCount(), 0u);
    EXPECT_EQ(third->GetSceneObject()->Name(), "SFX_hum");
    EXPECT_TRUE(third->audioSource->IsPlaying());

    // The second voice is a child of B and dies with it. The other is still busy with its long
    // sound, so the next Play must replace the lost voice, and the set counts 2 again.
    world.DestroyImmediate(others[1]);
    EXPECT_NE(beep.Play(&parent->GetTransform()), nullptr);
    EXPECT_EQ(voices->VoiceCount(), 2u);
    EXPECT_EQ(parent->ChildCount(), 1u);
}

// The game's audio manager makes the scene's voice set before its first frame.
TEST_F(SFXTest, TheAudioManagerMakesTheVoices) {
    world.CreateObject("Audio")->AddComponent<AudioManager>();
    world.Tick(kFrame);
    // Nothing in this test calls Prepare, so a set found here was made by the manager.
    QEL::Toolkit::SFXVoices* voices = QEL::Toolkit::SFXVoices::Instance();
    ASSERT_NE(voices, nullptr);
    EXPECT_EQ(voices->GetWorld(), &world);
    EXPECT_EQ(voices->FreeCount(), static_cast<size_t>(QEL::Toolkit::SFXVoices::kDefaultCount));
}

TEST_F(SFXTest, PitchScalesSumWrappedSteps) {
    struct Case {
        std::span<const int> scale;
        int count;
        int semitones;
    };
    // A scale lists semitone steps. The count says how many are added up, starting again at the
    // front when the list runs out, and the pitch becomes 1.06 to the power of that sum.
    const Case cases[] = {
        {SFXInstance::majorScale, 8, 14},  // 2 2 1 2 2 2 1, then 2 again
        {SFXInstance::majorScale, 0, 0},
        {SFXInstance::majorScaleLoop, 9, 2},      // -2 after one loop, then 2 2
        {SFXInstance::majorScaleMirrored, 9, 9},  // 12 - 1 - 2
        {SFXInstance::test, 3, 5},
    };
    SceneObject* object = world.CreateObject("Voice");
    auto* source = object->AddComponent<AudioSource>();
    source->playOnAwake = false;
    auto* instance = object->AddComponent<SFXInstance>();
    instance->autoDestroyOnEnd = false;
    ASSERT_EQ(instance->audioSource.Get(), source) << "found on its own object";
    for (const Case& c : cases) {
        // No case can produce a negative pitch, so a value left unwritten would show. This matters
        // for count 0, which must still write 1.06^0 = 1.
        source->pitch = -1.0f;
        instance->RisingPitchShiftingScale(c.scale, c.count);
        EXPECT_NEAR(source->pitch, std::pow(1.06, c.semitones), 1e-5) << c.count << " steps";
    }
    EXPECT_NEAR(std::pow(1.06, 14), 2.26090, 1e-5);
    instance->RisingPitchShiftingSemiTone(12);
    // With 2^(1/12) per semitone, twelve steps would give exactly 2, so the tolerance tells the
    // two formulas apart.
    EXPECT_NEAR(source->pitch, 2.012196, 1e-5) << "1.06 per semitone, not 2^(1/12)";
}

// --- AudioManager --------------------------------------------------------------------------

class AudioManagerTest : public AudioWorld {
protected:
    // Both groups start at -6 dB, which is neither the silence nor the 0 dB the switches write. A
    // test can therefore tell a group that was switched from one left alone.
    void SetUp() override {
        AudioWorld::SetUp();
        effects = &mixer.AddGroup("Effects");
        music = &mixer.AddGroup("Music");
        effects->SetVolume(-6.0f);
        music->SetVolume(-6.0f);
        // The manager reaches a group only by the name of its exposed parameter, so these names
        // must match the ones given to it below.
        mixer.ExposeVolume("sfxVolume", *effects);
        mixer.ExposeVolume("musicVolume", *music);
        listener = world.CreateObject("Ears")->AddComponent<Engine::AudioListener>();
        manager = world.CreateObject("Audio")->AddComponent<AudioManager>();
        manager->mixer = &mixer;
        manager->listener = listener;
        manager->sfxVolumeParamName = "sfxVolume";
        manager->musicVolumeParamName = "musicVolume";
    }
    // Starts from a value no test expects, so a failed lookup cannot pass for a real volume.
    float Param(const char* name) const {
        float value = 12345.0f;
        EXPECT_TRUE(mixer.GetFloat(name, value));
        return value;
    }

    Engine::AudioMixer mixer{"mixer"};
    // None of these pointers owns anything: the groups belong to the mixer, the listener and the
    // manager to the world.
    Engine::AudioMixerGroup* effects = nullptr;
    Engine::AudioMixerGroup* music = nullptr;
    Engine::AudioListener* listener = nullptr;
    AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, GroupSwitchesSetTheirParameterToSilenceOrZeroDecibels) {
    // -100 dB: the mixer keeps its floor, which is silence.
    manager->SetSFXEnabled(false);
    EXPECT_EQ(Param("sfxVolume"), Engine::AudioMixer::kMinDecibels);
    EXPECT_EQ(effects->EffectiveGain(), 0.0f);
    // Switching one group must not touch the other, which still has its volume from SetUp.
    EXPECT_EQ(Param("musicVolume"), -6.0f);
    manager->SetSFXEnabled(true);
    // Switching on writes 0 dB; the earlier -6 dB is not brought back.
    EXPECT_EQ(Param("sfxVolume"), 0.0f);

    manager->SetMusicEnabled(false);
    EXPECT_EQ(Param("musicVolume"), Engine::AudioMixer::kMinDecibels);
    EXPECT_EQ(Param("sfxVolume"), 0.0f);
    manager->SetMusicEnabled(true);
    EXPECT_EQ(Param("musicVolume"), 0.0f);
}

TEST_F(AudioManagerTest, SetupSwitchesListenerAndBothGroups) {
    struct Case {
        bool master, sfx, music;
    };
    // The cases share one manager, so each starts from the switches the last one left, and each
    // flag is seen both off and on.
    for (const Case c : {Case{false, true, false}, Case{true, false, true}, Case{true, true, true}}) {
        SCOPED_TRACE(::testing::Message() << c.master << c.sfx << c.music);
        manager->Setup(c.master, c.sfx, c.music);
        EXPECT_EQ(listener->IsEnabled(), c.master);
        EXPECT_EQ(Param("sfxVolume"), c.sfx ? 0.0f : Engine::AudioMixer::kMinDecibels);
        EXPECT_EQ(Param("musicVolume"), c.music ? 0.0f : Engine::AudioMixer::kMinDecibels);
    }
    // The last case left the listener on. It must stay on, because the manager can switch only the
    // listener it refers to.
    manager->listener = nullptr;
    manager->SetMasterEnabled(false);  // no listener: nothing to switch
    EXPECT_TRUE(listener->IsEnabled());
}

TEST_F(AudioManagerTest, UnknownParameterOrNoMixerWarns) {
    Engine::LogCapture log;
    manager->sfxVolumeParamName = "nope";
    manager->SetSFXEnabled(false);
    EXPECT_TRUE(log.Contains("nope", Engine::LogLevel::Warning));
    // The misspelt name must leave the real parameter as it was.
    EXPECT_EQ(Param("sfxVolume"), -6.0f);
    manager->mixer = nullptr;
    manager->SetMusicEnabled(false);
    EXPECT_TRUE(log.Contains("no mixer", Engine::LogLevel::Warning));
}

TEST_F(AudioManagerTest, PlayMusicReplacesTheCurrentOneAtFullVolume) {
    AudioSource* a = Music("a");
    AudioSource* b = Music("b");
    manager->PlayMusic(a);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_EQ(manager->CurrentMusic(), a);
    // Lowered first, so the 1.0 expected afterwards can only have been written by PlayMusic.
    b->volume = 0.2f;
    manager->PlayMusic(b);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_EQ(b->volume, 1.0f);
    EXPECT_EQ(manager->CurrentMusic(), b);

    manager->StopCurrentMusic();
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_EQ(manager->CurrentMusic(), nullptr);
}

TEST_F(AudioManagerTest, CrossFadeOverGameTimeAndInterruptedByAnother) {
    AudioSource* a = Music("a");
    AudioSource* b = Music("b");
    AudioSource* c = Music("c");
    manager->PlayMusic(a);
    world.Tick(kFrame);

    // The target counts as the current music from the start of the fade, while it is still silent
    // and the old source still plays at full volume.
    manager->CrossFadeMusic(b, 1.0f);
    EXPECT_EQ(manager->CurrentMusic(), b);
    EXPECT_TRUE(manager->IsCrossFading());
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_EQ(b->volume, 0.0f);
    EXPECT_EQ(a->volume, 1.0f);
    // Five frames of 0.1 s are half of the one-second fade, so the linear ramps meet at 0.5.
    world.TickFrames(5, kFrame);
    EXPECT_NEAR(a->volume, 0.5f, 1e-4);
    EXPECT_NEAR(b->volume, 0.5f, 1e-4);

    // The second fade abandons the first: a keeps playing at its partial volume.
    manager->CrossFadeMusic(c, 1.0f);
    // The outgoing volume is 1 minus the progress and does not start from the volume the source
    // had. After one frame b therefore jumps from 0.5 up to 0.9, while c reaches 0.1.
    world.Tick(kFrame);
    EXPECT_NEAR(b->volume, 0.9f, 1e-4);
    EXPECT_NEAR(c->volume, 0.1f, 1e-4);
    world.TickFrames(10, kFrame);
    EXPECT_FALSE(manager->IsCrossFading());
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_TRUE(c->IsPlaying());
    EXPECT_EQ(manager->CurrentMusic(), c);
    // Finishing the fade does not write a final 1.0, so c stays at its last step, about 0.9 with
    // steps of 0.1.
    EXPECT_GE(c->volume, 0.85f);
    EXPECT_LT(c->volume, 1.0f) << "keeps the last fade step";
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_NEAR(a->volume, 0.5f, 1e-4);

    // Game time: at half speed one second of fade takes twice the frames.
    world.GetClock().SetTimeScale(0.5f);
    manager->CrossFadeMusic(a, 1.0f);
    // Ten frames of 0.1 s at half speed are 0.5 s of game time, so c stands at 1 - 0.5 and is not
    // stopped yet.
    world.TickFrames(10, kFrame);
    EXPECT_NEAR(c->volume, 0.5f, 1e-4);
    EXPECT_TRUE(c->IsPlaying());
}

TEST_F(AudioManagerTest, CrossFadeWithoutDurationSwitchesAtOnceLeavingVolumes) {
    AudioSource* a = Music("a");
    AudioSource* b = Music("b");
    manager->PlayMusic(a);
    b->volume = 0.7f;
    // A duration of zero skips the fade: a stops, b starts, and b keeps its 0.7, where PlayMusic
    // would have set it to 1.0.
    manager->CrossFadeMusic(b, 0.0f);
    EXPECT_FALSE(manager->IsCrossFading());
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(a->volume, 1.0f);
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_EQ(b->volume, 0.7f);
    EXPECT_EQ(manager->CurrentMusic(), b);

    // From no music at all: only the new source is touched.
    manager->StopCurrentMusic();
    manager->CrossFadeMusic(a, 0.5f);
    // 0.6 s, just past the fade of 0.5 s.
    world.TickFrames(6, kFrame);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_FALSE(manager->IsCrossFading());
}

// --- Button click sounds -------------------------------------------------------------------

class ButtonClickSFXTest : public AudioWorld {
protected:
    // The controller's click sound, set as a scene sets it.
    static SFX& ClickSound(ButtonSoundsController& controller) {
        void* object = &controller;
        // The field is found by its registered name and access gives its address inside the
        // controller. The cast below is valid only while clickSound is an SFX.
        const Engine::FieldInfo* field =
            Engine::TypeInfoOf<ButtonSoundsController>().FindField("clickSound", object);
        // The function returns a reference, so it has no null to hand back; throwing makes the
        // test fail here.
        if (field == nullptr) throw std::logic_error("no clickSound field");
        return *static_cast<SFX*>(field->access(object));
    }
};

TEST_F(ButtonClickSFXTest, ButtonsAndTogglesPlayTheClickUnderTheController) {
    SceneObject* host = world.CreateObject("Sounds");
    auto* controller = host->AddComponent<ButtonSoundsController>();
    ClickSound(*controller).clip = Clip("click", 0.5f);
    SceneObject* ui = world.CreateObject("Widget");
    auto* button = ui->AddComponent<Engine::Button>();
    auto* toggle = ui->AddComponent<Engine::Toggle>();
    ui->AddComponent<ButtonClickSound>();
    // The component gets one frame to find the controller and hook itself up before anything is
    // pressed.
    world.Tick(kFrame);

    button->Press();
    ASSERT_EQ(host->ChildCount(), 1u);
    EXPECT_EQ(host->GetChild(0)->Name(), "SFX_click");
    // Two flips cover both directions. No frame passes between the clicks, so all three sounds are
    // still there to be counted: one from the button, two from the toggle.
    toggle->SetIsOn(!toggle->GetIsOn());
    toggle->SetIsOn(!toggle->GetIsOn());
    EXPECT_EQ(host->ChildCount(), 3u) << "a toggle clicks whatever its new value";
    // The sounds belong under the controller's object and not under the widget that was clicked.
    EXPECT_EQ(ui->ChildCount(), 0u);
}

TEST_F(ButtonClickSFXTest, WithoutControllerNothingIsHooked) {
    SceneObject* ui = world.CreateObject("Widget");
    auto* button = ui->AddComponent<Engine::Button>();
    ui->AddComponent<ButtonClickSound>();
    world.Tick(kFrame);
    EXPECT_EQ(button->onClick.ListenerCount(), 0u);
    button->Press();
    // The press made no object at the root either; the widget is still alone.
    EXPECT_EQ(world.Roots().size(), 1u);
}

}  // namespace
