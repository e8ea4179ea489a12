// Routines of each kind of wait, nested routines, and their end when the owner is disabled,
// deactivated, destroyed or stops them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

using namespace Engine;

namespace {

// Records what happened and in which frame, as in "update@2". Since Update marks too, a routine's
// entries can be placed before or after the component's update within the same frame.
struct Host : Component {
    std::vector<std::string> log;
    int64_t Frame() const { return GetWorld()->GetClock().FrameCount(); }
    void Mark(const std::string& what) { log.push_back(what + "@" + std::to_string(Frame())); }
    void Update() override { Mark("update"); }
};

// The coroutine keeps the reference, not a copy of the Host, so the component must outlive each
// resumption. The same holds for the other routines here.
Routine Frames(Host& h) {
    h.Mark("start");
    co_await NextFrame{};
    h.Mark("next");
    co_await EndOfFrame{};
    h.Mark("end");
    co_await NextFrame{};
    h.Mark("done");
}

Routine Seconds(Host& h, double s, bool real) {
    if (real) {
        co_await WaitRealSeconds{s};
    } else {
        co_await WaitSeconds{s};
    }
    h.Mark("woke");
}

Routine Child(Host& h) {
    h.Mark("child-in");
    co_await NextFrame{};
    h.Mark("child-out");
}

Routine Parent(Host& h) {
    h.Mark("parent-in");
    co_await Child(h);
    h.Mark("parent-out");
}

// Never finishes by itself, so a count that stops rising means that something outside ended it.
Routine Forever(Host& h, int& ticks) {
    for (;;) {
        co_await NextFrame{};
        ++ticks;
        (void)h;
    }
}

class RoutineTest : public ::testing::Test {
protected:
    // Two ticks come first, so the component has already started and the next frame in each test
    // is number 2. Clearing the log drops the marks of the setup frames.
    void SetUp() override {
        world.Tick(0.01f);  // frame 0 done
        host = world.CreateObject("H")->AddComponent<Host>();
        world.Tick(0.01f);  // host starts
        host->log.clear();
    }
    World world;
    Host* host = nullptr;
};

using Log_ = std::vector<std::string>;

}  // namespace

TEST_F(RoutineTest, NextFrameAndEndOfFrameResumeInTheirPhases) {
    host->StartRoutine(Frames(*host));
    world.Tick(0.01f);
    world.Tick(0.01f);
    // Runs at once to its first wait, resumes after the next frame's updates, then at that
    // frame's end, then after the following frame's updates.
    EXPECT_EQ(host->log, (Log_{"start@2", "update@2", "next@2", "end@2", "update@3", "done@3"}));
    // A routine that runs off its end is also removed from the world's count, not just left idle.
    EXPECT_EQ(world.ActiveRoutineCount(), 0u);
}

