// The counter: its delay and count on unscaled time, a restart during a count, the triggers
// compared with the previous target, formats (plain, composite, localized) and negative values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "support/FieldOf.hpp"
#include "toolkit/localization/LocalizationManager.hpp"
#include "toolkit/localization/TextWrapper.hpp"
#include "toolkit/ui/UIIncrementableCounter.hpp"

namespace {

using QEL::Toolkit::UI::UIIncrementableCounter;

// Frames of 1/8 s keep the times exact.
constexpr float kFrame = 0.125f;

// One UI object carries the label, its wrapper and the counter, wired through the counter's
// private-style field "text". A test sets the timing fields by name first, gives the counter a
// value, then calls Run to advance the world and collect what it shows.
struct CounterScene {
    CounterScene() {
        Engine::SceneObject* o = Engine::CreateUIObject(world, "Counter");
        label = o->AddComponent<Engine::Text>();
        // A text the counter would not produce itself, so a test can tell whether the counter has
        // written to the label at all.
        label->text = "designer text";
        wrapper = o->AddComponent<TextWrapper>();
        counter = o->AddComponent<UIIncrementableCounter>();
        FieldOf<Engine::Ref<TextWrapper>>(*counter, "text") = wrapper;
    }
    // V is deduced from the argument, so pass a value of the field's own type: 0.5f for a float
    // field, and a raw pointer wrapped in an Engine::Ref for a reference field.
    template <typename V>
    void Set(std::string_view name, V value) {
        FieldOf<V>(*counter, name) = value;
    }
    // The value shown after each of `frames` frames.
    std::vector<int64_t> Run(int frames) {
        std::vector<int64_t> shown;
        for (int i = 0; i < frames; ++i) {
            // The value is read after the whole tick, so entry i is the value at (i + 1) * 0.125 s
            // after the call to Run.
            world.Tick(kFrame);
            shown.push_back(counter->currentValue());
        }
        return shown;
    }

