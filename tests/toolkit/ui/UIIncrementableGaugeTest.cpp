// The incrementable gauge: speeds within a level, clamped targets, level changes (smooth or
// at once, one per frame), the bar and image it drives, and game time stopping it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/data/TypeInfo.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UIImage.hpp"
#include "support/FieldOf.hpp"
#include "toolkit/ui/UIIncrementableGauge.hpp"

namespace {

using QEL::Toolkit::UI::UIIncrementableGauge;

// Frames of 1/8 s keep every step exact in binary floating point.
constexpr float kFrame = 0.125f;

// A gauge driving a bar and an image; speeds 1 unless a test sets them.
struct GaugeScene {
    // The image sits on the gauge's own object and the bar is a child, so moving the bar's anchor
    // leaves the gauge's own rectangle alone.
    GaugeScene() {
        Engine::SceneObject* object = Engine::CreateUIObject(world, "Gauge");
        image = object->AddComponent<Engine::UIImage>();
        Engine::SceneObject* bar = Engine::CreateUIObject(world, "Bar", object);
        rect = bar->GetComponent<Engine::RectTransform>();
        gauge = object->AddComponent<UIIncrementableGauge>();
        gauge->gaugeRect = rect;
        Set("gaugeImage", Engine::Ref<Engine::UIImage>(image));
    }
    // The type of the argument selects the field type: speeds need a float such as 2.0f, the
    // switches a bool.
    template <typename V>
    void Set(std::string_view name, V value) {
        FieldOf<V>(*gauge, name) = value;
    }
    // The value shown after each of `frames` frames.
    std::vector<float> Run(int frames) {
        std::vector<float> shown;
        for (int i = 0; i < frames; ++i) {
            // One tick for each entry, so a list of expected values reads as the gauge's state
            // frame by frame.
            world.Tick(kFrame);
            shown.push_back(gauge->CurrentValue());
        }
        return shown;
    }

    Engine::World world;
    Engine::UIImage* image = nullptr;
    Engine::RectTransform* rect = nullptr;
    UIIncrementableGauge* gauge = nullptr;
};

TEST(UIIncrementableGauge, StartsEmptyAndMovesAtTheSpeedOfItsDirection) {
    GaugeScene s;
    EXPECT_EQ(s.gauge->CurrentValue(), 0.0f);
    s.Set("incSpeed", 2.0f);
    s.Set("decSpeed", 0.5f);
    // Scales only the image's fill, not the value: at 0.75 the image is filled to 0.75 * 0.5 =
    // 0.375.
    s.Set("imageMaxFillRatio", 0.5f);

    // The second argument is the level. It equals the current level 0 here, so the gauge simply
    // moves within the level: 2 * 0.125 = 0.25 a frame upwards.
    s.gauge->SetTargetValue(0.75f, 0);
    EXPECT_EQ(s.Run(4), (std::vector<float>{0.25f, 0.5f, 0.75f, 0.75f}));
    EXPECT_EQ(s.image->fillAmount, 0.375f);

    // Downwards decSpeed applies: 0.5 * 0.125 = 0.0625 a frame, so the 0.25 to cover takes four
    // frames.
    s.gauge->SetTargetValue(0.5f, 0);
    EXPECT_EQ(s.Run(5), (std::vector<float>{0.6875f, 0.625f, 0.5625f, 0.5f, 0.5f}));
}

TEST(UIIncrementableGauge, TargetsAreClampedButAQuickResetIsNot) {
    GaugeScene s;
    // Lets the bar's anchor follow in x, so the checks below can see how an out-of-range value
    // reaches the bar.
    s.Set("x", true);
    s.gauge->SetTargetValue(1.5f, 0);
    // At speed 1 the gauge needs eight frames to reach 1, so index 7 is the first full entry.
    // Without the clamp index 8 would show 1.125.
    std::vector<float> shown = s.Run(9);
    EXPECT_EQ(shown[7], 1.0f);
    EXPECT_EQ(shown[8], 1.0f);

    // The reset keeps the raw value, -0.5 here and 1.5 below, while the fill and the anchor are
    // held within 0 to 1.
    s.gauge->QuickResetToLevel(0, -0.5f);
    EXPECT_EQ(s.gauge->CurrentValue(), -0.5f);
    EXPECT_EQ(s.image->fillAmount, 0.0f);
    EXPECT_EQ(s.rect->GetAnchorMax().x, 0.0f);

    s.gauge->QuickResetToLevel(0, 1.5f);
    EXPECT_EQ(s.gauge->CurrentValue(), 1.5f);
    EXPECT_EQ(s.image->fillAmount, 1.0f);
    EXPECT_EQ(s.rect->GetAnchorMax().x, 1.0f);
    // The unclamped target stays where the reset put it.
    EXPECT_EQ(s.Run(1), std::vector<float>{1.5f});
}

TEST(UIIncrementableGauge, LevelChangesRunOrJumpOneLevelPerFrame) {
    // In a smooth change the gauge runs to the end of its level, and the frame that reaches it
    // already shows the start of the next: going up, 0.875 + 0.125 is shown as 0.0 of the next
    // level; going down, 0.125 - 0.125 is shown as 1.0 of the level below. A jump shows the target
    // value at once and uses up one level per frame. The last smooth step is cut short at the
    // target, as from 0.25 to 0.3.
    struct Case {
        const char* name;
        bool smoothUp;
        bool smoothDown;
        int fromLevel;
        float fromValue;
        int toLevel;
        float toValue;
        std::vector<float> shown;
    };
    // clang-format off
    const std::vector<Case> cases{
        {"smooth up two levels", true, false, 0, 0.5f, 2, 0.3f,
         {0.625f, 0.75f, 0.875f, 0.0f,                               // level 1
          0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 0.0f,  // level 2
          0.125f, 0.25f, 0.3f, 0.3f}},
        {"jump up two levels", false, true, 0, 0.8f, 2, 0.3f, {0.3f, 0.3f, 0.3f}},
        {"smooth down one level", false, true, 1, 0.5f, 0, 0.75f,
         {0.375f, 0.25f, 0.125f, 1.0f, 0.875f, 0.75f, 0.75f}},
        {"jump down one level", true, false, 1, 0.5f, 0, 0.75f, {0.75f, 0.75f}},
    };
    // clang-format on
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GaugeScene s;
        // In each row the two switches are opposite, so a gauge that read the switch of the wrong
        // direction would fail.
        s.Set("smoothLevelUp", k.smoothUp);
        s.Set("smoothLevelDown", k.smoothDown);
        // Puts the gauge at its starting level and value without animation; the target has to come
        // after it, or the reset would replace it.
        s.gauge->QuickResetToLevel(k.fromLevel, k.fromValue);
        s.gauge->SetTargetValue(k.toValue, k.toLevel);
        EXPECT_EQ(s.Run(static_cast<int>(k.shown.size())), k.shown);
    }
}

