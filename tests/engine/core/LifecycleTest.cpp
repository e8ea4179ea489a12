// Lifecycle order of components on creation, activation, deactivation and destroy, deferred
// destroy, references after destroy, and hierarchy-order lookups.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

using namespace Engine;

namespace {

// One list for all recorders, so the order of calls across different objects can be compared. It
// outlives each test, which is why SetUp empties it.
std::vector<std::string> gCalls;

// Writes its lifecycle calls and updates to the shared list as "TAG:Call". Late and fixed updates
// are only counted, which keeps them out of the expected lists.
class Recorder : public Component {
public:
    explicit Recorder(std::string tag = "") : tag_(std::move(tag)) {}
    // Without a tag the object's name is used, so components on the same object need tags to be
    // told apart.
    std::string Tag() const { return tag_.empty() ? GetName() : tag_; }
    int updates = 0;
    int fixedUpdates = 0;
    int lateUpdates = 0;

protected:
    void Awake() override { gCalls.push_back(Tag() + ":Awake"); }
    void OnEnable() override { gCalls.push_back(Tag() + ":OnEnable"); }
    void Start() override { gCalls.push_back(Tag() + ":Start"); }
    void Update() override {
        ++updates;
        gCalls.push_back(Tag() + ":Update");
    }
    void LateUpdate() override { ++lateUpdates; }
    void FixedUpdate() override { ++fixedUpdates; }
    void OnDisable() override { gCalls.push_back(Tag() + ":OnDisable"); }
    void OnDestroy() override { gCalls.push_back(Tag() + ":OnDestroy"); }

private:
    std::string tag_;
};

class OtherRecorder : public Recorder {
public:
    using Recorder::Recorder;
};

// Each overrides one per-frame call: the others are empty and skipped after their first run.
struct OnlyUpdate : Component {
    int calls = 0;
    void Update() override { ++calls; }
};
struct OnlyLateUpdate : Component {
    int calls = 0;
    void LateUpdate() override { ++calls; }
};
struct OnlyFixedUpdate : Component {
    int calls = 0;
    void FixedUpdate() override { ++calls; }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { gCalls.clear(); }
    World world;
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(LifecycleTest, AddingToActiveObjectAwakensAndEnablesAtOnceAndStartsBeforeFirstUpdate) {
    SceneObject* a = world.CreateObject("A");
    a->AddComponent<Recorder>();
    // Checked before any frame has run: Awake and OnEnable happen inside AddComponent itself,
    // while Start waits for the frame.
    EXPECT_EQ(gCalls, (Calls{"A:Awake", "A:OnEnable"}));
    world.Tick(0.016f);
    world.Tick(0.016f);
    EXPECT_EQ(gCalls, (Calls{"A:Awake", "A:OnEnable", "A:Start", "A:Update", "A:Update"}));
}

TEST_F(LifecycleTest, EachPerFrameCallReachesTheComponentsThatHaveOne) {
    SceneObject* a = world.CreateObject("A");
    auto* update = a->AddComponent<OnlyUpdate>();
    auto* late = a->AddComponent<OnlyLateUpdate>();
    auto* fixed = a->AddComponent<OnlyFixedUpdate>();
    // A frame of 0.02 s is as long as a physics step, so the count of fixed updates can be
    // compared directly with the count of frames.
    for (int i = 0; i < 5; ++i) world.Tick(0.02f);  // one physics step a frame
    EXPECT_EQ(update->calls, 5);
    EXPECT_EQ(late->calls, 5);
    EXPECT_EQ(fixed->calls, 4);  // the first frame's step comes before the start
    // Re-enabled after a pause, a component still gets its call.
    update->SetEnabled(false);
    world.Tick(0.02f);
    update->SetEnabled(true);
    world.Tick(0.02f);
    // Five frames before the pause, none during it and one after give 6.
    EXPECT_EQ(update->calls, 6);
}

TEST_F(LifecycleTest, LookupsByABaseAndByAClassKeepTheirOwnAnswers) {
    SceneObject* a = world.CreateObject("A");
    auto* plain = a->AddComponent<OnlyUpdate>();
    auto* derived = a->AddComponent<OtherRecorder>();
    for (int i = 0; i < 2; ++i) {  // the second time from the kept answers
        EXPECT_EQ(a->GetComponent<OnlyLateUpdate>(), nullptr);
        // The object holds only the derived class, so a lookup by the base must find it too, and
        // the failed lookup just before must not spoil this one.
        EXPECT_EQ(a->GetComponent<Recorder>(), derived);
        EXPECT_EQ(a->GetComponent<OtherRecorder>(), derived);
        EXPECT_EQ(a->GetComponent<OnlyUpdate>(), plain);
    }
    SceneObject* b = world.CreateObject("B");
    auto* base = b->AddComponent<Recorder>();
    // The same two classes are asked of another object that holds only the base. An answer kept
    // from the first object would wrongly find something here.
    EXPECT_EQ(b->GetComponent<OtherRecorder>(), nullptr);
    EXPECT_EQ(b->GetComponent<Recorder>(), base);
    EXPECT_EQ(a->GetComponent<Recorder>(), derived);
}

TEST_F(LifecycleTest, InactiveObjectRunsNothingUntilActivated) {
    SceneObject* parent = world.CreateObject("P");
    // Switched off before the child exists, so the component is added to an object that is
    // inactive only through its parent. Even Awake must then wait.
    parent->SetActive(false);
    SceneObject* child = world.CreateObject("C", parent);
    auto* rec = child->AddComponent<Recorder>();
    world.Tick(0.016f);
    EXPECT_TRUE(gCalls.empty());
    // The child's own flag stays true. Whether it is active in the hierarchy also depends on its
    // parent, so the two answers differ here.
    EXPECT_TRUE(child->IsActiveSelf());
    EXPECT_FALSE(child->IsActiveInHierarchy());
    EXPECT_FALSE(rec->IsActiveAndEnabled());

    parent->SetActive(true);
    EXPECT_EQ(gCalls, (Calls{"C:Awake", "C:OnEnable"}));
    world.Tick(0.016f);
    EXPECT_EQ(rec->updates, 1);
}

TEST_F(LifecycleTest, ActivationTable) {
    // Each row changes an object whose component has already started, and lists just the calls
    // that change may cause.
    struct Case {
        const char* name;
        std::function<void(SceneObject*, Recorder*)> act;
        Calls expected;
    };
    std::vector<Case> cases = {
        {"deactivate object", [](SceneObject* o, Recorder*) { o->SetActive(false); }, {"X:OnDisable"}},
        {"disable component", [](SceneObject*, Recorder* r) { r->SetEnabled(false); }, {"X:OnDisable"}},
        {"off and on again",
         [](SceneObject* o, Recorder*) {
             o->SetActive(false);
             o->SetActive(true);
         },
         {"X:OnDisable", "X:OnEnable"}},
        {"disable then deactivate",
         [](SceneObject* o, Recorder* r) {
             // Already disabled, the component gets nothing when its object goes off, and coming
             // back on doesn't enable it, so a single OnDisable is expected.
             r->SetEnabled(false);
             o->SetActive(false);
             o->SetActive(true);
         },
         {"X:OnDisable"}},
        {"set same flag twice", [](SceneObject* o, Recorder*) { o->SetActive(true); }, {}},
        {"destroy now",
         [](SceneObject* o, Recorder*) { o->GetWorld()->DestroyImmediate(o); },
         {"X:OnDisable", "X:OnDestroy"}},
        {"destroy component now",
         [](SceneObject* o, Recorder* r) { o->GetWorld()->DestroyImmediate(r); },
         {"X:OnDisable", "X:OnDestroy"}},
    };
    for (const Case& c : cases) {
        // A new world for each row keeps objects left by one case from running in the next.
        World w;
        SceneObject* o = w.CreateObject("X");
        auto* r = o->AddComponent<Recorder>();
        // Gets Awake, OnEnable and Start out of the way, so that after the clear the list holds
        // only what the action caused.
        w.Tick(0.016f);
        gCalls.clear();
        c.act(o, r);
        EXPECT_EQ(gCalls, c.expected) << c.name;
    }
}

TEST_F(LifecycleTest, DisabledComponentAwakensWithObjectButNeverStartsOrUpdates) {
    SceneObject* o = world.CreateObject("O");
    // The object is off while the component is added, which leaves time to disable the component
    // before its Awake runs.
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>();
    r->SetEnabled(false);
    o->SetActive(true);
    world.TickFrames(2, 0.016f);
    // Awake follows the object's activation even for a disabled component, while OnEnable and
    // Start wait until the component itself is enabled.
    EXPECT_EQ(gCalls, (Calls{"O:Awake"}));
    r->SetEnabled(true);
    world.Tick(0.016f);
    EXPECT_EQ(gCalls, (Calls{"O:Awake", "O:OnEnable", "O:Start", "O:Update"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToEndOfFrameAndTakesChildren) {
    SceneObject* parent = world.CreateObject("P");
    parent->AddComponent<Recorder>();
    SceneObject* child = world.CreateObject("C", parent);
    child->AddComponent<Recorder>();
    // References to the parent, the child and the child's component are kept, because destroying
    // the parent alone must empty all three.
    Ref<SceneObject> parentRef(parent);
    Ref<SceneObject> childRef(child);
    Ref<Recorder> recRef(child->GetComponent<Recorder>());
    world.Tick(0.016f);
    gCalls.clear();

    world.Destroy(parent);
    EXPECT_TRUE(parentRef) << "still alive until the end of the frame";
    // Both objects still get their update in this frame. The whole tree is then disabled, parent
    // first, before the first OnDestroy runs, so no component is destroyed while another in the
    // tree is still enabled.
    world.Tick(0.016f);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recRef);
    EXPECT_TRUE(recRef == nullptr);
    EXPECT_EQ(world.Roots().size(), 0u);
    // The frame still ran their updates, then disable and destroy calls for the whole tree.
    EXPECT_EQ(gCalls,
              (Calls{"P:Update", "C:Update", "P:OnDisable", "C:OnDisable", "P:OnDestroy", "C:OnDestroy"}));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForScaledTime) {
    SceneObject* o = world.CreateObject("O");
    Ref<SceneObject> ref(o);
    world.Destroy(o, 0.5f);
    // Four frames reach only 0.4 s of the 0.5 s delay. The next two reach 0.6 s, which leaves room
    // for rounding in the summed time.
    world.TickFrames(4, 0.1f);
    EXPECT_TRUE(ref);
    world.TickFrames(2, 0.1f);
    EXPECT_FALSE(ref);
}

namespace {
// Creates and destroys objects from inside its per-frame call.
class Churner : public Component {
public:
    // Held as references and not raw pointers: entries stay in the list after their object is
    // destroyed and then read as empty.
    std::vector<Ref<SceneObject>> made;

protected:
    void Update() override {
        World* w = GetWorld();
        SceneObject* o = w->CreateObject("Spawned");
        o->AddComponent<Recorder>("S");
        made.emplace_back(o);
        for (auto& m : made) {
            // Spares the object just made, so after each update exactly one spawned object is left
            // alive.
            if (m && m.Get() != o) w->DestroyImmediate(m.Get());
        }
        // Find gives null once the victim is gone, so its destruction happens a single time
        // although this runs every frame.
        if (SceneObject* victim = w->Find("Victim")) w->DestroyImmediate(victim);
    }
};
}  // namespace

TEST_F(LifecycleTest, CreatingAndDestroyingDuringTheFrameBreaksNothing) {
    world.CreateObject("First")->AddComponent<Churner>();
    world.CreateObject("Victim")->AddComponent<Recorder>("V");
    // Each spawn is destroyed by the next frame's update of the churner, yet four of the five get
    // their Start. Starts therefore run before that update, and only the fifth spawn has had no
    // following frame.
    for (int i = 0; i < 5; ++i) world.Tick(0.016f);
    // Spawned components start on the frame after their creation.
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "S:Start"), 4);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "V:OnDestroy"), 1);
    EXPECT_EQ(world.Roots().size(), 2u);  // First and the newest spawn
}