    Engine::World world;
    Engine::Text* label = nullptr;
    TextWrapper* wrapper = nullptr;
    UIIncrementableCounter* counter = nullptr;
};

TEST(UIIncrementableCounter, WaitsItsDelayThenCountsToTheExactTarget) {
    CounterScene s;
    s.Set("delay", 0.5f);
    s.Set("incDuration", 0.5f);
    s.counter->Init(10);
    // Init writes the label at once: no frame has run yet.
    EXPECT_EQ(s.label->text, "10");
    // The delay of 0.5 s fills four frames and the count four more. The distance is 100, so each
    // counting frame adds 0.125 / 0.5 * 100 = 25, and the fifth frame shows 35. The ninth frame
    // checks that the value then stays put.
    s.counter->SetTargetValue(110);
    // 0.5 s of the old value, then 25, 50, 75 of the way, then exactly the target.
    EXPECT_EQ(s.Run(9), (std::vector<int64_t>{10, 10, 10, 10, 35, 60, 85, 110, 110}));
    EXPECT_EQ(s.label->text, "110");
}

TEST(UIIncrementableCounter, CountsOnUnscaledTime) {
    CounterScene s;
    s.Set("incDuration", 0.25f);
    // With game time stopped, a count on scaled time would stay at 0. Without Init it starts from
    // 0, and the first frame covers 0.125 / 0.25 of the way to 8, which is 4.
    s.world.GetClock().SetTimeScale(0.0f);
    s.counter->SetTargetValue(8);
    EXPECT_EQ(s.Run(3), (std::vector<int64_t>{4, 8, 8}));
}

TEST(UIIncrementableCounter, ANewTargetDuringACountRestartsFromTheValueShown) {
    CounterScene s;
    s.Set("delay", 0.25f);
    s.Set("incDuration", 0.5f);
    s.counter->SetTargetValue(100);
    // Two frames of delay, then one counting frame of a quarter of 100. The next target therefore
    // arrives while 25 is shown and 100 is still the target.
    EXPECT_EQ(s.Run(3), (std::vector<int64_t>{0, 0, 25}));
    // The new distance is measured from the 25 shown, so it is -100 and each frame takes -25.
    // Starting from the old target 100 would give a distance of -175 and other steps.
    s.counter->SetTargetValue(-75);
    // The full delay again from 25, then down to -75.
    EXPECT_EQ(s.Run(6), (std::vector<int64_t>{25, 25, 0, -25, -50, -75}));
    EXPECT_EQ(s.label->text, "-75") << "plain decimal, a leading minus, no grouping";
    s.counter->SetTargetValue(-1234567);
    // Two frames of delay and four of counting need six frames; eight leave room to settle on the
    // target.
    s.Run(8);
    EXPECT_EQ(s.label->text, "-1234567");
}

TEST(UIIncrementableCounter, TriggersFollowThePreviousTargetAndTheSameTargetDoesNothing) {
    CounterScene s;
    Engine::AnimatorController controller;
    controller.AddTrigger("Increment");
    controller.AddTrigger("Decrement");
    auto* animator = s.counter->GetSceneObject()->AddComponent<Engine::Animator>();
    animator->runtimeAnimatorController = &controller;
    s.Set("animator", Engine::Ref<Engine::Animator>(animator));
    // A delay longer than the frames run between the first calls keeps the shown value at 0, so
    // the previous target and the shown value differ and the test can tell which one is compared.
    s.Set("delay", 1.0f);

    s.counter->SetTargetValue(50);
    EXPECT_TRUE(animator->IsTriggerSet("Increment"));
    // Cleared by hand so that the checks after the next call see only what that call sets.
    animator->ResetTrigger("Increment");
    s.Run(2);
    // 20 is below the target 50 though above the 0 shown: a decrement.
    s.counter->SetTargetValue(20);
    EXPECT_TRUE(animator->IsTriggerSet("Decrement"));
    EXPECT_FALSE(animator->IsTriggerSet("Increment"));
    animator->ResetTrigger("Decrement");

    s.Run(2);
    // The delay for 20 has been running for two frames. Repeating the target must neither set a
    // trigger nor start that delay again, which the value after seven more frames shows.
    s.counter->SetTargetValue(20);
    EXPECT_FALSE(animator->IsTriggerSet("Increment"));
    EXPECT_FALSE(animator->IsTriggerSet("Decrement"));
    // Set at 0.25 s with a delay of 1 and a count of 0.1: 20 at 1.375 s; a restart at 0.5 s
    // would still wait.
    EXPECT_EQ(s.Run(7).back(), 20);
}

TEST(UIIncrementableCounter, FormatsThroughItsFormatOrItsLocalizedKey) {
    Engine::World world;
    QEL::Toolkit::Localization::LocaleDef locale;
    // The only key in the locale, so "missing_format" below has no entry to find.
    locale.keys.Set("coins_format", "{0} <sprite name=coin>");
    auto* manager =
        world.CreateObject("Localization")->AddComponent<QEL::Toolkit::Localization::LocalizationManager>();
    manager->TestLocale(&locale);

    struct Case {
        bool localized;
        const char* format;
        const char* shown;
    };
    // An empty format gives the plain number, and "x{0}" puts the number where {0} stands. With
    // localized set, the format is a key whose text is looked up and then filled in; a key without
    // an entry is shown between # signs. {1} has no argument to match, since there is only the one
    // value, so that format is shown unchanged.
    const Case cases[] = {
        {false, "", "-42"},
        {false, "x{0}", "x-42"},
        {true, "coins_format", "-42 <sprite name=coin>"},
        {true, "missing_format", "#missing_format#"},
        {false, "{1} bad", "{1} bad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // A new object for each case, so no label holds the result of an earlier one.
        Engine::SceneObject* o = Engine::CreateUIObject(world, "Counter");
        auto* label = o->AddComponent<Engine::Text>();
        auto* counter = o->AddComponent<UIIncrementableCounter>();
        FieldOf<Engine::Ref<TextWrapper>>(*counter, "text") = o->AddComponent<TextWrapper>();
        // Both fields must be set before Init, which formats and writes the label during the call.
        FieldOf<bool>(*counter, "localized") = c.localized;
        FieldOf<std::string>(*counter, "strFormat") = c.format;
        counter->Init(-42);
        EXPECT_EQ(label->text, c.shown);
    }
}

TEST(UIIncrementableCounter, KeepsTheDesignersTextUntilItIsGivenAValue) {
    CounterScene s;
    s.Run(2);
    EXPECT_EQ(s.label->text, "designer text");
    // A counter that was never given a value has 0 as its target, so this counts as the same
    // target and returns without writing the label.
    s.counter->SetTargetValue(0);
    s.Run(2);
    EXPECT_EQ(s.label->text, "designer text") << "0 is the target already";
}

}  // namespace
