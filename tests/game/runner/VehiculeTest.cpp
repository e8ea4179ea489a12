// Vehicles: the fuel clock with its warning and wreck, contacts by strength, the start vehicle,
// the fuel gauge's colour steps, the smoke, the catch ring on foot and in the air, spawn points,
// and a runner that mounts a parked vehicle by running into it in the physics world.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "RunnerTestLevel.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Haptics.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/UIImage.hpp"
#include "game/core/CoreController.hpp"
#include "game/meta/VehicleDataDef.hpp"
#include "game/runner/AIManager.hpp"
#include "game/runner/DamageScript.hpp"
#include "game/runner/HelperCatchVehicule.hpp"
#include "game/runner/JaugeFuelVehicule.hpp"
#include "game/runner/Player.hpp"
#include "game/runner/PlayerAnim.hpp"
#include "game/runner/ScriptSmokeVehicle.hpp"
#include "game/runner/SpawnVehicule.hpp"
#include "game/runner/SwerveRunnerRotation.hpp"
#include "game/runner/Vehicule.hpp"
#include "game/runner/WarningPlayer.hpp"
#include "support/TestUpgrades.hpp"
#include "toolkit/fx/FX.hpp"
#include "toolkit/ui/UIIncrementableGauge.hpp"
#include "toolkit/vibration/VibrationManager.hpp"

