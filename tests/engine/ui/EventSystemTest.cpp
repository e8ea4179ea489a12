// The event system: raycast order and filtering, presses, releases and clicks from the first
// touch (and the mouse standing for it), pointer handlers, hover and the buttons' tints.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "UITestWorld.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/HitArea.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UIImage.hpp"

using namespace Engine;
using UITest::UIWorld;

namespace {

// The raycast tests ask EventSystem::RaycastAll directly which elements lie under a point, and
// compare their names in hit order. The others queue touch or mouse input and run frames, so that
// the event system turns it into presses, releases, clicks and hover, and then check click counts,
// button states, tints or recorded handler calls. A gesture is a press, optional moves and a
// release, in that order. The object pressed decides who hears of the release, so tests vary the
// start and end points separately.
std::vector<std::string> HitNames(const World& world, glm::vec2 p) {
    std::vector<std::string> names;
    for (const RaycastResult& hit : EventSystem::RaycastAll(world, p)) names.push_back(hit.object->Name());
    return names;
}

TEST(Raycast, HitsComeTopmostFirstAndSkipNonTargetsAndNonBlockingGroups) {
    UIWorld ui;
    ui.Element("Back", {0, 0}, {400, 400})->AddComponent<UIImage>();
    SceneObject* label = ui.Element("Label", {0, 0}, {300, 300});
    label->AddComponent<UIImage>()->raycastTarget = false;
    SceneObject* group = ui.Element("Group", {0, 0}, {300, 300});
    group->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    ui.Element("InGroup", {0, 0}, {200, 200}, group)->AddComponent<UIImage>();
    // A HitArea takes hits without an image to draw.
    ui.Element("Front", {0, 0}, {100, 100})->AddComponent<HitArea>();
    SceneObject* hidden = ui.Element("Hidden", {0, 0}, {100, 100});
    hidden->AddComponent<UIImage>();
    hidden->SetActive(false);
    ui.Element("Aside", {300, 0}, {100, 100})->AddComponent<UIImage>();

    // A second canvas drawn later lies on top of the first.
    SceneObject* popupObject = CreateUIObject(ui.world, "Popup");
    popupObject->AddComponent<Canvas>()->sortingOrder = 5;
    ui.Element("Overlay", {0, 0}, {50, 50}, popupObject)->AddComponent<UIImage>();

    const glm::vec2 centre(540, 960);
    // Three elements at the centre are passed over: "Label" is no raycast target, "InGroup" sits
    // in a non-blocking group and "Hidden" is inactive.
    EXPECT_EQ(HitNames(ui.world, centre), (std::vector<std::string>{"Overlay", "Front", "Back"}));
    // 80 units aside lies beyond "Front" (50 each way) and "Overlay" (25), but within "InGroup"
    // (100), whose group still lets the ray through to "Back".
    EXPECT_EQ(HitNames(ui.world, centre + glm::vec2(80, 0)), (std::vector<std::string>{"Back"}));
    EXPECT_EQ(HitNames(ui.world, centre + glm::vec2(300, 0)), (std::vector<std::string>{"Aside"}));
    EXPECT_TRUE(HitNames(ui.world, {10, 10}).empty());

    // A group that ignores its parents blocks again.
    auto* inner = ui.world.Find("Canvas/Group/InGroup")->AddComponent<CanvasGroup>();
    inner->ignoreParentGroups = true;
    // "InGroup" now counts at the same point and comes before "Back", which is drawn earlier.
    EXPECT_EQ(HitNames(ui.world, centre + glm::vec2(80, 0)), (std::vector<std::string>{"InGroup", "Back"}));
}

TEST(Raycast, RotatedAndScaledElementsAreHitWhereTheyAreDrawn) {
    UIWorld ui;
    SceneObject* bar = ui.Element("Bar", {0, 0}, {400, 40});
    bar->AddComponent<UIImage>();
    // The quarter turn stands the 400 x 40 bar upright: x 520..560, y 760..1160. A point 150 above
    // the centre is on it, and one 150 to the side is not.
    bar->GetTransform().SetLocalEulerAngles({0, 0, 90});
    EXPECT_EQ(HitNames(ui.world, {540, 960 + 150}), (std::vector<std::string>{"Bar"}));
    EXPECT_TRUE(HitNames(ui.world, {540 + 150, 960}).empty());
    // Scale applies before rotation, so the bar's own height of 40 grows to 120 and lies across
    // the screen: x 480..600.
    bar->GetTransform().SetLocalScale({1, 3, 1});  // 120 wide across the screen now
    EXPECT_EQ(HitNames(ui.world, {540 + 50, 960}), (std::vector<std::string>{"Bar"}));
}

// The listener keeps this object's address, so a counter has to stay in place for as long as the
// button can be clicked.
struct ClickCounter {
    int clicks = 0;
    void Attach(Button& button) {
        button.onClick.AddListener([this] { ++clicks; });
    }
};

class ButtonPress : public ::testing::Test {
protected:
    ButtonPress() {
        SceneObject* o = ui.Element("Button", {0, 0}, {300, 120});
        image = o->AddComponent<UIImage>();
        button = o->AddComponent<Button>();
        // Without a fade the tint jumps to its colour, so tests can compare it right after the
        // input.
        button->colors.fadeDuration = 0.0f;
        counter.Attach(*button);
    }
    UIWorld ui;
    UIImage* image = nullptr;
    Button* button = nullptr;
    ClickCounter counter;
    const glm::vec2 on{540, 960};
    // The button covers y 900..1020, so this point is well below it.
    const glm::vec2 off{540, 400};
};

TEST_F(ButtonPress, PressAndReleaseOnTheSameButtonClicksIt) {
    struct Gesture {
        const char* name;
        glm::vec2 down;
        std::vector<glm::vec2> moves;
        glm::vec2 up;
        int clicks;
    };
    // A click needs both press and release on the button; the way between them does not matter, as
    // the slide off and back shows.
    const Gesture gestures[] = {
        {"tap", on, {}, on, 1},
        {"drag from free screen onto the button", off, {on}, on, 0},
        {"press on the button, release off it", on, {off}, off, 0},
        {"press, slide off and back", on, {off, on}, on, 1},
        {"tap on free screen", off, {}, off, 0},
    };
    // The gestures share one button and event system, so each also starts from whatever state the
    // previous one left behind.
    for (const Gesture& g : gestures) {
        counter.clicks = 0;
        ui.Down(g.down);
        for (glm::vec2 m : g.moves) ui.Move(m);
        ui.Up(g.up);
        EXPECT_EQ(counter.clicks, g.clicks) << g.name;
    }
}

TEST_F(ButtonPress, ACanceledTouchClicksNothing) {
    ui.Down(on);
    ui.world.GetInput().QueueTouchCancel(0);
    // The second frame would also reveal a click that came late.
    ui.world.TickFrames(2, UIWorld::kFrame);
    EXPECT_EQ(counter.clicks, 0);
}

TEST_F(ButtonPress, ASecondEventSystemDoesNotClickTwice) {
    // Both event systems live in the same world, so without a single one in charge the tap would
    // be handled twice.
    ui.world.CreateObject("Another")->AddComponent<EventSystem>();
    ui.Tap(on);
    EXPECT_EQ(counter.clicks, 1);
}

TEST_F(ButtonPress, AChildLabelPassesTheClickToItsButton) {
    SceneObject* label = CreateUIObject(ui.world, "Label", button->GetSceneObject());
    // The label covers the whole button and its raycastTarget is left alone, so the tap meets the
    // child first and the click has to find the button above it.
    label->GetComponent<RectTransform>()->FillParent();
    label->AddComponent<Text>()->text = "PLAY";
    ui.Tap(on);
    EXPECT_EQ(counter.clicks, 1);
}

TEST_F(ButtonPress, NonInteractableButtonsAndGroupsClickNothingAndShowDisabled) {
    button->interactable = false;
    ui.Tap(on);
    EXPECT_EQ(counter.clicks, 0);
    EXPECT_EQ(image->GetRendererColor(), button->colors.disabledColor);

    button->interactable = true;
    // The group sits on the canvas, above the button, and disables it although the button's own
    // flag is on again.
    auto* group = ui.canvasObject->AddComponent<CanvasGroup>();
    group->interactable = false;
    ui.Tap(on);
    EXPECT_EQ(counter.clicks, 0);
    EXPECT_EQ(button->GetState(), SelectionState::Disabled);

    group->interactable = true;
    ui.Tap(on);
    EXPECT_EQ(counter.clicks, 1);
    // A blocking element drawn over the button takes the press.
    ui.Element("Blocker", {0, 0}, {1000, 1000})->AddComponent<HitArea>();
    // The blocker is a later sibling, not a child, so the button behind it gets no click and the
    // count stays at 1.
    ui.Tap(on);
    EXPECT_EQ(counter.clicks, 1);
}

TEST_F(ButtonPress, TintFollowsPressAndFadesOverRealTime) {
    ui.Down(on);
    EXPECT_EQ(button->GetState(), SelectionState::Pressed);
    EXPECT_EQ(image->GetRendererColor(), button->colors.pressedColor);
    // Sliding off while still pressed takes the pressed look away before the release.
    ui.Move(off);
    EXPECT_EQ(button->GetState(), SelectionState::Normal);
    ui.Up(off);
    EXPECT_EQ(image->GetRendererColor(), button->colors.normalColor);

    // With a fade the tint moves toward the pressed colour over fadeDuration of real time,
    // whatever the time scale.
    button->colors.fadeDuration = 0.2f;
    ui.world.GetClock().SetTimeScale(0.0f);
    // Queued by hand so that the frame handling the press lasts exactly 0.1 s, half of the 0.2 s
    // fade. The time scale of 0 would freeze the tint if the fade ran on scaled time.
    ui.world.GetInput().QueueTouchDown(0, on);
    ui.world.Tick(0.1f);
    // The fade is linear, so after half its time the red channel is the mean of both colours.
    float halfway = (button->colors.normalColor.r + button->colors.pressedColor.r) * 0.5f;
    EXPECT_NEAR(image->GetRendererColor().r, halfway, 1e-3f);
    ui.world.Tick(0.1f);
    EXPECT_NEAR(image->GetRendererColor().r, button->colors.pressedColor.r, 1e-4f);
}

// Records pointer notifications, like a hold button.
class PointerProbe final : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    std::vector<std::string> calls;
    void OnPointerDown(PointerEventData& e) override {
        // The position goes into the string, so a test can tell where the event happened, not just
        // that it did.
        calls.push_back(fmt::format("down {},{}", e.position.x, e.position.y));
    }
    void OnPointerUp(PointerEventData& e) override {
        calls.push_back(fmt::format("up {},{}", e.position.x, e.position.y));
    }
};

