// The end of a level: the runway of win zones (labels, colour cycle, chest and end piece), the
// best zone lit, the runner entering the end area and winning with the best zone's multiplier
// through real trigger contacts, and the two section helpers (end marker, random pickup).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RunnerTestLevel.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Haptics.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/data/TypeInfo.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UIImage.hpp"
#include "game/meta/VehicleDataDef.hpp"
#include "game/runner/ChestEndLevel.hpp"
#include "game/runner/HelperEnd.hpp"
#include "game/runner/Player.hpp"
#include "game/runner/PlayerAnim.hpp"
#include "game/runner/RandomEndLevelPickup.hpp"
#include "game/runner/StartWinZone.hpp"
#include "game/runner/SwerveRunnerRotation.hpp"
#include "game/runner/Vehicule.hpp"
#include "game/runner/WinZone.hpp"
#include "game/runner/WinZonesGenerator.hpp"
#include "toolkit/vibration/VibrationManager.hpp"

namespace {

using Engine::Color;

// Sets a declared (possibly private) field through the data layer's declaration.
template <typename T, typename V>
void SetField(T& owner, const char* name, V value) {
    // The field is reached as raw memory and cast to V, so V has to be exactly the declared type.
    // That is why callers wrap plain pointers in the matching Engine::Ref before passing them. The
    // assertion below leaves just this helper, so the caller carries on after an unknown name.
    void* self = &owner;
    const Engine::FieldInfo* field = Engine::TypeInfoOf<T>().FindField(name, self);
    ASSERT_NE(field, nullptr) << name;
    *static_cast<V*>(field->access(self)) = value;
}

// The three lists are read with the same index, zone number modulo 3. No lit colour equals a
// marker or ground colour, so comparing colours is enough to tell whether a zone is lit.
const std::vector<Color> kMarker = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const std::vector<Color> kGround = {{0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}};
const std::vector<Color> kLit = {{1, 1, 0}, {0, 1, 1}, {1, 0, 1}};

// This is both the spacing of the zones and the depth of their boxes, so neighbours touch without
// a gap: zone 0 covers z 8 to 12, zone 1 covers 12 to 16, zone 2 covers 16 to 20.
constexpr float kDelta = 4.0f;
constexpr float kRunwayZ = 10.0f;  // zone i spans kRunwayZ + kDelta * i +- kDelta / 2
constexpr float kStartZ = 7.0f;    // the start trigger, before zone 0

// A level with the end area: the start trigger, a win-zone generator fed with detached zone,
// chest and end templates, and a runner on foot with a kinematic body and a trigger box, all
// in a physics world so the contacts are the real ones.
class EndLevel {
public:
    // The order matters: colours and generator fields are filled in before Setup builds the row,
    // because Setup reads them. A test that changes them later has to call Setup again.
    explicit EndLevel(int count, float multLastZone = 3.0f) {
        haptics->SetLogCalls(false);
        Engine::HapticsBackend::Set(haptics);
        QEL::Toolkit::Vibration::VibrationManager::ResetHistory();
        Engine::PhysicsWorld::Install(level.world);
        level.coreDef->toAddWinZone = 0.2f;
        level.coreDef->colorWinZone = kMarker;
        level.coreDef->colorWinGroundZone = kGround;
        level.coreDef->colorWinZoneHightlight = kLit;
        // One controller serves both the runner's animator and the chest's, so it declares the
        // parameters of both: "Open" is the chest's trigger, the others are for the runner.
        for (const char* name : {"Jump", "Run", "Sit", "CanCatch"}) controller.AddBool(name);
        for (const char* name : {"Die", "Win", "Open"}) controller.AddTrigger(name);

        MakeTemplates();
        Engine::SceneObject* row = level.world.CreateObject("WinZones", level.root);
        // Zones are placed in the row's local space, so zone i ends up at world z 10 + 4 * i.
        row->GetTransform().SetPosition({0.0f, 0.0f, kRunwayZ});
        generator = row->AddComponent<WinZonesGenerator>();
        SetField(*generator, "prefab", Engine::Ref<WinZone>(zoneTemplate->GetComponent<WinZone>()));
        SetField(*generator, "prefabChest",
                 Engine::Ref<ChestEndLevel>(chestTemplate->GetComponent<ChestEndLevel>()));
        SetField(*generator, "prefabEnd", Engine::Ref<Engine::SceneObject>(endTemplate.get()));
        SetField(*generator, "delta", kDelta);
        SetField(*generator, "count", count);
        SetField(*generator, "multLastZone", multLastZone);

        Engine::SceneObject* start = level.world.CreateObject("StartWinZone", level.root);
        start->GetTransform().SetPosition({0.0f, 0.0f, kStartZ});
        startCollider = start->AddComponent<Engine::BoxCollider>();
        startCollider->isTrigger = true;
        // One unit deep around z 7, so it starts at 6.5. The runner's box reaches 0.25 ahead of
        // its root and touches it once the root is at about 6.25.
        startCollider->size = {20.0f, 2.0f, 1.0f};
        start->AddComponent<StartWinZone>()->winZonesGenerator = generator;

        MakeRunner();
        level.Settle();
        generator->Setup();
        level.Settle();
    }
    // The backend is global, so it is cleared here to keep one fixture's recorder from staying
    // installed for the next test.
    ~EndLevel() { Engine::HapticsBackend::Set(nullptr); }
    // Copying is ruled out because the win callbacks capture this, and the raw pointers below
    // refer to objects in this fixture's own level.
    EndLevel(const EndLevel&) = delete;
    EndLevel& operator=(const EndLevel&) = delete;

