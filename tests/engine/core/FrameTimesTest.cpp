// Frame-time percentiles: nearest rank over a run, and over a ring of the last frames only.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/FrameTimes.hpp"

namespace Engine {
namespace {

TEST(FrameTimes, PercentilesAreNearestRank) {
    struct Case {
        std::vector<double> values;
        double percent;
        double expected;
    };
    const std::vector<Case> cases = {
        {{}, 50, 0.0},
        {{7}, 99, 7.0},
        {{4, 1, 3, 2}, 50, 2.0},  // rank 2 of 4
        {{4, 1, 3, 2}, 100, 4.0},
        {{4, 1, 3, 2}, 0, 1.0},
        {{4, 1, 3, 2}, 250, 4.0},  // clamped
        {{5, 1, 2, 3, 4}, 50, 3.0},
    };
    for (const Case& c : cases) {
        std::vector<double> v = c.values;
        EXPECT_DOUBLE_EQ(Percentile(v.data(), v.size(), c.percent), c.expected) << c.percent;
    }
    // One slow frame in a hundred is the 99th percentile; two in a hundred lift it.
    std::vector<double> frames(100, 1.0);
    frames[37] = 50.0;
    EXPECT_DOUBLE_EQ(Percentile(frames.data(), frames.size(), 99), 1.0);
    frames[80] = 40.0;
    EXPECT_DOUBLE_EQ(Percentile(frames.data(), frames.size(), 99), 40.0);
}

TEST(FrameTimes, TheRingKeepsOnlyTheLastFrames) {
    RecentFrameTimes<120> recent;
    EXPECT_DOUBLE_EQ(recent.Percentile(99), 0.0);
    for (int i = 0; i < 80; ++i) recent.Add(100.0);  // a slow start, pushed out below
    EXPECT_DOUBLE_EQ(recent.Percentile(99), 100.0);
    for (int i = 0; i < 120; ++i) recent.Add(i < 119 ? 2.0 : 3.0);
    EXPECT_EQ(recent.Count(), 120u);
    EXPECT_DOUBLE_EQ(recent.Percentile(99), 2.0);
    EXPECT_DOUBLE_EQ(recent.Percentile(100), 3.0);
}

TEST(FrameTimes, ARunsSummary) {
    RunFrameTimes run;
    EXPECT_EQ(run.Summary().frames, 0u);
    for (int i = 1; i <= 200; ++i) run.Add(i == 200 ? 90.0 : static_cast<double>(i % 4 + 1));
    const FrameTimeSummary s = run.Summary();
    EXPECT_EQ(s.frames, 200u);
    EXPECT_DOUBLE_EQ(s.max, 90.0);
    // 49 ones, 50 each of twos, threes and fours, and the slow frame.
    EXPECT_DOUBLE_EQ(s.p50, 3.0);
    EXPECT_DOUBLE_EQ(s.p99, 4.0);
    EXPECT_NEAR(s.mean, (49 * 1 + 50 * (2 + 3 + 4) + 90) / 200.0, 1e-9);
}

}  // namespace
}  // namespace Engine
