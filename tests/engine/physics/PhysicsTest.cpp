// Physics world over Bullet: trigger enter/stay/exit and who hears them, impulses and frozen
// axes, kinematic and dynamic bodies, colliders leaving and joining, the fixed step and time
// scale, determinism, resting contacts, raycasts and debug wireframes.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/MathUtil.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"

using namespace Engine;

namespace {

// Tests tick frames of exactly this length so that one frame runs one physics step. The expected
// step numbers, speeds and drops below all depend on it.
constexpr float kStep = 0.02f;

struct Call {
    std::string kind;
    // Compared by address only. The journal outlives destroyed colliders, so this pointer may
    // dangle and must not be followed.
    const Collider* other;
    int64_t step;
    // Compares kind, collider and step, which lets a test check a whole list of calls in one
    // comparison.
    bool operator==(const Call&) const = default;
};
using Journal = std::map<std::string, std::vector<Call>>;

// Writes each trigger call into a journal kept outside the scene, so it survives destroys.
class TriggerLog : public Component {
public:
    // Keeps a reference to the caller's journal, so several logs can write into one map, each
    // under its own key.
    TriggerLog(Journal& journal, std::string key) : journal_(journal), key_(std::move(key)) {}
    std::function<void(const std::string& kind, Collider& other)> onCall;

protected:
    void OnTriggerEnter(Collider& other) override { Record("enter", other); }
    void OnTriggerStay(Collider& other) override { Record("stay", other); }
    void OnTriggerExit(Collider& other) override { Record("exit", other); }

private:
    // The entry is written before the callback runs, so a callback that destroys or disables one
    // of the objects does not lose the call that set it off.
    void Record(const std::string& kind, Collider& other) {
        journal_[key_].push_back({kind, &other, PhysicsWorld::Get(GetWorld())->StepCount()});
        if (onCall) onCall(kind, other);
    }
    Journal& journal_;
    std::string key_;
};

// Moves its object by a fixed amount every physics step.
class Mover : public Component {
public:
    explicit Mover(glm::vec3 delta) : delta_(delta) {}

protected:
    // World space keeps the path straight along delta_ whatever the object's rotation or parent.
    void FixedUpdate() override { GetTransform().Translate(delta_, Space::World); }

private:
    glm::vec3 delta_;
};

// Chases a target on the ground plane by setting its body's velocity every step.
class Chaser : public Component {
public:
    Chaser(Transform& target, float speed) : target_(&target), speed_(speed) {}

protected:
    void FixedUpdate() override {
        glm::vec3 to = target_->GetPosition() - GetTransform().GetPosition();
        // Dropping the height difference keeps the chase level even when the target's origin is
        // higher or lower.
        to.y = 0.0f;
        // Normalizing a vector of almost no length would divide by nearly zero and could give the
        // body a NaN velocity. On such a step the old velocity stays.
        if (glm::length(to) < 1e-4f) return;
        auto* body = GetComponent<Rigidbody>();
        glm::vec3 v = glm::normalize(to) * speed_;
        // The vertical speed is carried over, since a zero here would cancel the fall that gravity
        // has built up so far.
        v.y = body->GetVelocity().y;
        body->SetVelocity(v);
    }

private:
    Transform* target_;
    float speed_;
};

size_t Count(const std::vector<Call>& calls, const std::string& kind) {
    size_t n = 0;
    for (const Call& c : calls) n += c.kind == kind ? 1 : 0;
    return n;
}

class PhysicsTest : public ::testing::Test {
protected:
    World world;
    // Initialised from world, so it has to be declared after it.
    PhysicsWorld& physics = PhysicsWorld::Install(world);
    Journal journal;

    void Steps(int count) { world.TickFrames(count, kStep); }

    // The position is local, so with a parent it is an offset: Sensor at (0, 0, 1) under a car
    // moves along with the car.
    SceneObject* Object(const std::string& name, glm::vec3 position, SceneObject* parent = nullptr) {
        SceneObject* o = world.CreateObject(name, parent);
        o->GetTransform().SetLocalPosition(position);
        return o;
    }
    BoxCollider* Box(SceneObject* o, glm::vec3 size, bool trigger = false) {
        auto* box = o->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return box;
    }
    // The settings are written after the component has been added, so callers rely on the body
    // picking them up no later than the next step.
    Rigidbody* Body(SceneObject* o, bool kinematic, bool gravity = true) {
        auto* body = o->AddComponent<Rigidbody>();
        body->isKinematic = kinematic;
        body->useGravity = gravity;
        return body;
    }
    TriggerLog* Log(SceneObject* o, const std::string& key) {
        return o->AddComponent<TriggerLog>(journal, key);
    }
    SceneObject* Ground() {
        // A slab one unit high centred at -0.5 puts its top face at y 0, so resting heights can be
        // read as distances from zero.
        SceneObject* ground = Object("Ground", {0, -0.5f, 0});
        Box(ground, {40, 1, 40});
        return ground;
    }
};

// The limit is inclusive, so a tolerance of 0 demands the exact position or velocity and still
// passes when both are equal.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance, const std::string& what) {
    EXPECT_LE(glm::length(a - b), tolerance) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                             << b.x << ", " << b.y << ", " << b.z << ")";
}

}  // namespace

