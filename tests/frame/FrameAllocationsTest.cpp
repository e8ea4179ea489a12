// Heap allocations of a warm level, counted by the game's replaced global operator new, linked into
// this test program only (its own executable, so no other test is affected). Once a level is warm (pools
// preloaded by two warm-ups, first frames done) a frame allocates nothing. Under AddressSanitizer the
// replacement still wins (the executable's definition comes before the runtime's) and its malloc is the
// sanitizer's.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Allocations.hpp"
#include "engine/core/AndroidBridge.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Primitives.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Font.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RichText.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UISystem.hpp"
#include "game/bot/Bot.hpp"
#include "game/core/ScoreController.hpp"
#include "game/meta/VehicleDataDef.hpp"
#include "game/runner/Player.hpp"
#include "support/ShippedGame.hpp"
#include "support/TempFolder.hpp"
#include "support/TestSprites.hpp"
#include "support/TextFiles.hpp"
#include "toolkit/audio/SFX.hpp"
#include "toolkit/localization/LocaleDef.hpp"
#include "toolkit/localization/LocalizationManager.hpp"
#include "toolkit/localization/LocalizedText.hpp"
#include "toolkit/localization/TextWrapper.hpp"
#include "toolkit/pooling/PoolsManager.hpp"
#include "toolkit/vibration/AndroidVibrationManager.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmFrames = 60;
constexpr int kCountedFrames = 300;

// The game scene as the headless game runs it: a null render device and the UI system.
struct WarmLevel : ShippedGame::Scene {
    explicit WarmLevel(int64_t level, int seed = 1) {
        world.AddSystem(Engine::RenderSystem::CreateNull());
        world.AddSystem(std::make_unique<Engine::UISystem>());
        // Every vehicle unlocked, so that the level's spawn points use the whole roster.
        for (const char* name : {"Buggy", "Pickup", "Scooter", "Tank", "Truck"}) {
            if (auto* def = Engine::AssetDatabase::Shared().Load<VehicleDataDef>(
                    std::string("vehicles/data/") + name))
                vehicles.emplace_back(def);
        }
        // Twice: the second warm-up finds every pooled copy the level needs.
        for (int i = 0; i < 2; ++i) {
            core->SetUnlockedWeaponsDef(vehicles, nullptr);
            core->Warmup(level, seed);
            world.Tick(0.0f);
        }
        world.TickFrames(kWarmFrames, kFrame);
    }
    void Go() {
        core->Go();
        world.TickFrames(kWarmFrames, kFrame);
    }
    std::vector<Engine::Ref<VehicleDataDef>> vehicles;
};

struct FrameCount {
    int frame;
    uint64_t allocations;
    bool stateChanged;
};

// Allocations of each of the counted frames; beforeFrame (queued input) runs outside the count.
std::vector<FrameCount> CountFrames(WarmLevel& run, const std::function<void()>& beforeFrame = {}) {
    std::vector<FrameCount> frames;
    frames.reserve(kCountedFrames);
    for (int frame = 0; frame < kCountedFrames; ++frame) {
        if (beforeFrame) beforeFrame();
        const void* stateBefore = run.core->GameStateMachine.CurrentState();
        const uint64_t before = Engine::Allocations::Total();
        run.world.Tick(kFrame);
        const uint64_t made = Engine::Allocations::Total() - before;
        frames.push_back({frame, made, run.core->GameStateMachine.CurrentState() != stateBefore});
    }
    return frames;
}

// Plays the run as a player would: holds the finger down while riding and lifts it after a while (a
// jump off the vehicle), and taps on foot and in the air, where a press catches the vehicle the
// catch ring marks. Counts the jumps it saw.
class Rider {
public:
    explicit Rider(WarmLevel& run) : run_(run), player_(*run.core->CurrentPlayer()) {}
    void BeforeFrame() {
        Engine::Input& input = run_.world.GetInput();
        const bool riding =
            !player_.IsRunning() && !player_.IsJumping() && !player_.IsDie() && !player_.IsWinning();
        ridingFrames_ = riding ? ridingFrames_ + 1 : 0;
        if (player_.IsJumping() && !wasJumping_) ++jumps;
        wasJumping_ = player_.IsJumping();
        if (!riding) {
            // Taps on foot and in the air: a press catches the vehicle the catch ring marks.
            if (down_)
                input.QueueTouchUp(1, kAt);
            else
                input.QueueTouchDown(1, kAt);
            down_ = !down_;
        } else if (down_ && riding && ridingFrames_ >= kRideFrames) {
            input.QueueTouchUp(1, kAt);
            down_ = false;
        } else if (!down_ && riding && ridingFrames_ < kRideFrames) {
            input.QueueTouchDown(1, kAt);
            down_ = true;
        }
    }
    int jumps = 0;

private:
    static constexpr int kRideFrames = 45;
    static constexpr glm::vec2 kAt{270.0f, 700.0f};
    WarmLevel& run_;
    Player& player_;
    bool wasJumping_ = false;
    bool down_ = false;
    int ridingFrames_ = 0;
};

