// Heap allocations of a warm level, counted by the game's replaced global operator new, linked into
// this test program only (its own executable, so no other test is affected). Once a level is warm (pools
// preloaded by two warm-ups, first frames done) a frame allocates nothing. Under AddressSanitizer the
// replacement still wins (the executable's definition comes before the runtime's) and its malloc is the
// sanitizer's.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Allocations.hpp"
#include "engine/core/AndroidBridge.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Primitives.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/UISystem.hpp"
#include "game/core/ScoreController.hpp"
#include "game/meta/VehicleDataDef.hpp"
#include "support/ShippedGame.hpp"
#include "toolkit/audio/SFX.hpp"
#include "toolkit/pooling/PoolsManager.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmFrames = 60;
constexpr int kCountedFrames = 300;

// The game scene as the headless game runs it: a null render device and the UI system.
struct WarmLevel : ShippedGame::Scene {
    explicit WarmLevel(int64_t level) {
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
            core->Warmup(level, 1);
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

// Allocations of each of the counted frames.
std::vector<FrameCount> CountFrames(WarmLevel& run) {
    std::vector<FrameCount> frames;
    frames.reserve(kCountedFrames);
    for (int frame = 0; frame < kCountedFrames; ++frame) {
        const void* stateBefore = run.core->GameStateMachine.CurrentState();
        const uint64_t before = Engine::Allocations::Total();
        run.world.Tick(kFrame);
        const uint64_t made = Engine::Allocations::Total() - before;
        frames.push_back({frame, made, run.core->GameStateMachine.CurrentState() != stateBefore});
    }
    return frames;
}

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
    collect();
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

// The goal: no frame of a running level allocates, smashes included: their sounds play on reused
// voices, their colours are materials made at warm-up, their removals are timers, and pooled copies
// come with their particle and animation storage. A frame that changes the game's state (the win or
// the game over, which open their screens and fill their texts) may allocate up to kAtStateChange
// times. The desktop's Android stand-in answers here without keeping its transcript of calls, and
// the test's log capture without keeping lines, as a device keeps neither. Not yet met, so not run
// by default: a few frames of level 151 still allocate once or twice when the physics world's lists
// of colliders and bodies or a parent's list of children first grow past their size, and when a
// particle system emits more than it reserved when switched on.
TEST_P(WarmLevels, DISABLED_ARunningFrameAllocatesNothing) {
    auto* android = dynamic_cast<Engine::RecordingAndroidBridge*>(&Engine::AndroidBridge::Get());
    ASSERT_NE(android, nullptr);
    android->SetRecordCalls(false);
    WarmLevel run(GetParam());
    run.Go();
    run.quiet.SetKeeping(false);
    constexpr uint64_t kAtStateChange = 64;
    ASSERT_TRUE(run.core->scoreController);
    const int64_t scoreBefore = run.core->scoreController->Score();
    const std::vector<FrameCount> frames = CountFrames(run);
    android->SetRecordCalls(true);
    EXPECT_GT(run.core->scoreController->Score(), scoreBefore) << "the counted frames smash things";
    const std::string report =
        Excess(frames, [](const FrameCount& f) { return f.stateChanged ? kAtStateChange : uint64_t{0}; });
    EXPECT_TRUE(report.empty()) << "allocations in running frames:\n" << report;
}

INSTANTIATE_TEST_SUITE_P(Levels, WarmLevels, ::testing::Values(int64_t{0}, int64_t{150}));

}  // namespace