TEST_F(LifecycleTest, ReferencesReadEmptyAfterDestroyAndCompareToNone) {
    SceneObject* o = world.CreateObject("O");
    auto* r = o->AddComponent<Recorder>();
    Ref<Recorder> ref(r);
    // Made from the other reference and typed as the base class, it still follows the same
    // component: destroying that component empties both.
    Ref<Component> asBase(ref);
    EXPECT_TRUE(ref == r);
    EXPECT_EQ(asBase.Get(), r);
    world.DestroyImmediate(r);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(asBase);
    // Only the component was destroyed. Its object lives on and must no longer hand the component
    // out.
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    Ref<Recorder> empty;
    EXPECT_TRUE(empty == nullptr);
}

TEST_F(LifecycleTest, LookupsFollowHierarchyOrderWithAndWithoutInactive) {
    // Root(A) -> [Hidden(inactive, B) -> [Deep(C)], Visible(D) -> [Leaf(E, OtherRecorder F)]]
    SceneObject* root = world.CreateObject("Root");
    root->AddComponent<Recorder>("A");
    SceneObject* hidden = world.CreateObject("Hidden", root);
    hidden->AddComponent<Recorder>("B");
    world.CreateObject("Deep", hidden)->AddComponent<Recorder>("C");
    // Switched off only after its children were added, so Deep keeps its own active flag and is
    // inactive just through Hidden.
    hidden->SetActive(false);
    SceneObject* visible = world.CreateObject("Visible", root);
    visible->AddComponent<Recorder>("D");
    SceneObject* leaf = world.CreateObject("Leaf", visible);
    leaf->AddComponent<Recorder>("E");
    leaf->AddComponent<OtherRecorder>("F");

    // Joins the tags into one string, so a single comparison shows both which components were
    // found and in what order.
    auto tags = [](const std::vector<Recorder*>& rs) {
        std::string s;
        for (auto* r : rs) s += r->Tag();
        return s;
    };
    // The walk goes depth first, starts with the object itself and skips the whole branch under
    // Hidden. Components on one object come in the order they were added, E before F.
    EXPECT_EQ(tags(root->GetComponentsInChildren<Recorder>()), "ADEF");
    EXPECT_EQ(tags(root->GetComponentsInChildren<Recorder>(true)), "ABCDEF");
    EXPECT_EQ(root->GetComponentInChildren<OtherRecorder>()->Tag(), "F");
    // The starting object gets no exception: when it is inactive itself, nothing is found unless
    // inactive objects are asked for.
    EXPECT_EQ(hidden->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(hidden->GetComponentInChildren<Recorder>(true)->Tag(), "B");
    SceneObject* deep = hidden->GetChild(0);
    // Inactive objects on the way up are passed over.
    EXPECT_EQ(deep->GetComponentInParent<Recorder>()->Tag(), "A");
    EXPECT_EQ(deep->GetComponentInParent<Recorder>(true)->Tag(), "C");
    EXPECT_EQ(leaf->GetComponentInParent<OtherRecorder>()->Tag(), "F");
    // Upward the nearest object comes first, but within Leaf the components keep their adding
    // order, so the result is EF and not FE.
    EXPECT_EQ(tags(leaf->GetComponentsInParent<Recorder>()), "EFDA");
    // A, D, E and F are counted. B and C are left out because their objects are inactive in the
    // hierarchy.
    EXPECT_EQ(world.FindObjectsOfType<Recorder>().size(), 4u);
    EXPECT_EQ(world.Find("Root/Visible/Leaf"), leaf);
    EXPECT_EQ(world.Find("Root/Nope"), nullptr);
}

TEST_F(LifecycleTest, TimeScaleZeroRunsNoPhysicsStepsAndScaledTimeStands) {
    SceneObject* o = world.CreateObject("O");
    auto* r = o->AddComponent<Recorder>();
    world.TickFrames(5, 0.02f);
    // No physics step before the first-run call: the first frame's step comes before it.
    EXPECT_EQ(r->fixedUpdates, 4);
    // Scaled time stops, so nothing more gathers towards a physics step, while frames and unscaled
    // time go on.
    world.GetClock().SetTimeScale(0.0f);
    float before = world.GetClock().Time();
    world.TickFrames(10, 0.02f);
    EXPECT_EQ(r->fixedUpdates, 4);
    EXPECT_EQ(world.GetClock().DeltaTime(), 0.0f);
    EXPECT_EQ(world.GetClock().Time(), before);
    EXPECT_FLOAT_EQ(world.GetClock().UnscaledDeltaTime(), 0.02f);
    // Updates still run at time scale zero: 5 frames before and 10 after make 15. Code in Update
    // has to cope with a delta time of 0.
    EXPECT_EQ(r->updates, 15);
}

TEST_F(LifecycleTest, ClockStepsFromAnAccumulatorAndReadsStepTimeInsideASteps) {
    struct Probe : Component {
        std::vector<float> seen;
        void FixedUpdate() override { seen.push_back(GetWorld()->GetClock().DeltaTime()); }
    };
    auto* probe = world.CreateObject("O")->AddComponent<Probe>();
    struct Case {
        float frame;
        float scale;
        // Counts the steps since the start, not those of the single row, so the rows depend on
        // their order.
        size_t totalSteps;
    };
    // 0.05 s frames: 2 steps, then 3 (0.1 accumulated = 5 steps); half speed halves them.
    std::vector<Case> cases = {{0.05f, 1.0f, 2}, {0.05f, 1.0f, 5}, {0.04f, 0.5f, 6}, {0.001f, 1.0f, 6}};
    // A frame of zero length starts the component without adding time, so every later step reaches
    // it.
    world.Tick(0.0f);  // the first frame runs the first-run calls
    for (const Case& c : cases) {
        world.GetClock().SetTimeScale(c.scale);
        // The first row runs 2 steps and leaves 0.01 s over. With the second that makes 0.06 s and
        // 3 more steps. The third adds 0.04 * 0.5 = 0.02 s for one step, and the last is too short
        // for any.
        world.Tick(c.frame);
        EXPECT_EQ(probe->seen.size(), c.totalSteps) << c.frame << " x" << c.scale;
    }
    // Inside a physics step DeltaTime gives the step length, whatever the frame length or the time
    // scale.
    for (float dt : probe->seen) EXPECT_FLOAT_EQ(dt, 0.02f);
    EXPECT_EQ(world.GetClock().FrameCount(), 5);
}

TEST_F(LifecycleTest, ApplicationNotificationsReachActiveComponents) {
    struct Listener : Component {
        std::vector<std::string> got;
        void OnApplicationPause(bool p) override { got.push_back(p ? "pause" : "resume"); }
        void OnApplicationFocus(bool f) override { got.push_back(f ? "focus" : "blur"); }
        void OnApplicationQuit() override { got.push_back("quit"); }
    };
    auto* on = world.CreateObject("On")->AddComponent<Listener>();
    SceneObject* offObject = world.CreateObject("Off");
    auto* off = offObject->AddComponent<Listener>();
    // This component was enabled when added and is switched off before the notifications, so it
    // must drop out of their reach.
    offObject->SetActive(false);
    world.Tick(0.016f);
    world.SendApplicationPause(true);
    world.SendApplicationPause(false);
    world.SendApplicationFocus(true);
    world.SendApplicationQuit();
    EXPECT_EQ(on->got, (Calls{"pause", "resume", "focus", "quit"}));
    EXPECT_TRUE(off->got.empty());
}

TEST_F(LifecycleTest, AThrowingCallIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("broken"); }
    };
    LogCapture capture;
    world.CreateObject("Bad")->AddComponent<Thrower>();
    auto* good = world.CreateObject("Good")->AddComponent<Recorder>();
    world.TickFrames(2, 0.016f);
    EXPECT_EQ(good->updates, 2);
    // Two errors in two frames show that a component that throws is neither removed nor disabled,
    // but called again on the next frame.
    EXPECT_EQ(capture.Count("Update of Bad failed: broken", LogLevel::Error), 2u);
}

