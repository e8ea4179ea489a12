// Animator state machines: triggers and their consumption, conditions, any-state and exit-time
// transitions, blending, speed, update modes, clip events, and animators without a controller
// or on objects that are off.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

using namespace Engine;

namespace {

using Mode = AnimatorConditionMode;

// Receives clip events by name.
class EventProbe : public Component {
public:
    std::vector<std::string> calls;
    void HideDone() { calls.push_back("HideDone"); }
    // The call is noted first, so it is counted even though the object then goes off.
    void DisableNow() {
        calls.push_back("DisableNow");
        GetSceneObject()->SetActive(false);
    }
    void Mark(const EventArgument& argument) {
        // get_if gives null when the argument holds another type or nothing, and the call is then
        // noted as "Mark:?" instead of throwing.
        const auto* text = std::get_if<std::string>(&argument);
        calls.push_back("Mark:" + (text ? *text : std::string("?")));
    }
    int Count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
};

// Operations are registered for the whole process while SetUp runs for each test, so the static
// flag keeps this to one registration.
void RegisterProbeOperations() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    // The std::function type tells the two kinds of operation apart: one takes only the component,
    // the other also the event's argument.
    AnimationEventOperations::Register<EventProbe>("HideDone",
                                                   std::function<void(EventProbe&)>(&EventProbe::HideDone));
    AnimationEventOperations::Register<EventProbe>("DisableNow",
                                                   std::function<void(EventProbe&)>(&EventProbe::DisableNow));
    AnimationEventOperations::Register<EventProbe>(
        "Mark", std::function<void(EventProbe&, const EventArgument&)>(&EventProbe::Mark));
}

// The probe and the animator share one object, so clip events find their receiver there. Each test
// fills the controller with states and then hands it over with Use.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProbeOperations();
        object = world.CreateObject("Menu");
        probe = object->AddComponent<EventProbe>();
        animator = object->AddComponent<Animator>();
        controller = std::make_unique<AnimatorController>("Test");
    }
    // Assigns the controller built by the test.
    void Use() { animator->runtimeAnimatorController = controller.get(); }
    // Clips live as long as the test, as assets live as long as their database.
    AnimationClip* NewClip(const std::string& name, float length = 0.0f, bool loop = false) {
        clips.push_back(std::make_unique<AnimationClip>(name));
        // A length of 0 counts as not set, and the clip then lasts until its last key or event.
        // HideClip below gets its 0.5 seconds that way.
        clips.back()->SetLength(length);
        clips.back()->loop = loop;
        // The pointer stays valid when the vector grows, because only the unique_ptr moves and not
        // the clip.
        return clips.back().get();
    }
    // A clip driving the object's local x from 0 to `to`.
    AnimationClip* MoveClip(const std::string& name, float length, float to, bool loop = false) {
        AnimationClip* clip = NewClip(name, length, loop);
        // The last key lies at the clip's length, so x moves at to / length units per second. With
        // equal numbers, x reads as the clip's time.
        clip->SetCurve("", "localPosition.x", AnimationCurve::Linear(0.0f, 0.0f, length, to));
        return clip;
    }
    std::string State() const { return animator->GetCurrentAnimatorStateInfo().name; }
    float X() const { return object->GetTransform().GetLocalPosition().x; }

    World world;
    SceneObject* object = nullptr;
    EventProbe* probe = nullptr;
    Animator* animator = nullptr;
    std::unique_ptr<AnimatorController> controller;
    std::vector<std::unique_ptr<AnimationClip>> clips;
};

// ---- triggers ----

TEST_F(AnimatorTest, TriggerFiresOneTransitionAndIsConsumed) {
    controller->AddTrigger("Go");
    controller->AddState("Idle").AddTransition("A").When(Mode::If, "Go");
    // Waits for the same trigger as Idle, so a trigger that was not consumed would carry the
    // machine on to B one frame later.
    controller->AddState("A").AddTransition("B").When(Mode::If, "Go");
    controller->AddState("B");
    Use();

    world.Tick(0.1f);
    EXPECT_EQ(State(), "Idle");
    animator->SetTrigger("Go");
    EXPECT_TRUE(animator->IsTriggerSet("Go"));
    world.Tick(0.1f);
    EXPECT_EQ(State(), "A");
    EXPECT_FALSE(animator->IsTriggerSet("Go"));
    world.TickFrames(3, 0.1f);
    EXPECT_EQ(State(), "A") << "one trigger moved the machine twice";
}

