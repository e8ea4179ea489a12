// The state machine: enter/leave order, re-entering the current state, automatic transitions
// on scaled game time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/fsm/FiniteStateMachine.hpp"

using namespace QEL::Toolkit::FSM;

namespace {
// Each test drives a machine by hand through SetState and Update, then checks the current state or
// the log that the state actions leave behind. Fixture supplies three states and a clock that
// moves only when a test assigns now; the frozen-time test runs on an Engine::World clock instead.
// State adds nothing to StateBase, because actions and transitions are set on the single
// instances.
struct State : StateBase<State> {};

struct Fixture {
    float now = 0.0f;
    std::vector<std::string> log;
    // The machine reads now through this whenever it asks for the time, so an assignment in a test
    // takes effect at once. The state actions capture this too, so a Fixture must stay where it
    // was built and not be copied.
    FiniteStateMachine<State> fsm{[this] { return now; }};
    State a, b, c;
    Fixture() {
        for (auto [s, n] : {std::pair{&a, "a"}, std::pair{&b, "b"}, std::pair{&c, "c"}}) {
            std::string name = n;
            s->startAction = [this, name] {
                log.push_back("enter " + name + " @" + std::to_string(int(now)));
            };
            s->leaveAction = [this, name] { log.push_back("leave " + name); };
        }
    }
};
using Log = std::vector<std::string>;
}  // namespace

TEST(FiniteStateMachine, SetStateLeavesThenEntersAndNoneKeepsTheCurrentState) {
    Fixture f;
    f.fsm.Update();  // nothing current: nothing happens
    f.fsm.SetState(&f.a);
    f.now = 3;
    f.fsm.SetState(&f.b);
    f.fsm.SetState(nullptr);
    EXPECT_EQ(f.fsm.CurrentState(), &f.b);
    f.now = 5;
    f.fsm.SetState(&f.b);  // re-entering restarts the clock
    EXPECT_EQ(f.log, (Log{"enter a @0", "leave a", "enter b @3", "leave b", "enter b @5"}));
    // State b was last entered at 5, so at 6 it has lasted 1; counting from its first entry at 3
    // would give 3.
    f.now = 6;
    EXPECT_FLOAT_EQ(f.fsm.GetCurrentStateDuration(), 1.0f);
}

TEST(FiniteStateMachine, AutomaticTransitions) {
    struct Case {
        const char* name;
        float duration;
        std::vector<float> updatesAt;
        bool fires;
    };
    std::vector<Case> cases = {
        {"duration 0 fires on the first update", 0.0f, {0.0f}, true},
        {"not before its time", 2.0f, {1.0f, 1.9f}, false},
        {"at its time", 2.0f, {1.0f, 2.0f}, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.a.SetAutoTransition(&f.b, c.duration);
        f.fsm.SetState(&f.a);
        for (float t : c.updatesAt) {
            f.now = t;
            f.fsm.Update();
        }
        EXPECT_EQ(f.fsm.CurrentState() == &f.b, c.fires) << c.name;
    }
}

TEST(FiniteStateMachine, UpdateActionSwitchingToAZeroDurationStateChainsInTheSameStep) {
    Fixture f;
    f.b.SetAutoTransition(&f.c, 0.0f);
    // The switch happens inside Update, from a's own action. Since b leaves after 0 seconds, that
    // one Update call has to carry on to c.
    f.a.updateAction = [&] { f.fsm.SetState(&f.b); };
    f.fsm.SetState(&f.a);
    f.fsm.Update();
    EXPECT_EQ(f.fsm.CurrentState(), &f.c);
}

TEST(FiniteStateMachine, FrozenGameTimeNeverFiresATimedTransition) {
    Engine::World world;
    FiniteStateMachine<State> fsm;  // on the world's scaled clock
    State a, b;
    a.SetAutoTransition(&b, 0.5f);
    fsm.SetState(&a);
    world.GetClock().SetTimeScale(0.0f);
    for (int i = 0; i < 100; ++i) {
        // A hundred ticks of 0.1 are about 10 unscaled seconds, far beyond the 0.5 of the
        // transition, yet at scale 0 none of it may count.
        world.Tick(0.1f);
        fsm.Update();
    }
    EXPECT_EQ(fsm.CurrentState(), &a);
    world.GetClock().SetTimeScale(1.0f);
    // Five ticks of 0.1 at scale 1 bring about 0.5 seconds, so the transition has to fire by the
    // fifth Update.
    for (int i = 0; i < 5; ++i) {
        world.Tick(0.1f);
        fsm.Update();
    }
    EXPECT_EQ(fsm.CurrentState(), &b);
}
