// The band check of a built level: elements the runner cannot reach and win triggers it can
// steer past, measured in each section's own frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "game/core/CoreDef.hpp"
#include "game/levelgen/LevelBandCheck.hpp"
#include "game/levelgen/Section.hpp"
#include "game/runner/AISpawner.hpp"
#include "game/runner/DamageScript.hpp"
#include "game/runner/Player.hpp"
#include "game/runner/SpawnVehicule.hpp"
#include "game/runner/StartWinZone.hpp"
#include "game/runner/SwerveRunnerRotation.hpp"
#include "game/runner/Vehicule.hpp"
#include "game/runner/WinZone.hpp"

namespace {

// One section in a world of its own, checked against a band of 20 to each side. The member order
// matters: section is made from world, so world has to be declared before it, and the log comes
// first so that it already listens while the world is set up.
struct BandLevel {
    // The x is local to the parent, which is the section unless another object is given. A child
    // of an object at 40 added with x 0 therefore lies at 40 in the section.
    Engine::SceneObject* Add(const char* name, float x, Engine::SceneObject* parent = nullptr) {
        Engine::SceneObject* o = world.CreateObject(name, parent ? parent : section->GetSceneObject());
        o->GetTransform().SetLocalPosition({x, 0.0f, 10.0f});
        return o;
    }
    void Trigger(Engine::SceneObject* o, float width) {
        auto* box = o->AddComponent<Engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {width, 3.0f, 8.0f};
    }
    std::vector<std::string> Problems() { return LevelBandCheck::Problems({section}, 20.0f); }

    Engine::LogCapture log;
    Engine::World world;
    Section* section = world.CreateObject("sec")->AddComponent<Section>();
};

}  // namespace

TEST(LevelBandCheck, ElementsPastTheBandAndTheMarginAreReportedOthersNot) {
    BandLevel level;
    level.Add("Cone_in", 0.0f)->AddComponent<DamageScript>();
    // Past the band of 20 but within the margin of 1, so it is not reported. The limit in the
    // messages is therefore 21.00.
    level.Add("Cone_edge", 20.9f)->AddComponent<DamageScript>();
    level.Add("Cone_far", 30.0f)->AddComponent<DamageScript>();
    // Far outside, but inactive, and so absent from the expected list.
    Engine::SceneObject* hidden = level.Add("Cone_hidden", 50.0f);
    hidden->AddComponent<DamageScript>();
    hidden->SetActive(false);
    level.Add("Spawn_far", -25.0f)->AddComponent<SpawnVehicule>();
    level.Add("Spawn_in", -3.0f)->AddComponent<SpawnVehicule>();
    level.Add("Horde_far", 21.5f)->AddComponent<AISpawner>();
    // A vehicle's own damageable is not an obstacle: its spawn point is checked instead.
    Engine::SceneObject* car = level.Add("Car", 40.0f);
    car->AddComponent<Vehicule>();
    // It lies at 40 through its parent, so it would be reported as an obstacle if damageables
    // below a vehicle were not left out.
    level.Add("Body", 0.0f, car)->AddComponent<DamageScript>();

    // The section lies mirrored and off the origin: x is its own.
    level.section->GetTransform().SetPosition({5.0f, 2.0f, 100.0f});
    // World positions would give other answers. With the mirror and the offset of 5, 'Horde_far'
    // lies at 5 - 21.5 = -16.5 in the world, inside the band, and must still be reported at its
    // own 21.50.
    level.section->GetTransform().SetLocalScale({-1.0f, 1.0f, 1.0f});
    EXPECT_EQ(level.Problems(),
              (std::vector<std::string>{
                  "section 'sec': obstacle 'Cone_far' at x 30.00 lies outside the band (|x| > 21.00)",
                  "section 'sec': vehicle spawn point 'Spawn_far' at x -25.00 lies outside the band "
                  "(|x| > 21.00)",
                  "section 'sec': zombie spawner 'Horde_far' at x 21.50 lies outside the band "
                  "(|x| > 21.00)",
              }));
}

TEST(LevelBandCheck, WinTriggersMustSpanTheBand) {
    struct Case {
        const char* what;
        float width;
        float x;
        bool start;
        const char* problem;  // nullptr: none
    };
    // Triggers get no margin: a width of 40 at the centre reaches from -20 to 20 and just passes.
    // Width alone does not settle it either: 45 wide at x 5 spans 5 - 22.5 = -17.5 to 27.5, which
    // leaves a gap on the left.
    const Case cases[] = {
        {"a wide zone", 45.0f, 0.0f, false, nullptr},
        {"exactly the band", 40.0f, 0.0f, true, nullptr},
        {"the old 12 m start zone", 12.0f, 0.0f, true,
         "section 'sec': start win zone 'Zone' has a trigger from x -6.00 to 6.00, narrower than the band "
         "from -20.00 "
         "to 20.00"},
        {"wide but off centre", 45.0f, 5.0f, false,
         "section 'sec': win zone 'Zone' has a trigger from x -17.50 to 27.50, narrower than the band from "
         "-20.00 to "
         "20.00"},
        {"no trigger at all", 0.0f, 0.0f, false, "section 'sec': win zone 'Zone' has no trigger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BandLevel level;
        Engine::SceneObject* zone = level.Add("Zone", c.x);
        if (c.start) {
            zone->AddComponent<StartWinZone>();
        } else {
            zone->AddComponent<WinZone>();
        }
        // A width of 0 stands for a zone without a trigger box. The big sphere added below is then
        // its sole collider, and it must not be taken for the trigger.
        if (c.width > 0.0f) level.Trigger(zone, c.width);
        // A solid collider on the zone is not its trigger.
        zone->AddComponent<Engine::SphereCollider>()->radius = 100.0f;
        const std::vector<std::string> problems = level.Problems();
        if (c.problem == nullptr) {
            // The message is evaluated just when the expectation fails, that is when the list has
            // a first entry to show.
            EXPECT_TRUE(problems.empty()) << problems.front();
        } else {
            EXPECT_EQ(problems, std::vector<std::string>{c.problem});
        }
    }
}

TEST(LevelBandCheck, TheBandIsTheRunnerTemplatesDeltaMax) {
    // The definition is completed step by step: without a template, and then with a template that
    // has no steering, there is no value. The optional keeps that apart from a real width.
    CoreDef def;
    EXPECT_FALSE(LevelBandCheck::RunnerDeltaMax(def).has_value()) << "no runner template";
    auto runner = Engine::SceneObject::CreateDetached("Runner");
    auto* player = runner->AddComponent<Player>();
    def.player.prefab = player;
    EXPECT_FALSE(LevelBandCheck::RunnerDeltaMax(def).has_value()) << "no steering";
    runner->AddComponent<SwerveRunnerRotation>()->deltaMax = 17.5f;
    EXPECT_EQ(LevelBandCheck::RunnerDeltaMax(def), 17.5f);
}