    // at() throws for an index outside the built row, so a wrong zone number fails the test
    // instead of reading stray memory.
    WinZone& Zone(size_t i) const { return *generator->zones().at(i).Get(); }
    static Color Marker(const WinZone& zone) { return Child<Engine::UIImage>(zone, "Marker")->color; }
    static Color Ground(const WinZone& zone) { return Child<Engine::UIImage>(zone, "Ground")->color; }
    // Zones whose marker shows the highlight colour.
    std::vector<int> LitZones() const {
        // Judged by the marker alone; tests that care about the ground check it separately. The
        // result is in ascending zone order, so it can be compared with a plain list.
        std::vector<int> lit;
        for (size_t i = 0; i < generator->zones().size(); ++i) {
            if (Marker(Zone(i)) == kLit[i % kLit.size()]) lit.push_back(static_cast<int>(i));
        }
        return lit;
    }
    // Physics steps until the runner's root passes z (or the step budget runs out).
    void RunTo(float z) {
        // The cap of 400 steps is what ends the loop when the runner has stopped after winning and
        // will never reach z. Callers therefore check the outcome, not the arrival.
        for (int i = 0; i < 400 && runner->GetTransform().GetPosition().z < z; ++i) level.Steps(1);
    }
    // The second argument of Setup is the vehicle to start with, and null means the runner starts
    // on foot. Setup comes before Go.
    void StartOnFoot() {
        player->Setup(nullptr, nullptr);
        player->Go();
    }

    template <typename T>
    static T* Child(const WinZone& zone, const char* name) {
        // A missing child gives null rather than a failure, but Marker and Ground dereference the
        // result directly, so the names must match those added in MakeTemplates.
        Engine::SceneObject* child = zone.GetSceneObject()->FindChild(name);
        return child ? child->GetComponent<T>() : nullptr;
    }

