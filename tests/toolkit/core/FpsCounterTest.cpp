// The frame-rate label: counted over real time, written once the period is strictly exceeded,
// hidden at first unless asked, and switched by its control.
#include <gtest/gtest.h>

#include "engine/core/World.hpp"
#include "toolkit/core/FpsCounter.hpp"

namespace {

using QEL::Toolkit::FpsCounter;

TEST(FpsCounter, WritesTheRoundedRateOfEachRealTimePeriod) {
    Engine::World world;
    Engine::SceneObject* o = world.CreateObject("Fps");
    auto* label = o->AddComponent<TextWrapper>();
    auto* fps = o->AddComponent<FpsCounter>();
    fps->startVisible = true;
    fps->targetText = label;
    world.GetClock().SetTimeScale(0.0f);  // frozen game time changes nothing
    world.TickFrames(4, 0.25f);           // exactly one second: not past the period yet
    EXPECT_EQ(fps->lastFpsValueStr, "");
    world.Tick(0.25f);
    EXPECT_EQ(label->text(), "4") << "5 frames over 1.25 s";
    world.TickFrames(50, 0.0221f);  // 46 frames over 1.017 s: 45.2 per second
    EXPECT_EQ(label->text(), "45");
}

TEST(FpsCounter, StartsHiddenUnlessVisibleAndTogglesItsObject) {
    for (bool startVisible : {false, true}) {
        Engine::World world;
        Engine::SceneObject* o = world.CreateObject("Fps");
        auto* fps = o->AddComponent<FpsCounter>();
        fps->startVisible = startVisible;
        world.Tick(0.016f);
        EXPECT_EQ(o->IsActiveSelf(), startVisible);
        fps->ToggleVisibility();
        EXPECT_EQ(o->IsActiveSelf(), !startVisible);
    }
}

}  // namespace
