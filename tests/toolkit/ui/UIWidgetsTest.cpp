// The input and layout widgets: elements placed over world points (and left alone behind the
// camera), the hold button on game time, input blocking by buttons and blocker markers, and the
// invisible graphics that catch touches.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Camera.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UIImage.hpp"
#include "engine/ui/UISystem.hpp"
#include "engine/ui/UITestWorld.hpp"
#include "support/FieldOf.hpp"
#include "toolkit/ui/UIAlignToWorld.hpp"
#include "toolkit/ui/UIHoldButton.hpp"
#include "toolkit/ui/UIInputBlocker.hpp"
#include "toolkit/ui/UITouchable.hpp"
#include "toolkit/ui/UIUtils.hpp"

namespace {

using Engine::SceneObject;
using QEL::Toolkit::UIAlignToWorldPosition;
using QEL::Toolkit::UIAlignToWorldTarget;
using QEL::Toolkit::UIUtils;
using QEL::Toolkit::UI::UIHoldButton;
using UITest::UIWorld;

// A half-size screen (so the canvas scale is 0.5) with a camera at the origin looking down +z,
// and a panel offset from the canvas centre holding the element to place.
struct AlignScene {
    // At a scale of 0.5 an offset of 100 canvas units is 50 pixels. A placement that forgot the
    // scale or the parent's offset would miss the expected pixel.
    AlignScene() : ui(540, 960) {
        SceneObject* cam = ui.world.CreateObject("Camera");
        camera = cam->AddComponent<Engine::Camera>();
        // The placement calls take no camera, so the one to look through has to be marked as the
        // main camera.
        camera->isMain = true;
        panel = ui.Element("Panel", {100, 50}, {200, 200});
        marker = ui.Element("Marker", {0, 0}, {20, 20}, panel);
        ui.world.Tick(UIWorld::kFrame);
    }
    // The middle of the element's rectangle in pixels, which can be compared directly with what
    // WorldToScreenPoint returns.
    glm::vec2 MarkerScreen() const {
        auto [lo, hi] = UITest::ScreenRect(*marker);
        return (lo + hi) * 0.5f;
    }

