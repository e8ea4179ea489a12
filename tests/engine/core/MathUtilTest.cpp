/*
 * Checks the scalar, smoothing and rotation helpers of Engine::Math against worked values, with
 * angles in degrees and rotations as quaternions. The tests share no state; each feeds literal
 * inputs to the helpers and compares the results through three small functions that allow for
 * rounding, quaternion sign and wrapped angles. The wrapped-angle comparison itself uses
 * Math::DeltaAngle, so the rotation tests that use it rest on the DeltaAngle table. The smoothing
 * tests carry position and velocity from call to call, because SmoothDamp updates the velocity it
 * is handed.
 */
#include "engine/core/MathUtil.hpp"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using namespace Engine;

// Same rotation: q and -q are equal rotations.
::testing::AssertionResult SameRotation(const glm::quat& a, const glm::quat& b, float tol = 1e-4f) {
    // The dot product of two unit quaternions is the cosine of half the angle between the
    // rotations, and the absolute value removes the sign difference. With the default tol the dot
    // must exceed 0.9999, which lets through rotations up to about 1.6 degrees apart, so tighter
    // checks need another comparison.
    const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    if (d > 1.0f - tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ: |dot| = " << d;
}

// The tolerance is absolute and applies to each axis separately. EXPECT rather than ASSERT lets
// one run report every axis that is off.
void ExpectVec3Near(const glm::vec3& actual, const glm::vec3& expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Angles in degrees equal modulo 360.
void ExpectAngleNear(float actual, float expected, float tol) {
    // DeltaAngle gives the signed shortest turn, so 359.999 against 0 counts as 0.001 apart, not
    // 359.999. The raw values are printed because the difference alone would not show which angles
    // were compared.
    EXPECT_NEAR(Math::DeltaAngle(expected, actual), 0.0f, tol) << actual << " vs " << expected;
}

TEST(MathScalars, ClampLerpAndInverseLerp) {
    EXPECT_EQ(Math::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(Math::Clamp(-1.0f, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(Math::Clamp01(0.25f), 0.25f);
    // Lerp clamps its factor to 0..1: 1.5 acts as 1 and gives the end value 4, and -1 acts as 0
    // and gives 2. LerpUnclamped extrapolates instead: 2 + (4 - 2) * 1.5 = 5.
    EXPECT_EQ(Math::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_EQ(Math::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_EQ(Math::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    ExpectVec3Near(Math::Lerp(glm::vec3(0.0f), glm::vec3(2.0f, 4.0f, -2.0f), 2.0f),
                   glm::vec3(2.0f, 4.0f, -2.0f));
    const glm::vec4 c = Math::LerpColor(glm::vec4(0.0f), glm::vec4(1.0f), 0.25f);
    EXPECT_FLOAT_EQ(c.a, 0.25f);
    EXPECT_FLOAT_EQ(Math::Lerp(glm::vec2(1.0f), glm::vec2(3.0f), 0.5f).y, 2.0f);
    // (12.5 - 10) / (20 - 10) = 0.25. The next check is past the end and must clamp to 1.
    EXPECT_FLOAT_EQ(Math::InverseLerp(10.0f, 20.0f, 12.5f), 0.25f);
    EXPECT_EQ(Math::InverseLerp(10.0f, 20.0f, 30.0f), 1.0f);
    // Equal ends make the range zero, and a plain division would be 0 / 0; the expected answer is
    // 0, not NaN.
    EXPECT_EQ(Math::InverseLerp(5.0f, 5.0f, 5.0f), 0.0f);
}

TEST(MathScalars, PingPongAndRepeatTable) {
    struct Case {
        float t, length, pingPong, repeat;
    };
    // PingPong climbs to length and comes back, with a period of twice the length, while Repeat
    // drops to 0 at each multiple. For t=4, length=3 that gives 3 - (4 - 3) = 2 and 4 - 3 = 1. A
    // negative t reflects in PingPong (-1 gives 1) but wraps upward in Repeat (-1 gives 2). A zero
    // length must give 0 from both.
    const Case cases[] = {
        {0.0f, 3.0f, 0.0f, 0.0f},  {1.0f, 3.0f, 1.0f, 1.0f},    {3.0f, 3.0f, 3.0f, 0.0f},
        {4.0f, 3.0f, 2.0f, 1.0f},  {6.0f, 3.0f, 0.0f, 0.0f},    {7.5f, 3.0f, 1.5f, 1.5f},
        {-1.0f, 3.0f, 1.0f, 2.0f}, {-4.0f, 3.0f, 2.0f, 2.0f},   {-6.0f, 3.0f, 0.0f, 0.0f},
        {0.5f, 1.0f, 0.5f, 0.5f},  {1.25f, 1.0f, 0.75f, 0.25f}, {2.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t=" << c.t << " length=" << c.length);
        EXPECT_NEAR(Math::PingPong(c.t, c.length), c.pingPong, 1e-5f);
        EXPECT_NEAR(Math::Repeat(c.t, c.length), c.repeat, 1e-5f);
    }
    // Repeat never returns the length itself, even for a t a hair below a multiple.
    EXPECT_LT(Math::Repeat(-1e-9f, 360.0f), 360.0f);
    // Infinity has no remainder and fmod would return NaN, so Repeat has to answer 0 for it.
    EXPECT_EQ(Math::Repeat(INFINITY, 2.0f), 0.0f);
}

TEST(MathScalars, MoveTowardsTable) {
    struct Case {
        float current, target, maxDelta, expected;
    };
    // A step longer than the distance lands on the target (12 toward 10 gives 10). A negative
    // maxDelta moves away from the target, so 0 toward 10 by -1 ends at -1.
    const Case cases[] = {
        {0.0f, 10.0f, 3.0f, 3.0f}, {0.0f, 10.0f, 12.0f, 10.0f}, {10.0f, 0.0f, 3.0f, 7.0f},
        {5.0f, 5.0f, 1.0f, 5.0f},  {0.0f, -2.0f, 2.0f, -2.0f},  {0.0f, 10.0f, -1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target << " by " << c.maxDelta);
        EXPECT_FLOAT_EQ(Math::MoveTowards(c.current, c.target, c.maxDelta), c.expected);
    }
    // The distance is 5 (a 3-4-5 triangle), so a step of 2.5 covers half of it. Limiting each axis
    // by itself would give (2.5, 2.5, 0) and bend the path.
    ExpectVec3Near(Math::MoveTowards(glm::vec3(0.0f), glm::vec3(3.0f, 4.0f, 0.0f), 2.5f),
                   glm::vec3(1.5f, 2.0f, 0.0f));
    ExpectVec3Near(Math::MoveTowards(glm::vec3(0.0f), glm::vec3(3.0f, 4.0f, 0.0f), 5.0f),
                   glm::vec3(3.0f, 4.0f, 0.0f));
}

TEST(MathScalars, DeltaAngleAndMoveTowardsAngleTable) {
    struct Case {
        float current, target, delta;
    };
    // Results lie in (-180, 180]: a half turn is +180 from either side, and 181 becomes -179.
    // Whole turns drop out, so 720 to -30 is -750 + 720 = -30.
    const Case cases[] = {
        {0.0f, 90.0f, 90.0f},      {90.0f, 0.0f, -90.0f},  {350.0f, 10.0f, 20.0f},  {10.0f, 350.0f, -20.0f},
        {0.0f, 180.0f, 180.0f},    {180.0f, 0.0f, 180.0f}, {0.0f, 181.0f, -179.0f}, {720.0f, -30.0f, -30.0f},
        {-170.0f, 170.0f, -20.0f}, {45.0f, 45.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
        EXPECT_NEAR(Math::DeltaAngle(c.current, c.target), c.delta, 1e-4f);
    }
    // Goes the short way round, and lands on the target when within reach.
    EXPECT_NEAR(Math::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f, 1e-4f);
    EXPECT_NEAR(Math::MoveTowardsAngle(10.0f, 350.0f, 5.0f), 5.0f, 1e-4f);
    // The remaining 20 degrees fit in the step of 30, and the exact comparison demands the target
    // as it was given, 10, rather than the equivalent 350 + 20 = 370.
    EXPECT_EQ(Math::MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f);
}

TEST(MathScalars, Approximately) {
    EXPECT_TRUE(Math::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(Math::Approximately(1e6f, 1e6f + 0.5f));  // relative for large values
    EXPECT_FALSE(Math::Approximately(1.0f, 1.001f));
    // Near zero a purely relative tolerance would shrink to nothing, so an absolute one has to
    // take over, and it must still be small enough to tell 1e-4 from 0.
    EXPECT_FALSE(Math::Approximately(0.0f, 1e-4f));
}

TEST(MathSmoothDamp, ConvergesWithoutOvershoot) {
    // The steps run from a 60 Hz frame to 0.5 s, which is longer than the smoothTime of 0.3,
    // because large steps are where a simple integrator overshoots or oscillates.
    for (const float dt : {1.0f / 60.0f, 0.1f, 0.5f}) {
        SCOPED_TRACE(testing::Message() << "dt=" << dt);
        float x = 0.0f;
        float velocity = 0.0f;
        float previous = x;
        for (int i = 0; i < 400; ++i) {
            x = Math::SmoothDamp(x, 10.0f, velocity, 0.3f, dt);
            // ASSERT ends the test at the first bad step, so one overshoot does not produce
            // hundreds of failures.
            ASSERT_LE(x, 10.0f);
            ASSERT_GE(x, previous);  // monotonic approach from below
            previous = x;
        }
        EXPECT_NEAR(x, 10.0f, 1e-3f);
    }
    // Reaches about 60% of the way in one smoothTime (a critically damped spring: 1 - 3e^-2).
    float x = 0.0f;
    float velocity = 0.0f;
    // 30 steps of 1/60 s make 0.5 s, exactly one smoothTime. The expected value is 1 - 3e^-2,
    // about 0.594, and the tolerance of 0.02 leaves room for stepping error.
    for (int i = 0; i < 30; ++i) x = Math::SmoothDamp(x, 1.0f, velocity, 0.5f, 1.0f / 60.0f);
    EXPECT_NEAR(x, 1.0f - 3.0f * std::exp(-2.0f), 0.02f);
}

TEST(MathSmoothDamp, AtTargetStaysAtRest) {
    float velocity = 0.0f;
    // The time step is 0 here, so any division by it would show up as a NaN, which fails both
    // equality checks.
    EXPECT_EQ(Math::SmoothDamp(4.0f, 4.0f, velocity, 0.2f, 0.0f), 4.0f);
    EXPECT_EQ(velocity, 0.0f);
    // A fast start toward the target would overshoot: it stops on the target instead.
    velocity = 100.0f;
    // At speed 100 a step of 0.1 s could cover 10 units, but the target is only 1 away. The
    // velocity must be cleared as well, or the next call would push past the target.
    EXPECT_EQ(Math::SmoothDamp(0.0f, 1.0f, velocity, 0.1f, 0.1f), 1.0f);
    EXPECT_EQ(velocity, 0.0f);
}

TEST(MathSmoothDamp, MaxSpeedCapsTheSpeed) {
    const float maxSpeed = 2.0f;
    const float dt = 1.0f / 60.0f;
    float x = 0.0f;
    float velocity = 0.0f;
    float fastest = 0.0f;
    for (int i = 0; i < 600; ++i) {
        // In this overload maxSpeed comes before dt. Both are floats, so swapping them would still
        // compile.
        const float next = Math::SmoothDamp(x, 100.0f, velocity, 0.5f, maxSpeed, dt);
        // Speed is measured from the positions, not read from velocity, so the cap is checked on
        // the actual movement.
        fastest = std::max(fastest, (next - x) / dt);
        x = next;
    }
    EXPECT_LE(fastest, maxSpeed * 1.001f);
    EXPECT_GT(fastest, maxSpeed * 0.95f);                      // it does run at the cap on a long chase
    // 600 steps of 1/60 s are 10 s: 10 * 2 = 20 units at the cap, less a lag of 2 * 0.5 = 1, gives
    // about 19.
    EXPECT_NEAR(x, 10.0f * maxSpeed - maxSpeed * 0.5f, 0.5f);  // about 10 s at the cap minus the lag

    // The vector form caps the length of the change the same way.
    glm::vec3 p(0.0f);
    glm::vec3 v(0.0f);
    float fastestVec = 0.0f;
    for (int i = 0; i < 600; ++i) {
        // The target is 100 away along a 3-4-5 direction. A cap on each axis separately would
        // allow a speed of about 2.83 and change the x to z ratio from 60 / 80 = 0.75, so the
        // checks below cover both length and direction.
        const glm::vec3 next = Math::SmoothDamp(p, glm::vec3(60.0f, 0.0f, 80.0f), v, 0.5f, maxSpeed, dt);
        fastestVec = std::max(fastestVec, glm::length(next - p) / dt);
        p = next;
    }
    EXPECT_LE(fastestVec, maxSpeed * 1.001f);
    EXPECT_GT(fastestVec, maxSpeed * 0.95f);
    // Straight toward the target.
    EXPECT_NEAR(p.x / p.z, 0.75f, 1e-4f);
}

TEST(MathSmoothDamp, VectorConvergesWithoutOvershoot) {
    const glm::vec3 target(3.0f, -1.0f, 5.0f);
    glm::vec3 p(0.0f);
    glm::vec3 v(0.0f);
    for (int i = 0; i < 300; ++i) {
        p = Math::SmoothDamp(p, target, v, 0.25f, 0.05f);
        // The start is the origin, so projecting p onto the target's direction gives the distance
        // travelled along the path; overshoot would make it longer than the target vector.
        ASSERT_LE(glm::dot(p, glm::normalize(target)), glm::length(target) + 1e-4f);  // never past it
    }
    ExpectVec3Near(p, target, 1e-3f);
}

TEST(MathRotation, AxisConventions) {
    // The axes are +x right, +y up and +z forward. A positive yaw turns the nose toward +x, a
    // positive pitch lowers it, and a positive roll lifts the right side.
    const glm::vec3 forward(0.0f, 0.0f, 1.0f);
    ExpectVec3Near(Math::Euler(0.0f, 90.0f, 0.0f) * forward, glm::vec3(1.0f, 0.0f, 0.0f));   // yaw right
    ExpectVec3Near(Math::Euler(90.0f, 0.0f, 0.0f) * forward, glm::vec3(0.0f, -1.0f, 0.0f));  // nose down
    ExpectVec3Near(Math::Euler(0.0f, 0.0f, 90.0f) * glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // Order: roll, then pitch, then yaw. Pitching down then yawing right points the nose right and down.
    ExpectVec3Near(Math::Euler(45.0f, 90.0f, 0.0f) * forward,
                   glm::vec3(std::sqrt(0.5f), -std::sqrt(0.5f), 0.0f));
    // Roll happens first, so it does not move the nose.
    ExpectVec3Near(Math::Euler(0.0f, 90.0f, 30.0f) * forward, glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(SameRotation(Math::Euler(glm::vec3(10.0f, 20.0f, 30.0f)), Math::Euler(10.0f, 20.0f, 30.0f)));
    // The axis has length 2, so AngleAxis has to normalize it. The zero axis below cannot be
    // normalized and must give the identity.
    EXPECT_TRUE(
        SameRotation(Math::AngleAxis(90.0f, glm::vec3(0.0f, 2.0f, 0.0f)), Math::Euler(0.0f, 90.0f, 0.0f)));
    EXPECT_TRUE(SameRotation(Math::AngleAxis(40.0f, glm::vec3(0.0f)), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)));
}

TEST(MathRotation, EulerAnglesRoundTripTable) {
    // Pitch stays strictly between -90 and 90, where the angles are unique up to whole turns, so
    // each one can be compared directly. A negative input returns wrapped: -30 comes back as about
    // 330.
    const glm::vec3 cases[] = {
        {0.0f, 0.0f, 0.0f},      {10.0f, 20.0f, 30.0f},   {-30.0f, 45.0f, 0.0f},   {0.0f, 270.0f, 0.0f},
        {80.0f, 190.0f, 300.0f}, {-89.0f, 10.0f, 170.0f}, {5.0f, -170.0f, -60.0f}, {45.0f, 359.0f, 181.0f},
        {0.0f, 0.0f, 200.0f},    {60.0f, 0.0f, 90.0f},
    };
    for (const glm::vec3& deg : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << deg.x << " " << deg.y << " " << deg.z);
        const glm::vec3 back = Math::EulerAngles(Math::Euler(deg));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
            ExpectAngleNear(back[i], deg[i], 2e-3f);
        }
    }
}

TEST(MathRotation, EulerAnglesAtGimbalLockAndOutOfRangePitch) {
    // Pitch beyond 90 is another triple for the same rotation; round trips give the same rotation.
    for (const glm::vec3& deg : {glm::vec3(90.0f, 30.0f, 20.0f), glm::vec3(-90.0f, 200.0f, 45.0f),
                                 glm::vec3(120.0f, 10.0f, 10.0f), glm::vec3(89.999f, 0.0f, 10.0f)}) {
        SCOPED_TRACE(testing::Message() << "euler " << deg.x << " " << deg.y << " " << deg.z);
        const glm::quat q = Math::Euler(deg);
        const glm::vec3 back = Math::EulerAngles(q);
        // Rotations are compared, not triples, because several triples describe one rotation:
        // (120, 10, 10) is the same as (60, 190, 190). The finite check below guards against an
        // inverse sine taken just outside -1..1.
        EXPECT_TRUE(SameRotation(Math::Euler(back), q));
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(back[i]));
    }
    // At the lock itself the roll is folded into the yaw.
    const glm::vec3 locked = Math::EulerAngles(Math::Euler(90.0f, 30.0f, 20.0f));
    // At pitch 90 yaw and roll turn about the same vertical line, so only their difference counts:
    // yaw 30 with roll 20 equals yaw 10 with roll 0.
    ExpectAngleNear(locked.x, 90.0f, 1e-2f);
    ExpectAngleNear(locked.z, 0.0f, 1e-2f);
}

TEST(MathRotation, YawDegrees) {
    struct Case {
        glm::vec3 euler;
        float yaw;
    };
    // Yaw is reported in [0, 360), so -90 becomes 270, and roll must not affect it. At pitch 90 or
    // -90 the nose is vertical and has no horizontal heading, yet the yaw of 60 must still be
    // recovered.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, 0.0f},     {{0.0f, 90.0f, 0.0f}, 90.0f},   {{0.0f, -90.0f, 0.0f}, 270.0f},
        {{0.0f, 180.0f, 0.0f}, 180.0f}, {{30.0f, 45.0f, 0.0f}, 45.0f},  {{-20.0f, 300.0f, 70.0f}, 300.0f},
        {{90.0f, 60.0f, 0.0f}, 60.0f},  {{-90.0f, 60.0f, 0.0f}, 60.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << " " << c.euler.y << " " << c.euler.z);
        const float yaw = Math::YawDegrees(Math::Euler(c.euler));
        EXPECT_GE(yaw, 0.0f);
        EXPECT_LT(yaw, 360.0f);
        ExpectAngleNear(yaw, c.yaw, 1e-2f);
    }
}

TEST(MathRotation, LookRotation) {
    EXPECT_TRUE(
        SameRotation(Math::LookRotation(glm::vec3(1.0f, 0.0f, 0.0f)), Math::Euler(0.0f, 90.0f, 0.0f)));
    EXPECT_TRUE(
        SameRotation(Math::LookRotation(glm::vec3(0.0f, 0.0f, -3.0f)), Math::Euler(0.0f, 180.0f, 0.0f)));
    // Looking ahead and down is a positive pitch.
    EXPECT_TRUE(
        SameRotation(Math::LookRotation(glm::vec3(0.0f, -1.0f, 1.0f)), Math::Euler(45.0f, 0.0f, 0.0f)));
    // An arbitrary direction: the nose points along it and the right axis stays level.
    const glm::vec3 dir = glm::normalize(glm::vec3(2.0f, 1.0f, -3.0f));
    const glm::quat q = Math::LookRotation(dir);
    ExpectVec3Near(q * glm::vec3(0.0f, 0.0f, 1.0f), dir);
    // A direction alone leaves the roll open. A level right axis narrows it to two poses, and the
    // up axis having a positive y rules out the upside-down one.
    EXPECT_NEAR((q * glm::vec3(1.0f, 0.0f, 0.0f)).y, 0.0f, 1e-5f);
    EXPECT_GT((q * glm::vec3(0.0f, 1.0f, 0.0f)).y, 0.0f);
    // A custom up: rolled so +y follows it.
    const glm::quat rolled = Math::LookRotation(glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    ExpectVec3Near(rolled * glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    // Degenerate inputs still give a usable rotation.
    ExpectVec3Near(Math::LookRotation(glm::vec3(0.0f, 1.0f, 0.0f)) * glm::vec3(0.0f, 0.0f, 1.0f),
                   glm::vec3(0.0f, 1.0f, 0.0f));
    // A zero vector has no direction, so the identity is expected. For the straight-up case above
    // only the nose is checked, since the level right axis is not determined there.
    EXPECT_TRUE(SameRotation(Math::LookRotation(glm::vec3(0.0f)), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)));
}

TEST(MathRotation, FromToRotation) {
    // Opposite vectors have a zero cross product and so no unique turning axis; any half turn that
    // maps one onto the other passes. The last pair differs only in length, which must not matter.
    const glm::vec3 pairs[][2] = {
        {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},  {{0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, -5.0f}},  // opposite
        {{1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}},  // opposite along the fallback axis
        {{1.0f, 2.0f, 3.0f}, {-2.0f, 0.5f, 1.0f}}, {{0.0f, 1.0f, 0.0f}, {0.0f, 3.0f, 0.0f}},
    };
    for (const auto& pair : pairs) {
        const glm::quat q = Math::FromToRotation(pair[0], pair[1]);
        ExpectVec3Near(q * glm::normalize(pair[0]), glm::normalize(pair[1]));
    }
}

TEST(MathRotation, AngleAndRotateTowardsSteps) {
    const glm::quat from = Math::Euler(0.0f, 0.0f, 0.0f);
    const glm::quat to = Math::Euler(0.0f, 90.0f, 0.0f);
    EXPECT_NEAR(Math::Angle(from, to), 90.0f, 1e-3f);
    EXPECT_NEAR(Math::Angle(to, -to), 0.0f, 1e-3f);  // same rotation, opposite sign

    glm::quat q = from;
    for (int step = 1; step <= 3; ++step) {
        // Each result feeds the next call, so the yaw goes 30, 60, 90 and the third step closes
        // the gap completely.
        q = Math::RotateTowards(q, to, 30.0f);
        EXPECT_NEAR(Math::YawDegrees(q), 30.0f * static_cast<float>(step), 1e-2f) << "step " << step;
    }
    EXPECT_TRUE(SameRotation(q, to));
    // Past the target it stops there; at the target it returns the target exactly.
    EXPECT_EQ(Math::RotateTowards(Math::Euler(0.0f, 80.0f, 0.0f), to, 45.0f), to);
    // Equality on quaternions is exact, component by component, so the target itself must come
    // back. The angle here is zero, and dividing the step by it would not give a usable fraction.
    EXPECT_EQ(Math::RotateTowards(to, to, 5.0f), to);
    // Takes the short way: from 350 to 10 degrees goes through 0.
    const glm::quat near =
        Math::RotateTowards(Math::Euler(0.0f, 350.0f, 0.0f), Math::Euler(0.0f, 10.0f, 0.0f), 5.0f);
    // 350 + 5 = 355 is the short way; going the long way round would give 345.
    ExpectAngleNear(Math::YawDegrees(near), 355.0f, 1e-2f);
}

}  // namespace
