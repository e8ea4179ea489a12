// Animation content written in data: a clip and a controller read from JSON, an animator
// template pointing at them, and clip events reaching operations declared for the data layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/core/Log.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/data/Instantiate.hpp"
#include "support/TempFolder.hpp"

namespace {

using namespace Engine;

// A menu that only the data layer knows how to call.
class DataMenu : public Component {
public:
    std::vector<std::string> calls;
    // Notes the call before switching the object off, so the list shows the order in which the
    // events arrived.
    void DisableNow() {
        calls.push_back("DisableNow");
        GetSceneObject()->SetActive(false);
    }
    void Say(const std::string& text) { calls.push_back("Say:" + text); }
    // The names given here are the ones a clip's functionName has to match. This declaration is
    // all that lets the events in the JSON below find the methods.
    static void DeclareFields(FieldDeclarer<DataMenu>& f) {
        f.Operation("DisableNow", &DataMenu::DisableNow).Operation("Say", &DataMenu::Say);
    }
};
// Makes the type name "DataMenu" known, which the template below uses for its component.
ENGINE_REGISTER_COMPONENT(DataMenu, Component);

// The events stand latest first, so reading them back shows whether the clip sorts them. The curve
// shrinks Panel from 1 to 0 over the clip's 0.5 seconds.
constexpr const char* kHideClip = R"({
  "type": "AnimationClip",
  "length": 0.5,
  "curves": [{"path": "Panel", "property": "localScale.y",
              "curve": {"keys": [[0, 1], [0.5, 0]]}}],
  "events": [{"time": 0.5, "functionName": "DisableNow"},
             {"time": 0.0, "functionName": "Say", "argument": "bye"}]
})";

// Hidden comes first in the list but Shown is the default state, so a reader that simply took the
// first state would be noticed. Shown has no motion and waits for the Hide trigger.
constexpr const char* kController = R"({
  "type": "AnimatorController",
  "parameters": [{"name": "Hide", "kind": "Trigger"}, {"name": "Speed", "kind": "Float", "defaultFloat": 2}],
  "layers": [{"name": "Base Layer", "defaultState": "Shown", "states": [
    {"name": "Hidden", "motion": {"asset": "anim/menu_hide"}},
    {"name": "Shown", "transitions": [{"destinationState": "Hidden",
                                       "conditions": [{"mode": "If", "parameter": "Hide"}]}]}
  ]}]
})";

// The child's name has to be "Panel", because the clip's curve finds its target by that path below
// the animator.
constexpr const char* kMenuTemplate = R"({
  "type": "Template", "name": "Menu",
  "components": [{"type": "Animator", "runtimeAnimatorController": {"asset": "anim/menu"}},
                 {"type": "DataMenu"}],
  "children": [{"name": "Panel"}]
})";

class AnimationDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered before any text is added, since the JSON names its types by string.
        RegisterAnimTypes();
        database = std::make_unique<AssetDatabase>(root);
        // Added from the bottom up: the clip, then the controller that refers to it, then the
        // template that refers to the controller.
        ASSERT_NE(database->AddFromText("anim/menu_hide", kHideClip), nullptr);
        ASSERT_NE(database->AddFromText("anim/menu", kController), nullptr);
        ASSERT_NE(database->AddFromText("ui/menu", kMenuTemplate), nullptr);
        // front() is evaluated only when the check fails, and then the list has at least one
        // entry.
        ASSERT_TRUE(database->Problems().empty()) << database->Problems().front().Line();
    }
    void TearDown() override { database.reset(); }

    TempFolder scratch;
    // Initialised from scratch, so it has to stay declared after it.
    const std::filesystem::path root = scratch.Path();
    std::unique_ptr<AssetDatabase> database;
    World world;
};

TEST_F(AnimationDataTest, ControllerAndClipReadFromJson) {
    auto* controller = database->Load<AnimatorController>("anim/menu");
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->LayerCount(), 1u);
    const AnimatorControllerLayer& layer = controller->Layer(0);
    EXPECT_EQ(layer.DefaultStateIndex(), layer.FindState("Shown"));
    // The reference in the controller has to resolve to the very object the database hands out,
    // not to an equal copy.
    EXPECT_EQ(layer.states[0].motion.Get(), database->Load<AnimationClip>("anim/menu_hide"));
    ASSERT_EQ(controller->Parameters().size(), 2u);
    // Parameters keep the order of the file: Hide is 0 and Speed is 1.
    EXPECT_EQ(controller->FindParameter(Animator::StringToHash("Speed")), 1);

    auto* clip = database->Load<AnimationClip>("anim/menu_hide");
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
    ASSERT_EQ(clip->Events().size(), 2u);
    EXPECT_EQ(clip->Events()[0].functionName, "Say") << "events are kept in time order";
}

TEST_F(AnimationDataTest, TemplateCopyHidesThroughDeclaredOperations) {
    auto* menu = database->Load<SceneObject>("ui/menu");
    ASSERT_NE(menu, nullptr);
    SceneObject* copy = Instantiate(*menu, nullptr, world);
    auto* animator = copy->GetComponent<Animator>();
    auto* receiver = copy->GetComponent<DataMenu>();
    ASSERT_NE(animator, nullptr);
    // The parameter's default from the file is readable before the first tick.
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 2.0f);

    animator->SetTrigger("Hide");
    // The first frame takes the trigger and enters Hidden at time 0, where "Say" runs. Five more
    // frames reach 0.5, where "DisableNow" runs, so fewer than six would leave the copy on.
    world.TickFrames(6, 0.1f);
    EXPECT_FALSE(copy->IsActiveSelf());
    // The end pose was applied before the event switched the copy off.
    EXPECT_NEAR(copy->FindChild("Panel")->GetTransform().GetLocalScale().y, 0.0f, 1e-5f);
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Say:bye", "DisableNow"}));
}

TEST_F(AnimationDataTest, BadValuesAreReportedWithTheirPath) {
    LogCapture log;
    // The count starts from an empty list, so front() below is the problem of this text.
    database->ClearProblems();
    database->AddFromText("anim/broken", R"({"type": "AnimatorController",
        "parameters": [{"name": "Go", "kind": "Boolean"}]})");
    ASSERT_FALSE(database->Problems().empty());
    // The path leads to the bad value itself: the first entry of "parameters", then its "kind".
    EXPECT_EQ(database->Problems().front().path, "/parameters/0/kind");
}

}  // namespace