// ---- triggers ----

TEST_F(PhysicsTest, KinematicBodyEntersStaysInAndLeavesStaticTriggerOnTheExactSteps) {
    // The gate spans z 4..6; the runner's unit box moves 0.3 a step from the second step on (a
    // component's first physics step follows its start), so at step k it is at 0.3 (k - 1): it
    // touches from z = 3.6 (step 13) to z = 6.3 (step 22) and is clear at step 23.
    SceneObject* gate = Object("Gate", {0, 0, 5});
    BoxCollider* gateBox = Box(gate, {2, 2, 2}, true);
    Log(gate, "gate");
    // A static solid overlapping the static trigger is never even tested.
    SceneObject* wall = Object("Wall", {1.2f, 0, 5});
    // The wall spans x 0.7 to 1.7: it overlaps the gate, which ends at 1, but stays clear of the
    // runner, which ends at 0.5. A call in its journal could therefore come only from the gate.
    Box(wall, {1, 1, 1});
    Log(wall, "wall");

    SceneObject* runner = Object("Runner", {0, 0, 0});
    Body(runner, true);
    BoxCollider* runnerBox = Box(runner, {1, 1, 1});
    Log(runner, "runner");
    runner->AddComponent<Mover>(glm::vec3(0, 0, 0.3f));

    // Seven steps more than the exit at step 23 needs, so a repeated exit or a late stay would
    // show up in the lists.
    Steps(30);

    // The runner's front face is at 3.8 on step 12 and 4.1 on step 13, past the gate's near side
    // at 4. Its back face is at 5.8 on step 22 and 6.1 on step 23, past the far side at 6. The
    // step of the enter has no stay of its own.
    std::vector<Call> expectRunner{{"enter", gateBox, 13}};
    std::vector<Call> expectGate{{"enter", runnerBox, 13}};
    for (int64_t s = 14; s <= 22; ++s) {
        expectRunner.push_back({"stay", gateBox, s});
        expectGate.push_back({"stay", runnerBox, s});
    }
    expectRunner.push_back({"exit", gateBox, 23});
    expectGate.push_back({"exit", runnerBox, 23});
    EXPECT_EQ(journal["runner"], expectRunner);
    EXPECT_EQ(journal["gate"], expectGate);
    EXPECT_TRUE(journal["wall"].empty());
    EXPECT_EQ(physics.TouchingPairCount(), 0u);
}

TEST_F(PhysicsTest, ChildColliderContactsReachTheChildAndTheBodyObject) {
    SceneObject* car = Object("Car", {0, 0, 0});
    Body(car, true);
    Log(car, "car");
    Log(car, "carDisabled")->SetEnabled(false);
    SceneObject* sensor = Object("Sensor", {0, 0, 1}, car);
    auto* sensorSphere = sensor->AddComponent<SphereCollider>();
    sensorSphere->isTrigger = true;
    Log(sensor, "sensor");
    // The side boxes span x 0.75 to 1.25 on either side, so both pass the rock, which ends at 0.5,
    // without touching it. Only the sensor ahead of the car meets the rock.
    BoxCollider* left = Box(Object("Left", {-1, 0, 0}, car), {0.5f, 0.5f, 0.5f});
    BoxCollider* right = Box(Object("Right", {1, 0, 0}, car), {0.5f, 0.5f, 0.5f});

    SceneObject* rock = Object("Rock", {0, 0, 3});
    BoxCollider* rockBox = Box(rock, {1, 1, 1});
    Log(rock, "rock");
    // Only the right-hand child of the car's compound body passes through this zone.
    SceneObject* zone = Object("Zone", {1, 0, 3});
    BoxCollider* zoneBox = Box(zone, {0.6f, 1, 0.6f}, true);
    Log(zone, "zone");

    car->AddComponent<Mover>(glm::vec3(0, 0, 0.25f));
    // The last exit needs all 16 steps. The car is then at z 3.75 and the back face of its right
    // box at 3.5, beyond the zone's far side at 3.3; a step earlier that face was still at 3.25.
    Steps(16);

    // Picks the colliders of one kind of call out of a journal, in the order the calls came.
    auto others = [&](const std::string& key, const std::string& kind) {
        std::vector<const Collider*> out;
        for (const Call& c : journal[key]) {
            if (c.kind == kind) out.push_back(c.other);
        }
        return out;
    };
    using Others = std::vector<const Collider*>;
    EXPECT_EQ(others("sensor", "enter"), Others{rockBox});
    EXPECT_EQ(others("rock", "enter"), Others{sensorSphere});
    EXPECT_EQ(others("zone", "enter"), Others{right});
    // The body's object hears both its child trigger's contact and its solid child's, once each.
    Others carEnters = others("car", "enter");
    // Both lists are sorted by address because the test does not fix the order in which the car
    // hears of the rock and the zone.
    std::sort(carEnters.begin(), carEnters.end());
    Others expected{rockBox, zoneBox};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(carEnters, expected);
    EXPECT_EQ(others("car", "exit").size(), 2u);
    EXPECT_TRUE(journal["carDisabled"].empty());
    // Colliders of one body never pair with each other.
    for (const Call& c : journal["sensor"]) {
        EXPECT_NE(c.other, left);
        EXPECT_NE(c.other, right);
    }
    // The sensor has no body of its own, so it belongs to the one on its parent, the car.
    EXPECT_EQ(sensorSphere->GetAttachedBody(), car->GetComponent<Rigidbody>());
}