// The frames that allocated more than allowed, one line each.
template <typename Allowed>
std::string Excess(const std::vector<FrameCount>& frames, Allowed allowed) {
    std::string report;
    for (const FrameCount& f : frames) {
        if (f.allocations > allowed(f))
            report += "frame " + std::to_string(f.frame) + ": " + std::to_string(f.allocations) + "\n";
    }
    return report;
}

TEST(FrameAllocations, ReplacedOperatorNewCounts) {
    const uint64_t before = Engine::Allocations::Total();
    auto* p = new std::vector<int>(100);
    delete p;
    EXPECT_GE(Engine::Allocations::Total() - before, 2u) << "this program's operator new is the one called";
}

// Engine storage that a frame reuses once it has been used: each case does its thing once to warm
// up, then again while counting.
struct Idle : Engine::Component {};

Engine::Routine WaitTwoFrames() {
    co_await Engine::NextFrame{};
    co_await Engine::WaitSeconds{0.01};
}

uint64_t AllocationsOf(const std::function<void()>& run) {
    const uint64_t before = Engine::Allocations::Total();
    run();
    return Engine::Allocations::Total() - before;
}

TEST(FrameAllocations, ReusedEngineStorage) {
    Engine::World world;
    auto* host = world.CreateObject("Host")->AddComponent<Idle>();
    auto* particles = world.CreateObject("Sparks")->AddComponent<Engine::ParticleSystem>();
    particles->main.loop = false;
    particles->main.duration = 0.2f;
    particles->emission.rateOverTime = 200.0f;
    particles->emission.bursts.push_back({});
    // Nested canvas groups, the inner one ignoring its parents, over a leaf (a button's question).
    Engine::SceneObject* outer = world.CreateObject("Outer");
    outer->AddComponent<Engine::CanvasGroup>()->alpha = 0.5f;
    Engine::SceneObject* inner = world.CreateObject("Inner", outer);
    inner->AddComponent<Engine::CanvasGroup>()->interactable = false;
    Engine::SceneObject* leaf = world.CreateObject("Leaf", world.CreateObject("Middle", inner));
    Engine::CanvasGroupState groupState;
    std::vector<Idle*> spares;
    for (int i = 0; i < 2; ++i) spares.push_back(world.CreateObject("Spare")->AddComponent<Idle>());
    // An effect sound without template, played on the scene's reused voices.
    Engine::AudioSystem::Install(world, Engine::AudioBackendKind::Null);
    QEL::Toolkit::SFXVoices::Prepare(world, 2);
    std::unique_ptr<Engine::AudioClip> clip =
        Engine::AudioClip::Create("a smash with a long name", 1, 8000, std::vector<float>(400, 0.1f));
    QEL::Toolkit::SFX smash;
    smash.clip = clip.get();
    world.TickFrames(2, kFrame);
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"queued touches and a key",
         [&] {
             world.GetInput().QueueTouchDown(1, {10.0f, 10.0f});
             world.GetInput().QueueTouchMove(1, {20.0f, 10.0f});
             world.GetInput().QueueKeyUp(Engine::KeyCode::Escape);
             world.Tick(kFrame);
             world.GetInput().QueueTouchUp(1, {20.0f, 10.0f});
             world.TickFrames(2, kFrame);
         }},
        {"a routine started, waiting and ended",
         [&] {
             host->StartRoutine(WaitTwoFrames());
             world.TickFrames(4, kFrame);
         }},
        {"a deferred destroy of a component",
         [&] {
             world.Destroy(spares.back());
             spares.pop_back();
             world.TickFrames(2, kFrame);
         }},
        {"the canvas-group state at an object",
         [&] {
             groupState = Engine::CanvasGroup::StateAt(*leaf);
             inner->GetComponent<Engine::CanvasGroup>()->ignoreParentGroups =
                 !inner->GetComponent<Engine::CanvasGroup>()->ignoreParentGroups;
         }},
        {"an effect sound played to its end on a voice",
         [&] {
             smash.Play(&host->GetTransform());
             world.TickFrames(6, kFrame);
         }},
        {"a formatted log line with its context",
         [&] { Engine::Log::InfoF(host, "line {} of a frame, longer than a short string", 1); }},
        {"a particle system played through",
         [&] {
             particles->Play(false);
             world.TickFrames(30, kFrame);
         }},
    };
    for (const Case& c : cases) {
        c.run();  // warms up
        EXPECT_EQ(AllocationsOf(c.run), 0u) << c.name;
    }
    // The groups' state itself, with the inner group ignoring its parents and not.
    inner->GetComponent<Engine::CanvasGroup>()->ignoreParentGroups = true;
    groupState = Engine::CanvasGroup::StateAt(*leaf);
    EXPECT_FLOAT_EQ(groupState.alpha, 1.0f);
    EXPECT_FALSE(groupState.interactable);
    inner->GetComponent<Engine::CanvasGroup>()->ignoreParentGroups = false;
    groupState = Engine::CanvasGroup::StateAt(*leaf);
    EXPECT_FLOAT_EQ(groupState.alpha, 0.5f);
    EXPECT_FALSE(groupState.interactable);
    EXPECT_TRUE(Engine::CanvasGroup::StateAt(*outer).interactable);
}

