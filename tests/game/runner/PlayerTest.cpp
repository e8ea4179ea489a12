// The runner on foot and in the air: start and forward run, touch handling, jump duration with
// the upgrade value on the scaled clock, the tutorial's slow motion and freeze, the fuel warning
// marker, death, wins (raised once, no death after), the animator front and the missing-provider
// error.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RunnerTestLevel.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Haptics.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/runner/Player.hpp"
#include "game/runner/PlayerAnim.hpp"
#include "game/runner/SwerveRunnerRotation.hpp"
#include "game/runner/WarningPlayer.hpp"
#include "support/TestUpgrades.hpp"
#include "toolkit/vibration/VibrationManager.hpp"

using RunnerTesting::SignedYaw;

namespace {

// Height of the visual child while on foot. It is checked after Setup, after a landing and after a
// death, so those three paths have to agree on it.
constexpr float kRunHeight = 0.337f;
// A drag of 0.5% of the 960-pixel screen height: 36 degrees asked, 30 allowed.
constexpr float k36DegreesPixels = 4.8f;

// The runner object as its template builds it: body, steering, animator front, a visual child
// with the animator, a warning marker child, and the runner itself wired to them.
class RunnerRig {
public:
    // The flag is written into the level's definition before the Player component exists, so Setup
    // and the later calls see one value for the rig's whole life.
    explicit RunnerRig(bool useTuto = false) {
        haptics->SetLogCalls(false);
        Engine::HapticsBackend::Set(haptics);
        QEL::Toolkit::Vibration::VibrationManager::ResetHistory();
        level.coreDef->player.useTuto = useTuto;
        // These parameter names must match the strings the tests read back. Both animators of the
        // rig share this one controller, so it holds the runner's bools and triggers as well as
        // the marker's Speed.
        for (const char* name : {"Jump", "Run", "Sit", "CanCatch"}) {
            controller.AddBool(name);
        }
        controller.AddTrigger("Die");
        controller.AddTrigger("Win");
        controller.AddFloat("Speed");

        runner = level.world.CreateObject("Runner", level.root);
        body = runner->AddComponent<Engine::Rigidbody>();
        swerve = runner->AddComponent<SwerveRunnerRotation>();
        anim = runner->AddComponent<PlayerAnim>();
        Engine::SceneObject* visualObject = level.world.CreateObject("Visual", runner);
        animator = visualObject->AddComponent<Engine::Animator>();
        animator->runtimeAnimatorController = &controller;
        anim->anim = animator;
        marker = level.world.CreateObject("Warning", runner);
        markerAnimator = marker->AddComponent<Engine::Animator>();
        markerAnimator->runtimeAnimatorController = &controller;
        warning = marker->AddComponent<WarningPlayer>();
        warning->animator = markerAnimator;
        // The ramp runs from 1 to 3, so halfway through a warning Speed reads 2 and a quarter of
        // the way it reads 1.5.
        warning->minSpeed = 1.0f;
        warning->maxSpeed = 3.0f;

        player = runner->AddComponent<Player>();
        player->swerveRunnerRotation = swerve;
        player->rigidbody = body;
        player->playerAnim = anim;
        player->visual = &visualObject->GetTransform();
        player->WarningVehicule = warning;
        // The two ids differ so that a test can give them different values and notice if the jump
        // reads the wrong one.
        player->jumpAddID = "jump_add";
        player->addLifeVehiculeID = "life_add";
        // A triangle over the normalized flight: 0 at takeoff, 1 at the middle, 0 at landing. The
        // peak falls exactly halfway whatever the duration, which lets the jump test find it by
        // halving its frame count.
        player->animJump.AddKey(0.0f, 0.0f);
        player->animJump.AddKey(0.5f, 1.0f);
        player->animJump.AddKey(1.0f, 0.0f);

        // The listeners capture this and record the events in order, so a test can check how often
        // an event was raised as well as its last value.
        player->onGameOver.Add([this] { ++gameOvers; });
        player->onWin.Add([this](float mult) { wins.push_back(mult); });
        player->onNeedVehicule.Add([this](bool v) { needVehicule.push_back(v); });
        player->onActiveKeepHold.Add([this](bool v) { keepHold.push_back(v); });
        player->onActiveRelease.Add([this](bool v) { release.push_back(v); });
        // Comes last, once the references and listeners above are in place.
        level.Settle();
    }
    // The backend is set through a static call and would outlast the rig. In the table tests each
    // iteration destroys its rig before the next one installs its own recorder.
    ~RunnerRig() { Engine::HapticsBackend::Set(nullptr); }
    // The listeners hold this and the animators hold the address of controller, so a copy would
    // leave them pointing at the old rig. Deleting the copy also rules out a move.
    RunnerRig(const RunnerRig&) = delete;
    RunnerRig& operator=(const RunnerRig&) = delete;

