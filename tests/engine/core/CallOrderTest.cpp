// The order of the per-frame calls as components come and go: each call keeps the order in which
// the components were enabled, whatever is disabled, destroyed or found to have nothing to do in
// between, and changes made during a call take effect as they did with one walk over them all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.hpp"

using namespace Engine;

namespace {

using Calls = std::vector<std::string>;

// Logs each of its per-frame calls as "NAME:U", "NAME:L" and "NAME:F".
class Logged : public Component {
public:
    Calls* log = nullptr;

protected:
    void Update() override { Note("U"); }
    void LateUpdate() override { Note("L"); }
    void FixedUpdate() override { Note("F"); }
    void Note(const char* call) { log->push_back(GetName() + ":" + call); }
};

// Has no per-frame call at all: it leaves every list after its first frame.
struct Quiet : Component {};

// Only a late call, so it stays on one list and leaves the two others.
struct LateOnly : Component {
    Calls* log = nullptr;
    void LateUpdate() override { log->push_back(GetName() + ":L"); }
};

class CallOrderTest : public ::testing::Test {
protected:
    Logged* AddLogged(const std::string& name) {
        SceneObject* o = world.CreateObject(name);
        o->AddComponent<Quiet>();
        auto* c = o->AddComponent<Logged>();
        c->log = &log;
        return c;
    }
    // One frame of exactly one physics step; returns its calls.
    Calls Frame() {
        log.clear();
        world.Tick(0.02f);
        return log;
    }
    World world;
    Calls log;
};

}  // namespace

TEST_F(CallOrderTest, CallsKeepTheEnablingOrderThroughDisablesDestroysAndNewcomers) {
    Logged* a = AddLogged("A");
    Logged* b = AddLogged("B");
    Logged* c = AddLogged("C");
    world.CreateObject("Q")->AddComponent<Quiet>();
    auto* late = world.CreateObject("Late")->AddComponent<LateOnly>();
    late->log = &log;
    AddLogged("D");
    EXPECT_EQ(Frame(), (Calls{"A:U", "B:U", "C:U", "D:U", "A:L", "B:L", "C:L", "Late:L", "D:L"}));

    b->SetEnabled(false);
    world.DestroyImmediate(c->GetSceneObject());
    EXPECT_EQ(Frame(), (Calls{"A:F", "D:F", "A:U", "D:U", "A:L", "Late:L", "D:L"}));

    // Enabled again after the lists closed up: behind the others, in the order of enabling; a
    // started component takes its physics step at once, a new one after its start.
    b->SetEnabled(true);
    late->SetEnabled(false);
    late->SetEnabled(true);
    AddLogged("E");
    a->SetEnabled(false);
    a->SetEnabled(true);
    EXPECT_EQ(Frame(),
              (Calls{"D:F", "B:F", "A:F", "D:U", "B:U", "E:U", "A:U", "D:L", "B:L", "Late:L", "E:L", "A:L"}));
}

namespace {
// In its update: destroys its own object, disables the next one, brings back one disabled earlier
// and makes a new one. Only the disable takes effect in this frame's walk.
class Meddler : public Component {
public:
    Logged* disable = nullptr;
    Logged* enable = nullptr;
    Calls* log = nullptr;

protected:
    void Update() override {
        log->push_back("M:U");
        disable->SetEnabled(false);
        enable->SetEnabled(true);
        SceneObject* made = GetWorld()->CreateObject("N");
        made->AddComponent<Logged>()->log = log;
        GetWorld()->DestroyImmediate(GetSceneObject());
    }
};
}  // namespace

TEST_F(CallOrderTest, ChangesMadeDuringACallWaitForTheNextFrameExceptDisables) {
    Logged* back = AddLogged("Back");
    back->SetEnabled(false);
    auto* meddler = world.CreateObject("M")->AddComponent<Meddler>();
    meddler->log = &log;
    Logged* next = AddLogged("Next");
    AddLogged("Last");
    meddler->disable = next;
    meddler->enable = back;
    EXPECT_EQ(Frame(), (Calls{"M:U", "Last:U", "Last:L"}));
    // Both brought in during the walk start on the next frame.
    EXPECT_EQ(Frame(), (Calls{"Last:F", "Last:U", "Back:U", "N:U", "Last:L", "Back:L", "N:L"}));
}