    // Declared first so that it is built before the level and destroyed after it, which keeps the
    // log captured during setup and teardown as well.
    Engine::LogCapture quiet;  // vibrations log every call
    std::shared_ptr<Engine::RecordingHaptics> haptics = std::make_shared<Engine::RecordingHaptics>();
    // Animators keep a pointer to this controller. Members are destroyed in reverse order, so
    // declaring it above the level and the templates makes it outlive the animators in both.
    Engine::AnimatorController controller;
    RunnerTesting::Level level;
    std::unique_ptr<Engine::SceneObject> zoneTemplate;
    std::unique_ptr<Engine::SceneObject> chestTemplate;
    std::unique_ptr<Engine::SceneObject> endTemplate;
    WinZonesGenerator* generator = nullptr;
    Engine::BoxCollider* startCollider = nullptr;
    Engine::SceneObject* runner = nullptr;
    Engine::BoxCollider* runnerCollider = nullptr;
    Engine::Animator* runnerAnimator = nullptr;
    Player* player = nullptr;
    int endings = 0;
    // One entry per onWin call, so the size shows how often the run was won, and a second win
    // would be noticed.
    std::vector<float> wins;
    // Whether the runner was in the air when each win was raised.
    std::vector<bool> winsAirborne;

private:
    void MakeTemplates() {
        zoneTemplate = Engine::SceneObject::CreateDetached("Zone");
        auto* box = zoneTemplate->AddComponent<Engine::BoxCollider>();
        box->isTrigger = true;
        // As deep as the zone spacing, so a runner moving along z is inside some zone for the
        // whole length of the row.
        box->size = {20.0f, 2.0f, kDelta};
        auto* zone = zoneTemplate->AddComponent<WinZone>();
        // Adds a named child to the zone template and returns it. Tests find the same children in
        // the built zones through Child, by these names.
        auto add = [&](const char* name) {
            return zoneTemplate->AttachChild(Engine::SceneObject::CreateDetached(name));
        };
        // The field is declared as a Ref to the base class Graphic, so the UIImage pointer is
        // converted here; SetField's cast would not do it.
        SetField(*zone, "colorized",
                 Engine::Ref<Engine::Graphic>(add("Marker")->AddComponent<Engine::UIImage>()));
        SetField(*zone, "colorizedGround",
                 Engine::Ref<Engine::Graphic>(add("Ground")->AddComponent<Engine::UIImage>()));
        // Two labels, because a zone writes its multiplier to each text in the list.
        SetField(
            *zone, "text",
            std::vector<Engine::Ref<Engine::TextGraphic>>{add("Label")->AddComponent<Engine::Text>(),
                                                          add("FloorLabel")->AddComponent<Engine::Text>()});
        // The built chest is parented to this spot, not to the zone itself.
        SetField(*zone, "spawnChest", Engine::Ref<Engine::Transform>(&add("ChestSpot")->GetTransform()));

        chestTemplate = Engine::SceneObject::CreateDetached("Chest");
        auto* chestAnimator = chestTemplate->AddComponent<Engine::Animator>();
        // The animator sits on the same object as the ChestEndLevel, so a test can fetch it from
        // the zone's chest with GetComponent.
        chestAnimator->runtimeAnimatorController = &controller;
        chestTemplate->AddComponent<ChestEndLevel>()->anim = chestAnimator;

        // A bare object: the copy in the row is recognised by its name alone.
        endTemplate = Engine::SceneObject::CreateDetached("EndPiece");
    }

    void MakeRunner() {
        runner = level.world.CreateObject("Runner", level.root);
        auto* body = runner->AddComponent<Engine::Rigidbody>();
        // Kinematic and without gravity, so neither forces nor falling move the runner, while its
        // trigger box still takes part in contacts.
        body->isKinematic = true;
        body->useGravity = false;
        runnerCollider = runner->AddComponent<Engine::BoxCollider>();
        runnerCollider->isTrigger = true;
        runnerCollider->size = {0.5f, 0.5f, 0.5f};
        auto* swerve = runner->AddComponent<SwerveRunnerRotation>();
        auto* anim = runner->AddComponent<PlayerAnim>();
        Engine::SceneObject* visual = level.world.CreateObject("Visual", runner);
        runnerAnimator = visual->AddComponent<Engine::Animator>();
        runnerAnimator->runtimeAnimatorController = &controller;
        anim->anim = runnerAnimator;

        player = runner->AddComponent<Player>();
        player->swerveRunnerRotation = swerve;
        player->rigidbody = body;
        player->playerAnim = anim;
        player->visual = &visual->GetTransform();
        // The jump curve rises from 0 to 1 at half time and returns to 0, so the runner is back at
        // ground height when the jump ends.
        player->animJump.AddKey(0.0f, 0.0f);
        player->animJump.AddKey(0.5f, 1.0f);
        player->animJump.AddKey(1.0f, 0.0f);
        player->onStartEnding.Add([this] { ++endings; });
        // The airborne state is sampled inside the callback, because a jump may be over by the
        // time the test looks at it.
        player->onWin.Add([this](float mult) {
            wins.push_back(mult);
            winsAirborne.push_back(player->IsJumping());
        });
    }
};

}  // namespace