// The expected frames are the wait divided by the time that passes per frame: 0.5 / (0.1 * 0.5) =
// 10 for scaled time at half speed. Real time ignores the scale, so it takes 5 frames even at
// scale 0.
TEST_F(RoutineTest, WaitsOnScaledAndRealTime) {
    struct Case {
        bool real;
        float scale;
        int frames;  // of 0.1 s until it wakes
    };
    for (const Case& c :
         {Case{false, 1.0f, 5}, Case{false, 0.5f, 10}, Case{true, 0.5f, 5}, Case{true, 0.0f, 5}}) {
        // Each case has its own world, so neither the time scale nor the elapsed time carries
        // over.
        World w;
        auto* h = w.CreateObject("H")->AddComponent<Host>();
        w.Tick(0.1f);
        w.GetClock().SetTimeScale(c.scale);
        h->StartRoutine(Seconds(*h, 0.5, c.real));
        int frames = 0;
        // Looks for the prefix because the mark ends in a frame number and update marks surround
        // it. The limit of 50 frames turns a routine that never wakes into a failed check instead
        // of an endless loop.
        while (std::find_if(h->log.begin(), h->log.end(), [](auto& s) { return s.rfind("woke", 0) == 0; }) ==
                   h->log.end() &&
               frames < 50) {
            w.Tick(0.1f);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << "real " << c.real << " scale " << c.scale;
    }
}

TEST_F(RoutineTest, WaitUntilChecksEveryFrameFromTheNext) {
    bool flag = true;
    int checks = 0;
    // The lambda captures nothing and takes its data as parameters, because captures live in the
    // closure object and not in the coroutine's frame. The inner lambda may capture by reference,
    // since the parameters it refers to last as long as the suspended routine.
    auto routine = [](Host& h, bool& f, int& n) -> Routine {
        co_await WaitUntil{[&] {
            ++n;
            return f;
        }};
        h.Mark("ok");
    };
    host->StartRoutine(routine(*host, flag, checks));
    // The flag is already true, yet nothing has been checked: starting the routine does not
    // evaluate the condition. Frames 2, 3 and 4 then check once each, and frame 5 finds the flag
    // true.
    EXPECT_EQ(checks, 0);
    flag = false;
    world.TickFrames(3, 0.01f);
    EXPECT_EQ(checks, 3);
    flag = true;
    world.Tick(0.01f);
    EXPECT_EQ(host->log.back(), "ok@5");
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheCallerGoesOn) {
    host->StartRoutine(Parent(*host));
    world.Tick(0.01f);
    // The child starts within the parent's own start, before the tick, and the parent goes on in
    // the same frame in which the child ends, with no extra frame between them.
    EXPECT_EQ(host->log, (Log_{"parent-in@2", "child-in@2", "update@2", "child-out@2", "parent-out@2"}));
}

TEST_F(RoutineTest, OwnerDisabledDeactivatedDestroyedOrStoppingEndsTheRoutine) {
    struct Case {
        const char* name;
        std::function<void(World&, Host&, RoutineHandle)> end;
    };
    std::vector<Case> cases = {
        {"disabled", [](World&, Host& h, RoutineHandle) { h.SetEnabled(false); }},
        {"deactivated", [](World&, Host& h, RoutineHandle) { h.GetSceneObject()->SetActive(false); }},
        {"destroyed", [](World& w, Host& h, RoutineHandle) { w.DestroyImmediate(h.GetSceneObject()); }},
        {"stopped", [](World&, Host& h, RoutineHandle r) { h.StopRoutine(r); }},
        {"stop all", [](World&, Host& h, RoutineHandle) { h.StopAllRoutines(); }},
    };
    for (const Case& c : cases) {
        World w;
        auto* h = w.CreateObject("H")->AddComponent<Host>();
        int ticks = 0;
        RoutineHandle handle = h->StartRoutine(Forever(*h, ticks));
        w.TickFrames(2, 0.01f);
        EXPECT_EQ(ticks, 2) << c.name;
        // In the destroyed case h no longer points to a live component after this call, so code
        // below must not use it outside the branch for the disabled case.
        c.end(w, *h, handle);
        w.TickFrames(3, 0.01f);
        EXPECT_EQ(ticks, 2) << c.name;
        EXPECT_EQ(w.ActiveRoutineCount(), 0u) << c.name;
        if (std::string(c.name) == "disabled") {
            h->SetEnabled(true);  // coming back does not revive it
            w.TickFrames(2, 0.01f);
            EXPECT_EQ(ticks, 2);
        }
    }
}

TEST_F(RoutineTest, StartingOnAnInactiveComponentWarnsAndDoesNothing) {
    LogCapture capture;
    host->SetEnabled(false);
    int ticks = 0;
    EXPECT_FALSE(host->StartRoutine(Forever(*host, ticks)));
    EXPECT_TRUE(capture.Contains("Cannot start a routine", LogLevel::Warning));
}

TEST_F(RoutineTest, AFailingRoutineIsLoggedAndEnds) {
    LogCapture capture;
    auto failing = []() -> Routine {
        // Waiting first makes the exception arise inside Tick and not in StartRoutine. Tick must
        // contain it, or the checks below would never run.
        co_await NextFrame{};
        throw std::runtime_error("boom");
    };
    host->StartRoutine(failing());
    world.Tick(0.01f);
    EXPECT_TRUE(capture.Contains("A routine failed: boom", LogLevel::Error));
    EXPECT_EQ(world.ActiveRoutineCount(), 0u);
}