TEST(UIIncrementableGauge, AJumpingGaugeSeveralLevelsBehindStillStepsOncePerFrame) {
    GaugeScene s;
    // Neither switch is set here, and the gauge jumps. It is two levels behind, so the first frame
    // brings it to level 1 only.
    s.gauge->SetTargetValue(0.3f, 2);
    EXPECT_EQ(s.Run(1), std::vector<float>{0.3f});  // now at level 1
    s.gauge->SetTargetValue(0.9f, 2);
    // One level step is still owed: it shows the new target at once rather than rising to it.
    EXPECT_EQ(s.Run(2), (std::vector<float>{0.9f, 0.9f}));
    // Level 2 has been reached by now, so this is a plain move within the level: 0.9 - 1 * 0.125 =
    // 0.775.
    s.gauge->SetTargetValue(0.5f, 2);
    EXPECT_EQ(s.Run(1), std::vector<float>{0.775f});
}

TEST(UIIncrementableGauge, OnlyTheChosenAnchorComponentsFollow) {
    struct Case {
        bool x;
        bool y;
        glm::vec2 anchor;
    };
    // Each case starts from the anchor {0.2, 0.7} and resets to 0.6. A chosen component takes 0.6
    // and the other keeps its start, so {true, false} gives {0.6, 0.7}.
    for (const Case& k : {Case{true, false, {0.6f, 0.7f}}, Case{false, true, {0.2f, 0.6f}},
                          Case{false, false, {0.2f, 0.7f}}}) {
        SCOPED_TRACE(testing::Message() << k.x << k.y);
        GaugeScene s;
        s.rect->SetAnchorMax({0.2f, 0.7f});
        s.Set("x", k.x);
        s.Set("y", k.y);
        // The reset moves the bar during the call, so no frame is needed before the check.
        s.gauge->QuickResetToLevel(0, 0.6f);
        EXPECT_EQ(s.rect->GetAnchorMax(), k.anchor);
    }
}

TEST(UIIncrementableGauge, StopsWhileGameTimeIsFrozen) {
    GaugeScene s;
    s.gauge->SetTargetValue(0.5f, 0);
    s.world.GetClock().SetTimeScale(0.0f);
    EXPECT_EQ(s.Run(3), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    s.world.GetClock().SetTimeScale(1.0f);
    // The frozen frames are not made up for: the gauge takes a single step of 0.125 from 0.
    EXPECT_EQ(s.Run(1), std::vector<float>{0.125f});
}

}  // namespace
