/*
 * Checks how a curve is evaluated between its keys, how it continues outside them and how edits
 * keep the keys sorted by time. The expected values inside a segment follow cubic Hermite
 * interpolation, where each tangent is multiplied by the length of its segment. Curves come from
 * the factories or from explicit keys, and pass through Evaluate either directly or by way of
 * ExpectSamples. Several tests change keys through Keys() and evaluate again, so an edit has to
 * show in the next read.
 */
#include "engine/core/AnimationCurve.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/Log.hpp"

namespace {

using Engine::AnimationCurve;
using Engine::Keyframe;
using WrapMode = AnimationCurve::WrapMode;

struct Sample {
    float t, value;
};

// Uses EXPECT and not ASSERT, so one wrong sample doesn't hide the others, and names the time in
// the message because all samples share one source line.
void ExpectSamples(const AnimationCurve& curve, std::initializer_list<Sample> samples) {
    for (const Sample& s : samples) EXPECT_NEAR(curve.Evaluate(s.t), s.value, 1e-5f) << "at t=" << s.t;
}

TEST(CurveEvaluate, LinearIsExact) {
    ExpectSamples(AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 4.0f),
                  {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 2.0f}, {1.5f, 3.0f}, {2.0f, 4.0f}});
    // A falling line that doesn't start at time 0: the slope is (1 - 5) / (3 - 1) = -2, so t = 1.5
    // gives 5 - 2 * 0.5 = 4.
    ExpectSamples(AnimationCurve::Linear(1.0f, 5.0f, 3.0f, 1.0f), {{1.5f, 4.0f}, {2.5f, 2.0f}});
    ExpectSamples(AnimationCurve::Constant(0.0f, 4.0f, 7.0f), {{0.0f, 7.0f}, {1.3f, 7.0f}, {4.0f, 7.0f}});
}

TEST(CurveEvaluate, EaseInOutIsSmoothstep) {
    // Flat tangents: v(s) = 3s^2 - 2s^3 over the segment.
    const AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 2.0f, 10.0f);
    // At t = 0.5 the position in the segment is s = 0.25, so 3 * 0.0625 - 2 * 0.015625 = 0.15625,
    // times the rise of 10 gives 1.5625.
    ExpectSamples(ease, {{0.0f, 0.0f}, {0.5f, 1.5625f}, {1.0f, 5.0f}, {1.5f, 8.4375f}, {2.0f, 10.0f}});
}