TEST(WinZonesGeneratorTest, BuildsLabelledZonesAlongZWithCyclingColoursAndTheChestLast) {
    EndLevel end(5, 3.0f);
    // Multipliers start at 1 and grow by toAddWinZone, 0.2 per zone. The last zone takes
    // multLastZone instead, so zone 4 reads X3.0 and not X1.8.
    const std::vector<std::string> labels = {"X1.0", "X1.2", "X1.4", "X1.6", "X3.0"};
    ASSERT_EQ(end.generator->zones().size(), labels.size());
    for (size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(i);
        const WinZone& zone = end.Zone(i);
        EXPECT_EQ(zone.id(), static_cast<int>(i));
        EXPECT_EQ(EndLevel::Child<Engine::Text>(zone, "Label")->GetText(), labels[i]);
        EXPECT_EQ(EndLevel::Child<Engine::Text>(zone, "FloorLabel")->GetText(), labels[i]);
        EXPECT_EQ(zone.GetTransform().GetParent(), &end.generator->GetTransform());
        EXPECT_FLOAT_EQ(zone.GetTransform().GetLocalPosition().z, kDelta * static_cast<float>(i));
        // Three colours listed: zones 3 and 4 reuse the first two.
        EXPECT_EQ(zone.color(), kMarker[i % 3]);
        EXPECT_EQ(EndLevel::Marker(zone), kMarker[i % 3]);
        EXPECT_EQ(EndLevel::Ground(zone), kGround[i % 3]);
        EXPECT_EQ(zone.chest() != nullptr, i == 4) << "only the last zone holds a chest";
    }
    EXPECT_FLOAT_EQ(end.Zone(4).mult(), 3.0f);
    EXPECT_EQ(end.Zone(4).chest()->GetTransform().GetParent(),
              &EndLevel::Child<Engine::Transform>(end.Zone(4), "ChestSpot")->GetTransform());

    // The end piece sits at the last zone, under the generator.
    std::vector<Engine::SceneObject*> ends;
    // The generator's children include the zones too, so the end piece is picked out by name, and
    // exactly one is expected.
    for (size_t i = 0; i < end.generator->GetSceneObject()->ChildCount(); ++i) {
        Engine::SceneObject* child = end.generator->GetSceneObject()->GetChild(i);
        if (child->GetName() == "EndPiece") ends.push_back(child);
    }
    ASSERT_EQ(ends.size(), 1u);
    // Local z 4 * 4 = 16, the same as the last zone, not one step beyond it.
    EXPECT_FLOAT_EQ(ends[0]->GetTransform().GetLocalPosition().z, 4 * kDelta);
    // Building the row lights nothing; a zone has to be entered first.
    EXPECT_TRUE(end.LitZones().empty());
}

TEST(WinZonesGeneratorTest, LabelFormatTable) {
    struct Case {
        float mult;
        const char* label;
    };
    // One decimal, rounded and not cut off: 1.44 goes down to 1.4, while 0.96 goes up to 1.0 where
    // truncation would show 0.9. Whole numbers keep their ".0".
    for (const Case& c : std::vector<Case>{{1.0f, "X1.0"},
                                           {2.0f, "X2.0"},
                                           {1.44f, "X1.4"},
                                           {12.34f, "X12.3"},
                                           {0.96f, "X1.0"},
                                           {10.0f, "X10.0"}}) {
        EXPECT_EQ(WinZone::FormatMult(c.mult), c.label) << c.mult;
    }
}

TEST(WinZonesGeneratorTest, SetupRebuildsTheListAndCountZeroBuildsNothing) {
    // With no zones there is no end piece either, so the generator has no children at all.
    EndLevel none(0);
    EXPECT_TRUE(none.generator->zones().empty());
    EXPECT_EQ(none.generator->GetSceneObject()->ChildCount(), 0u);

    EndLevel two(2, 5.0f);
    // The fixture has already built the row once. If Setup appended to the list, there would be
    // four zones here.
    two.generator->Setup();
    EXPECT_EQ(two.generator->zones().size(), 2u) << "a second build starts a new list";
}