TEST_F(AnimatorTest, ResetTriggerFiresNothing) {
    controller->AddTrigger("Go");
    controller->AddState("Idle").AddTransition("A").When(Mode::If, "Go");
    controller->AddState("A");
    Use();

    animator->SetTrigger("Go");
    animator->ResetTrigger("Go");
    // The reset comes before any tick, so the machine never sees the trigger as set.
    world.TickFrames(3, 0.1f);
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, UnusedTriggerStaysPendingUntilATransitionTakesIt) {
    controller->AddTrigger("Go");
    controller->AddTrigger("Back");
    controller->AddState("Idle").AddTransition("A").When(Mode::If, "Go");
    controller->AddState("A").AddTransition("Idle").When(Mode::If, "Back");
    Use();

    animator->SetTrigger("Back");  // nothing in Idle listens to it
    world.TickFrames(2, 0.1f);
    EXPECT_EQ(State(), "Idle");
    EXPECT_TRUE(animator->IsTriggerSet("Back"));
    animator->SetTrigger("Go");
    // One tick takes one transition: Go leads to A here, and the Back that was still pending leads
    // on to Idle only in the next tick.
    world.Tick(0.1f);
    EXPECT_EQ(State(), "A");
    world.Tick(0.1f);
    EXPECT_EQ(State(), "Idle");
    EXPECT_FALSE(animator->IsTriggerSet("Back"));
}

TEST_F(AnimatorTest, HashAndNameReachTheSameParameter) {
    controller->AddTrigger("Show");
    controller->AddFloat("Speed");
    controller->AddState("Idle").AddTransition("Shown").When(Mode::If, "Show");
    controller->AddState("Shown");
    Use();

    const int show = Animator::StringToHash("Show");
    EXPECT_TRUE(animator->HasParameter(show));
    // Names are case-sensitive, so "show" is a different parameter.
    EXPECT_FALSE(animator->HasParameter(Animator::StringToHash("show")));
    // Set by hash and read by name, which shows that both lead to the same value.
    animator->SetFloat(Animator::StringToHash("Speed"), 2.5f);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 2.5f);
    animator->SetTrigger(show);
    world.Tick(0.1f);
    EXPECT_EQ(State(), "Shown");
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().nameHash, Animator::StringToHash("Shown"));

    // The names the game uses do not collide.
    const char* names[] = {"Show", "Hide", "Reset", "Win", "GameOver", "Run", "Jump", "Die", "Speed", "Sit"};
    for (const char* a : names) {
        for (const char* b : names) {
            // Compares the text and not the pointers, so a name is skipped only against itself.
            if (std::string(a) != b) {
                EXPECT_NE(Animator::StringToHash(a), Animator::StringToHash(b)) << a << " " << b;
            }
        }
    }
}

// ---- conditions ----

struct ConditionCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    AnimatorControllerParameterType type;
    Mode mode;
    float threshold;
    float value;  // set as bool (non-zero), int or float
    bool fires;
};

class AnimatorConditionTest : public AnimatorTest, public ::testing::WithParamInterface<ConditionCase> {};

// Each row builds a machine with a single conditional transition, sets the parameter through the
// setter for its type and looks at the state one tick later.
TEST_P(AnimatorConditionTest, TransitionFollowsCondition) {
    const ConditionCase& c = GetParam();
    controller->AddParameter("P", c.type);
    controller->AddState("Idle").AddTransition("A").When(c.mode, "P", c.threshold);
    controller->AddState("A");
    Use();
    switch (c.type) {
        case AnimatorControllerParameterType::Bool:
            animator->SetBool("P", c.value != 0.0f);
            break;
        case AnimatorControllerParameterType::Int:
            animator->SetInteger("P", static_cast<int>(c.value));
            break;
        // Float rows end up here. A trigger row would too and would need a case of its own, as it
        // has no value to set.
        default:
            animator->SetFloat("P", c.value);
            break;
    }
    world.Tick(0.1f);
    EXPECT_EQ(State(), c.fires ? "A" : "Idle");
}

