// Chaikin smoothing: the cut points, ratios above one half, how passes grow an open and a closed
// curve, and the degenerate inputs.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "game/levelgen/Chaikin.hpp"

namespace {

using Points = std::vector<glm::vec3>;

// The size check leaves this helper at once when it fails, which keeps the loop from reading past
// the shorter list. The calling test carries on. Points are compared by distance because the cuts
// are computed in floating point.
void ExpectPoints(const Points& actual, const Points& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(glm::distance(actual[i], expected[i]), 0.0f, 1e-5f) << "point " << i;
    }
}

// A right angle with arms of 10 lets a ratio be read off directly: 0.25 cuts 2.5 away from the
// corner on each arm, at (7.5, 0, 0) and (10, 0, 2.5).
const Points kCorner{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};

TEST(Chaikin, OnePassCutsEachCornerAtTheRatioFromBothEndsAndKeepsTheEnds) {
    struct Case {
        float ratio;
        Points expected;
    };
    // Each result is the first end, two cut points for the one corner, and the last end. With the
    // ratio clamped to 0 both cut points fall on the corner itself, so it appears twice and the
    // count stays at four.
    const Case cases[] = {
        {0.25f, {{0, 0, 0}, {7.5f, 0, 0}, {10, 0, 2.5f}, {10, 0, 10}}},
        {0.75f, {{0, 0, 0}, {7.5f, 0, 0}, {10, 0, 2.5f}, {10, 0, 10}}},  // mirrored to 0.25
        {0.5f, {{0, 0, 0}, {5, 0, 0}, {10, 0, 5}, {10, 0, 10}}},
        {-1.0f, {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 0, 10}}},  // clamped to 0: no cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        ExpectPoints(Chaikin::Open(kCorner, {c.ratio, 1}), c.expected);
    }
}

TEST(Chaikin, HalfRatioPutsBothCutPointsOfASegmentOnItsMidpoint) {
    // Four points: the middle segment is cut from both sides.
    const Points line{{0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {4, 0, 8}};
    // Two inner corners give two cut points each, plus the two ends: six points. Entry 2 is the
    // second cut of the first corner and entry 3 the first cut of the second. At one half they
    // coincide at (2, 0, 4), and the duplicate is kept.
    const Points out = Chaikin::Open(line, {0.5f, 1});
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[2], glm::vec3(2, 0, 4));
    EXPECT_EQ(out[3], glm::vec3(2, 0, 4));
}

TEST(Chaikin, EachOpenPassTurnsNPointsIntoTwiceNMinusOne) {
    // A pass turns N points into 2 * (N - 1), not 2N - 1: 3, 4, 6, 10, 18, 34.
    const int expected[] = {3, 4, 6, 10, 18, 34};
    for (int iterations = 0; iterations <= 5; ++iterations) {
        SCOPED_TRACE(iterations);
        const Points out = Chaikin::Open(kCorner, {0.1f, iterations});
        ASSERT_EQ(out.size(), static_cast<size_t>(expected[iterations]));
        EXPECT_EQ(out.front(), kCorner.front());
        EXPECT_EQ(out.back(), kCorner.back());
    }
    EXPECT_EQ(Chaikin::Open(kCorner, Chaikin::Def{}).size(), 34u) << "defaults: ratio 0.1, 5 passes";
}

TEST(Chaikin, DegenerateInputsComeBackAsTheyAre) {
    const Points single{{1, 2, 3}};
    const Points pair{{0, 0, 0}, {0, 0, 5}};
    // The empty definition still asks for the default five passes, so these inputs come back
    // unchanged because of their size and not for want of passes.
    EXPECT_TRUE(Chaikin::Open({}, {}).empty());
    EXPECT_TRUE(Chaikin::Closed({}, {}).empty());
    EXPECT_EQ(Chaikin::Open(single, {}), single);
    EXPECT_EQ(Chaikin::Closed(single, {}), single);
    EXPECT_EQ(Chaikin::Open(pair, {}), pair) << "an open segment has no corner";
    EXPECT_EQ(Chaikin::Open(kCorner, {0.25f, -2}), kCorner) << "no pass";
}

TEST(Chaikin, ClosedPassCutsTheClosingSegmentAndEndsOnItsFirstPoint) {
    const Points triangle{{0, 0, 0}, {8, 0, 0}, {0, 0, 8}};
    const Points once = Chaikin::Closed(triangle, {0.25f, 1});
    // Each side of length 8 along an axis is cut 2 from both its ends, and the slanted one
    // likewise by a quarter. The last two cuts lie on the segment from the third point back to the
    // first. Three points thus give 2 * 3 + 1 = 7, the extra one being the copy that closes the
    // curve.
    ExpectPoints(once, {{2, 0, 0}, {6, 0, 0}, {6, 0, 2}, {2, 0, 6}, {0, 0, 6}, {0, 0, 2}, {2, 0, 0}});
    // The copy of the first point adds a zero-length segment that the next pass cuts too.
    const Points twice = Chaikin::Closed(triangle, {0.25f, 2});
    // The seven points of the first pass count as seven segments, so the second gives 2 * 7 + 1 =
    // 15.
    ASSERT_EQ(twice.size(), 15u);
    EXPECT_EQ(twice.front(), twice.back());
}

}  // namespace

TEST(Chaikin, PassesBeyondTheLimitAreNotRun) {
    const size_t atLimit = Chaikin::Open(kCorner, {0.1f, Chaikin::kMaxIterations}).size();
    // Starting from three points, n open passes give 2^n + 2 points, so 12 passes give 4096 + 2.
    // The size doubles with nearly every pass, which is why the count has to be capped.
    EXPECT_EQ(atLimit, 4098u) << "3 points after 12 passes";
    for (int iterations : {Chaikin::kMaxIterations + 1, 2'000'000'000}) {
        SCOPED_TRACE(iterations);
        EXPECT_EQ(Chaikin::Open(kCorner, {0.1f, iterations}).size(), atLimit);
    }
}