TEST(WinZonesGeneratorTest, ShortOrEmptyColourListsFallBackToWhiteWithAWarning) {
    EndLevel end(4);
    // The marker list keeps its three colours and still sets the cycle length. Zone 1 asks for
    // ground colour 1, which is no longer there, and gets white, while zone 3 wraps round to
    // marker 0.
    end.level.coreDef->colorWinGroundZone = {kGround[0]};
    end.level.coreDef->colorWinZoneHightlight.clear();
    end.generator->Setup();
    ASSERT_EQ(end.generator->zones().size(), 4u);
    EXPECT_EQ(EndLevel::Ground(end.Zone(0)), kGround[0]);
    EXPECT_EQ(EndLevel::Ground(end.Zone(1)), Color::White());
    EXPECT_EQ(EndLevel::Marker(end.Zone(3)), kMarker[0]);
    // Lit directly, without a contact, to show that an empty highlight list also gives white.
    end.Zone(1).ActiveZone(true);
    EXPECT_EQ(EndLevel::Marker(end.Zone(1)), Color::White());

    // An empty marker list leaves no length to cycle over, and the zones are still built, in
    // white.
    end.level.coreDef->colorWinZone.clear();
    end.generator->Setup();
    ASSERT_EQ(end.generator->zones().size(), 4u);
    EXPECT_EQ(EndLevel::Marker(end.Zone(0)), Color::White());
    EXPECT_TRUE(end.quiet.Contains("colour lists are shorter", Engine::LogLevel::Warning));
}

TEST(WinZoneTest, OnlyTheFarthestZonePassedIsLit) {
    struct Case {
        const char* name;
        std::vector<int> entered;
        std::vector<int> lit;
        int best;
    };
    const std::vector<Case> cases = {
        {"in order", {0, 1, 2}, {2}, 2},
        {"a nearer zone after a farther one", {3, 1}, {3}, 3},
        {"the same zone twice", {1, 1, 0}, {1}, 1},
    };
    // A fresh level for each case, since the best zone and the lit colours carry over from one
    // contact to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndLevel end(5);
        end.StartOnFoot();
        end.player->Jump();  // in the air: zones do not end the run
        for (int i : c.entered) {
            // Contacts are sent by hand, so zones can be entered in an order a forward run would
            // never produce, such as 3 before 1.
            end.Zone(static_cast<size_t>(i)).SendTriggerEnter(*end.runnerCollider);
            // Checked after each contact, not just at the end: going from zone 0 to 1 must dim
            // zone 0 in the same call that lights 1.
            const std::vector<int> lit = end.LitZones();
            ASSERT_EQ(lit.size(), 1u) << "one zone lit after entering " << i;
        }
        EXPECT_EQ(end.LitZones(), c.lit);
        ASSERT_NE(end.generator->bestZone.Get(), nullptr);
        EXPECT_EQ(end.generator->bestZone->id(), c.best);
        const WinZone& lit = end.Zone(static_cast<size_t>(c.best));
        EXPECT_EQ(EndLevel::Ground(lit), kLit[static_cast<size_t>(c.best) % 3]) << "the ground is lit too";
        // Zones entered but not best must show their own colours, whether they were lit and dimmed
        // again or, like zone 1 in {3, 1}, never lit at all.
        for (int i : c.entered) {
            if (i == c.best) continue;
            EXPECT_EQ(EndLevel::Marker(end.Zone(static_cast<size_t>(i))),
                      kMarker[static_cast<size_t>(i) % 3]);
            EXPECT_EQ(EndLevel::Ground(end.Zone(static_cast<size_t>(i))),
                      kGround[static_cast<size_t>(i) % 3]);
        }
        EXPECT_TRUE(end.wins.empty());
    }
}

TEST(WinZoneTest, ContactsWithoutARunnerAreIgnoredAndLeaveTheZoneFresh) {
    EndLevel end(3);
    Engine::SceneObject* crate = end.level.world.CreateObject("Crate", end.level.root);
    auto* crateBox = crate->AddComponent<Engine::BoxCollider>();
    // The crate has no Player on it or above it. If this contact used the zone up, the runner's
    // contact below would have no effect.
    end.Zone(1).SendTriggerEnter(*crateBox);
    EXPECT_EQ(end.generator->bestZone.Get(), nullptr);

    end.StartOnFoot();
    end.Zone(1).SendTriggerEnter(*end.runnerCollider);
    EXPECT_EQ(end.LitZones(), std::vector<int>{1}) << "the runner still counts after the crate";
    ASSERT_EQ(end.wins.size(), 1u) << "on foot a zone wins";
}