using PT = AnimatorControllerParameterType;
// Greater is strict: 0.5 against a threshold of 0.5 does not fire, and 0.5 is exact in a float, so
// rounding plays no part. Bool rows carry a threshold of 0 only to fill the field.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimatorConditionTest,
    ::testing::Values(ConditionCase{"BoolTrue", PT::Bool, Mode::If, 0, 1, true},
                      ConditionCase{"BoolTrueNotSet", PT::Bool, Mode::If, 0, 0, false},
                      ConditionCase{"BoolFalse", PT::Bool, Mode::IfNot, 0, 0, true},
                      ConditionCase{"BoolFalseSet", PT::Bool, Mode::IfNot, 0, 1, false},
                      ConditionCase{"FloatGreater", PT::Float, Mode::Greater, 0.5f, 0.6f, true},
                      ConditionCase{"FloatGreaterAtThreshold", PT::Float, Mode::Greater, 0.5f, 0.5f, false},
                      ConditionCase{"FloatLess", PT::Float, Mode::Less, 0.5f, 0.4f, true},
                      ConditionCase{"FloatLessAbove", PT::Float, Mode::Less, 0.5f, 0.7f, false},
                      ConditionCase{"IntEquals", PT::Int, Mode::Equals, 3, 3, true},
                      ConditionCase{"IntEqualsOther", PT::Int, Mode::Equals, 3, 2, false},
                      ConditionCase{"IntNotEqual", PT::Int, Mode::NotEqual, 3, 2, true},
                      ConditionCase{"IntGreater", PT::Int, Mode::Greater, 3, 4, true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(AnimatorTest, AllConditionsOfATransitionMustHold) {
    controller->AddBool("Run");
    controller->AddTrigger("Jump");
    // The transition needs both a bool and a trigger. The trigger may be consumed only when the
    // whole transition fires, not while its own condition alone holds.
    controller->AddState("Idle").AddTransition("Jump").When(Mode::If, "Run").When(Mode::If, "Jump");
    controller->AddState("Jump");
    Use();

    animator->SetTrigger("Jump");
    world.Tick(0.1f);
    EXPECT_EQ(State(), "Idle");
    EXPECT_TRUE(animator->IsTriggerSet("Jump")) << "a transition that did not fire consumed its trigger";
    // Jump is not set again, so the transition below has to use the trigger that is still pending.
    animator->SetBool("Run", true);
    world.Tick(0.1f);
    EXPECT_EQ(State(), "Jump");
}

// ---- missing parameters, no controller, object off ----

TEST_F(AnimatorTest, MissingParameterIsIgnoredAndWrongTypeWarns) {
    controller->AddBool("Run");
    controller->AddState("Idle");
    Use();
    LogCapture log;
    // A name the controller lacks is ignored in silence, by name and by hash alike, and reads as
    // false.
    animator->SetBool("Nope", true);
    animator->SetTrigger("Nope");
    animator->SetFloat(Animator::StringToHash("Nope"), 1.0f);
    EXPECT_FALSE(animator->HasParameter("Nope"));
    EXPECT_FALSE(animator->GetBool("Nope"));
    EXPECT_EQ(log.Entries().size(), 0u);

    // A parameter that exists but has another type is treated differently: the call warns and the
    // value stays as it was.
    animator->SetFloat("Run", 1.0f);
    EXPECT_TRUE(log.Contains("'Run'", LogLevel::Warning));
    EXPECT_FALSE(animator->GetBool("Run"));
}

TEST_F(AnimatorTest, WithoutControllerEverythingIsANoOp) {
    LogCapture log;
    animator->SetTrigger("Show");
    animator->SetBool("Run", true);
    // Playing a state without a controller is silent too, whereas an unknown state name with a
    // controller gives a warning.
    animator->Play("Idle");
    world.TickFrames(2, 0.1f);
    EXPECT_FALSE(animator->HasParameter("Show"));
    EXPECT_FALSE(animator->GetBool("Run"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().name.empty());
    EXPECT_EQ(log.Entries().size(), 0u);
}

TEST_F(AnimatorTest, ObjectOffKeepsParametersAndPlaysNothingUntilOn) {
    controller->AddTrigger("Show");
    controller->AddState("Hidden").AddTransition("Shown").When(Mode::If, "Show");
    controller->AddState("Shown", MoveClip("ShowClip", 1.0f, 10.0f));
    Use();
    object->SetActive(false);

    // The trigger is kept while the object is off, though no tick of the machine looks at it.
    animator->SetTrigger("Show");
    world.TickFrames(3, 0.1f);
    EXPECT_EQ(State(), "Hidden");
    EXPECT_FLOAT_EQ(X(), 0.0f);

    object->SetActive(true);
    // This tick takes the trigger and enters Shown at time 0. The five ticks after it reach 0.5
    // seconds, and at 10 units per second x is 5.
    world.Tick(0.1f);
    EXPECT_EQ(State(), "Shown");
    world.TickFrames(5, 0.1f);
    EXPECT_NEAR(X(), 5.0f, 1e-4f);
}

TEST_F(AnimatorTest, SwitchingBackOnRestartsAtTheDefaultStateUnlessKept) {
    controller->AddTrigger("Go");
    controller->AddState("Idle").AddTransition("A").When(Mode::If, "Go");
    controller->AddState("A");
    Use();
    animator->SetTrigger("Go");
    world.Tick(0.1f);
    ASSERT_EQ(State(), "A");

    object->SetActive(false);
    // No tick follows, so the return to the default state has to happen as the object is switched
    // on or off.
    object->SetActive(true);
    EXPECT_EQ(State(), "Idle");

    // Set before the object goes off again, so this time the machine has to come back in A.
    animator->keepAnimatorStateOnDisable = true;
    animator->SetTrigger("Go");
    world.Tick(0.1f);
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(State(), "A");
}

// ---- any state, exit time, blending, speed ----

TEST_F(AnimatorTest, AnyStateTransitionLeavesEveryStateAndMayRestartItself) {
    controller->AddTrigger("Go");
    controller->AddTrigger("Die");
    controller->AddState("Idle").AddTransition("Run").When(Mode::If, "Go");
    controller->AddState("Run", NewClip("RunClip", 1.0f, true));
    controller->AddState("Dead", NewClip("DeadClip", 1.0f));
    // Applies in whichever state the machine is, including Dead itself while canTransitionToSelf
    // is left at its default.
    controller->AddAnyStateTransition("Dead").When(Mode::If, "Die");
    Use();

    animator->SetTrigger("Go");
    world.Tick(0.1f);
    ASSERT_EQ(State(), "Run");
    animator->SetTrigger("Die");
    world.Tick(0.1f);
    EXPECT_EQ(State(), "Dead");

    world.TickFrames(4, 0.1f);
    // Dead has played for 0.4 by now. Entering it again puts its time back to 0; without the
    // restart it would read 0.5.
    animator->SetTrigger("Die");
    world.Tick(0.1f);
    EXPECT_EQ(State(), "Dead");
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.0f, 1e-5f) << "did not restart";

    // The transition may no longer enter the state it is already in. Four ticks and one more then
    // play on to 0.5, and the trigger is left unused.
    controller->Layer(0).anyStateTransitions[0].canTransitionToSelf = false;
    world.TickFrames(4, 0.1f);
    animator->SetTrigger("Die");
    world.Tick(0.1f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-5f);
    EXPECT_TRUE(animator->IsTriggerSet("Die")) << "a transition that cannot fire consumed the trigger";
}

TEST_F(AnimatorTest, ExitTimeLeavesAtTheEndOfTheClip) {
    controller->AddState("Intro", NewClip("IntroClip", 1.0f)).AddTransition("Idle").AtExitTime(1.0f);
    controller->AddState("Idle");
    Use();

    // Three frames reach 0.75, short of the exit time. The fourth reaches 1.0, and the transition
    // needs no condition besides that.
    world.TickFrames(3, 0.25f);
    EXPECT_EQ(State(), "Intro");
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.75f, 1e-5f);
    world.Tick(0.25f);
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, LoopingExitTimeWaitsForTheNextPassOfThePoint) {
    controller->AddBool("Stop");
    controller->AddState("Loop", NewClip("LoopClip", 1.0f, true))
        .AddTransition("End")
        .AtExitTime(0.5f)
        .When(Mode::If, "Stop");
    controller->AddState("End");
    Use();

    world.TickFrames(3, 0.25f);  // 0.75: past the point of the first pass
    // The point at 0.5 was passed while Stop was still false. The transition must not make up for
    // it now but wait until the time reaches 1.5, where the second pass comes to the same point.
    animator->SetBool("Stop", true);
    world.TickFrames(2, 0.25f);  // 1.25
    EXPECT_EQ(State(), "Loop");
    world.Tick(0.25f);  // 1.5
    EXPECT_EQ(State(), "End");
}

TEST_F(AnimatorTest, TransitionWithDurationBlendsLinearly) {
    // Both clips hold a constant value, so during the blend x depends on the weights alone and not
    // on either clip's time.
    AnimationClip* at0 = NewClip("At0");
    at0->SetCurve("", "localPosition.x", AnimationCurve::Constant(0.0f, 1.0f, 0.0f));
    AnimationClip* at10 = NewClip("At10");
    at10->SetCurve("", "localPosition.x", AnimationCurve::Constant(0.0f, 1.0f, 10.0f));
    controller->AddTrigger("Go");
    controller->AddState("A", at0).AddTransition("B").When(Mode::If, "Go").Blend(0.4f);
    controller->AddState("B", at10);
    Use();

    animator->SetTrigger("Go");
    // The blend begins at weight 0 in this tick. The next 0.2 seconds are half of 0.4, which puts
    // x halfway between 0 and 10, and another 0.2 completes it.
    world.Tick(0.1f);  // the transition starts
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_EQ(animator->GetNextAnimatorStateInfo().name, "B");
    world.Tick(0.2f);
    EXPECT_NEAR(X(), 5.0f, 1e-4f);
    world.Tick(0.2f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_EQ(State(), "B");
    EXPECT_NEAR(X(), 10.0f, 1e-4f);
}

TEST_F(AnimatorTest, SpeedParameterStateSpeedAndAnimatorSpeedMultiply) {
    controller->AddFloat("Speed", 1.0f);
    // One unit per second over 10 seconds, so x equals the state's own time and the end of the
    // clip is never reached here.
    AnimatorState& blink = controller->AddState("Blink", MoveClip("BlinkClip", 10.0f, 10.0f));
    blink.speedParameter = "Speed";
    blink.speed = 2.0f;
    Use();

    world.Tick(0.5f / 3);  // one frame at the default speeds: 2 x dt
    const float base = X();
    EXPECT_NEAR(base, 2.0f * 0.5f / 3, 1e-4f);
    animator->SetFloat("Speed", 3.0f);
    animator->speed = 0.5f;
    // The factors are 2 for the state, 3 for the parameter and 0.5 for the animator. Together they
    // make 3, so a frame of 0.1667 moves x by 0.5.
    world.Tick(0.5f / 3);
    EXPECT_NEAR(X() - base, 2.0f * 3.0f * 0.5f * 0.5f / 3, 1e-4f);
}

TEST_F(AnimatorTest, UnscaledModeIgnoresTheTimeScale) {
    controller->AddState("Move", MoveClip("MoveClip", 10.0f, 10.0f));
    Use();
    // A time scale of 0 stops the scaled clock, so x stays at 0 until the mode changes. Two
    // unscaled frames of 0.1 then give 0.2.
    world.GetClock().SetTimeScale(0.0f);
    world.TickFrames(2, 0.1f);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    animator->updateMode = AnimatorUpdateMode::UnscaledTime;
    world.TickFrames(2, 0.1f);
    EXPECT_NEAR(X(), 0.2f, 1e-4f);
}

TEST_F(AnimatorTest, PlayJumpsToAStateAtANormalisedTime) {
    controller->AddState("Idle");
    controller->AddState("Move", MoveClip("MoveClip", 2.0f, 2.0f));
    Use();
    LogCapture log;
    // The third argument is a share of the clip: 0.5 of 2 seconds starts it at 1 second, where x
    // is 1. The state changes at once, without a tick.
    animator->Play("Move", -1, 0.5f);
    EXPECT_EQ(State(), "Move");
    world.Tick(0.5f / 3);
    EXPECT_NEAR(X(), 1.0f + 0.5f / 3, 1e-4f);
    // An unknown state leaves the present one playing and only warns.
    animator->Play("Missing");
    EXPECT_EQ(State(), "Move");
    EXPECT_TRUE(log.Contains("'Missing'", LogLevel::Warning));
}

// ---- clip events ----

TEST_F(AnimatorTest, EndEventOfAClipRunsOncePerPass) {
    AnimationClip* once = NewClip("Once", 1.0f);
    once->AddEvent({1.0f, "HideDone", {}});
    controller->AddState("Once", once);
    Use();
    // Three seconds for a clip of one second. The clip then rests at its end, where the event must
    // not run again in each frame.
    world.TickFrames(12, 0.25f);
    EXPECT_EQ(probe->Count("HideDone"), 1);

    // A looping clip: once per pass, also when one step covers several passes.
    struct Case {
        float step;
        int steps;
        int expected;
    };
    // Steps times size gives 2.5, 2, 2.5 and 3 seconds, so the end at each full second is passed
    // 2, 2, 2 and 3 times. The second and fourth rows stop right on an end, which has to count,
    // and the third passes two ends in one step.
    for (const Case& c : {Case{0.25f, 10, 2}, Case{0.5f, 4, 2}, Case{2.5f, 1, 2}, Case{0.3f, 10, 3}}) {
        AnimationClip* loop = NewClip("Loop", 1.0f, true);
        loop->AddEvent({1.0f, "HideDone", {}});
        // The old controller is destroyed here while the animator still points at it, so Use has
        // to come before the next Evaluate.
        controller = std::make_unique<AnimatorController>("Looping");
        controller->AddState("Loop", loop);
        Use();
        // Calls from the row before would otherwise be counted again.
        probe->calls.clear();
        // Evaluate advances the animator by exactly this step, without the world's clock.
        for (int i = 0; i < c.steps; ++i) animator->Evaluate(c.step);
        EXPECT_EQ(probe->Count("HideDone"), c.expected) << "step " << c.step << " x" << c.steps;
    }
}

TEST_F(AnimatorTest, EventsRunInTimeOrderWithTheirArgumentsAndStartEventsRunOnEntry) {
    AnimationClip* clip = NewClip("Marks", 1.0f);
    // Added out of time order, so the order of the calls comes from the event times and not from
    // the order of adding.
    clip->AddEvent({0.5f, "Mark", std::string("half")});
    clip->AddEvent({0.0f, "Mark", std::string("start")});
    clip->AddEvent({0.25f, "Mark", std::string("quarter")});
    controller->AddState("Marks", clip);
    Use();
    // Goes from 0 to 0.3: the event at time 0 runs on entry, then the one at 0.25. The second tick
    // reaches 0.6 and adds only the one at 0.5, repeating nothing.
    world.Tick(0.3f);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Mark:start", "Mark:quarter"}));
    world.Tick(0.3f);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Mark:start", "Mark:quarter", "Mark:half"}));
}

TEST_F(AnimatorTest, HideAnimationSwitchesTheMenuOffAtItsEndAfterItsLastPose) {
    AnimationClip* hide = NewClip("HideClip");
    hide->SetCurve("", "localScale.x", AnimationCurve::Linear(0.0f, 1.0f, 0.5f, 0.0f));
    hide->AddEvent({0.5f, "DisableNow", {}});
    controller->AddTrigger("Hide");
    controller->AddState("Shown").AddTransition("Hidden").When(Mode::If, "Hide");
    controller->AddState("Hidden", hide);
    Use();

    animator->SetTrigger("Hide");
    // The first frame enters Hidden at time 0, so three frames have reached only 0.2. Three more
    // reach 0.5, the time of the event.
    world.TickFrames(3, 0.1f);
    EXPECT_TRUE(object->IsActiveSelf());
    world.TickFrames(3, 0.1f);
    EXPECT_FALSE(object->IsActiveSelf());
    // The last pose is written before the event switches the object off. In the other order the
    // scale would stay at 0.2, its value at 0.4 seconds.
    EXPECT_NEAR(object->GetTransform().GetLocalScale().x, 0.0f, 1e-5f);
    EXPECT_EQ(probe->Count("DisableNow"), 1);
}

TEST_F(AnimatorTest, EventWithoutReceiverWarns) {
    AnimationClip* clip = NewClip("Clip", 1.0f);
    clip->AddEvent({0.1f, "NobodyHasThis", {}});
    controller->AddState("S", clip);
    Use();
    LogCapture log;
    // One step passes the event's time of 0.1. With no operation of that name to run, the animator
    // logs a warning that names it.
    world.Tick(0.2f);
    EXPECT_TRUE(log.Contains("'NobodyHasThis'", LogLevel::Warning));
}

}  // namespace
