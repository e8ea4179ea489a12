// The input model: touch phases over frames, the mouse standing for one touch, key releases.
#include <gtest/gtest.h>

#include "engine/core/Input.hpp"

using namespace Engine;

namespace {
// Lists the phases by touch index, so one comparison checks the number of touches, their order and
// their phases.
std::vector<TouchPhase> Phases(const Input& in) {
    std::vector<TouchPhase> out;
    for (int i = 0; i < in.TouchCount(); ++i) out.push_back(in.GetTouch(i).phase);
    return out;
}
using P = TouchPhase;
}  // namespace

TEST(Input, TouchPhasesOverFrames) {
    Input in;
    in.SetTouchSupported(true);
    in.QueueTouchDown(7, {10, 20});
    // Queued events stay unseen until BeginFrame, which also ages the touches already there:
    // without new events Began becomes Stationary.
    in.BeginFrame();
    EXPECT_EQ(Phases(in), (std::vector<P>{P::Began}));
    in.BeginFrame();
    EXPECT_EQ(Phases(in), (std::vector<P>{P::Stationary}));
    in.QueueTouchMove(7, {15, 20});
    in.QueueTouchMove(7, {18, 22});
    in.BeginFrame();
    EXPECT_EQ(Phases(in), (std::vector<P>{P::Moved}));
    EXPECT_EQ(in.GetTouch(0).position, glm::vec2(18, 22));
    // Both moves fall into one frame and count as one. The delta runs from the last frame's
    // position (10, 20) to the final (18, 22), not from the (15, 20) in between.
    EXPECT_EQ(in.GetTouch(0).deltaPosition, glm::vec2(8, 2));
    in.QueueTouchUp(7, {18, 22});
    in.BeginFrame();
    EXPECT_EQ(Phases(in), (std::vector<P>{P::Ended}));
    // An ended touch is still listed for one frame, so that its end can be read, and is gone on
    // the next.
    in.BeginFrame();
    EXPECT_EQ(in.TouchCount(), 0);
}

TEST(Input, ATapWithinOneFrameIsSeenDownThenUp) {
    Input in;
    in.SetTouchSupported(true);
    in.QueueTouchDown(1, {5, 5});
    in.QueueTouchUp(1, {5, 5});
    in.BeginFrame();
    EXPECT_EQ(Phases(in), (std::vector<P>{P::Began}));
    // Nothing new was queued: the release was held back from the first frame, because one touch
    // can show only one phase per frame.
    in.BeginFrame();
    EXPECT_EQ(Phases(in), (std::vector<P>{P::Ended}));
}

TEST(Input, FirstFingerStaysAtIndexZeroAndCancelIsItsOwnPhase) {
    Input in;
    in.SetTouchSupported(true);
    in.QueueTouchDown(3, {1, 1});
    in.BeginFrame();
    in.QueueTouchDown(4, {2, 2});
    in.BeginFrame();
    ASSERT_EQ(in.TouchCount(), 2);
    EXPECT_EQ(in.GetTouch(0).fingerId, 3);
    EXPECT_EQ(Phases(in), (std::vector<P>{P::Stationary, P::Began}));
    in.QueueTouchCancel(3);
    in.BeginFrame();
    EXPECT_EQ(Phases(in), (std::vector<P>{P::Canceled, P::Stationary}));
    // The cancelled finger keeps index 0 for the frame that reports it. Only then does finger 4
    // move down from index 1.
    in.BeginFrame();
    EXPECT_EQ(in.GetTouch(0).fingerId, 4);
}

TEST(Input, MouseStandsForOneTouchWithoutATouchDevice) {
    Input in;
    // Touch support was not switched on for this object, which is what lets the left button act as
    // a finger.
    in.QueueMouseButton(0, true, {100, 200});
    in.BeginFrame();
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButton(0));
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, P::Began);
    in.QueueMouseMove({120, 200});
    in.BeginFrame();
    EXPECT_FALSE(in.GetMouseButtonDown(0));
    EXPECT_EQ(in.GetTouch(0).phase, P::Moved);
    EXPECT_EQ(in.MousePosition(), glm::vec2(120, 200));
    in.QueueMouseButton(0, false, {120, 200});
    in.BeginFrame();
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_EQ(in.GetTouch(0).phase, P::Ended);
    // A move with the button up is no touch.
    in.QueueMouseMove({0, 0});
    in.BeginFrame();
    EXPECT_EQ(in.TouchCount(), 0);

    // With a touch device the mouse is only a mouse.
    Input touch;
    touch.SetTouchSupported(true);
    touch.QueueMouseButton(0, true, {1, 1});
    touch.BeginFrame();
    EXPECT_EQ(touch.TouchCount(), 0);
    EXPECT_TRUE(touch.GetMouseButtonDown(0));
}

TEST(Input, KeyReleasesLastOneFrame) {
    Input in;
    // No press comes first: a release is reported on its own.
    in.QueueKeyUp(KeyCode::Escape);
    in.BeginFrame();
    EXPECT_TRUE(in.GetKeyUp(KeyCode::Escape));
    EXPECT_EQ(static_cast<int>(KeyCode::Escape), 27);
    EXPECT_FALSE(in.GetKeyUp(KeyCode::R));
    in.BeginFrame();
    EXPECT_FALSE(in.GetKeyUp(KeyCode::Escape));
}