TEST(PointerHandlers, DownThenUpReachThePressedElementWhereverTheReleaseIs) {
    UIWorld ui;
    SceneObject* hold = ui.Element("Hold", {0, 0}, {200, 200});
    hold->AddComponent<UIImage>();
    auto* probe = hold->AddComponent<PointerProbe>();
    ui.Down({540, 960});
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"down 540,960"}));
    ui.Move({100, 100});
    // The release is outside the element, which spans 440..640 across; it is still told, with the
    // release point and not the press point.
    ui.Up({100, 100});
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"down 540,960", "up 100,100"}));
    // A press that starts elsewhere reaches nothing.
    ui.Down({100, 100});
    ui.Move({540, 960});
    ui.Up({540, 960});
    // Sliding onto the element and releasing there adds neither a down nor an up.
    EXPECT_EQ(probe->calls.size(), 2u);
}

TEST(PointerHandlers, TheMouseStandsForTheTouchAndHoversBetweenPresses) {
    UIWorld ui;
    // With touch reported as unsupported, the mouse takes the part of the first touch.
    ui.world.GetInput().SetTouchSupported(false);
    SceneObject* o = ui.Element("Button", {0, 0}, {200, 200});
    o->AddComponent<UIImage>();
    auto* button = o->AddComponent<Button>();
    button->colors.fadeDuration = 0.0f;
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Input& input = ui.world.GetInput();

    input.QueueMouseMove({540, 960});
    ui.world.Tick(UIWorld::kFrame);
    EXPECT_EQ(button->GetState(), SelectionState::Highlighted);
    input.QueueMouseButton(0, true, {540, 960});
    ui.world.Tick(UIWorld::kFrame);
    EXPECT_EQ(button->GetState(), SelectionState::Pressed);
    input.QueueMouseButton(0, false, {540, 960});
    // After the release the mouse still rests on the button, so it returns to Highlighted; a touch
    // that has ended leaves no such hover.
    ui.world.TickFrames(2, UIWorld::kFrame);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->GetState(), SelectionState::Highlighted);
    input.QueueMouseMove({10, 10});
    ui.world.Tick(UIWorld::kFrame);
    EXPECT_EQ(button->GetState(), SelectionState::Normal);
}

TEST(PointerHandlers, AHandlerThatDestroysTheButtonEndsThePressQuietly) {
    UIWorld ui;
    SceneObject* o = ui.Element("Button", {0, 0}, {200, 200});
    o->AddComponent<UIImage>();
    auto* button = o->AddComponent<Button>();
    // The listener destroys the object holding the button, and with it the event being raised,
    // while the click is still being handled.
    button->onClick.AddListener([&] { ui.world.DestroyImmediate(o); });
    ui.Tap({540, 960});
    // The button pointer is stale from here on, so the check looks the object up by its path.
    EXPECT_EQ(ui.world.Find("Canvas/Button"), nullptr);
    ui.Tap({540, 960});  // nothing left under the finger
    EXPECT_TRUE(EventSystem::RaycastAll(ui.world, {540, 960}).empty());
}

}  // namespace