TEST(WinZoneTest, TheChestZoneOpensTheChestAndWinsAtOnceInTheAir) {
    EndLevel end(3, 4.0f);
    end.StartOnFoot();
    // Begins the ending by hand, as the runner is not moved through the start trigger in this
    // test.
    end.player->SendTriggerEnter(*end.startCollider);
    end.player->Jump();
    // With three zones the chest is in zone 2.
    auto* chestAnimator = end.Zone(2).chest()->GetComponent<Engine::Animator>();
    ASSERT_NE(chestAnimator, nullptr);
    EXPECT_FALSE(chestAnimator->IsTriggerSet("Open"));

    end.Zone(0).SendTriggerEnter(*end.runnerCollider);
    EXPECT_TRUE(end.wins.empty()) << "an ordinary zone does not win in the air";
    end.Zone(2).SendTriggerEnter(*end.runnerCollider);
    EXPECT_TRUE(chestAnimator->IsTriggerSet("Open"));
    ASSERT_EQ(end.wins.size(), 1u);
    // The last zone pays multLastZone, 4, not the 1.4 that its place in the row would give.
    EXPECT_FLOAT_EQ(end.wins[0], 4.0f);
    // The win is raised during the jump; the chest zone does not wait for the landing.
    EXPECT_TRUE(end.winsAirborne[0]);
    EXPECT_TRUE(end.runnerAnimator->IsTriggerSet("Win")) << "the jump reaction";
}