    glm::vec3 Position() const { return runner->GetTransform().GetPosition(); }
    float VisualHeight() const { return player->visual->GetPosition().y; }
    float TimeScale() { return level.Clock().TimeScale(); }
    // Setup without a start vehicle, then the run starts.
    void StartOnFoot(TestUpgrades* upgrades = nullptr) {
        player->Setup(upgrades ? upgrades->Controller() : nullptr, nullptr);
        player->Go();
    }

    // Declared first, so it is built before the level and destroyed after it.
    Engine::LogCapture quiet;  // vibrations log every call
    std::shared_ptr<Engine::RecordingHaptics> haptics = std::make_shared<Engine::RecordingHaptics>();
    // Declared before level because the animators in the level's world point at it. Members are
    // destroyed in reverse order, so the world goes first.
    Engine::AnimatorController controller;
    RunnerTesting::Level level;
    // This pointer and the component pointers after it refer to objects living in level.world and
    // own nothing.
    Engine::SceneObject* runner = nullptr;
    Engine::SceneObject* marker = nullptr;
    Engine::Rigidbody* body = nullptr;
    SwerveRunnerRotation* swerve = nullptr;
    PlayerAnim* anim = nullptr;
    Engine::Animator* animator = nullptr;
    Engine::Animator* markerAnimator = nullptr;
    WarningPlayer* warning = nullptr;
    Player* player = nullptr;

    int gameOvers = 0;
    std::vector<float> wins;
    std::vector<bool> needVehicule;
    std::vector<bool> keepHold;
    std::vector<bool> release;
};

}  // namespace

TEST(RunnerOnFoot, GoRunsForwardAtSpeedAlongTheHeading) {
    RunnerRig rig;
    rig.player->Setup(nullptr, nullptr);
    EXPECT_FLOAT_EQ(rig.VisualHeight(), kRunHeight);
    // Half a second at 0.02 s a step, long enough for a runner that started too early to have
    // moved visibly.
    rig.level.Steps(25);
    EXPECT_EQ(rig.Position(), glm::vec3(0.0f)) << "set up: still until Go";
    EXPECT_FALSE(rig.player->IsRunning());

    rig.player->Go();
    EXPECT_TRUE(rig.player->IsRunning());
    EXPECT_FALSE(rig.player->IsJumping());
    EXPECT_TRUE(rig.animator->GetBool("Run"));
    // The list covers everything since the rig was built, so this also shows that Setup raised
    // nothing and Go raised the event once.
    EXPECT_EQ(rig.needVehicule, std::vector<bool>{true});
    rig.level.Steps(50);
    EXPECT_NEAR(rig.Position().z, 5.0f, 1e-3f);  // PlayerDef.speed for one second
    EXPECT_NEAR(rig.Position().x, 0.0f, 1e-6f);

    // Steering on foot turns at PlayerDef.maxRotationSpeed within PlayerDef.maxRotationAngle.
    rig.player->InputDown(glm::vec3(0.0f));
    rig.player->InputMove(glm::vec3(k36DegreesPixels, 0.0f, 0.0f));
    // Five steps are 0.1 s, so reaching 10 degrees means a turn rate of 100 degrees per second.
    rig.level.Steps(5);
    EXPECT_NEAR(SignedYaw(rig.runner->GetTransform().GetRotation()), 10.0f, 1e-2f);
    // One more second would allow another 100 degrees at that rate, so stopping at 30 shows the
    // angle limit and not the turn rate.
    rig.level.Steps(50);
    EXPECT_NEAR(SignedYaw(rig.runner->GetTransform().GetRotation()), 30.0f, 1e-2f);
    // At 30 degrees and speed 5 the sideways speed is 2.5 per second, so 1.0 is a loose bound that
    // leaves room for the turn-in.
    EXPECT_GT(rig.Position().x, 1.0f);
}