// The first timed destroys a world ever queues, in a running frame and when they fall due.
TEST(FrameAllocations, AWorldsFirstTimedDestroysAllocateNothing) {
    Engine::World world;
    std::vector<Engine::SceneObject*> doomed;
    for (int i = 0; i < 8; ++i) doomed.push_back(world.CreateObject("Doomed"));
    const Engine::Ref<Engine::SceneObject> first(doomed.front());
    const Engine::Ref<Engine::SceneObject> last(doomed.back());
    world.TickFrames(2, kFrame);
    EXPECT_EQ(AllocationsOf([&] {
                  for (Engine::SceneObject* object : doomed) world.Destroy(object, 0.05f);
                  world.TickFrames(6, kFrame);
              }),
              0u);
    EXPECT_FALSE(first) << "the destroys fell due";
    EXPECT_FALSE(last);
}

// Registered classes each switched on for the first time in the program, in a frame: their class
// indexes were given at registration (a class seen first took a map entry).
struct Ticking : Engine::Component {
    void Update() override {}
};
struct FirstSwitchedOn : Engine::Component {
    void Update() override {}
};
ENGINE_REGISTER_COMPONENT(FirstSwitchedOn, Engine::Component);

// Gives the world's per-call lists room to spare, as a warm level's have: count ticking objects
// made, run two frames and destroyed.
void GiveListsRoom(Engine::World& world, int count) {
    std::vector<Engine::SceneObject*> others;
    for (int i = 0; i < count; ++i) {
        others.push_back(world.CreateObject("Other"));
        others.back()->AddComponent<Ticking>();
    }
    world.TickFrames(2, kFrame);
    for (Engine::SceneObject* other : others) world.Destroy(other);
}

TEST(FrameAllocations, AClassFirstSwitchedOnAllocatesNothing) {
    Engine::World world;
    // Others through the world's lists first, so that they have room.
    GiveListsRoom(world, 8);
    world.TickFrames(2, kFrame);
    Engine::SceneObject* late = world.CreateObject("Late");
    late->SetActive(false);
    auto* first = late->AddComponent<FirstSwitchedOn>();
    EXPECT_EQ(AllocationsOf([&] {
                  late->SetActive(true);
                  world.TickFrames(2, kFrame);
              }),
              0u);
    EXPECT_TRUE(first->HasStarted());
}

// A translated label shown for the first time in a frame, as a tutorial hint is: its wrapper
// collects its labels into storage kept from creation, and the label adds no listener of its own
// for language changes, which still reach it.
TEST(FrameAllocations, ATranslatedLabelFirstShownAllocatesNothing) {
    using namespace QEL::Toolkit::Localization;
    Engine::World world;
    LocaleDef english;
    english.language = SystemLanguage::English;
    english.keys.Set("hint", "Hold");
    LocaleDef french;
    french.language = SystemLanguage::French;
    french.keys.Set("hint", "Tiens");
    LocalesList locales;
    locales.locales = {&english, &french};
    auto* manager = world.CreateObject("Localization")->AddComponent<LocalizationManager>();
    manager->localesList = &locales;
    manager->SetLanguage(SystemLanguage::English);
    auto hint = [&](const char* name) {
        Engine::SceneObject* panel = Engine::CreateUIObject(world, name);
        panel->SetActive(false);
        Engine::SceneObject* label = Engine::CreateUIObject(world, "Label", panel);
        label->AddComponent<Engine::Text>();
        label->AddComponent<TextWrapper>();
        label->AddComponent<LocalizedText>()->key = "hint";
        return panel;
    };
    GiveListsRoom(world, 32);
    Engine::SceneObject* shownBefore = hint("Shown before");
    Engine::SceneObject* tutorial = hint("Tutorial");
    shownBefore->SetActive(true);
    world.TickFrames(2, kFrame);
    EXPECT_EQ(AllocationsOf([&] {
                  tutorial->SetActive(true);
                  world.TickFrames(2, kFrame);
              }),
              0u);
    auto* text = tutorial->GetComponentInChildren<Engine::Text>();
    EXPECT_EQ(text->text, "Hold");
    manager->SetLanguage(SystemLanguage::French);
    EXPECT_EQ(text->text, "Tiens");
}