namespace {

// One physics step, 0.02 s. The fuel tests use it as slack around a deadline, looking two steps
// before and one step after, so the exact step on which a sum of float times crosses the limit
// does not matter.
constexpr float kStep = Engine::Clock::kDefaultFixedStep;

// Exact comparison of all four channels, with no tolerance. It is used for colours that must equal
// a configured one as it stands, such as a gauge step or the end colour of the smoke, not for
// blends in between.
bool SameColor(const Engine::Color& a, const Engine::Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// A level with physics, a runner wired as its template builds it (seat, catch ring with its own
// kinematic body and two volumes, warning marker, animators), and builders for vehicles.
struct Rig {
    // The recorder and the physics world are installed before the first object is made, so every
    // body and collider below is created in a world that already has physics. The components are
    // then wired to each other, the handlers added, and only at the end does the world tick.
    Rig() {
        haptics->SetLogCalls(false);
        Engine::HapticsBackend::Set(haptics);
        QEL::Toolkit::Vibration::VibrationManager::ResetHistory();
        Engine::PhysicsWorld::Install(level.world);
        // One controller holds the parameters for every animator the rig makes: runner, ring,
        // warning marker, vehicles and gauges. A bool that a test reads from any of them has to be
        // declared in this list.
        for (const char* name : {"Jump", "Run", "Sit", "CanCatch", "Active", "Warning", "Eject", "Danger"}) {
            controller.AddBool(name);
        }
        controller.AddTrigger("Die");
        controller.AddTrigger("Win");
        controller.AddFloat("Speed");
        level.coreDef->vehicules.showFuel = true;

        track = level.world.CreateObject("Track", level.root);
        runner = level.world.CreateObject("Runner", track);
        auto* body = runner->AddComponent<Engine::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        swerve = runner->AddComponent<SwerveRunnerRotation>();
        anim = runner->AddComponent<PlayerAnim>();
        Engine::SceneObject* visual = level.world.CreateObject("Visual", runner);
        anim->anim = MakeAnimator(visual);
        Engine::SceneObject* seat = level.world.CreateObject("Seat", runner);
        Engine::SceneObject* marker = level.world.CreateObject("Warning", runner);
        auto* warning = marker->AddComponent<WarningPlayer>();
        warning->animator = MakeAnimator(marker);

        Engine::SceneObject* ringObject = level.world.CreateObject("CatchRing", runner);
        auto* ringBody = ringObject->AddComponent<Engine::Rigidbody>();
        ringBody->isKinematic = true;
        ringBody->useGravity = false;
        ring = ringObject->AddComponent<HelperCatchVehicule>();
        ring->anim = MakeAnimator(ringObject);
        Engine::SceneObject* jumpVolume = level.world.CreateObject("TriggerJump", ringObject);
        auto* jumpSphere = jumpVolume->AddComponent<Engine::SphereCollider>();
        jumpSphere->isTrigger = true;
        jumpSphere->radius = 3.0f;
        Engine::SceneObject* runVolume = level.world.CreateObject("TriggerRunning", ringObject);
        auto* runSphere = runVolume->AddComponent<Engine::SphereCollider>();
        runSphere->isTrigger = true;
        runSphere->radius = 1.0f;
        ring->triggerJump = jumpVolume;
        ring->triggerRunning = runVolume;

        player = runner->AddComponent<Player>();
        player->swerveRunnerRotation = swerve;
        player->rigidbody = body;
        player->playerAnim = anim;
        player->visual = &visual->GetTransform();
        player->attachVehicule = &seat->GetTransform();
        player->cercleHelp = ring;
        player->WarningVehicule = warning;
        player->addLifeVehiculeID = "life_add";
        player->animJump.AddKey(0.0f, 0.0f);
        player->animJump.AddKey(1.0f, 0.0f);
        ring->player = player;

        // The call with false marks the moment of mounting. Its clock time becomes t0 in the fuel
        // tests, and the number of entries tells how many mounts happened.
        player->onNeedVehicule.Add([this](bool need) {
            if (!need) mountedAt.push_back(level.Clock().Time());
        });
        player->onAddScore.Add([this](DamageScript* d) { scored.push_back(d); });
        player->onActiveTutoKeepPress.Add([this](bool v) { keepPress.push_back(v); });
        // Has to come after the wiring: this frame of no time gives the components their first-run
        // call, and by then their references must be set. Vehicles made later by a test get theirs
        // in the next frame that test runs.
        level.Settle();
    }
    // The backend is set through a static call, so without this the recorder would stay in place
    // for the next test. The body of a destructor runs before the members go, so the level is torn
    // down with the recorder already taken out.
    ~Rig() { Engine::HapticsBackend::Set(nullptr); }
    // The handlers above capture this and the animators hold the address of controller, so a copy
    // would have callbacks that write into the rig it was copied from. Deleting the copy also
    // leaves the rig without a move.
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    Engine::Animator* MakeAnimator(Engine::SceneObject* object) {
        auto* a = object->AddComponent<Engine::Animator>();
        a->runtimeAnimatorController = &controller;
        return a;
    }

    // A parked vehicle as its template builds it: kinematic body with a trigger box, its own
    // damageable, seat, wheels, highlight and arrows, fuel gauge and smoke. Inactive when
    // activate is false (a template).
    Vehicule* MakeVehicule(glm::vec3 position, int life = 3, float timerFuel = 5.0f, bool activate = true,
                           Engine::SceneObject* parent = nullptr) {
        Engine::SceneObject* object = level.world.CreateObject("Vehicle", parent ? parent : track);
        // Switched off before any component is added, so nothing in the vehicle runs as active
        // while its references are still empty. With activate false it stays this way, and the
        // caller either uses it as a template or finishes the set-up and switches it on.
        object->SetActive(false);
        object->GetTransform().SetPosition(position);
        auto* body = object->AddComponent<Engine::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        auto* box = object->AddComponent<Engine::BoxCollider>();
        box->isTrigger = true;
        box->size = glm::vec3(1.0f, 1.0f, 2.0f);
        auto* damage = object->AddComponent<DamageScript>();
        damage->rigidbody = body;
        auto* v = object->AddComponent<Vehicule>();
        v->damageScript = damage;
        v->animator = MakeAnimator(object);
        Engine::SceneObject* seat = level.world.CreateObject("Seat", object);
        seat->GetTransform().SetLocalPosition(glm::vec3(0.0f, 1.2f, 0.0f));
        v->positionAttach = &seat->GetTransform();
        v->wheels.emplace_back(level.world.CreateObject("Wheel", object));
        v->hightlight = level.world.CreateObject("Highlight", object);
        v->arrowParent = level.world.CreateObject("Arrow", object);
        v->arrowHightlight = level.world.CreateObject("ArrowHighlight", v->arrowParent.Get());
        v->arrowNone = level.world.CreateObject("ArrowNone", v->arrowParent.Get());
        v->posFXTakeControl = &level.world.CreateObject("ShockPoint", object)->GetTransform();
        v->posFXTakeControl->SetLocalScale(glm::vec3(2.0f));

        Engine::SceneObject* gaugeObject = level.world.CreateObject("Gauge", object);
        auto* gauge = gaugeObject->AddComponent<JaugeFuelVehicule>();
        gauge->oilGauge = gaugeObject->AddComponent<QEL::Toolkit::UI::UIIncrementableGauge>();
        gauge->image = gaugeObject->AddComponent<Engine::UIImage>();
        gauge->colorJauge = {kGreen, kOrange, kRed};
        // Two limits split the fuel into three colours: index 0 above half, 1 between half and a
        // quarter, 2 below a quarter. There must be one colour more than there are limits.
        gauge->ratioChange = {0.5f, 0.25f};
        gauge->animator = MakeAnimator(gaugeObject);
        v->jaugeFuelVehicule = gauge;

        Engine::SceneObject* smokeObject = level.world.CreateObject("Smoke", object);
        auto* smokeFx = smokeObject->AddComponent<QEL::Toolkit::FX>();
        smokeFx->particlesArray.emplace_back(smokeObject->AddComponent<Engine::ParticleSystem>());
        auto* smoke = object->AddComponent<ScriptSmokeVehicle>();
        smoke->vehicule = v;
        smoke->disableFX = smokeFx;
        // A share of the fuel burnt, not of the fuel left: with 4 s of fuel the smoke begins after
        // 0.4 * 4 = 1.6 s, when 60 percent is still in the tank.
        smoke->startEmit = 0.4f;
        smoke->minMaxEmit = glm::vec2(4.0f, 20.0f);
        smoke->startColor = Engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
        smoke->endColor = Engine::Color(0.0f, 0.0f, 0.0f, 1.0f);
        v->scriptSmokeVehicle = smoke;

        if (activate) {
            object->SetActive(true);
            // Called once the object is active. The arguments are life, speed, turning rate, a
            // fourth value that the tests leave at 1, and seconds of fuel; the speed and the rate
            // are what the runner's steering takes over on mounting.
            v->Setup(life, 10.0f, 300.0f, 1.0f, timerFuel);
        }
        return v;
    }

    // An obstacle: kinematic body, trigger box, a damageable of the given strength and score.
    DamageScript* MakeObstacle(glm::vec3 position, int strength, int score = 7) {
        Engine::SceneObject* object = level.world.CreateObject("Obstacle", track);
        object->GetTransform().SetPosition(position);
        auto* body = object->AddComponent<Engine::Rigidbody>();
        // Starts kinematic so that a knock shows: being thrown away clears this flag, and the
        // contact test looks for that.
        body->isKinematic = true;
        body->useGravity = false;
        object->AddComponent<Engine::BoxCollider>()->isTrigger = true;
        auto* d = object->AddComponent<DamageScript>();
        d->rigidbody = body;
        d->nbrDamage = strength;
        d->nbrScoreToAdd = score;
        d->speedExplose = 5.0f;
        d->timeBeforeDisable = 10.0f;
        return d;
    }

    // Looks on the component's own object only, not on its children, and dereferences the result
    // without a check, so the object must have a collider. The reference is what the SendTrigger
    // calls expect as the other side of a contact.
    static Engine::Collider& ColliderOf(Engine::Component* c) {
        return *c->GetSceneObject()->GetComponent<Engine::Collider>();
    }

    // The runner on foot touches the vehicle with its running volume: mounted at once.
    void MountOnFoot(Vehicule* v) { ring->SendTriggerEnter(ColliderOf(v)); }
    // Setup comes before Go, and its second argument is null so that there is no start vehicle and
    // the run begins on foot. MountOnFoot relies on this, because the ring mounts at a touch only
    // while the runner is on foot.
    void StartOnFoot(TestUpgrades* upgrades = nullptr) {
        player->Setup(upgrades ? upgrades->Controller() : nullptr, nullptr);
        player->Go();
    }
    bool Marked(Vehicule* v) const { return v->hightlight->IsActiveSelf(); }
    // Counts direct children of the track whose name begins with ShockWave; rfind with position 0
    // can match only at the start, so a copy with a suffix after the name counts too. A template
    // kept outside the track is not counted.
    int CountShockWaves() const {
        int count = 0;
        for (size_t i = 0; i < track->GetTransform().ChildCount(); ++i) {
            if (track->GetTransform().GetChild(i)->GetSceneObject()->GetName().rfind("ShockWave", 0) == 0)
                ++count;
        }
        return count;
    }

    static constexpr Engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr Engine::Color kOrange{1.0f, 0.5f, 0.0f, 1.0f};
    static constexpr Engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

    // Declared first, so it is built before the other members and destroyed after them, and the
    // capture covers the whole life of the level.
    Engine::LogCapture quiet;  // vibrations log every call
    std::shared_ptr<Engine::RecordingHaptics> haptics = std::make_shared<Engine::RecordingHaptics>();
    // Must stay above level: members are destroyed in reverse order, so the controller outlives
    // the animators in the world that hold its address.
    Engine::AnimatorController controller;
    RunnerTesting::Level level;
    Engine::SceneObject* track = nullptr;
    Engine::SceneObject* runner = nullptr;
    SwerveRunnerRotation* swerve = nullptr;
    PlayerAnim* anim = nullptr;
    HelperCatchVehicule* ring = nullptr;
    Player* player = nullptr;
    std::vector<float> mountedAt;
    std::vector<DamageScript*> scored;
    std::vector<bool> keepPress;
};

}  // namespace

// ---- fuel ------------------------------------------------------------------------------------

TEST(VehiculeFuel, WarningAtFuelPlusUpgradeMinusWarningTimeAndThrownOffWhenEmpty) {
    Rig rig;
    rig.level.coreDef->vehicules.timeBeforeEndStartWarning = 1.5f;
    TestUpgrades upgrade({{"life_add", 2.0f}});
    Vehicule* v = rig.MakeVehicule(glm::vec3(0.0f, 0.0f, 0.5f), 3, 5.0f);
    rig.StartOnFoot(&upgrade);
    // Lets 0.2 s pass before mounting. A fuel clock counted from the start of the run instead of
    // from the mount would then be ten steps off, far more than the slack used below.
    rig.level.Steps(10);
    rig.MountOnFoot(v);
    ASSERT_EQ(rig.mountedAt.size(), 1u);
    const float t0 = rig.mountedAt[0];
    EXPECT_TRUE(v->isRunning());
    EXPECT_FALSE(v->canBeUse);
    EXPECT_EQ(v->timerFuel, 7.0f) << "the upgrade stays added to the vehicle";
    EXPECT_EQ(v->GetTransform().GetParent(), rig.player->attachVehicule.Get());
    EXPECT_EQ(rig.swerve->speed, 10.0f) << "the vehicle's speed";
    EXPECT_EQ(rig.swerve->rotationSpeed, 300.0f);
    EXPECT_FALSE(rig.ring->GetSceneObject()->IsActiveSelf()) << "the ring hides while riding";

    // Runs whole steps until the given time after the mount is reached, so it can go past that
    // time by up to one step. The clock cannot go back, so the times passed in must grow from call
    // to call.
    auto runUntil = [&](float since) {
        while (rig.level.Clock().Time() < t0 + since) rig.level.Steps(1);
    };
    // Fuel is 5 + 2 = 7 s and the warning comes 1.5 s before the end, at 5.5 s. This stops between
    // 5.46 and 5.48 s, still before it; the next call stops between 5.52 and 5.54 s, safely after
    // it. The same margins are used around 7 s.
    runUntil(5.5f - 2 * kStep);
    EXPECT_FALSE(v->IsWarning());
    EXPECT_FALSE(rig.player->WarningVehicule->GetSceneObject()->IsActiveSelf());
    runUntil(5.5f + kStep);
    EXPECT_TRUE(v->IsWarning());
    EXPECT_TRUE(v->animator->GetBool("Warning"));
    EXPECT_TRUE(rig.player->WarningVehicule->GetSceneObject()->IsActiveSelf()) << "the runner's marker";

    runUntil(7.0f - 2 * kStep);
    EXPECT_FALSE(rig.player->IsJumping());
    EXPECT_GT(v->GetRatioFuel(), 0.0f);
    runUntil(7.0f + kStep);
    EXPECT_TRUE(rig.player->IsJumping()) << "thrown into the air when the fuel is out";
    EXPECT_TRUE(v->animator->GetBool("Eject"));
    EXPECT_FALSE(v->isRunning());
    EXPECT_EQ(v->GetTransform().GetParent(), &rig.track->GetTransform()) << "left where it stopped";
    EXPECT_TRUE(rig.ring->GetSceneObject()->IsActiveSelf());
    EXPECT_FALSE(rig.ring->IsRunningMode()) << "the ring is in jump mode";
    EXPECT_TRUE(rig.ring->triggerJump->IsActiveSelf());
    EXPECT_FALSE(rig.ring->triggerRunning->IsActiveSelf());
}

TEST(VehiculeFuel, GaugeStepsColoursAtHalfAndQuarterWithDangerAtTheSecondAndSmokeThickens) {
    Rig rig;
    Vehicule* v = rig.MakeVehicule(glm::vec3(0.0f, 0.0f, 0.5f), 3, 4.0f);
    JaugeFuelVehicule* gauge = v->jaugeFuelVehicule.Get();
    Engine::ParticleSystem* ps = v->scriptSmokeVehicle->disableFX->particlesArray[0].Get();
    EXPECT_FALSE(gauge->GetSceneObject()->IsActiveSelf()) << "hidden until driven";
    EXPECT_FALSE(ps->GetSceneObject()->IsActiveSelf()) << "smoke hidden when created";
    rig.StartOnFoot();
    rig.MountOnFoot(v);
    const float t0 = rig.mountedAt.at(0);
    EXPECT_TRUE(gauge->IsDisplaying());
    EXPECT_TRUE(gauge->GetSceneObject()->IsActiveSelf());
    EXPECT_FLOAT_EQ(gauge->oilGauge->CurrentValue(), 1.0f) << "reset full at once";

    struct Mark {
        float at;  // seconds after mounting, 4 s of fuel
        int colour;
        bool danger;
        bool smoking;
    };
    // With 4 s of fuel the smoke starts at 1.6 s and the colour changes at 2 s and 3 s, and the
    // marks stand on both sides of each: 1.0 and 1.7, 1.95 and 2.1, 2.95 and 3.1. The times must
    // rise, because one clock runs through all of them. Even a full step of overshoot, from 1.95
    // to 1.97, stays on the right side.
    const std::vector<Mark> marks = {
        {1.0f, 0, false, false}, {1.7f, 0, false, true},  {1.95f, 0, false, true},
        {2.1f, 1, false, true},  {2.95f, 1, false, true}, {3.1f, 2, true, true},
    };
    const std::vector<Engine::Color> colours = {Rig::kGreen, Rig::kOrange, Rig::kRed};
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.at);
        while (rig.level.Clock().Time() < t0 + m.at) rig.level.Steps(1);
        EXPECT_EQ(gauge->ColorIndex(), m.colour);
        EXPECT_TRUE(SameColor(gauge->image->color, colours[static_cast<size_t>(m.colour)]));
        EXPECT_EQ(gauge->animator->GetBool("Danger"), m.danger);
        EXPECT_EQ(ps->GetSceneObject()->IsActiveSelf(), m.smoking);
    }
    // Past the start the smoke goes from 4 toward 20 particles a second, darkening.
    EXPECT_GT(ps->emission.rateOverTime, 4.0f);
    EXPECT_LT(ps->emission.rateOverTime, 20.0f);
    // Going to int and back leaves only a whole number unchanged, so this checks that the rate is
    // set in whole particles while it grows.
    EXPECT_EQ(ps->emission.rateOverTime, static_cast<float>(static_cast<int>(ps->emission.rateOverTime)));
    EXPECT_LT(ps->main.startColor.r, 1.0f);

    rig.player->Jump();  // jumping off: stopped, gauge hidden, smoke at its end state
    EXPECT_FALSE(gauge->GetSceneObject()->IsActiveSelf());
    // About 0.9 s of fuel is left at this point, so the full rate and the end colour come from the
    // stop itself and not from an empty tank.
    EXPECT_EQ(ps->emission.rateOverTime, 20.0f);
    EXPECT_TRUE(SameColor(ps->main.startColor, Engine::Color(0.0f, 0.0f, 0.0f, 1.0f)));
}