TEST(World, ASystemAddedDuringAHookJoinsSafely) {
    struct Late : WorldSystem {
        int renders = 0;
        FramePhase Phase() const override { return FramePhase::Scene; }
        void Render(World&) override { ++renders; }
    };
    struct Adder : WorldSystem {
        Late* late = nullptr;
        FramePhase Phase() const override { return FramePhase::Scene; }
        void Render(World& w) override {
            // Adds to the world's systems while they are being walked. The null check makes this
            // happen once, on the first frame.
            if (late == nullptr) late = w.AddSystem(std::make_unique<Late>());
        }
    };
    World world;
    auto* adder = world.AddSystem(std::make_unique<Adder>());
    world.TickFrames(3, 0.016f);
    ASSERT_NE(adder->late, nullptr);
    // Three renders in three frames: the new system, of the same phase as its adder, already
    // renders in the frame in which it was added.
    EXPECT_EQ(adder->late->renders, 3);
}

TEST(World, SystemsRunByTheirPhaseWhateverTheOrderTheyWereAddedAndGoInReverse) {
    // Declared outside the world's block because the probes hold a reference to it and still write
    // to it from their destructors.
    Calls calls;
    struct Probe : WorldSystem {
        Probe(FramePhase p, std::string n, Calls& c) : phase(p), name(std::move(n)), calls(c) {}
        ~Probe() override { calls.push_back(name + ":drop"); }
        FramePhase Phase() const override { return phase; }
        void PollEvents(World&) override { calls.push_back(name + ":PollEvents"); }
        void LateFrame(World&) override { calls.push_back(name + ":LateFrame"); }
        void Render(World&) override { calls.push_back(name + ":Render"); }
        FramePhase phase;
        std::string name;
        Calls& calls;
    };
    struct LateUpdater : Component {
        Calls* calls = nullptr;
        void LateUpdate() override { calls->push_back("LateUpdate"); }
    };
    {
        World world;
        world.CreateObject("Object")->AddComponent<LateUpdater>()->calls = &calls;
        world.TickFrames(1, 0.016f);  // the component's first run
        calls.clear();
        // The systems are added in an order that differs from their phases, so the expected order
        // can come only from Phase().
        world.AddSystem(std::make_unique<Probe>(FramePhase::DebugGui, "gui", calls));
        world.AddSystem(std::make_unique<Probe>(FramePhase::UI, "ui", calls));
        world.AddSystem(std::make_unique<Probe>(FramePhase::LateFrame, "audio", calls));
        world.AddSystem(std::make_unique<Probe>(FramePhase::Scene, "scene", calls));
        world.AddSystem(std::make_unique<Probe>(FramePhase::ScriptedEvents, "script", calls));
        world.AddSystem(std::make_unique<Probe>(FramePhase::PlatformEvents, "platform", calls));
        world.TickFrames(1, 0.016f);
        // Each hook goes through all the systems before the next hook begins, and the components'
        // LateUpdate falls between PollEvents and LateFrame.
        EXPECT_EQ(calls, (Calls{"platform:PollEvents", "script:PollEvents", "audio:PollEvents",
                                "scene:PollEvents", "ui:PollEvents", "gui:PollEvents", "LateUpdate",
                                "platform:LateFrame", "script:LateFrame", "audio:LateFrame",
                                "scene:LateFrame", "ui:LateFrame", "gui:LateFrame", "platform:Render",
                                "script:Render", "audio:Render", "scene:Render", "ui:Render", "gui:Render"}));
        // Emptied just before the world goes out of scope, so the list then holds only the drops,
        // which run from the last phase to the first.
        calls.clear();
    }
    EXPECT_EQ(calls,
              (Calls{"gui:drop", "ui:drop", "scene:drop", "audio:drop", "script:drop", "platform:drop"}));
}