// Labels whose text changes while a level runs (the score, the combo, counters): once laid out, a
// label lays a new text of no more glyphs and styled runs out again into the storage it kept, plain
// and rich alike, and to the same quads as a label laying that text out for the first time.
TEST(FrameAllocations, AChangedLabelTextIsLaidOutWithoutAllocating) {
    TestSprites::Atlas();
    Engine::World world;
    Engine::SceneObject* canvas = Engine::CreateUIObject(world, "Canvas");
    canvas->AddComponent<Engine::Canvas>();
    auto label = [&](auto* component, glm::vec2 size) {
        component->GetRectTransform().SetSizeDelta(size);
        return component;
    };
    auto* score =
        label(Engine::CreateUIObject(world, "Score", canvas)->AddComponent<Engine::Text>(), {300, 80});
    auto* combo =
        label(Engine::CreateUIObject(world, "Combo", canvas)->AddComponent<Engine::RichText>(), {200, 90});
    combo->autoSize = true;
    auto* hint =
        label(Engine::CreateUIObject(world, "Hint", canvas)->AddComponent<Engine::RichText>(), {220, 200});
    struct Case {
        Engine::TextGraphic* label;
        std::vector<std::string> texts;  // the first is laid out before counting
    };
    std::vector<Case> cases = {
        {score, {"888,888,888", "0", "1,250", "12,500", "", "999,999,999"}},
        {combo,
         {"<color=#FFD000><size=120%>x88</size></color> <sprite name=coin>", "<color=#FFD000>x2</color>",
          "<b>x13</b> <sprite name=star>", "x9"}},
        {hint,
         {"Tap <color=red>twice</color> to jump off the vehicle before it breaks", "Hold to steer",
          "Hold\nto\nsteer", "<size=30>a much longer word</size>", "Tap <color=#FF000080>once</color>"}},
    };
    for (Case& c : cases) {
        c.label->text = c.texts.front();
        c.label->GetLayout();
        for (size_t i = 1; i < c.texts.size(); ++i) {
            // A label laying the text out first, which also puts its glyphs in the font's atlas.
            auto* fresh =
                label(Engine::CreateUIObject(world, "Fresh", canvas)->AddComponent<Engine::RichText>(),
                      c.label->GetRectTransform().GetSizeDelta());
            fresh->autoSize = c.label->autoSize;
            fresh->text = c.texts[i];
            const Engine::TextLayout& made = fresh->GetLayout();
            EXPECT_EQ(AllocationsOf([&] {
                          c.label->text = c.texts[i];
                          c.label->GetLayout();
                      }),
                      0u)
                << c.texts[i];
            auto sameQuads = [](const std::vector<Engine::TextQuad>& a,
                                const std::vector<Engine::TextQuad>& b) {
                return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
                    return x.rect == y.rect && x.source == y.source && x.color == y.color &&
                           x.sprite.Get() == y.sprite.Get();
                });
            };
            const Engine::TextLayout& kept = c.label->GetLayout();
            EXPECT_TRUE(sameQuads(kept.glyphs, made.glyphs)) << c.texts[i];
            EXPECT_TRUE(sameQuads(kept.sprites, made.sprites)) << c.texts[i];
            EXPECT_EQ(kept.lineCount, made.lineCount) << c.texts[i];
            EXPECT_EQ(kept.fontSize, made.fontSize) << c.texts[i];
            EXPECT_EQ(kept.size, made.size) << c.texts[i];
        }
    }
}

// A label of a template's copy first laid out in a running frame, as a popup or a counter first
// shown is: the copy made room for a short text, plain or rich, when it was made.
TEST(FrameAllocations, ALabelOfACopyFirstLaidOutAllocatesNothing) {
    TestSprites::Atlas();
    Engine::World world;
    Engine::SceneObject* canvas = Engine::CreateUIObject(world, "Canvas");
    canvas->AddComponent<Engine::Canvas>();
    Engine::SceneObject* popup = Engine::CreateUIObject(world, "Popup", canvas);
    popup->GetComponent<Engine::RectTransform>()->SetSizeDelta({400, 120});
    popup->AddComponent<Engine::Text>()->text = "0";
    Engine::SceneObject* note = Engine::CreateUIObject(world, "Note", popup);
    note->GetComponent<Engine::RectTransform>()->SetSizeDelta({400, 120});
    note->AddComponent<Engine::RichText>()->text = "x1";
    const char* kShown = "+12,500 <color=#FFD000>PERFECT</color> <sprite name=coin>";
    // The glyphs go into the font's atlas first, as earlier labels put them there.
    Engine::SceneObject* warm = Engine::CreateUIObject(world, "Warm", canvas);
    warm->AddComponent<Engine::RichText>()->text = kShown;
    warm->GetComponent<Engine::RichText>()->GetLayout();
    Engine::SceneObject* copy = Engine::Instantiate(*popup, canvas, world);
    auto* count = copy->GetComponent<Engine::Text>();
    auto* rich = copy->GetComponentInChildren<Engine::RichText>();
    count->text = "+12,500 PERFECT";
    rich->text = kShown;
    EXPECT_EQ(AllocationsOf([&] {
                  count->GetLayout();
                  rich->GetLayout();
              }),
              0u);
    EXPECT_EQ(rich->GetLayout().sprites.size(), 1u);
}