TEST_F(PhysicsTest, LeavingTheWorldEndsPairsSilentlyAndComingBackEntersAgain) {
    struct Case {
        const char* name;
        // Called twice in each case: with back false to take something out of the world, then with
        // back true to restore it.
        std::function<void(SceneObject* runner, SceneObject* gate, bool back)> toggle;
        bool comesBack;
    };
    const std::vector<Case> cases{
        {"runner collider disabled",
         [](SceneObject* r, SceneObject*, bool back) { r->GetComponent<BoxCollider>()->SetEnabled(back); },
         true},
        {"runner object deactivated", [](SceneObject* r, SceneObject*, bool back) { r->SetActive(back); },
         true},
        {"gate collider disabled",
         [](SceneObject*, SceneObject* g, bool back) { g->GetComponent<BoxCollider>()->SetEnabled(back); },
         true},
        {"runner body disabled",  // the runner's box turns static: static against static trigger is nothing
         [](SceneObject* r, SceneObject*, bool back) { r->GetComponent<Rigidbody>()->SetEnabled(back); },
         true},
        {"runner collider destroyed",
         [](SceneObject* r, SceneObject*, bool back) {
             // A destroyed collider cannot be restored, so the second call does nothing and the
             // case expects no new enter.
             if (!back) r->GetWorld()->DestroyImmediate(r->GetComponent<BoxCollider>());
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own world and journal, so nothing a toggle leaves behind can change
        // the counts of the next one.
        World w;
        PhysicsWorld& p = PhysicsWorld::Install(w);
        Journal j;
        SceneObject* gate = w.CreateObject("Gate");
        // Gate and runner both stay at the origin, so they overlap from the first step without
        // anything moving.
        gate->AddComponent<BoxCollider>()->isTrigger = true;
        gate->AddComponent<TriggerLog>(j, "gate");
        SceneObject* runner = w.CreateObject("Runner");
        runner->AddComponent<Rigidbody>()->isKinematic = true;
        runner->AddComponent<BoxCollider>();
        runner->AddComponent<TriggerLog>(j, "runner");

        w.TickFrames(3, kStep);
        EXPECT_EQ(Count(j["gate"], "enter"), 1u);
        // Three steps give one enter and two stays, as the step that enters counts no stay.
        EXPECT_EQ(Count(j["gate"], "stay"), 2u);

        c.toggle(runner, gate, false);
        w.TickFrames(3, kStep);
        EXPECT_EQ(p.TouchingPairCount(), 0u);
        for (const char* key : {"gate", "runner"}) {
            // The pair is gone but neither side hears an exit, and the stay count remains at the 2
            // reached before the toggle.
            EXPECT_EQ(Count(j[key], "exit"), 0u) << key;
            EXPECT_EQ(Count(j[key], "stay"), 2u) << key;
        }

        c.toggle(runner, gate, true);
        w.TickFrames(2, kStep);
        // Coming back counts as a new contact: the enter total rises from 1 to 2 instead of the
        // old pair going on with stays.
        EXPECT_EQ(Count(j["gate"], "enter"), c.comesBack ? 2u : 1u);
        EXPECT_EQ(Count(j["runner"], "enter"), c.comesBack ? 2u : 1u);
        EXPECT_EQ(Count(j["gate"], "exit"), 0u);
    }
}

TEST_F(PhysicsTest, DeliveryStaysSafeWhenCallbacksDestroyOrDisable) {
    struct Case {
        const char* name;
        // Installs the action on the runner and the two triggers; returns the expected enter
        // counts of runner, first trigger, second trigger.
        std::function<void(TriggerLog* runner, TriggerLog* t1, TriggerLog* t2)> install;
        // The counts rest on an order of delivery: the pair with T1 comes before the pair with T2,
        // and within a pair the trigger hears before the runner.
        size_t runnerEnters, t1Enters, t2Enters;
        size_t pairsLeft;
    };
    const std::vector<Case> cases{
        {"runner destroys each trigger it enters",
         [](TriggerLog* r, TriggerLog*, TriggerLog*) {
             // Each trigger has had its own enter by the time the runner hears of it and destroys
             // it. So both triggers count 1, the runner counts 2 and no pair is left.
             r->onCall = [r](const std::string& kind, Collider& other) {
                 if (kind == "enter") r->GetWorld()->DestroyImmediate(other.GetSceneObject());
             };
         },
         2, 1, 1, 0},
        {"first trigger destroys the runner",
         [](TriggerLog*, TriggerLog* t1, TriggerLog*) {
             // T1 hears first and removes the runner, whose own call is then dropped, as is the
             // whole pair with T2. That leaves 0, 1 and 0 enters.
             t1->onCall = [t1](const std::string&, Collider& other) {
                 t1->GetWorld()->DestroyImmediate(other.GetSceneObject());
             };
         },
         0, 1, 0, 0},
        {"first trigger disables the second",
         [](TriggerLog*, TriggerLog* t1, TriggerLog* t2) {
             // T2 leaves before its pair is delivered, so the runner enters T1 alone and that one
             // pair remains. The action runs again on each stay, where disabling T2 once more
             // changes nothing.
             t1->onCall = [t2](const std::string&, Collider&) {
                 t2->GetComponent<BoxCollider>()->SetEnabled(false);
             };
         },
         1, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        PhysicsWorld& p = PhysicsWorld::Install(w);
        Journal j;
        std::vector<TriggerLog*> logs;
        // Both triggers share one position, so the runner reaches them in the same step and both
        // enters belong to a single delivery.
        for (const char* name : {"T1", "T2"}) {
            SceneObject* t = w.CreateObject(name);
            t->GetTransform().SetPosition({0, 0, 3});
            t->AddComponent<BoxCollider>()->isTrigger = true;
            logs.push_back(t->AddComponent<TriggerLog>(j, name));
        }
        SceneObject* runner = w.CreateObject("Runner");
        runner->AddComponent<Rigidbody>()->isKinematic = true;
        runner->AddComponent<BoxCollider>();
        TriggerLog* runnerLog = runner->AddComponent<TriggerLog>(j, "runner");
        // The runner is at z 0.5 (k - 1) on step k. On step 5 that is 2, with its front face at
        // 2.5, just where the two unit boxes begin.
        runner->AddComponent<Mover>(glm::vec3(0, 0, 0.5f));
        // The actions capture the log pointers, so this has to wait until the runner and both
        // triggers exist.
        c.install(runnerLog, logs[0], logs[1]);

        w.TickFrames(7, kStep);  // the runner reaches both at step 5 and is still inside
        EXPECT_EQ(Count(j["runner"], "enter"), c.runnerEnters);
        EXPECT_EQ(Count(j["T1"], "enter"), c.t1Enters);
        EXPECT_EQ(Count(j["T2"], "enter"), c.t2Enters);
        for (const char* key : {"runner", "T1", "T2"}) EXPECT_EQ(Count(j[key], "exit"), 0u) << key;
        EXPECT_EQ(p.TouchingPairCount(), c.pairsLeft);
    }
}

TEST_F(PhysicsTest, TimeScaleZeroRunsNoStep) {
    SceneObject* gate = Object("Gate", {0, 0, 0});
    // Four units wide, so the ball, which falls only about 0.06 in five steps, stays inside and
    // keeps producing stay calls.
    Box(gate, {4, 4, 4}, true);
    Log(gate, "gate");
    SceneObject* ball = Object("Ball", {0, 1, 0});
    Body(ball, false);
    ball->AddComponent<SphereCollider>();

    Steps(5);
    const glm::vec3 before = ball->GetTransform().GetPosition();
    const int64_t steps = physics.StepCount();
    const size_t calls = journal["gate"].size();
    EXPECT_EQ(steps, 5);

    world.GetClock().SetTimeScale(0.0f);
    Steps(10);
    EXPECT_EQ(physics.StepCount(), steps);
    // Compared exactly: with no step run, not even a rounding change is allowed.
    EXPECT_EQ(ball->GetTransform().GetPosition(), before);
    EXPECT_EQ(journal["gate"].size(), calls);

    world.GetClock().SetTimeScale(1.0f);
    Steps(1);
    // One frame gives one step, so the ten frames spent at scale zero are not made up for
    // afterwards.
    EXPECT_EQ(physics.StepCount(), steps + 1);
    EXPECT_LT(ball->GetTransform().GetPosition().y, before.y);
}

// ---- bodies ----

TEST_F(PhysicsTest, ImpulseMovesAndAngularImpulseSpinsWithinFrozenAxes) {
    struct Case {
        RigidbodyConstraints constraints;
        glm::vec3 expectedSpin;  // a unit box of mass 2 has inertia 1/3 about each axis
    };
    // The spin is the angular impulse divided by the inertia: 0.1, 0.2 and 0.3 over 1/3 give 0.3,
    // 0.6 and 0.9. Freezing x and z leaves the 0.6 about y.
    for (const Case& c : {Case{RigidbodyConstraints::None, {0.3f, 0.6f, 0.9f}},
                          Case{RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ,
                               {0.0f, 0.6f, 0.0f}}}) {
        SCOPED_TRACE(static_cast<int>(c.constraints));
        World w;
        PhysicsWorld::Install(w);
        SceneObject* crate = w.CreateObject("Crate");
        auto* body = crate->AddComponent<Rigidbody>();
        body->useGravity = false;
        body->mass = 2.0f;
        // Any drag would slow the spin over the ten steps and pull it below the expected values.
        body->angularDrag = 0.0f;
        body->constraints = c.constraints;
        crate->AddComponent<BoxCollider>();

        // Both impulses are given before the first step, so the body has to hold them until the
        // simulation runs.
        body->AddForce({4, 0, 0}, ForceMode::Impulse);
        body->AddTorque({0.1f, 0.2f, 0.3f}, ForceMode::Impulse);
        w.TickFrames(10, kStep);

        // An impulse of 4 on a mass of 2 gives 2 units a second, and ten steps of 0.02 seconds
        // carry the crate 0.4 along x.
        ExpectNear(body->GetVelocity(), {2, 0, 0}, 1e-5f, "velocity");
        ExpectNear(crate->GetTransform().GetPosition(), {0.4f, 0, 0}, 1e-4f, "position");
        ExpectNear(body->GetAngularVelocity(), c.expectedSpin, 1e-4f, "spin");
        // Even with two axes frozen the crate turns 0.6 radians a second for 0.2 seconds, about
        // 6.9 degrees, so the limit of 5 holds for both cases.
        EXPECT_GT(Math::Angle(crate->GetTransform().GetRotation(), glm::quat(1, 0, 0, 0)), 5.0f);
        const glm::vec3 up = crate->GetTransform().Up();
        if (c.constraints == RigidbodyConstraints::None) {
            EXPECT_LT(up.y, 0.999f);
        } else {
            // Frozen axes must read exactly zero, not merely something small.
            EXPECT_EQ(body->GetAngularVelocity().x, 0.0f);
            EXPECT_EQ(body->GetAngularVelocity().z, 0.0f);
            ExpectNear(up, {0, 1, 0}, 1e-6f, "up stays up");
        }
    }
}

TEST_F(PhysicsTest, OnlyDynamicBodiesUnderGravityFall) {
    struct Case {
        const char* name;
        std::function<void(Rigidbody&)> setup;
        bool falls;
    };
    const std::vector<Case> cases{
        {"dynamic", [](Rigidbody&) {}, true},
        {"gravity off", [](Rigidbody& b) { b.useGravity = false; }, false},
        {"kinematic", [](Rigidbody& b) { b.isKinematic = true; }, false},
        {"frozen height", [](Rigidbody& b) { b.constraints = RigidbodyConstraints::FreezePositionY; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        PhysicsWorld::Install(w);
        SceneObject* o = w.CreateObject("O");
        auto* body = o->AddComponent<Rigidbody>();
        c.setup(*body);
        o->AddComponent<SphereCollider>();
        w.TickFrames(10, kStep);
        // Semi-implicit Euler: after n steps the drop is g * step^2 * n (n + 1) / 2.
        const float expected = c.falls ? -9.81f * kStep * kStep * 55.0f : 0.0f;
        EXPECT_NEAR(o->GetTransform().GetPosition().y, expected, 1e-4f);
    }
}

TEST_F(PhysicsTest, SwitchingKinematicAndDynamicAtRunTime) {
    SceneObject* o = Object("Zombie", {0, 5, 0});
    Rigidbody* body = Body(o, true);
    o->AddComponent<CapsuleCollider>();
    auto* mover = o->AddComponent<Mover>(glm::vec3(0.1f, 0, 0));

    // Kinematic: follows its transform sideways, no fall (the mover starts after the first step).
    Steps(11);
    ExpectNear(o->GetTransform().GetPosition(), {1, 5, 0}, 1e-4f, "kinematic follows");

    // Dynamic: starts from rest (not with the kinematic 5 units a second) and falls.
    mover->SetEnabled(false);
    // A plain field assignment; the velocity is read on the next line before any step runs, so the
    // switch must already show there.
    body->isKinematic = false;
    ExpectNear(body->GetVelocity(), {0, 0, 0}, 0.0f, "switch starts from rest");
    Steps(10);
    // Ten steps of gravity from rest give 9.81 * 0.2, about 1.96 units a second downwards.
    EXPECT_NEAR(body->GetVelocity().y, -9.81f * kStep * 10, 1e-3f);
    EXPECT_FLOAT_EQ(o->GetTransform().GetPosition().x, 1.0f);
    // The drop over ten steps is about 0.216, which leaves the body near 4.784.
    EXPECT_LT(o->GetTransform().GetPosition().y, 4.8f);

    // Kinematic again: holds still and follows the transform once more.
    body->isKinematic = true;
    const glm::vec3 held = o->GetTransform().GetPosition();
    Steps(5);
    // The body was falling at almost 2 units a second when it was switched, so an exact match
    // shows that none of that speed moves it any more.
    ExpectNear(o->GetTransform().GetPosition(), held, 0.0f, "held");
    // The mover has started before, so it acts from the first of these steps on: five steps give
    // 0.5, where the eleven at the beginning gave ten moves.
    mover->SetEnabled(true);
    Steps(5);
    ExpectNear(o->GetTransform().GetPosition(), held + glm::vec3(0.5f, 0, 0), 1e-4f, "follows again");
}

TEST_F(PhysicsTest, DynamicBodiesLandAndRestOnStaticGround) {
    // Hides the fixture's Ground() inside this test, which builds its own floor in a separate
    // world.
    enum class Ground { Box, Mesh };
    struct Case {
        const char* name;
        std::function<void(SceneObject*)> build;  // colliders and settings on the falling object
        float restY;                              // object height at rest
        bool parented = false;                    // under a turned, moved parent
        bool rolls = false;                       // free to roll away: only the height counts
    };
    const std::vector<Case> cases{
        {"box", [](SceneObject* o) { o->AddComponent<BoxCollider>(); }, 0.5f},
        {"sphere", [](SceneObject* o) { o->AddComponent<SphereCollider>()->radius = 0.3f; }, 0.3f},
        {"capsule lying along x",
         [](SceneObject* o) {
             auto* c = o->AddComponent<CapsuleCollider>();
             // Direction 0 lays the capsule along x, so it rests on its side at the height of its
             // radius.
             c->direction = 0;
             c->radius = 0.4f;
         },
         0.4f, false, true},
        {"upright capsule with frozen tilt",
         [](SceneObject* o) {
             // The body is already there because the loop adds it before calling build. Without
             // the frozen axes the tall capsule could tip over and come to rest at another height.
             o->GetComponent<Rigidbody>()->constraints =
                 RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
             auto* c = o->AddComponent<CapsuleCollider>();
             // With a height of 1.8 and its centre at 0.9 the capsule's lower end is at the
             // object's origin, which therefore rests at 0.
             c->center = {0, 0.9f, 0};
             c->radius = 0.3f;
             c->height = 1.8f;
         },
         0.0f},
        {"scaled box",
         [](SceneObject* o) {
             // The unit box grows to two units a side, so its centre rests at 1.
             o->GetTransform().SetLocalScale({2, 2, 2});
             o->AddComponent<BoxCollider>();
         },
         1.0f},
        {"box on a child, centre raised",
         [](SceneObject* o) {
             SceneObject* child = o->GetWorld()->CreateObject("Child", o);
             child->GetTransform().SetLocalPosition({0, 0.25f, 0});
             auto* box = child->AddComponent<BoxCollider>();
             // The child's offset of 0.25 and this centre add up to 0.5, half the box's height, so
             // the outer object's origin ends on the floor.
             box->center = {0, 0.25f, 0};
         },
         0.0f},
        {"box under a parent", [](SceneObject* o) { o->AddComponent<BoxCollider>(); }, 0.5f, true},
    };
    for (Ground ground : {Ground::Box, Ground::Mesh}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (ground == Ground::Box ? " on a box" : " on a mesh"));
            World w;
            PhysicsWorld::Install(w);
            SceneObject* floor = w.CreateObject("Floor");
            if (ground == Ground::Box) {
                floor->GetTransform().SetPosition({0, -0.5f, 0});
                floor->AddComponent<BoxCollider>()->size = {40, 1, 40};
            } else {
                // Two triangles at y 0 form a 40 by 40 square, wound so that their normals point
                // up towards the falling objects.
                floor->AddComponent<MeshCollider>()->SetMesh(
                    {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}}, {0, 2, 1, 0, 3, 2});
            }
            SceneObject* parent = nullptr;
            if (c.parented) {
                parent = w.CreateObject("Parent");
                parent->GetTransform().SetPosition({3, 1, 2});
                parent->GetTransform().SetRotation(Math::Euler(0, 90, 0));
            }
            SceneObject* o = w.CreateObject("Falling", parent);
            // Set in world space, so the drop of 1.5 begins at the same place with or without the
            // turned parent.
            o->GetTransform().SetPosition({2, c.restY + 1.5f, -1});
            auto* body = o->AddComponent<Rigidbody>();
            c.build(o);

            // Five seconds, while the fall itself takes a little over half a second, so there is
            // time to settle and for the body to fall asleep.
            w.TickFrames(250, kStep);
            const glm::vec3 rest = o->GetTransform().GetPosition();
            EXPECT_NEAR(rest.y, c.restY, 0.02f);
            if (!c.rolls) {
                // Flat on a box it stays put; contacts on a mesh's triangles are sampled, so it
                // may shift a little.
                const float slide = ground == Ground::Box ? 0.005f : 0.05f;
                EXPECT_LE(glm::length(glm::vec2(rest.x - 2.0f, rest.z + 1.0f)), slide);
            }
            EXPECT_TRUE(body->IsSleeping());
        }
    }
}

TEST_F(PhysicsTest, KinematicMovePositionSweepsAndPushesADynamicBox) {
    Ground();
    SceneObject* crate = Object("Crate", {0, 0.5f, 3});
    Body(crate, false);
    Box(crate, {1, 1, 1});
    SceneObject* plough = Object("Plough", {0, 0.5f, 0});
    Rigidbody* ploughBody = Body(plough, true);
    Box(plough, {3, 1, 0.5f});
    // Lets the crate settle on the ground before the plough sets off.
    Steps(5);

    // The plough advances 0.1 a step, or 5 units a second. Its front face is 0.25 ahead of its
    // centre and meets the crate's back face at 2.5 when i reaches 23; at the end that front face
    // is at 5.25.
    for (int i = 1; i <= 50; ++i) {
        ploughBody->MovePosition({0, 0.5f, 0.1f * static_cast<float>(i)});
        Steps(1);
    }
    EXPECT_NEAR(plough->GetTransform().GetPosition().z, 5.0f, 1e-4f);
    // The crate was shoved ahead: its back face is at or in front of the plough's front face.
    EXPECT_GT(crate->GetTransform().GetPosition().z - 0.5f, 5.25f - 0.05f);
}

TEST_F(PhysicsTest, ColliderJoinsABodyAddedAboveItAndLeavesWhenItGoes) {
    Ground();
    SceneObject* parent = Object("Parent", {0, 2, 0});
    SceneObject* child = Object("Child", {0, 0.5f, 0}, parent);
    BoxCollider* box = Box(child, {1, 1, 1});
    Steps(10);
    EXPECT_EQ(box->GetAttachedBody(), nullptr);
    // A collider without a body above it is static, so the parent does not fall.
    EXPECT_FLOAT_EQ(parent->GetTransform().GetPosition().y, 2.0f);

    Rigidbody* body = Body(parent, false);
    // Checked before any step: adding the body is enough to take over the collider below it.
    EXPECT_EQ(box->GetAttachedBody(), body);
    Steps(100);
    // The child's box rests on the ground: its centre at 0.5, the parent half a unit below.
    EXPECT_NEAR(child->GetTransform().GetPosition().y, 0.5f, 0.03f);
    EXPECT_NEAR(parent->GetTransform().GetPosition().y, 0.0f, 0.03f);

    // Lifted off the ground before the body goes, so any fall in the next ten steps would show in
    // the height.
    parent->GetTransform().SetPosition({0, 3, 0});
    world.DestroyImmediate(body);
    Steps(10);
    EXPECT_EQ(box->GetAttachedBody(), nullptr);
    EXPECT_FLOAT_EQ(parent->GetTransform().GetPosition().y, 3.0f);
    // Only the Rigidbody is gone. The ground's box and the child's box remain as the two
    // colliders, now both static.
    EXPECT_EQ(physics.BodyCount(), 0u);
    EXPECT_EQ(physics.ColliderCount(), 2u);
}

// ---- determinism ----

namespace {

// A run-like scene: boxes knocked about, a kinematic runner, zombies chasing it. Returns every
// position and rotation component after a number of frames.
std::vector<float> RunScene(int frames) {
    World w;
    PhysicsWorld::Install(w);
    SceneObject* ground = w.CreateObject("Ground");
    ground->GetTransform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {60, 1, 200};

    SceneObject* runner = w.CreateObject("Runner");
    runner->AddComponent<Rigidbody>()->isKinematic = true;
    runner->AddComponent<CapsuleCollider>()->center = {0, 1, 0};
    runner->AddComponent<Mover>(glm::vec3(0, 0, 0.1f));
    runner->GetTransform().SetPosition({0, 0, 0});

    std::vector<SceneObject*> tracked;
    for (int i = 0; i < 12; ++i) {
        SceneObject* crate = w.CreateObject("Crate");
        // Three columns and four layers: crate 5 gets x 1 and y 0.5 + 1.01 = 1.51. The layers
        // start 0.01 apart and so have to settle.
        crate->GetTransform().SetPosition(
            {static_cast<float>(i % 3) - 1.0f, 0.5f + static_cast<float>(i / 3) * 1.01f, 8});
        auto* body = crate->AddComponent<Rigidbody>();
        crate->AddComponent<BoxCollider>();
        // Crates 0, 4 and 8 are knocked, each in a different column and layer, which sets off
        // contacts throughout the stack.
        if (i % 4 == 0) {
            body->AddForce({1.5f, 4, -2}, ForceMode::Impulse);
            body->AddTorque({0.3f, 1, -0.5f}, ForceMode::Impulse);
        }
        // The order of creation fixes the order of the output, so two runs can be compared number
        // by number.
        tracked.push_back(crate);
    }
    for (int i = 0; i < 8; ++i) {
        SceneObject* zombie = w.CreateObject("Zombie");
        zombie->GetTransform().SetPosition(
            {static_cast<float>(i) * 1.5f - 5.0f, 0.0f, 15.0f + static_cast<float>(i)});
        auto* body = zombie->AddComponent<Rigidbody>();
        body->constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
        auto* capsule = zombie->AddComponent<CapsuleCollider>();
        capsule->center = {0, 0.9f, 0};
        capsule->radius = 0.3f;
        capsule->height = 1.8f;
        zombie->AddComponent<Chaser>(runner->GetTransform(), 3.0f);
        tracked.push_back(zombie);
    }
    w.TickFrames(frames, kStep);

    std::vector<float> out;
    for (SceneObject* o : tracked) {
        const glm::vec3 p = o->GetTransform().GetPosition();
        const glm::quat q = o->GetTransform().GetRotation();
        // Seven numbers for each object, position first and then the quaternion from w on. The z
        // of the last object is therefore at size() - 5.
        out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
}

}  // namespace

TEST_F(PhysicsTest, SameSceneAndInputsGiveIdenticalPositions) {
    const std::vector<float> first = RunScene(150);
    std::vector<std::unique_ptr<int>> noise;  // shifts the heap between the runs
    for (int i = 0; i < 100; ++i) noise.push_back(std::make_unique<int>(i));
    const std::vector<float> second = RunScene(150);
    // Exact comparison of floats, with no tolerance: a difference in the last bit of any number
    // fails the test.
    EXPECT_EQ(first, second);
    // And the scene did move: the last zombie left its spawn point.
    EXPECT_GT(std::abs(first[first.size() - 5] - 22.0f), 1.0f);
}

// ---- queries and drawing ----

TEST_F(PhysicsTest, RaycastFindsTheNearestColliderAndItsBody) {
    SceneObject* zone = Object("Zone", {1, 0, -5});
    BoxCollider* zoneBox = Box(zone, {2, 2, 2}, true);
    SceneObject* cart = Object("Cart", {0, 0, 0});
    Rigidbody* cartBody = Body(cart, false, false);
    Box(Object("Left", {-1, 0, 0}, cart), {1, 1, 1});
    BoxCollider* right = Box(Object("Right", {1, 0, 0}, cart), {1, 1, 1});

    struct Case {
        bool hitTriggers;
        float maxDistance;
        const Collider* collider;
        float distance;
    };
    // The ray starts at z -10. The right box begins at -0.5, a distance of 9.5, and the trigger
    // zone at -6, a distance of 4. A limit of 5 with triggers left out reaches neither.
    for (const Case& c :
         {Case{false, 20, right, 9.5f}, Case{true, 20, zoneBox, 4.0f}, Case{false, 5, nullptr, 0}}) {
        SCOPED_TRACE(c.distance);
        RaycastHit hit;
        // The direction has a length of 2, yet distances are expected in world units, so its
        // length must not scale the result. No step has run before this query.
        const bool found = physics.Raycast({1, 0, -10}, {0, 0, 2}, c.maxDistance, hit, c.hitTriggers);
        ASSERT_EQ(found, c.collider != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.collider, c.collider);
        // The zone has no body above it, so a hit on it reports null; a hit on the cart's child
        // box reports the cart's body.
        EXPECT_EQ(hit.rigidbody, c.collider == right ? cartBody : nullptr);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        ExpectNear(hit.point, {1, 0, -10 + c.distance}, 1e-3f, "point");
        // The surface normal faces back along the ray, which travels towards +z.
        ExpectNear(hit.normal, {0, 0, -1}, 1e-3f, "normal");
    }
}

TEST_F(PhysicsTest, DebugLinesOutlineEachColliderInWorldSpaceByKind) {
    SceneObject* block = Object("Block", {1, 2, 3});
    block->GetTransform().SetRotation(Math::Euler(0, 30, 0));
    block->GetTransform().SetLocalScale({2, 1, 1});
    auto* box = Box(block, {1, 2, 3});
    // An offset in local space, so the object's scale and rotation apply to it as well as to the
    // box's size.
    box->center = {0.5f, 0, 0};
    SceneObject* orb = Object("Orb", {-4, 1, 0});
    auto* sphere = orb->AddComponent<SphereCollider>();
    sphere->radius = 0.75f;
    sphere->isTrigger = true;
    SceneObject* lift = Object("Lift", {0, -3, 0});
    Body(lift, true);
    Box(lift, {1, 1, 1});

    std::vector<DebugLine> lines;
    physics.CollectDebugLines(lines);

    // The eight expected corners are half the box's size around its centre, sent through the
    // object's transform. Scale, rotation and position are all covered by one lookup.
    std::vector<glm::vec3> corners;
    for (float x : {-0.5f, 0.5f}) {
        for (float y : {-1.0f, 1.0f}) {
            for (float z : {-1.5f, 1.5f})
                corners.push_back(block->GetTransform().TransformPoint(glm::vec3(x, y, z) + box->center));
        }
    }
    auto isCorner = [&](const glm::vec3& p) {
        for (const glm::vec3& c : corners) {
            if (glm::length(c - p) < 1e-3f) return true;
        }
        return false;
    };
    size_t staticLines = 0, triggerLines = 0, kinematicLines = 0;
    for (const DebugLine& l : lines) {
        // The colour is the only mark of a collider's kind, so the lines are sorted by it.
        if (l.color == PhysicsWorld::kDebugStatic) {
            ++staticLines;
            EXPECT_TRUE(isCorner(l.from) && isCorner(l.to));
        } else if (l.color == PhysicsWorld::kDebugTrigger) {
            ++triggerLines;
            EXPECT_NEAR(glm::length(l.from - glm::vec3(-4, 1, 0)), 0.75f, 1e-3f);
        } else if (l.color == PhysicsWorld::kDebugKinematic) {
            ++kinematicLines;
        }
    }
    // A box has twelve edges, each drawn once.
    EXPECT_EQ(staticLines, 12u);
    EXPECT_GT(triggerLines, 12u);
    EXPECT_EQ(kinematicLines, 12u);
    // The sum leaves no room for lines in a fourth colour.
    EXPECT_EQ(staticLines + triggerLines + kinematicLines, lines.size());
}