TEST(VehiculeFuel, StartVehicleClockStartsWithTheRunAndPlaysNoShockWave) {
    Rig rig;
    // Made without a parent, so the template never appears among the children of the track and the
    // count below sees only waves that were really played.
    QEL::Toolkit::FX* shock = rig.level.world.CreateObject("ShockWave")->AddComponent<QEL::Toolkit::FX>();
    shock->GetSceneObject()->SetActive(false);
    rig.level.coreDef->vehicules.fxShockWave = shock;

    VehicleDataDef data;
    Vehicule* prefab = rig.MakeVehicule(glm::vec3(0.0f), 3, 5.0f, false, nullptr);
    // MakeVehicule puts an object under the track when its parent argument is null, so the
    // template has to be taken out by hand afterwards.
    prefab->GetTransform().SetParent(nullptr);
    data.prefab = prefab;
    data.stats.life = 4;
    data.stats.speed = 12.0f;
    data.stats.rotationSpeed = 250.0f;
    data.stats.timerFuel = 3.0f;
    // A place away from the origin, so that a start vehicle left at its template's position (0, 0,
    // 0) would fail the position check below.
    rig.runner->GetTransform().SetPosition(glm::vec3(1.0f, 0.0f, 2.0f));
    rig.player->Setup(nullptr, &data);

    // The seat was empty before Setup, so a vehicle found under it is the one Setup put there. It
    // must be a copy: the template itself has to stay unused.
    Vehicule* start = rig.player->attachVehicule->GetComponentInChildren<Vehicule>();
    ASSERT_NE(start, nullptr) << "the start vehicle is mounted under the seat";
    EXPECT_NE(start, prefab);
    EXPECT_EQ(start->life, 4);
    EXPECT_EQ(start->GetTransform().GetPosition(), glm::vec3(1.0f, 0.0f, 2.0f));
    EXPECT_EQ(rig.swerve->speed, 12.0f);
    EXPECT_EQ(rig.swerve->rotationSpeed, 250.0f);
    EXPECT_FALSE(start->isRunning());

    rig.level.Run(100, 0.05f);  // warm-up: five seconds, longer than the fuel
    EXPECT_EQ(start->GetRatioFuel(), 1.0f);
    EXPECT_FALSE(rig.player->IsJumping());
    EXPECT_EQ(rig.CountShockWaves(), 0);

    rig.player->Go();
    EXPECT_TRUE(start->isRunning());
    EXPECT_EQ(rig.CountShockWaves(), 0) << "no shock wave for the start vehicle";
    // 70 frames of 0.05 s are 3.5 s, half a second past the fuel. With timeFly at 2 the runner is
    // then still in the air, which the catch below needs.
    rig.level.Run(70, 0.05f);
    EXPECT_TRUE(rig.player->IsJumping()) << "three seconds of fuel after Go";

    // A vehicle caught afterwards plays the shock wave at its point, scaled like it.
    Vehicule* next = rig.MakeVehicule(rig.runner->GetTransform().GetPosition());
    rig.ring->SendTriggerEnter(Rig::ColliderOf(next));
    // In the air a touch only marks the vehicle, and this press is what mounts it.
    rig.player->InputDown(glm::vec3(0.0f));
    EXPECT_EQ(rig.CountShockWaves(), 1);
}