TEST(CurveEvaluate, TangentsAreScaledBySegmentLength) {
    // Over [0, 2] with values 0: only the tangent terms remain. At the middle h10 = 0.125 and
    // h11 = -0.125, times the tangent times the segment length 2.
    AnimationCurve curve({Keyframe{0.0f, 0.0f, 0.0f, 1.0f}, Keyframe{2.0f, 0.0f, 0.0f, 0.0f}});
    EXPECT_NEAR(curve.Evaluate(1.0f), 0.25f, 1e-6f);
    // The out tangent of the right key and the in tangent of the left key play no part here.
    curve.Keys()[1].outTangent = 50.0f;
    curve.Keys()[0].inTangent = 50.0f;
    EXPECT_NEAR(curve.Evaluate(1.0f), 0.25f, 1e-6f);
    curve.Keys()[1].inTangent = 1.0f;
    // The right key's in tangent adds -0.125 * 1 * 2 = -0.25, which cancels the 0.25 from the left
    // key.
    EXPECT_NEAR(curve.Evaluate(1.0f), 0.0f, 1e-6f);
    // Three keys: each segment uses its own length.
    AnimationCurve three({{0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, {5.0f, 0.0f, 0.0f, 0.0f}});
    // The first segment is 1 long and gives 0.125 * 1 * 1 at its middle. The second is 4 long and
    // gives 0.125 * 1 * 4 = 0.5 at t = 3.
    ExpectSamples(three, {{0.5f, 0.125f}, {3.0f, 0.5f}});
}

TEST(CurveEvaluate, InfiniteTangentHoldsTheLeftValue) {
    const float inf = std::numeric_limits<float>::infinity();
    AnimationCurve step({Keyframe{0.0f, 1.0f, 0.0f, inf}, Keyframe{1.0f, 5.0f}, Keyframe{2.0f, 9.0f}});
    ExpectSamples(step, {{0.0f, 1.0f}, {0.5f, 1.0f}, {0.999f, 1.0f}, {1.0f, 5.0f}});
    EXPECT_GT(step.Evaluate(1.5f), 5.0f);  // the next segment is a normal one
    // Moves the infinity to the other end of the segment: an infinite in tangent on the right key
    // holds the left value just as well.
    step.Keys()[0].outTangent = 0.0f;
    step.Keys()[1].inTangent = inf;
    EXPECT_EQ(step.Evaluate(0.5f), 1.0f);
}

TEST(CurveEvaluate, EmptyAndSingleKey) {
    EXPECT_EQ(AnimationCurve().Evaluate(3.0f), 0.0f);
    // The keys span no time at all, so looping has no period to work with. The single value must
    // come back for any time, whatever the tangents or wrap mode.
    AnimationCurve single({Keyframe{2.0f, 6.0f, 3.0f, 3.0f}});
    single.postWrapMode = WrapMode::Loop;
    ExpectSamples(single, {{-10.0f, 6.0f}, {2.0f, 6.0f}, {40.0f, 6.0f}});
}

TEST(CurveWrap, BeforeAndAfterTheKeys) {
    // value = t - 1 on [1, 3]
    struct Case {
        WrapMode mode;
        float t, value;
    };
    // The keys span 2 seconds from t = 1. Loop at -2.5 is 3.5 before the start, which wraps to 0.5
    // into the span. PingPong repeats after 4: at -1.5 it is 2.5 before the start, which wraps to
    // 1.5. Loop at exactly 5 lands on the start value, not the end value.
    const Case cases[] = {
        {WrapMode::Clamp, 0.0f, 0.0f},    {WrapMode::Clamp, -50.0f, 0.0f},  {WrapMode::Clamp, 5.0f, 2.0f},
        {WrapMode::Loop, 3.5f, 0.5f},     {WrapMode::Loop, 5.0f, 0.0f},     {WrapMode::Loop, 0.5f, 1.5f},
        {WrapMode::Loop, -2.5f, 0.5f},    {WrapMode::PingPong, 3.5f, 1.5f}, {WrapMode::PingPong, 5.0f, 0.0f},
        {WrapMode::PingPong, 6.0f, 1.0f}, {WrapMode::PingPong, 0.5f, 0.5f}, {WrapMode::PingPong, -1.5f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " t=" << c.t);
        AnimationCurve curve = AnimationCurve::Linear(1.0f, 0.0f, 3.0f, 2.0f);
        curve.preWrapMode = c.mode;
        curve.postWrapMode = c.mode;
        EXPECT_NEAR(curve.Evaluate(c.t), c.value, 1e-5f);
    }
}

TEST(CurveWrap, PreAndPostModesAreIndependent) {
    AnimationCurve curve = AnimationCurve::Linear(1.0f, 0.0f, 3.0f, 2.0f);
    curve.preWrapMode = WrapMode::Clamp;
    curve.postWrapMode = WrapMode::Loop;
    ExpectSamples(curve, {{0.5f, 0.0f}, {3.5f, 0.5f}});
    curve.preWrapMode = WrapMode::PingPong;
    curve.postWrapMode = WrapMode::Clamp;
    ExpectSamples(curve, {{0.5f, 0.5f}, {3.5f, 2.0f}});
}

TEST(CurveKeys, AddKeyKeepsTimeOrder) {
    AnimationCurve curve;
    // AddKey returns the index at which the key landed after sorting, so adding time 1 in front of
    // time 3 gives 0 again.
    EXPECT_EQ(curve.AddKey(3.0f, 30.0f), 0);
    EXPECT_EQ(curve.AddKey(1.0f, 10.0f), 0);
    EXPECT_EQ(curve.AddKey(2.0f, 20.0f), 1);
    EXPECT_EQ(curve.AddKey(Keyframe{4.0f, 40.0f}), 3);
    EXPECT_EQ(curve.AddKey(2.0f, 99.0f), -1);  // a key already sits at 2
    ASSERT_EQ(curve.length(), 4u);
    ASSERT_EQ(curve.Length(), 4u);
    for (size_t i = 0; i < curve.length(); ++i) {
        EXPECT_EQ(curve[i].time, static_cast<float>(i + 1));
        EXPECT_EQ(curve.GetKey(i).value, 10.0f * static_cast<float>(i + 1));
    }
    EXPECT_EQ(curve.Evaluate(2.0f), 20.0f);
}

TEST(CurveKeys, MoveRemoveAndSetKeys) {
    AnimationCurve curve({{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 2.0f}});
    // Moving the first key to time 5 puts it behind the others, and the returned index is its new
    // place. An index held from before the move no longer fits.
    EXPECT_EQ(curve.MoveKey(0, Keyframe{5.0f, 50.0f}), 2);
    EXPECT_EQ(curve[0].time, 1.0f);
    EXPECT_EQ(curve[2].value, 50.0f);
    EXPECT_EQ(curve.Evaluate(0.0f), 1.0f);  // the first key is now at 1

    EXPECT_EQ(curve.MoveKey(2, Keyframe{1.5f, 7.0f}), 1);
    curve.RemoveKey(0);
    ASSERT_EQ(curve.length(), 2u);
    EXPECT_EQ(curve[0].time, 1.5f);

    curve.SetKeys({{9.0f, 9.0f}, {3.0f, 3.0f}, {6.0f, 6.0f}});
    ASSERT_EQ(curve.length(), 3u);
    EXPECT_EQ(curve[0].time, 3.0f);
    EXPECT_EQ(curve[2].time, 9.0f);
}

TEST(CurveKeys, EditingTimesThroughKeysResorts) {
    AnimationCurve curve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    curve.Keys()[0].time = 2.0f;  // now after the other key
    EXPECT_EQ(curve[0].time, 1.0f);
    EXPECT_EQ(curve[1].time, 2.0f);
    // The sorted keys are (1, 1) and (2, 0), so times before the first key give 1 and times after
    // the last give 0.
    EXPECT_EQ(curve.Evaluate(0.0f), 1.0f);
    EXPECT_EQ(curve.Evaluate(5.0f), 0.0f);
}

TEST(CurveKeys, OutOfRangeIndicesWarn) {
    Engine::LogCapture log;
    AnimationCurve curve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(curve.GetKey(5).time, 0.0f);
    // Index 2 is one past the last of two keys, the nearest bad index. The move is refused with
    // -1, and no key is added.
    EXPECT_EQ(curve.MoveKey(2, Keyframe{3.0f, 3.0f}), -1);
    curve.RemoveKey(9);
    EXPECT_EQ(curve.length(), 2u);
    EXPECT_EQ(log.CountLevel(Engine::LogLevel::Warning), 3u);
}

}  // namespace