TEST(RunnerOnFoot, LiftingTheFingerOnlyReleasesTheSteering) {
    RunnerRig rig;
    rig.StartOnFoot();
    rig.player->InputDown(glm::vec3(0.0f));
    rig.player->InputMove(glm::vec3(k36DegreesPixels, 0.0f, 0.0f));
    rig.level.Steps(5);
    // Released while the turn is still under way: the heading is at 10 degrees and the drag asked
    // for the full 30.
    rig.player->InputUp();
    EXPECT_FALSE(rig.player->IsJumping());
    EXPECT_TRUE(rig.player->IsRunning());
    EXPECT_FALSE(rig.animator->GetBool("Jump"));
    // These 0.4 s would be enough to cover the remaining 20 degrees if the old target were still
    // followed.
    rig.level.Steps(20);
    EXPECT_NEAR(SignedYaw(rig.runner->GetTransform().GetRotation()), 10.0f, 1e-2f)
        << "heading held at release";

    // A cancelled touch is held to the same rule as a lifted one: no jump on foot.
    rig.player->InputCancel();
    EXPECT_FALSE(rig.player->IsJumping());
}

TEST(RunnerJump, LastsTimeFlyPlusUpgradeInScaledSecondsThenLandsOnFoot) {
    struct Case {
        const char* name;
        bool withUpgrades;
        float timeScale;
        int framesToLand;  // frames of 0.125 s real time
    };
    // With timeFly at 2 s, 16 frames of 0.125 s make 2 s. The upgrade makes it 2.5 s, or 20
    // frames. At half speed a frame counts 0.0625 s, so the same 2.5 s needs 40 frames. The counts
    // are even because the test splits them in two.
    const std::vector<Case> cases = {
        {"no upgrade values: timeFly alone", false, 1.0f, 16},
        {"jump upgrade 0.5 added", true, 1.0f, 20},
        {"at half speed the same scaled duration takes twice as long", true, 0.5f, 40},
    };
    // The 7.0 under the other id is a decoy: adding it by mistake would make the flight 9 s and
    // fail the frame counts.
    TestUpgrades upgrades({{"jump_add", 0.5f}, {"life_add", 7.0f}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunnerRig rig;
        rig.StartOnFoot(c.withUpgrades ? &upgrades : nullptr);
        // The frame length 0.125 is exact in binary, so the sums carry no rounding and the landing
        // frame can be pinned exactly.
        rig.level.Run(2, 0.125f);

        rig.player->Jump();
        EXPECT_TRUE(rig.player->IsJumping());
        EXPECT_FALSE(rig.player->IsRunning());
        EXPECT_TRUE(rig.animator->GetBool("Jump"));
        EXPECT_FALSE(rig.animator->GetBool("Run"));
        EXPECT_FLOAT_EQ(rig.VisualHeight(), 0.5f);  // MinYPosition
        EXPECT_EQ(rig.needVehicule.back(), true);
        // Set after the jump has begun and before the first frame of flight, so the whole flight
        // runs at this scale.
        rig.level.Clock().SetTimeScale(c.timeScale);

        // Halfway the curve is at 1, which lifts the visual by the full 3.0 above its minimum of
        // 0.5.
        rig.level.Run(c.framesToLand / 2, 0.125f);
        EXPECT_FLOAT_EQ(rig.VisualHeight(), 0.5f + 3.0f) << "top of the curve halfway";
        // In the first case this makes 8 + 7 = 15 of the 16 frames, so the single frame run next
        // must be the one that lands.
        rig.level.Run(c.framesToLand / 2 - 1, 0.125f);
        EXPECT_TRUE(rig.player->IsJumping()) << "one frame before the end";

        rig.level.Run(1, 0.125f);
        EXPECT_FALSE(rig.player->IsJumping());
        EXPECT_TRUE(rig.player->IsRunning());
        EXPECT_TRUE(rig.animator->GetBool("Run"));
        EXPECT_FLOAT_EQ(rig.VisualHeight(), kRunHeight);
        // Only the half-speed case can fail here: the landing has to put the clock back to normal
        // speed.
        EXPECT_FLOAT_EQ(rig.TimeScale(), 1.0f);
    }
}

TEST(RunnerJump, NoSteeringInTheAir) {
    RunnerRig rig;
    rig.StartOnFoot();
    rig.player->Jump();
    rig.player->InputDown(glm::vec3(0.0f));
    rig.player->InputMove(glm::vec3(k36DegreesPixels, 0.0f, 0.0f));
    // Checked before any step runs, so the drag is seen to be refused outright and not merely
    // applied late.
    EXPECT_NEAR(SignedYaw(rig.swerve->GetTargetRotation()), 0.0f, 1e-6f);
    // Half a second is well inside the 2 s flight, so the runner is in the air for all of the
    // motion checked next.
    rig.level.Steps(25);
    EXPECT_NEAR(SignedYaw(rig.runner->GetTransform().GetRotation()), 0.0f, 1e-6f);
    EXPECT_NEAR(rig.Position().x, 0.0f, 1e-6f);
    EXPECT_GT(rig.Position().z, 0.0f) << "the flight keeps its forward speed";
    EXPECT_TRUE(rig.player->IsJumping()) << "a press catches nothing without a marked vehicle";
}

TEST(RunnerTutorial, SlowMotionTable) {
    struct Case {
        const char* name;
        bool useTuto;
        bool hightlight;
        float scale;
        bool timed;  // back to 1 after PlayerDef.timerSlowMoTuto scaled seconds
    };
    // The highlight flag takes precedence over the tutorial's own slow motion: it gives 0.5 with
    // no time limit where the plain tutorial call gives 0.25 for a limited time.
    const std::vector<Case> cases = {
        {"tutorial slow motion", true, false, 0.25f, true},
        {"catchable vehicle marked in the tutorial", true, true, 0.5f, false},
        {"outside the tutorial", false, false, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunnerRig rig(c.useTuto);
        rig.StartOnFoot();
        rig.player->ActiveSLowMotion(true, c.hightlight);
        EXPECT_FLOAT_EQ(rig.TimeScale(), c.scale);
        if (c.timed) {
            // Each frame adds 0.25 * 0.25 = 0.0625 scaled seconds, so 15 frames stay just under
            // one second and the 16th reaches it exactly.
            rig.level.Run(15, 0.25f);  // 0.9375 scaled seconds
            EXPECT_FLOAT_EQ(rig.TimeScale(), c.scale);
            rig.level.Run(1, 0.25f);
            EXPECT_FLOAT_EQ(rig.TimeScale(), 1.0f);
        } else {
            // Ten real seconds, or five scaled ones, are far beyond the timed case's limit, so
            // this slow motion ends only when it is switched off.
            rig.level.Run(40, 0.25f);
            EXPECT_FLOAT_EQ(rig.TimeScale(), c.scale);
            rig.player->ActiveSLowMotion(false, false);
            EXPECT_FLOAT_EQ(rig.TimeScale(), 1.0f);
        }
    }
}

// Without vehicles the set-up posture (neither running nor in the air) stands in for riding:
// the same release jumps off.
TEST(RunnerTutorial, FreezeHoldsUntilTheFingerLifts) {
    RunnerRig rig(true);
    // Go is left out on purpose here, since a runner on foot would not jump when the finger lifts.
    rig.player->Setup(nullptr, nullptr);

    rig.player->ActiveWarning(true, 0.0f);
    EXPECT_EQ(rig.keepHold, std::vector<bool>{false});
    EXPECT_TRUE(rig.warning->IsActive());
    // One second of the two-second countdown passes before the warning is repeated.
    rig.level.Run(4, 0.25f);
    rig.player->ActiveWarning(true, 0.0f);  // the marker is up: the countdown is not restarted
    EXPECT_EQ(rig.keepHold.size(), 1u);

    // Brings the total to 1.75 s since the first warning. The next frame reaches 2 s and freezes;
    // had the second call restarted the countdown, the freeze would come a second later.
    rig.level.Run(3, 0.25f);
    EXPECT_FLOAT_EQ(rig.TimeScale(), 1.0f);
    EXPECT_TRUE(rig.release.empty());
    rig.level.Run(1, 0.25f);  // PlayerDef.timerBeforeFreezeTuto after the warning
    EXPECT_FLOAT_EQ(rig.TimeScale(), 0.0f);
    EXPECT_EQ(rig.release, std::vector<bool>{true});

    const float frozenAt = rig.level.Clock().Time();
    // Frames still tick at time scale 0 but the clock's time stands still, so whatever is to
    // happen during the freeze must depend on frames or input and not on scaled time.
    rig.level.Run(40, 0.25f);
    rig.player->InputDown(glm::vec3(10.0f, 10.0f, 0.0f));
    rig.player->InputMove(glm::vec3(200.0f, 10.0f, 0.0f));
    rig.level.Run(4, 0.25f);
    EXPECT_FLOAT_EQ(rig.TimeScale(), 0.0f) << "pressing and dragging do not release";
    EXPECT_FLOAT_EQ(rig.level.Clock().Time(), frozenAt);
    // One raise on the freezing frame, 40 while idle and 4 after the drag make 45.
    EXPECT_EQ(rig.release.size(), 45u) << "the release hint is raised every frozen frame";

    // Lifting the finger is the way out of the freeze. It must restore the time scale as well as
    // jump, because a flight timed on a stopped clock would never end.
    rig.player->InputUp();
    EXPECT_TRUE(rig.player->IsJumping());
    EXPECT_FLOAT_EQ(rig.TimeScale(), 1.0f);
    EXPECT_EQ(rig.release.back(), false);
    EXPECT_EQ(rig.keepHold.back(), false);
    EXPECT_FALSE(rig.warning->IsActive()) << "the jump hides the marker";

    const size_t releases = rig.release.size();
    // Ten seconds cover the 2 s flight, the landing and more than another full countdown, so a
    // countdown left running would freeze the clock again or add to the release list.
    rig.level.Run(40, 0.25f);
    EXPECT_FLOAT_EQ(rig.TimeScale(), 1.0f) << "the countdown ended with the jump";
    EXPECT_EQ(rig.release.size(), releases);
}

TEST(RunnerWarning, MarkerRampsOverTheConfiguredWarningTime) {
    RunnerRig rig;
    rig.StartOnFoot();
    // If 99 were used as the duration, Speed would have barely moved from 1 at the check below,
    // where it must be 2.
    rig.player->ActiveWarning(true, 99.0f);  // the argument is not the ramp's duration
    EXPECT_TRUE(rig.marker->IsActiveSelf());
    EXPECT_TRUE(rig.warning->IsActive());
    EXPECT_FLOAT_EQ(rig.markerAnimator->GetFloat("Speed"), 1.0f);
    rig.level.Run(3, 0.25f);  // half of VehiculeDef.timeBeforeEndStartWarning (1.5)
    EXPECT_FLOAT_EQ(rig.markerAnimator->GetFloat("Speed"), 2.0f);

    // The total is now 5.75 s, well past the 2 s after which the tutorial would freeze.
    rig.level.Run(20, 0.25f);
    EXPECT_FLOAT_EQ(rig.TimeScale(), 1.0f) << "no freeze outside the tutorial";
    EXPECT_TRUE(rig.keepHold.empty());

    // Switching the warning off must both hide the marker object and end the ramp's active state.
    rig.player->ActiveWarning(false, 0.0f);
    EXPECT_FALSE(rig.marker->IsActiveSelf());
    EXPECT_FALSE(rig.warning->IsActive());
}

TEST(WarningPlayerTest, SpeedRampsFromMinToMaxAndStopsWhenHidden) {
    RunnerRig rig;
    // Called directly, the argument is the ramp's duration, unlike the one given to the player's
    // ActiveWarning. One second of two gives 1 + 0.5 * 2 = 2.
    rig.warning->Active(2.0f);
    EXPECT_FLOAT_EQ(rig.markerAnimator->GetFloat("Speed"), 1.0f);
    rig.level.Run(4, 0.25f);
    EXPECT_FLOAT_EQ(rig.markerAnimator->GetFloat("Speed"), 2.0f);
    // Three seconds in total exceed the two-second ramp, so the value has to be clamped and not
    // extrapolated to 4.
    rig.level.Run(8, 0.25f);
    EXPECT_FLOAT_EQ(rig.markerAnimator->GetFloat("Speed"), 3.0f) << "held at maxSpeed";

    rig.warning->Active(2.0f);  // restarts the ramp
    EXPECT_FLOAT_EQ(rig.markerAnimator->GetFloat("Speed"), 1.0f);
    // A quarter of the restarted ramp gives 1 + 0.25 * 2 = 1.5. Time left over from the first ramp
    // would give a higher value.
    rig.level.Run(2, 0.25f);
    EXPECT_FLOAT_EQ(rig.markerAnimator->GetFloat("Speed"), 1.5f);

    // The object is switched off from outside, without a call to the warning itself, and the
    // active state must still end with it.
    rig.marker->SetActive(false);
    EXPECT_FALSE(rig.warning->IsActive());
}

TEST(RunnerDeath, GameOverOnFootStopsTheRunnerOnce) {
    RunnerRig rig;
    rig.StartOnFoot();
    rig.level.Steps(10);
    rig.player->GameOver();
    EXPECT_EQ(rig.gameOvers, 1);
    EXPECT_TRUE(rig.player->IsDie());
    EXPECT_TRUE(rig.body->isKinematic);
    EXPECT_TRUE(rig.animator->IsTriggerSet("Die"));
    EXPECT_FALSE(rig.animator->GetBool("Run"));
    EXPECT_FLOAT_EQ(rig.VisualHeight(), kRunHeight);
    // An assertion and not an expectation, because the next check indexes the first call and must
    // not run on an empty list.
    ASSERT_EQ(rig.haptics->Calls().size(), 1u);
    EXPECT_EQ(rig.haptics->Calls()[0].milliseconds,
              QEL::Toolkit::Vibration::VibrationManager::AndroidMediumLen);

    const glm::vec3 at = rig.Position();
    // The runner was moving before the death, so an unchanged position over half a second shows
    // that the motion really ended.
    rig.level.Steps(25);
    EXPECT_EQ(rig.Position(), at) << "the steering motion is stopped";

    // A second death must add neither an event nor a vibration, so both counts stay at 1.
    rig.player->GameOver();
    EXPECT_EQ(rig.gameOvers, 1);
    EXPECT_EQ(rig.haptics->Calls().size(), 1u);
    // Input that arrives after the death must not start a jump.
    rig.player->InputUp();
    EXPECT_FALSE(rig.player->IsJumping());
}

TEST(RunnerWin, WinTable) {
    struct Case {
        const char* name;
        bool airborne;
        bool chest;  // ForceVictory, else EnterOnWinZone
        bool wins;
        bool winTrigger;
    };
    // The chest wins in both postures, while the win zone counts only on foot. The Win trigger is
    // fired only for a win in the air.
    const std::vector<Case> cases = {
        {"chest on foot", false, true, true, false},
        {"chest in the air", true, true, true, true},
        {"win zone on foot", false, false, true, false},
        {"win zone in the air", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunnerRig rig;
        rig.StartOnFoot();
        rig.level.Run(2, 0.125f);
        if (c.airborne) {
            rig.player->Jump();
        }
        if (c.chest) {
            rig.player->ForceVictory();
        } else {
            rig.player->EnterOnWinZone();
        }
        EXPECT_EQ(rig.wins.size(), c.wins ? 1u : 0u);
        EXPECT_EQ(rig.animator->IsTriggerSet("Win"), c.winTrigger);
        // Without a win there is no multiplier to read, and the checks below on a stopped runner
        // do not apply.
        if (!c.wins) {
            continue;
        }
        EXPECT_FLOAT_EQ(rig.wins[0], 1.0f) << "no win-zone row: multiplier 1";
        EXPECT_EQ(rig.haptics->Calls().size(), 1u) << "a medium vibration";

        const glm::vec3 at = rig.Position();
        // The 3.75 s outlast the 2 s flight. The position compared is the runner object's, while
        // the height of the jump is read from the visual child, so a landing does not disturb the
        // comparison.
        rig.level.Run(30, 0.125f);  // an airborne winner lands meanwhile
        EXPECT_EQ(rig.Position(), at) << "the steering motion is stopped";

        rig.player->ForceVictory();
        EXPECT_EQ(rig.wins.size(), 1u) << "onWin is raised once per run";

        // The win closes the run: a later death must raise no event, leave the dead flag down and
        // leave the body non-kinematic.
        rig.player->GameOver();
        EXPECT_EQ(rig.gameOvers, 0) << "no death after a win";
        EXPECT_FALSE(rig.player->IsDie());
        EXPECT_FALSE(rig.body->isKinematic);
    }
}

TEST(PlayerAnimTest, ParameterTable) {
    // Marks a bool the operation must leave as it was, as opposed to one it must write as 0 or 1.
    constexpr int kKeep = -1;
    struct Case {
        const char* name;
        std::function<void(PlayerAnim&)> op;
        int jump, run, sit, canCatch;  // kKeep, 0 or 1
        bool die, win;
    };
    const std::vector<Case> cases = {
        {"Run", [](PlayerAnim& a) { a.Run(); }, 0, 1, 0, kKeep, false, false},
        {"Jump", [](PlayerAnim& a) { a.Jump(); }, 1, 0, 0, kKeep, false, false},
        {"SitOnVehicule", [](PlayerAnim& a) { a.SitOnVehicule(); }, 0, 0, 1, kKeep, false, false},
        {"StopRun", [](PlayerAnim& a) { a.StopRun(); }, kKeep, 0, 0, kKeep, false, false},
        {"Die", [](PlayerAnim& a) { a.Die(); }, 0, 0, kKeep, kKeep, true, false},
        {"Victory in the air", [](PlayerAnim& a) { a.Victory(true); }, 0, 0, kKeep, kKeep, false, true},
        {"Victory on foot", [](PlayerAnim& a) { a.Victory(false); }, 0, 0, kKeep, kKeep, false, false},
        {"CanCatch true", [](PlayerAnim& a) { a.CanCatch(true); }, kKeep, kKeep, kKeep, 1, false, false},
        {"CanCatch false", [](PlayerAnim& a) { a.CanCatch(false); }, kKeep, kKeep, kKeep, 0, false, false},
    };
    // One rig serves all the cases and the player is never set up, so the parameters change only
    // through the calls made here.
    RunnerRig rig;
    Engine::Animator& animator = *rig.animator;
    for (const Case& c : cases) {
        // Both starting states are needed: from all false, a bool written as 0 looks the same as
        // an untouched one, and from all true the same goes for 1.
        for (bool start : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (start ? ", from all true" : ", from all false"));
            for (const char* name : {"Jump", "Run", "Sit", "CanCatch"}) {
                animator.SetBool(name, start);
            }
            // Triggers set by an earlier case would stay set, since no frame runs in between, and
            // would show up in the next case.
            animator.ResetTrigger("Die");
            animator.ResetTrigger("Win");
            c.op(*rig.anim);
            // For example, StopRun from all true must leave Jump and CanCatch true and turn Run
            // and Sit false.
            auto expected = [start](int v) { return v == kKeep ? start : v == 1; };
            EXPECT_EQ(animator.GetBool("Jump"), expected(c.jump));
            EXPECT_EQ(animator.GetBool("Run"), expected(c.run));
            EXPECT_EQ(animator.GetBool("Sit"), expected(c.sit));
            EXPECT_EQ(animator.GetBool("CanCatch"), expected(c.canCatch));
            EXPECT_EQ(animator.IsTriggerSet("Die"), c.die);
            EXPECT_EQ(animator.IsTriggerSet("Win"), c.win);
        }
    }
}

TEST(RunnerConfiguration, MissingProviderLogsAndAbandons) {
    Engine::World world;
    // Created without a parent, so a search up the hierarchy can find no provider.
    Engine::SceneObject* stray = world.CreateObject("Stray");
    auto* player = stray->AddComponent<Player>();
    const std::string message =
        "Object Stray is a CoreBehaviour but not a child of a CoreDefProvider and cannot get a CoreDef "
        "reference";

    // Opened just before Setup, so the errors counted below are those logged from this point on.
    Engine::LogCapture capture;
    try {
        player->Setup(nullptr, nullptr);
        // Reached only if Setup returns normally. FAIL then leaves the test, so the log checks
        // below run only after the exception was caught.
        FAIL() << "Setup must abandon without a provider";
    } catch (const MissingCoreDefProvider& e) {
        EXPECT_EQ(e.what(), message);
    }
    // The problem must be logged exactly once in addition to being thrown, with the same text.
    // Entries of other levels are tolerated and skipped by the loop.
    ASSERT_EQ(capture.CountLevel(Engine::LogLevel::Error), 1u);
    for (const Engine::LogEntry& entry : capture.Entries()) {
        if (entry.level == Engine::LogLevel::Error) {
            EXPECT_EQ(entry.message, message);
        }
    }
}