// A label read from a scene file (a HUD's countdown, first shown well into the run) has the same
// room as a copy's.
TEST(FrameAllocations, ALabelOfASceneFirstLaidOutAllocatesNothing) {
    TempFolder content;
    std::filesystem::create_directories(content.Path() / "scenes");
    WriteText(content.Path() / "scenes" / "hud.json", R"({"type": "Scene", "objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Countdown", "components": [{"type": "Text", "text": "3", "fontSize": 90}]}]}]})");
    Engine::AssetDatabase db(content.Path());
    Engine::World world;
    ASSERT_EQ(db.LoadScene("scenes/hud", world).size(), 1u);
    auto* countdown = world.Find("Canvas")->FindChild("Countdown")->GetComponent<Engine::Text>();
    ASSERT_NE(countdown, nullptr);
    countdown->GetComponent<Engine::RectTransform>()->SetSizeDelta({400, 120});
    // The glyphs go into the font's atlas first, as earlier labels put them there.
    Engine::SceneObject* warm = Engine::CreateUIObject(world, "Warm");
    warm->AddComponent<Engine::Text>()->text = "GO! 3 2 1";
    warm->GetComponent<Engine::Text>()->GetLayout();
    countdown->text = "GO! 3 2 1";
    EXPECT_EQ(AllocationsOf([&] { countdown->GetLayout(); }), 0u);
    EXPECT_FALSE(countdown->GetLayout().glyphs.empty());
}

// A character a label shows for the first time goes into the font's table without allocating, as a
// score's new digit does in a running frame.
TEST(FrameAllocations, AGlyphFirstShownAllocatesNothing) {
    auto font = Engine::Font::Load(Engine::Font::kDefaultPath);
    ASSERT_NE(font, nullptr);
    font->GetGlyph('0');
    const size_t before = font->GlyphCount();
    static constexpr char32_t kNew[] = U"+123456789R";
    EXPECT_EQ(AllocationsOf([&] {
                  for (char32_t c : std::u32string_view(kNew)) font->GetGlyph(c);
                  font->GetGlyph('R', true);
              }),
              0u);
    EXPECT_EQ(font->GlyphCount(), before + 12);
}

// A one-shot vibration as the desktop game sends it, through the recording Android bridge: once
// its effect is kept, vibrating again records the call with its effect argument without allocating.
TEST(FrameAllocations, ARecordedOneShotVibrationAllocatesNothing) {
    using QEL::Toolkit::Vibration::AndroidVibrationManager;
    auto bridge = std::make_shared<Engine::RecordingAndroidBridge>();
    Engine::AndroidBridge::Set(bridge);
    AndroidVibrationManager::Reset();
    AndroidVibrationManager::CreateOneShot(25, 64);  // makes and keeps the effect
    const size_t before = bridge->Calls().size();
    EXPECT_EQ(AllocationsOf([] {
                  for (int i = 0; i < 8; ++i) AndroidVibrationManager::CreateOneShot(25, 64);
              }),
              0u);
    ASSERT_EQ(bridge->Calls().size(), before + 8);
    const Engine::AndroidCall& last = bridge->Calls().back();
    EXPECT_EQ(last.Describe(), bridge->Calls()[before - 1].Describe());
    EXPECT_EQ(last.className, "android.os.Vibrator");
    EXPECT_EQ(last.member, "vibrate");
    ASSERT_EQ(last.args.size(), 1u);
    EXPECT_EQ(std::get<Engine::AndroidObject>(last.args[0]).className, "android.os.VibrationEffect");
    Engine::AndroidBridge::Set(nullptr);
    AndroidVibrationManager::Reset();
}

// Copies of a template made inactive at warm-up, as the pools do, and first switched on in a running frame:
// a body with a solid and a trigger below it, and a looping particle system whose bursts outlive
// their cycle and that code emits into. Its physics records, the physics world's lists and its
// particles were all made or reserved at warm-up (they grew at first use, and the particles past
// what their rate and lifetime gave).
TEST(FrameAllocations, AWarmCopyFirstSwitchedOnAllocatesNothing) {
    Engine::World world;
    Engine::PhysicsWorld& physics = Engine::PhysicsWorld::Install(world);
    Engine::SceneObject* ground = world.CreateObject("Ground");
    ground->AddComponent<Engine::BoxCollider>()->size = {20.0f, 1.0f, 20.0f};
    Engine::SceneObject* original = world.CreateObject("Crate");
    original->SetActive(false);
    original->AddComponent<Engine::Rigidbody>();
    original->AddComponent<Engine::BoxCollider>();
    Engine::SceneObject* sensor = world.CreateObject("Sensor", original);
    sensor->AddComponent<Engine::BoxCollider>()->isTrigger = true;
    auto* sparks = world.CreateObject("Sparks", original)->AddComponent<Engine::ParticleSystem>();
    sparks->main.loop = true;
    sparks->main.duration = 0.1f;
    sparks->main.startLifetime = {1.0f, 1.0f};
    sparks->main.maxParticles = 400;
    sparks->emission.rateOverTime = 20.0f;
    sparks->emission.bursts.push_back({});
    sparks->emission.bursts.back().count = 15;
    // Three copies played through at warm-up, then put away (the engine's own lists have seen as
    // many), and three that wait unused.
    std::vector<Engine::SceneObject*> played;
    std::vector<Engine::SceneObject*> copies;
    for (int i = 0; i < 6; ++i) {
        Engine::SceneObject* copy = Engine::Instantiate(*original, nullptr, world);
        copy->GetTransform().SetPosition({static_cast<float>(i % 3) * 3.0f, 2.0f, 0.0f});
        (i < 3 ? played : copies).push_back(copy);
    }
    physics.ReserveForWorld();
    for (Engine::SceneObject* copy : played) copy->SetActive(true);
    world.TickFrames(30, kFrame);
    for (Engine::SceneObject* copy : played) copy->GetComponentInChildren<Engine::ParticleSystem>()->Emit(50);
    world.TickFrames(30, kFrame);
    for (Engine::SceneObject* copy : played) copy->SetActive(false);
    world.TickFrames(3, kFrame);
    ASSERT_EQ(physics.ColliderCount(), 1u) << "only the ground is in before the copies are on";
    const uint64_t made = AllocationsOf([&] {
        for (Engine::SceneObject* copy : copies) copy->SetActive(true);
        world.TickFrames(30, kFrame);
        for (Engine::SceneObject* copy : copies)
            copy->GetComponentInChildren<Engine::ParticleSystem>()->Emit(50);
        world.TickFrames(30, kFrame);
    });
    EXPECT_EQ(physics.ColliderCount(), 7u);
    EXPECT_EQ(physics.BodyCount(), 3u);
    EXPECT_GT(copies[0]->GetComponentInChildren<Engine::ParticleSystem>()->ParticleCount(), 150u)
        << "the bursts of several cycles and the emits are alive at once";
    EXPECT_EQ(made, 0u);
    // Switched off and on again, a copy comes back in on its kept records, and falls again.
    const float fallen = copies[0]->GetTransform().GetPosition().y;
    EXPECT_LT(fallen, 1.5f);
    copies[0]->GetTransform().SetPosition({0.0f, 2.0f, 0.0f});
    EXPECT_EQ(AllocationsOf([&] {
                  copies[0]->SetActive(false);
                  world.TickFrames(2, kFrame);
                  copies[0]->SetActive(true);
                  world.TickFrames(30, kFrame);
              }),
              0u);
    EXPECT_EQ(physics.ColliderCount(), 7u);
    EXPECT_LT(copies[0]->GetTransform().GetPosition().y, 1.5f) << "the body simulates again";
}