// ---- contacts --------------------------------------------------------------------------------

TEST(VehiculeContacts, StrengthDecidesWreckOrKnockAwayAndNoInvulnerabilityTimeIgnoresAll) {
    struct Case {
        const char* name;
        int obstacleStrength;
        float timerInvuStart;
        bool wrecked;
        bool knockedAway;
    };
    const std::vector<Case> cases = {
        {"as strong as the vehicle: wrecked", 3, 1.0f, true, false},
        {"stronger: wrecked", 5, 1.0f, true, false},
        {"weaker: knocked away with score", 2, 1.0f, false, true},
        {"timerInvuStart 0 passes through", 5, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, because a wreck or a knock leaves the vehicle, the obstacle and
        // the score list changed.
        Rig rig;
        Vehicule* v = rig.MakeVehicule(glm::vec3(0.0f, 0.0f, 0.5f), 3);
        // Set after MakeVehicule has already run Setup, so the value of the case is the one in
        // force at the contact.
        v->timerInvuStart = c.timerInvuStart;
        DamageScript* obstacle = rig.MakeObstacle(glm::vec3(0.0f, 0.0f, 8.0f), c.obstacleStrength);
        rig.StartOnFoot();
        rig.MountOnFoot(v);
        // Drops whatever mounting recorded, so that the search for a MEDIUM vibration below sees
        // only the calls made by the contact.
        QEL::Toolkit::Vibration::VibrationManager::ResetHistory();
        rig.haptics->ClearCalls();
        // The contact is sent by hand and no step runs, so it does not matter that the obstacle
        // stands at z = 8. The vehicle's life is 3: strengths 3 and 5 wreck it, since a tie goes
        // to the obstacle, while 2 is knocked away. With timerInvuStart at 0 even strength 5 does
        // nothing.
        v->SendTriggerEnter(Rig::ColliderOf(obstacle));

        EXPECT_EQ(rig.player->IsJumping(), c.wrecked);
        EXPECT_EQ(v->isRunning(), !c.wrecked);
        EXPECT_EQ(v->animator->GetBool("Eject"), c.wrecked);
        EXPECT_EQ(!obstacle->canBeDestroy(), c.knockedAway);
        EXPECT_EQ(rig.scored.size(), c.knockedAway ? 1u : 0u);
        if (c.knockedAway) {
            EXPECT_FALSE(obstacle->rigidbody->isKinematic) << "given an impulse";
        }
        const auto& calls = rig.haptics->Calls();
        // A contact may make several haptic calls of different lengths, so one of medium length
        // anywhere in the list is enough.
        const bool medium = std::any_of(calls.begin(), calls.end(), [](const Engine::HapticsCall& call) {
            return call.milliseconds == QEL::Toolkit::Vibration::VibrationManager::AndroidMediumLen;
        });
        EXPECT_EQ(medium, c.wrecked) << "a wreck vibrates MEDIUM";
    }
}

// The wreck colour is painted on the vehicle's own material copy; ending the fuel warning's blink
// (which puts the base material back) must not cover it, whether the fuel runs out during the
// warning or a crash wrecks the vehicle while it blinks.
TEST(VehiculeWreck, ARiddenVehicleKeepsItsWreckColour) {
    for (bool crash : {false, true}) {
        SCOPED_TRACE(crash ? "crashed during the warning" : "out of fuel");
        Rig rig;
        // Kept inactive so that the mesh, the materials and the blink times are in place before
        // the vehicle is switched on. The activation and the Setup call that MakeVehicule would
        // have made follow further down, in the same order.
        Vehicule* v = rig.MakeVehicule(glm::vec3(0.0f, 0.0f, 0.5f), 3, 3.0f, false);
        auto bright = Engine::Material::Create("Standard", "Bright");
        bright->SetMainColor(Engine::Color(1.0f, 0.5f, 0.0f, 1.0f));
        auto warning = Engine::Material::Create("Standard", "Warning");
        warning->SetMainColor(Engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
        const Engine::Color wreck(0.2f, 0.2f, 0.25f, 1.0f);
        auto* body =
            rig.level.world.CreateObject("Body", v->GetSceneObject())->AddComponent<Engine::MeshRenderer>();
        body->SetSharedMaterial(bright.get());
        DamageScript* damage = v->damageScript.Get();
        damage->mesh = body;
        damage->warningMaterial = warning.get();
        damage->DisableColor = wreck;
        // Equal limits leave the blink no range: its time is fixed at 0.1 s, five steps. The seven
        // steps run once the warning is on therefore go past a change.
        damage->maxTimerBlink = damage->minTimerBlink = 0.1f;
        v->GetSceneObject()->SetActive(true);
        v->Setup(3, 10.0f, 300.0f, 1.0f, 3.0f);
        // Strength 9 against a life of 3 is sure to wreck. It stands 20 units to the side, so the
        // only contact with it is the one sent by hand in the crash case.
        DamageScript* wall = rig.MakeObstacle(glm::vec3(20.0f, 0.0f, 0.0f), 9);

        rig.StartOnFoot();
        rig.MountOnFoot(v);
        ASSERT_FALSE(rig.player->IsJumping());
        while (!v->IsWarning()) rig.level.Steps(1);
        rig.level.Steps(7);  // blinking
        if (crash) v->SendTriggerEnter(Rig::ColliderOf(wall));
        // After a crash the runner is already in the air and no step runs. Without one, roughly
        // 1.4 s of fuel remain; the limit of 200 steps, 4 s, leaves room for that and keeps a
        // vehicle that never ends from looping forever.
        for (int i = 0; i < 200 && !rig.player->IsJumping(); ++i) rig.level.Steps(1);
        ASSERT_TRUE(rig.player->IsJumping()) << "wrecked and thrown off";
        // 0.6 s is several blink times, so a base material put back late, after the wreck colour
        // was painted, would show in the check below.
        rig.level.Steps(30);
        ASSERT_NE(body->GetSharedMaterial(), nullptr);
        EXPECT_EQ(body->GetSharedMaterial()->GetMainColor(), wreck);
        EXPECT_EQ(bright->GetMainColor(), Engine::Color(1.0f, 0.5f, 0.0f, 1.0f))
            << "the shared material is untouched";
    }
}

TEST(VehiculeContacts, ADrivenVehicleKnocksAWeakerParkedOneOutOfUse) {
    Rig rig;
    Vehicule* driven = rig.MakeVehicule(glm::vec3(0.0f, 0.0f, 0.5f), 5);
    Vehicule* parked = rig.MakeVehicule(glm::vec3(0.0f, 0.0f, 10.0f), 2);
    rig.StartOnFoot();
    rig.MountOnFoot(driven);
    EXPECT_EQ(parked->damageScript->nbrDamage, 2) << "a vehicle's strength is its life";
    // The parked vehicle counts as an obstacle of strength 2 against the driven one's life of 5,
    // so it is the one knocked away.
    driven->SendTriggerEnter(Rig::ColliderOf(parked));
    EXPECT_FALSE(parked->canBeUse);
    EXPECT_TRUE(driven->isRunning());
    // A parked vehicle ignores contacts of its own.
    DamageScript* obstacle = rig.MakeObstacle(glm::vec3(5.0f, 0.0f, 0.0f), 9);
    Vehicule* idle = rig.MakeVehicule(glm::vec3(5.0f, 0.0f, 0.0f), 2);
    // Strength 9 would wreck a driven vehicle with life 2. Since nobody drives this one, neither
    // side changes.
    idle->SendTriggerEnter(Rig::ColliderOf(obstacle));
    EXPECT_TRUE(idle->canBeUse);
    EXPECT_TRUE(obstacle->canBeDestroy());
}

// ---- catch ring ------------------------------------------------------------------------------

TEST(CatchRing, InTheAirTheLatestCatchableIsMarkedAndAPressCatchesIt) {
    Rig rig;
    Vehicule* first = rig.MakeVehicule(glm::vec3(0.0f, 0.0f, 0.5f));
    Vehicule* a = rig.MakeVehicule(glm::vec3(-1.0f, 0.0f, 6.0f));
    Vehicule* b = rig.MakeVehicule(glm::vec3(1.0f, 0.0f, 6.0f));
    rig.StartOnFoot();
    rig.MountOnFoot(first);
    // Riding and then jumping off brings the ring into jump mode, where a touch marks a vehicle
    // instead of mounting it. From here on no step is run, so the contacts sent by hand are the
    // only ones and no flight time passes.
    rig.player->Jump();
    ASSERT_TRUE(rig.player->IsJumping());
    HelperCatchVehicule* ring = rig.ring;

    ring->SendTriggerEnter(Rig::ColliderOf(a));
    EXPECT_EQ(rig.ring->currentCatch.Get(), a);
    EXPECT_TRUE(rig.Marked(a));
    EXPECT_TRUE(a->arrowHightlight->IsActiveSelf());
    EXPECT_FALSE(a->arrowNone->IsActiveSelf());
    EXPECT_FLOAT_EQ(rig.level.Clock().TimeScale(), rig.level.coreDef->player.slowMotionTime);
    EXPECT_TRUE(rig.anim->anim->GetBool("CanCatch"));
    EXPECT_TRUE(rig.ring->anim->GetBool("CanCatch"));
    ASSERT_FALSE(rig.keepPress.empty());
    EXPECT_TRUE(rig.keepPress.back()) << "the press hint";

    ring->SendTriggerEnter(Rig::ColliderOf(b));
    EXPECT_EQ(rig.ring->currentCatch.Get(), b) << "the second replaces the first";
    EXPECT_FALSE(rig.Marked(a));
    EXPECT_TRUE(rig.Marked(b));
    // An exit may clear the mark only if it comes from the marked vehicle. Otherwise leaving a
    // would unmark b and end the slow motion while b can still be caught.
    ring->SendTriggerExit(Rig::ColliderOf(a));
    EXPECT_EQ(rig.ring->currentCatch.Get(), b) << "the first one's exit changes nothing";
    EXPECT_FLOAT_EQ(rig.level.Clock().TimeScale(), rig.level.coreDef->player.slowMotionTime);

    ring->SendTriggerExit(Rig::ColliderOf(b));
    EXPECT_EQ(rig.ring->currentCatch.Get(), nullptr);
    EXPECT_FALSE(rig.Marked(b));
    EXPECT_FLOAT_EQ(rig.level.Clock().TimeScale(), 1.0f);
    EXPECT_FALSE(rig.anim->anim->GetBool("CanCatch"));
    rig.player->InputDown(glm::vec3(0.0f));
    EXPECT_TRUE(rig.player->IsJumping()) << "nothing marked: a press catches nothing";

    // A trigger sends no second enter for something that is already inside, so the stay call is
    // what lets a vehicle be picked again after the mark was lost.
    ring->SendTriggerStay(Rig::ColliderOf(a));  // staying inside with nothing marked selects
    EXPECT_EQ(rig.ring->currentCatch.Get(), a);
    rig.player->InputDown(glm::vec3(0.0f));
    EXPECT_FALSE(rig.player->IsJumping());
    EXPECT_TRUE(a->isRunning());
    EXPECT_FALSE(rig.Marked(a)) << "hiding the ring unmarks the caught vehicle";
    EXPECT_FALSE(rig.anim->anim->GetBool("CanCatch"));
    EXPECT_FLOAT_EQ(rig.level.Clock().TimeScale(), 1.0f);
}

TEST(CatchRing, OnFootTheFirstVehicleTouchedIsMountedAtOnceAndUsedOnesAreIgnored) {
    Rig rig;
    Vehicule* a = rig.MakeVehicule(glm::vec3(0.0f, 0.0f, 0.5f));
    Vehicule* b = rig.MakeVehicule(glm::vec3(0.0f, 0.0f, 0.6f));
    Vehicule* wreck = rig.MakeVehicule(glm::vec3(0.0f, 0.0f, 0.7f));
    wreck->canBeUse = false;
    rig.StartOnFoot();
    HelperCatchVehicule* ring = rig.ring;
    // Touched before the usable one: it must leave the ring still able to mount the next vehicle.
    ring->SendTriggerEnter(Rig::ColliderOf(wreck));
    EXPECT_TRUE(rig.player->IsRunning()) << "a used vehicle is not mounted";
    ring->SendTriggerEnter(Rig::ColliderOf(a));
    EXPECT_TRUE(a->isRunning());
    EXPECT_FALSE(rig.Marked(a)) << "on foot nothing is marked";
    EXPECT_FLOAT_EQ(rig.level.Clock().TimeScale(), 1.0f);
    EXPECT_FALSE(ring->GetSceneObject()->IsActiveSelf())
        << "the ring is hidden while riding, so b is never touched";
    EXPECT_TRUE(b->canBeUse);
    EXPECT_EQ(rig.mountedAt.size(), 1u);
}

TEST(CatchRing, RunningIntoAParkedVehicleInThePhysicsWorldMountsIt) {
    Rig rig;
    Vehicule* v = rig.MakeVehicule(glm::vec3(0.0f, 0.0f, 8.0f));
    AIManager* manager = rig.level.world.CreateObject("AIManager", rig.level.root)->AddComponent<AIManager>();
    manager->ResetAIManager();
    manager->AddVehicule(v);
    manager->ActiveHelperVehicule(true);
    EXPECT_TRUE(v->arrowParent->IsActiveSelf()) << "the arrow over a usable vehicle";
    rig.StartOnFoot();
    // Contact needs the runner's centre at z = 6: the vehicle's centre is at 8, its box reaches 1
    // unit toward the runner and the running volume has radius 1. After 50 steps the runner is at
    // z = 5, one unit short.
    rig.level.Steps(50);  // 5 units a second for one second: not there yet
    EXPECT_TRUE(rig.player->IsRunning());
    // At 5 units a second the missing unit takes 0.2 s, so the mount falls about ten steps into
    // these fifty and the rest is ridden.
    rig.level.Steps(50);
    EXPECT_FALSE(rig.player->IsRunning());
    EXPECT_TRUE(v->isRunning());
    // 25 steps are 0.5 s, which at the vehicle's speed of 10 gives the 5 units expected below; at
    // the runner's own speed it would be 2.5.
    const float riddenZ = v->GetTransform().GetPosition().z;
    rig.level.Steps(25);
    EXPECT_NEAR(v->GetTransform().GetPosition().z, riddenZ + 5.0f, 0.05f) << "carried at its speed of 10";
    // The run hides the arrows while riding and shows them again on foot: only usable ones.
    manager->ActiveHelperVehicule(false);
    manager->ActiveHelperVehicule(true);
    EXPECT_FALSE(v->arrowParent->IsActiveSelf()) << "no arrow once mounted";
}

// ---- spawn points ----------------------------------------------------------------------------

TEST(SpawnVehicule, DrawsOnlyUnlockedVehiclesSetsThemUpAndSkipsWhenNoneIsUnlocked) {
    Rig rig;
    Engine::SceneObject* coreObject = rig.level.world.CreateObject("Core", rig.level.root);
    coreObject->SetActive(false);
    auto* core = coreObject->AddComponent<CoreController>();
    AIManager* manager = rig.level.world.CreateObject("AIManager", rig.level.root)->AddComponent<AIManager>();
    manager->ResetAIManager();

    VehicleDataDef locked;
    VehicleDataDef unlocked;
    // With activate false Setup is not called, so the life and fuel given here are never applied.
    // The values checked on a spawned vehicle can come only from the stats of its data.
    Vehicule* lockedPrefab = rig.MakeVehicule(glm::vec3(0.0f), 1, 1.0f, false);
    Vehicule* unlockedPrefab = rig.MakeVehicule(glm::vec3(0.0f), 1, 1.0f, false);
    lockedPrefab->GetSceneObject()->SetName("Locked");
    unlockedPrefab->GetSceneObject()->SetName("Unlocked");
    locked.prefab = lockedPrefab;
    unlocked.prefab = unlockedPrefab;
    unlocked.stats = VehicleStatDef{6, 9.0f, 123.0f, 1.0f, 8.0f};

    // The list keeps addresses of the two local data objects, which live until the test ends. The
    // unlocked entry keeps its default weight.
    auto makePoint = [&](glm::vec3 position) {
        Engine::SceneObject* point = rig.level.world.CreateObject("SpawnPoint", rig.track);
        point->GetTransform().SetPosition(position);
        auto* spawn = point->AddComponent<SpawnVehicule>();
        spawn->listDataPrefab.push_back({});
        spawn->listDataPrefab.back().element = &locked;
        spawn->listDataPrefab.back().weight = 50;
        spawn->listDataPrefab.push_back({});
        spawn->listDataPrefab.back().element = &unlocked;
        return spawn;
    };
    // A fixed seed gives the same draws in every run, and all the points share this one sequence.
    Engine::SeededRandom random(42);
    SpawnVehicule* none = makePoint(glm::vec3(0.0f, 0.0f, 20.0f));
    // No unlocked list has been given to the core yet, so neither entry can be drawn.
    none->Setup(core, manager, &random);
    EXPECT_EQ(none->Spawned(), nullptr) << "nothing unlocked: no vehicle";

    core->SetUnlockedWeaponsDef({&unlocked}, nullptr);
    // Several draws, because a single one could land on the unlocked entry by luck even if the
    // lock were ignored.
    for (int i = 0; i < 5; ++i) {
        SpawnVehicule* spawn = makePoint(glm::vec3(0.0f, 0.0f, 30.0f + static_cast<float>(i)));
        spawn->Setup(core, manager, &random);
        Vehicule* v = spawn->Spawned();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->GetSceneObject()->GetName().rfind("Unlocked", 0), 0u)
            << "the locked one weighs 50 but is never drawn";
        EXPECT_EQ(v->GetTransform().GetParent(), &spawn->GetTransform());
        EXPECT_EQ(v->GetTransform().GetPosition(), spawn->GetTransform().GetPosition());
        EXPECT_TRUE(v->GetSceneObject()->IsActiveSelf());
        EXPECT_TRUE(v->canBeUse);
        EXPECT_EQ(v->life, 6);
        EXPECT_EQ(v->speed, 9.0f);
        EXPECT_EQ(v->rotationSpeed, 123.0f);
        EXPECT_EQ(v->timerFuel, 8.0f);
        EXPECT_FALSE(v->jaugeFuelVehicule->GetSceneObject()->IsActiveSelf());
    }
    // The first point spawned nothing and so registered nothing: five vehicles from six points.
    EXPECT_EQ(manager->vehicules.size(), 5u) << "each registered with the zombie manager";
}