// The runner runs through the real trigger volumes: the start trigger begins the ending, then
// the zones it passes decide the multiplier of its win.
TEST(EndOfLevelRun, TheRunnerWinsWithTheBestZonesMultiplier) {
    struct Case {
        const char* name;
        int count;
        bool jump;  // jump right after the start trigger (2 s at 5 per second: 10 units)
        float mult;
        bool winsAirborne;
        int lit;  // -1: none
    };
    // A jump from z 7 covers 10 units and lands near 17, inside zone 2 (16 to 20), which pays 1 +
    // 2 * 0.2 = 1.4. With three zones that same zone holds the chest, so touching it near 16 wins
    // before the landing and pays 3.
    const std::vector<Case> cases = {
        {"on foot into zone 0", 5, false, 1.0f, false, 0},
        {"over zones 0 to 2, landing in zone 2", 5, true, 1.4f, false, 2},
        {"reaching the chest zone in the air", 3, true, 3.0f, true, 2},
        {"no zones, landing", 0, true, 1.0f, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndLevel end(c.count);
        end.StartOnFoot();
        // At z 6 the front of the runner's box is at about 6.25, still short of the start
        // trigger's edge at 6.5. By z 7 it is well inside.
        end.RunTo(kStartZ - 1.0f);
        EXPECT_FALSE(end.player->IsWinning());
        end.RunTo(kStartZ);
        EXPECT_TRUE(end.player->IsWinning());
        EXPECT_EQ(end.endings, 1);
        if (c.jump) end.player->Jump();
        // The target, z 30, lies beyond the longest row. A runner that has won stops before it,
        // and RunTo then uses up its step budget, which leaves time for a second win to show.
        end.RunTo(kRunwayZ + 5.0f * kDelta);

        ASSERT_EQ(end.wins.size(), 1u);
        // Compared with a tolerance because 1.4 comes from adding up 0.2 in floating point.
        EXPECT_NEAR(end.wins[0], c.mult, 1e-5f);
        EXPECT_EQ(end.winsAirborne[0], c.winsAirborne);
        EXPECT_EQ(end.LitZones(), c.lit < 0 ? std::vector<int>{} : std::vector<int>{c.lit});
        // The limit is z 22, two units past the far edge of zone 2, the farthest zone in which a
        // case wins.
        EXPECT_LT(end.runner->GetTransform().GetPosition().z, kRunwayZ + 3.0f * kDelta)
            << "the runner stopped";
    }
}

// Only the runner's body, or the vehicle it rides, starts the ending and lights and pays a zone:
// the catch ring's wide jump volume (its own body under the runner) reaching ahead does not.
TEST(EndOfLevelRun, OnlyTheRunnersBodyOrItsRiddenVehicleCountsNotTheCatchRing) {
    EndLevel end(5);
    Engine::SceneObject* ring = end.level.world.CreateObject("CatchRing", end.runner);
    auto* ringBody = ring->AddComponent<Engine::Rigidbody>();
    ringBody->isKinematic = true;
    ringBody->useGravity = false;
    auto* jumpVolume =
        end.level.world.CreateObject("TriggerJump", ring)->AddComponent<Engine::SphereCollider>();
    jumpVolume->isTrigger = true;
    // Wide enough to reach volumes the body does not: with the runner at z 4 it extends to 7.5,
    // past the start trigger's near edge at 6.5, while the body ends at 4.25.
    jumpVolume->radius = 3.5f;
    end.StartOnFoot();
    end.player->swerveRunnerRotation->speed = 0.0f;  // the runner stays where it is put
    end.level.Settle();

    // The ring reaches the start trigger; the runner's body is 3 m short of it.
    end.runner->GetTransform().SetPosition({0.0f, 0.0f, kStartZ - 3.0f});
    // Moving the transform raises no contact by itself; the physics steps do.
    end.level.Steps(2);
    EXPECT_EQ(end.endings, 0);
    EXPECT_FALSE(end.player->IsWinning());

    // In the air over zone 0, the ring reaching into zone 1: zone 0 is the one lit.
    end.player->SendTriggerEnter(*end.startCollider);
    end.player->Jump();
    // Here the ring extends to z 13.5, into zone 1, which begins at 12, while the body stays
    // within 9.75 to 10.25, inside zone 0.
    end.runner->GetTransform().SetPosition({0.0f, 0.0f, kRunwayZ});
    end.level.Steps(2);
    EXPECT_EQ(end.LitZones(), std::vector<int>{0});
    ASSERT_NE(end.generator->bestZone.Get(), nullptr);
    EXPECT_EQ(end.generator->bestZone->id(), 0);
    // The same rule without physics: a contact from the ring's collider with a farther zone must
    // not move the best zone on.
    end.Zone(2).SendTriggerEnter(*jumpVolume);
    EXPECT_EQ(end.LitZones(), std::vector<int>{0});

    // The vehicle ridden is parented under the runner and counts as its body.
    EndLevel riding(5);
    Engine::SceneObject* seat = riding.level.world.CreateObject("Seat", riding.runner);
    // Set before Setup, because Setup puts the start vehicle under this transform.
    riding.player->attachVehicule = &seat->GetTransform();
    auto buggy = Engine::SceneObject::CreateDetached("Buggy");
    auto* buggyBody = buggy->AddComponent<Engine::Rigidbody>();
    buggyBody->isKinematic = true;
    buggyBody->useGravity = false;
    buggy->AddComponent<Engine::BoxCollider>()->isTrigger = true;
    VehicleDataDef buggyData;
    buggyData.prefab = buggy->AddComponent<Vehicule>();
    buggyData.stats = {1, 10.0f, 300.0f, 1.0f, 30.0f};
    riding.player->Setup(nullptr, &buggyData);
    riding.player->Go();
    // The collider is looked up under the seat, not on the buggy template, because the contact
    // must come from the vehicle the runner actually rides.
    auto* ridden = seat->GetComponentInChildren<Engine::BoxCollider>();
    ASSERT_NE(ridden, nullptr) << "the start vehicle sits on the seat";
    riding.Zone(2).SendTriggerEnter(*ridden);
    EXPECT_EQ(riding.LitZones(), std::vector<int>{2});
}

TEST(EndOfLevelRun, AStartTriggerWithoutARowStillEndsTheLevelWithMultiplierOne) {
    EndLevel end(3);
    // The zones are still built; what is cut is the link through which the start trigger tells the
    // player about them.
    end.startCollider->GetSceneObject()->GetComponent<StartWinZone>()->winZonesGenerator.Reset();
    end.StartOnFoot();
    end.player->SendTriggerEnter(*end.startCollider);
    EXPECT_TRUE(end.player->IsWinning());
    // Zone 1 is worth 1.2, so a win of 1.0 shows that the multiplier comes from the row the player
    // was given, not from the zone touched.
    end.Zone(1).SendTriggerEnter(*end.runnerCollider);
    ASSERT_EQ(end.wins.size(), 1u);
    EXPECT_FLOAT_EQ(end.wins[0], 1.0f);
}

TEST(HelperEndTest, PlacesTheMarkerMidwayFacingForwardEvenWhenMirrored) {
    // A mirrored section has an x scale of -1, which flips positions and could also turn the
    // marker round, so both signs are run.
    for (float mirror : {1.0f, -1.0f}) {
        SCOPED_TRACE(mirror);
        RunnerTesting::Level level;
        Engine::SceneObject* section = level.world.CreateObject("Section", level.root);
        section->SetActive(false);  // fields first, then the creation calls
        section->GetTransform().SetLocalScale({mirror, 1.0f, 1.0f});
        Engine::SceneObject* left = level.world.CreateObject("Left", section);
        Engine::SceneObject* right = level.world.CreateObject("Right", section);
        Engine::SceneObject* marker = level.world.CreateObject("End", section);
        left->GetTransform().SetLocalPosition({-4.0f, 0.0f, 30.0f});
        right->GetTransform().SetLocalPosition({6.0f, 0.0f, 30.0f});
        auto* helper = section->AddComponent<HelperEnd>();
        SetField(*helper, "left", Engine::Ref<Engine::Transform>(&left->GetTransform()));
        SetField(*helper, "right", Engine::Ref<Engine::Transform>(&right->GetTransform()));
        SetField(*helper, "endPosition", Engine::Ref<Engine::Transform>(&marker->GetTransform()));
        // Activation triggers the helper's creation calls, which place the marker, so the three
        // references have to be set by now.
        section->SetActive(true);

        const glm::vec3 at = marker->GetTransform().GetPosition();
        // The local midpoint is (-4 + 6) / 2 = 1, which the mirrored section turns into world x
        // -1. The uneven sides keep the expected x away from 0, where a missing flip would not
        // show.
        EXPECT_NEAR(at.x, mirror * 1.0f, 1e-5f);
        EXPECT_NEAR(at.z, 30.0f, 1e-5f);
        const glm::vec3 forward = marker->GetTransform().Forward();
        EXPECT_NEAR(forward.z, 1.0f, 1e-5f) << "faces along the track";
    }
}

TEST(RandomEndLevelPickupTest, SpawnsOneCopyOfADrawnTemplateAndNothingFromAnEmptyPool) {
    Engine::LogCapture log;
    RunnerTesting::Level level;
    // The templates are owned here and the pool merely refers to them, so they have to stay alive
    // for as long as Spawn is called.
    std::vector<std::unique_ptr<Engine::SceneObject>> templates;
    for (const char* name : {"Cone", "Barrel", "Flag"})
        templates.push_back(Engine::SceneObject::CreateDetached(name));
    Engine::SceneObject* spot = level.world.CreateObject("Pickup", level.root);
    auto* pickup = spot->AddComponent<RandomEndLevelPickup>();

    // Called before the pool is filled: it logs and adds no child, which also means the count of
    // 30 below starts from zero.
    pickup->Spawn();
    EXPECT_EQ(spot->ChildCount(), 0u);
    EXPECT_TRUE(log.Contains("empty instancePool"));

    for (const auto& t : templates) pickup->instancePool.emplace_back(t.get());
    std::vector<std::string> drawn;
    // A fixed seed makes the draws the same on each run, so the check that all three templates
    // appear cannot fail by chance.
    Engine::Random::InitState(7);
    for (int i = 0; i < 30; ++i) pickup->Spawn();
    ASSERT_EQ(spot->ChildCount(), 30u) << "one copy per call";
    std::vector<int> seen(3, 0);
    for (size_t i = 0; i < spot->ChildCount(); ++i) {
        // A copy keeps its template's name, which is how it is traced back to the template it came
        // from.
        const std::string name = spot->GetChild(i)->GetName();
        for (size_t t = 0; t < templates.size(); ++t) {
            if (templates[t]->GetName() == name) ++seen[t];
        }
    }
    // The sum confirms that each of the 30 children matched a template; a copy with another name
    // would be missing from it.
    EXPECT_EQ(seen[0] + seen[1] + seen[2], 30);
    for (int n : seen) EXPECT_GT(n, 0) << "every template can be drawn";
}