// The frame's draw list keeps its storage: opaque boxes of two materials, transparent ones and an
// alpha-blended particle system gathered and sorted again allocate nothing (a stable sort or a
// local vector took heap memory every frame).
TEST(FrameAllocations, TheDrawListKeepsItsStorage) {
    Engine::World world;
    auto* camera = world.CreateObject("Camera")->AddComponent<Engine::Camera>();
    camera->farClipPlane = 1000.0f;
    camera->SetAspect(1.0f);
    std::shared_ptr<Engine::Material> materials[3] = {Engine::Material::Create(), Engine::Material::Create(),
                                                      Engine::Material::Create()};
    materials[2]->SetRenderQueue(Engine::RenderQueue::FirstTransparent);
    for (int i = 0; i < 48; ++i) {
        Engine::SceneObject* box = world.CreateObject("Box");
        box->GetTransform().SetPosition({static_cast<float>(i % 3), 0.0f, 5.0f + static_cast<float>(i % 4)});
        box->AddComponent<Engine::MeshFilter>()->SetSharedMesh(
            Engine::Primitives::Get(Engine::PrimitiveType::Box));
        box->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(materials[i % 3].get());
    }
    Engine::SceneObject* sparks = world.CreateObject("Sparks");
    sparks->GetTransform().SetPosition({0.0f, 0.0f, 8.0f});
    auto* particles = sparks->AddComponent<Engine::ParticleSystem>();
    particles->emission.rateOverTime = 100.0f;
    particles->Play(false);
    world.TickFrames(20, kFrame);
    ASSERT_GT(particles->ParticleCount(), 0u);

    Engine::FrameDrawList list;
    auto collect = [&] {
        list.Clear();
        list.Collect(world, Engine::ViewSetup::FromCamera(*camera, nullptr));
    };
    // A new list has room for the draws from the start (the program's default particle material,
    // made once on first use, aside).
    Engine::Material::DefaultParticle();
    EXPECT_EQ(AllocationsOf(collect), 0u);
    ASSERT_EQ(list.opaque.size(), 32u);
    ASSERT_EQ(list.transparent.size(), 17u) << "sixteen boxes and the particles";
    EXPECT_EQ(AllocationsOf(collect), 0u);
    // Equal keys keep the order they were gathered in (enough items for the sort to partition): the
    // batches stay the same from frame to frame.
    for (size_t i = 1; i < list.opaque.size(); ++i) {
        const Engine::DrawItem& a = list.opaque[i - 1];
        const Engine::DrawItem& b = list.opaque[i];
        if (a.material == b.material && a.depth == b.depth) {
            EXPECT_LT(a.sequence, b.sequence);
        }
    }
}

// Level 1 (short, the tutorial) and level 151 (12 sections, many vehicles and zombies).
class WarmLevels : public ::testing::TestWithParam<int64_t> {};

TEST_P(WarmLevels, AStandingFrameAllocatesNothing) {
    WarmLevel run(GetParam());
    ASSERT_EQ(run.core->GameStateMachine.CurrentState(), &run.core->GS_WARMUP);
    const std::string report = Excess(CountFrames(run), [](const FrameCount&) { return uint64_t{0}; });
    EXPECT_TRUE(report.empty()) << "allocations in frames of the warm level before the start:\n" << report;
}