    UIWorld ui;
    Engine::Camera* camera = nullptr;
    SceneObject* panel = nullptr;
    SceneObject* marker = nullptr;
};

TEST(UIUtils, PlacesAnElementWhereTheWorldPointIsSeenAndLeavesItForAPointBehind) {
    AlignScene s;
    auto* rect = s.marker->GetComponent<Engine::RectTransform>();
    // Two points on opposite sides of the view axis and at different depths, so that a wrong sign
    // or a missing perspective division shows up.
    for (glm::vec3 p : {glm::vec3(2, 1, 10), glm::vec3(-3, -2, 6)}) {
        UIUtils::AlignToWorldPosition(p, *rect);
        // The element is moved by the call, but its screen rectangle is read only after a frame.
        s.ui.world.Tick(UIWorld::kFrame);
        const glm::vec3 seen = s.camera->WorldToScreenPoint(p);
        EXPECT_NEAR(s.MarkerScreen().x, seen.x, 0.01f);
        EXPECT_NEAR(s.MarkerScreen().y, seen.y, 0.01f);
    }
    const glm::vec2 before = s.MarkerScreen();
    // One point behind the camera and one at depth 0, in the camera's own plane, where a
    // projection would divide by zero. For both the element keeps its last place.
    UIUtils::AlignToWorldPosition({1, 1, -5}, *rect);
    UIUtils::AlignToWorldPosition({1, 1, 0}, *rect);
    s.ui.world.Tick(UIWorld::kFrame);
    EXPECT_EQ(s.MarkerScreen(), before);
}

TEST(UIAlignToWorld, FollowsItsPointOrTargetOnlyWhenKeptAlignedAndNeedsATarget) {
    AlignScene s;
    SceneObject* target = s.ui.world.CreateObject("Target");
    target->GetTransform().SetPosition({1, 0, 8});
    const glm::vec2 untouched = s.MarkerScreen();

    // Added without a target, so the frame that follows must leave the marker where it was.
    auto* follower = s.marker->AddComponent<UIAlignToWorldTarget>();
    s.ui.world.Tick(UIWorld::kFrame);
    EXPECT_EQ(s.MarkerScreen(), untouched) << "no target: nothing happens";

    follower->target = &target->GetTransform();
    follower->keepAligned = true;
    // Moved after it was assigned, so the marker has to end at the new position and not at the
    // earlier {1, 0, 8}.
    target->GetTransform().SetPosition({-1, 2, 8});
    s.ui.world.Tick(UIWorld::kFrame);
    s.ui.world.Tick(UIWorld::kFrame);
    glm::vec3 seen = s.camera->WorldToScreenPoint({-1, 2, 8});
    EXPECT_NEAR(s.MarkerScreen().x, seen.x, 0.01f);
    EXPECT_NEAR(s.MarkerScreen().y, seen.y, 0.01f);
    // Stops the follower from moving the marker during the rest of the test.
    follower->SetEnabled(false);

    SceneObject* other = s.ui.Element("Other", {0, 0}, {20, 20}, s.panel);
    auto* fixed = other->AddComponent<UIAlignToWorldPosition>();
    // This point lies on the camera's axis, so it is seen in the middle of the screen, at 540 / 2
    // = 270 pixels, whatever the panel's own offset.
    fixed->targetPosition = {0, 0, 10};
    s.ui.world.Tick(UIWorld::kFrame);
    s.ui.world.Tick(UIWorld::kFrame);
    auto [lo, hi] = UITest::ScreenRect(*other);
    EXPECT_NEAR((lo.x + hi.x) * 0.5f, 270.0f, 0.01f) << "the screen's centre";
    // Not kept aligned: a new point waits for AlignNow.
    fixed->targetPosition = {2, 0, 10};
    s.ui.world.Tick(UIWorld::kFrame);
    auto [lo2, hi2] = UITest::ScreenRect(*other);
    EXPECT_NEAR((lo2.x + hi2.x) * 0.5f, 270.0f, 0.01f);
    // Places the element once on request, although keepAligned is off.
    fixed->AlignNow();
    s.ui.world.Tick(UIWorld::kFrame);
    auto [lo3, hi3] = UITest::ScreenRect(*other);
    EXPECT_NEAR((lo3.x + hi3.x) * 0.5f, s.camera->WorldToScreenPoint({2, 0, 10}).x, 0.01f);
}

TEST(UIHoldButton, RaisesOnHoldOncePerPressHeldLongEnoughInGameTime) {
    struct Case {
        const char* name;
        int heldFrames;  // of 1/8 s
        float timeScale;
        int holds;
    };
    // With a duration of 0.5 s, three frames make 0.375 s and are too short. Eight make 1 s,
    // enough for two holds if the button repeated, yet one is expected. At time scale 0 the same
    // eight frames add no hold time at all.
    const Case cases[] = {
        {"released before the duration", 3, 1.0f, 0},
        {"held twice as long", 8, 1.0f, 1},
        {"held while the game is frozen", 8, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIWorld ui;
        SceneObject* o = ui.Element("Hold", {0, 0}, {300, 150});
        o->AddComponent<Engine::UIImage>();
        auto* button = o->AddComponent<UIHoldButton>();
        button->holdDuration = 0.5f;
        int holds = 0;
        button->onHold.AddListener([&] { ++holds; });
        ui.world.GetClock().SetTimeScale(c.timeScale);

        // The element is centred on the canvas, and {540, 960} is that centre in pixels, so the
        // touch lands on the button.
        ui.world.GetInput().QueueTouchDown(0, {540, 960});
        for (int i = 0; i < c.heldFrames; ++i) ui.world.Tick(0.125f);
        ui.world.GetInput().QueueTouchUp(0, {540, 960});
        ui.world.Tick(0.125f);
        // -1 marks that no press is in progress, which keeps it apart from a press that has lasted
        // 0 s.
        EXPECT_EQ(button->HoldTime(), -1.0f);
        // One second more without a finger: a hold time still running after the release would
        // raise onHold here.
        for (int i = 0; i < 8; ++i) ui.world.Tick(0.125f);
        EXPECT_EQ(holds, c.holds);
    }
}

TEST(UIUtils, ButtonsAndBlockersUnderTheFingerBlockInputAndBareViewDoesNot) {
    UIWorld ui;
    ui.Element("Button", {-300, 0}, {200, 200})->AddComponent<Engine::UIImage>();
    // The button component goes onto the image's object, found by its path; together they make up
    // the blocking button.
    ui.world.Find("Canvas/Button")->AddComponent<Engine::Button>();
    SceneObject* blocker = ui.Element("Blocker", {300, 0}, {300, 300});
    blocker->AddComponent<Engine::UIImage>();
    blocker->AddComponent<QEL::Toolkit::UIInputBlocker>();
    // A plain touchable on top of the blocker: the blocker below still counts.
    ui.Element("Cover", {300, 0}, {100, 100})->AddComponent<QEL::Toolkit::UI::UITouchable>();
    ui.Element("Decor", {0, 600}, {200, 200})->AddComponent<UINonDrawingGraphic>();
    ui.world.Tick(UIWorld::kFrame);

    struct Case {
        glm::vec2 point;
        bool blocked;
    };
    // Canvas positions count from the centre, {540, 960}, so the button at {-300, 0} is hit at
    // {240, 960}. {840, 1100} is 140 above the blocker's centre: inside its half height of 150 but
    // outside the cover's 50, so it tests the blocker uncovered, while {840, 960} tests it
    // covered. The last two are empty space and the decor.
    const Case cases[] = {
        {{240, 960}, true},  {{840, 960}, true},   {{840, 1100}, true},
        {{540, 960}, false}, {{540, 1560}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(UIUtils::IsInputBlocked(c.point), c.blocked);
    }
    // The invisible graphics take hits but draw nothing.
    EXPECT_EQ(Engine::EventSystem::RaycastAll(ui.world, {840, 960}).front().object->Name(), "Cover");
    // The decor is hit, yet the same point did not count as blocked above: a hit alone is not
    // enough, it takes a button or a blocker.
    EXPECT_EQ(Engine::EventSystem::RaycastAll(ui.world, {540, 1560}).front().object->Name(), "Decor");
    Engine::UIFrame frame;
    Engine::UISystem::BuildFrame(ui.world, frame);
    // Each of the two images is a quad of two triangles, which makes four; the cover and the decor
    // add none.
    EXPECT_EQ(frame.lists[0].TriangleCount(), 4u) << "the button and the blocker only";
}

}  // namespace