// What a running level asks every frame or every smash: the run's progress (the start point found
// without a list), and pooled copies taken and given back (the pools keep their storage).
TEST_P(WarmLevels, ProgressAndPooledCopiesAllocateNothing) {
    WarmLevel run(GetParam());
    run.Go();
    float progress = 0.0f;
    EXPECT_EQ(AllocationsOf([&] { progress = run.core->GetProgression(); }), 0u);
    EXPECT_GE(progress, 0.0f);
    auto* pools = QEL::Toolkit::Pooling::PoolsManager::Instance();
    ASSERT_NE(pools, nullptr);
    ASSERT_FALSE(pools->Pools().empty());
    for (const auto& [id, pool] : pools->Pools()) {
        QEL::Toolkit::Pooling::PooledObject* prefab = pool.prefab.Get();
        if (prefab == nullptr) continue;
        SCOPED_TRACE(prefab->GetSceneObject()->Name());
        // Every waiting copy taken (inactive, so that only the pool's bookkeeping runs) and given
        // back, twice: the second round reuses the same copies and the same storage.
        std::vector<QEL::Toolkit::Pooling::PooledObject*> taken;
        taken.reserve(pool.freeObjects.size());
        const size_t waiting = pool.freeObjects.size();
        auto takeAllAndGiveBack = [&] {
            for (size_t i = 0; i < waiting; ++i)
                taken.push_back(QEL::Toolkit::Pooling::PoolsManager::InstantiatePrefab(
                    prefab, nullptr, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false));
            for (auto* copy : taken) QEL::Toolkit::Pooling::PoolsManager::ReleasePooledObject(copy);
            taken.clear();
        };
        takeAllAndGiveBack();
        EXPECT_EQ(AllocationsOf(takeAllAndGiveBack), 0u);
        EXPECT_EQ(pool.freeObjects.size(), waiting);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, WarmLevels, ::testing::Values(int64_t{0}, int64_t{150}));

// A frame that changes the game's state may allocate up to this many times: the win opens the
// victory screen and fills its texts and counters (about 320 allocations on level 1 when forced),
// the game over its screen (about 170). A win played to the end also saves the game (about 200)
// and writes the run's events to the local log (about 100): about 465 in all. The screen's later
// frames allocate a few times in all (about 4 in 300 frames). Every other frame of a running level
// allocates nothing.
constexpr uint64_t kAtStateChange = 500;
constexpr uint64_t kAfterStateChange = 16;

// The desktop's Android stand-in answers here without keeping its transcript of calls, and the
// test's log capture without keeping lines, as a device keeps neither.
struct Unrecorded {
    Unrecorded() : android(dynamic_cast<Engine::RecordingAndroidBridge*>(&Engine::AndroidBridge::Get())) {
        if (android != nullptr) android->SetRecordCalls(false);
    }
    ~Unrecorded() {
        if (android != nullptr) android->SetRecordCalls(true);
    }
    Engine::RecordingAndroidBridge* android;
};

struct LevelAndSeed {
    int64_t level;
    int seed;
};
class RunningLevels : public ::testing::TestWithParam<LevelAndSeed> {};

// The goal: no frame of a running level allocates, through smashes, jumps off vehicles and
// catches: sounds play on reused voices, colours are materials made at warm-up, removals are timers,
// pooled copies come with their particle, animation and physics storage, the physics world's lists
// have room for every collider of the level and parents for the copies passing under them.
TEST_P(RunningLevels, ARunningFrameAllocatesNothing) {
    Unrecorded unrecorded;
    ASSERT_NE(unrecorded.android, nullptr);
    WarmLevel run(GetParam().level, GetParam().seed);
    run.Go();
    run.quiet.SetKeeping(false);
    ASSERT_TRUE(run.core->scoreController);
    ASSERT_NE(run.core->CurrentPlayer(), nullptr);
    // Level 1 begins on foot and is left to run (a held finger stops it at its tutorial); later
    // levels begin on a vehicle and are ridden.
    const bool ridden = GetParam().level > 0;
    Rider rider(run);
    const int64_t scoreBefore = run.core->scoreController->Score();
    const std::vector<FrameCount> frames = CountFrames(run, [&] {
        if (ridden) rider.BeforeFrame();
    });
    EXPECT_GT(run.core->scoreController->Score(), scoreBefore) << "the counted frames smash things";
    if (ridden) {
        EXPECT_GE(rider.jumps, 1) << "the counted frames jump off a vehicle";
    }
    const std::string report =
        Excess(frames, [](const FrameCount& f) { return f.stateChanged ? kAtStateChange : uint64_t{0}; });
    EXPECT_TRUE(report.empty()) << "allocations in running frames:\n" << report;
}

// The state changes themselves, forced in a running level: the frame that changes the state and
// the frames after it, while the screen opens, stay within the stated number.
TEST(StateChanges, AllocateAtMostTheStatedNumber) {
    Unrecorded unrecorded;
    struct Case {
        const char* name;
        void (*change)(Player&);
    };
    const Case cases[] = {
        {"the win", [](Player& player) { player.ForceVictory(); }},
        {"the game over", [](Player& player) { player.GameOver(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WarmLevel run(0);  // on foot, where the runner can die
        run.Go();
        run.quiet.SetKeeping(false);
        ASSERT_NE(run.core->CurrentPlayer(), nullptr);
        const void* running = run.core->GameStateMachine.CurrentState();
        // From the call to the frame whose state is the new one.
        const uint64_t before = Engine::Allocations::Total();
        c.change(*run.core->CurrentPlayer());
        for (int frame = 0; frame < 120 && run.core->GameStateMachine.CurrentState() == running; ++frame)
            run.world.Tick(kFrame);
        const uint64_t atChange = Engine::Allocations::Total() - before;
        ASSERT_NE(run.core->GameStateMachine.CurrentState(), running);
        const std::vector<FrameCount> after = CountFrames(run);
        uint64_t later = 0;
        for (const FrameCount& f : after) later += f.allocations;
        EXPECT_LE(atChange, kAtStateChange);
        EXPECT_LE(later, kAfterStateChange);
    }
}

// The bot's policy plays the run through the input, as a player would: it rides, jumps off before
// the fuel runs out and catches the next vehicle in the air. Its own looking around (lookups over
// the scene every frame) is a stand-in's work, counted apart from the frame's.
class BotPlayedLevels : public ::testing::TestWithParam<LevelAndSeed> {};

class BotFinger : public Engine::WorldSystem {
public:
    explicit BotFinger(int seed) : bot_(1.0f, seed) { bot_.SetTapAfterRun(false); }
    Engine::FramePhase Phase() const override { return bot_.Phase(); }
    void PollEvents(Engine::World& world) override {
        const Engine::Allocations::Apart apart;
        bot_.PollEvents(world);
    }

private:
    Bot bot_;
};

// The runner's moves seen from frame to frame: a catch is riding straight after a jump.
struct Moves {
    explicit Moves(Player& player) : player_(player) {}
    void Look() {
        const bool riding =
            !player_.IsRunning() && !player_.IsJumping() && !player_.IsDie() && !player_.IsWinning();
        if (player_.IsJumping() && !wasJumping_) ++jumps;
        if (riding && !wasRiding_ && wasJumping_) ++catches;
        wasJumping_ = player_.IsJumping();
        wasRiding_ = riding;
    }
    int jumps = 0;
    int catches = 0;

private:
    Player& player_;
    bool wasJumping_ = false;
    bool wasRiding_ = false;
};

// The goal through a whole run as the bot plays it, to its end or for at most 60 s: every running
// frame allocates nothing, through vehicles caught in the air and mounted on foot, jumps, smashes
// and the interface pieces they switch on for the first time. The frame that ends the run keeps
// the state change's allowance; counting stops there.
TEST_P(BotPlayedLevels, ARunAllocatesNothingPerFrame) {
    Unrecorded unrecorded;
    WarmLevel run(GetParam().level, GetParam().seed);
    run.world.AddSystem(std::make_unique<BotFinger>(GetParam().seed));
    run.Go();
    run.quiet.SetKeeping(false);
    ASSERT_TRUE(run.core->scoreController);
    ASSERT_NE(run.core->CurrentPlayer(), nullptr);
    Moves moves(*run.core->CurrentPlayer());
    const void* running = run.core->GameStateMachine.CurrentState();
    const int64_t scoreBefore = run.core->scoreController->Score();
    std::vector<FrameCount> frames;
    constexpr int kMostFrames = 3600;
    frames.reserve(kMostFrames);
    for (int frame = 0; frame < kMostFrames; ++frame) {
        moves.Look();
        const uint64_t before = Engine::Allocations::Total();
        run.world.Tick(kFrame);
        const uint64_t made = Engine::Allocations::Total() - before;
        const bool ended = run.core->GameStateMachine.CurrentState() != running;
        frames.push_back({frame, made, ended});
        if (ended) break;
    }
    EXPECT_GE(moves.catches, 1) << "the counted frames catch a vehicle in the air";
    EXPECT_GE(moves.jumps, 1) << "the counted frames jump off a vehicle";
    EXPECT_GT(run.core->scoreController->Score(), scoreBefore) << "the counted frames smash things";
    const std::string report =
        Excess(frames, [](const FrameCount& f) { return f.stateChanged ? kAtStateChange : uint64_t{0}; });
    EXPECT_TRUE(report.empty()) << "allocations in running frames of " << frames.size() << ":\n" << report;
}

INSTANTIATE_TEST_SUITE_P(LevelsAndSeeds, RunningLevels,
                         ::testing::Values(LevelAndSeed{0, 1}, LevelAndSeed{0, 2}, LevelAndSeed{150, 1},
                                           LevelAndSeed{150, 2}));
// Level 1 from its start on foot through the bot's vehicles and catches to the win, two seeds;
// level 151 for a minute, its themed walls and crates smashed and a vehicle wrecked.
INSTANTIATE_TEST_SUITE_P(LevelsAndSeeds, BotPlayedLevels,
                         ::testing::Values(LevelAndSeed{0, 1}, LevelAndSeed{0, 2}, LevelAndSeed{150, 1}));

}  // namespace
