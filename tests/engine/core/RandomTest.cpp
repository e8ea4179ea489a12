/*
 * Exercises two random number generators: SharedRandom, reachable through one common instance and
 * free functions, and SeededRandom, whose state can be written to bytes and read back. Some tests
 * pin exact outputs for fixed seeds, so a change to the algorithm, to the scaling of a draw or to
 * the number of draws a call takes shows up as a different sequence. Others draw thousands of
 * values from a fixed seed and check bounds and spread, which keeps them repeatable. The state
 * tests save a generator and compare how the restored one continues.
 */
#include "engine/core/Random.hpp"

#include <cstdint>
#include <limits>
#include <set>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.hpp"

// The pinned sequences below were computed once and checked against a separate implementation of
// both algorithms written from their definitions (arbitrary-precision integers with explicit 32-bit
// wrapping). For SeededRandom they also match the well-known first outputs of the classic generator
// for seeds 0 and 42.

namespace {

using Engine::SeededRandom;
using Engine::SharedRandom;

constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

// ---- SharedRandom ----------------------------------------------------------------------------

TEST(RandomShared, FixedSeedGivesPinnedSequence) {
    SharedRandom r(12345);
    const uint32_t expected[] = {692788716u, 3673367756u, 558115199u, 1391799970u, 589364589u, 1622567041u};
    for (uint32_t e : expected) EXPECT_EQ(r.NextUInt(), e);

    // Seed 0 must still give a working sequence; AllZeroStateIsRefused expects this same seed's
    // state as the fallback.
    SharedRandom zero(0);
    const uint32_t expectedZero[] = {1900725526u, 1900725046u, 559298752u, 107093222u};
    for (uint32_t e : expectedZero) EXPECT_EQ(zero.NextUInt(), e);

    SharedRandom values(42);
    EXPECT_FLOAT_EQ(values.Value(), 0.0008577109547331929f);
    EXPECT_FLOAT_EQ(values.Value(), 0.41775447130203247f);
    EXPECT_FLOAT_EQ(values.Value(), 0.6763433814048767f);

    // The upper bound is exclusive for ints, so Range(3, 6) can give 3, 4 or 5.
    SharedRandom ranges(7);
    const int expectedRange[] = {5, 4, 5, 4, 4, 4, 3, 3};
    for (int e : expectedRange) EXPECT_EQ(ranges.Range(3, 6), e);
    // The full int range goes through 64-bit arithmetic.
    SharedRandom wide(7);
    // Same seed as the narrow range above, so the two lists can be checked against each other:
    // -599867598 lies 1547616050 above kIntMin, and 1547616050 modulo 3 is 2, which matches the
    // first narrow result, 3 + 2 = 5.
    const int expectedWide[] = {-599867598, -1906937968, -329712399};
    for (int e : expectedWide) EXPECT_EQ(wide.Range(kIntMin, kIntMax), e);
}

TEST(RandomShared, InitStateRestartsAndStateRoundTrips) {
    SharedRandom a(99);
    const uint32_t first = a.NextUInt();
    a.InitState(99);
    EXPECT_EQ(a.NextUInt(), first);

    // Saved after a draw, so the state is one from the middle of a sequence and not merely what a
    // seed produces.
    const auto saved = a.GetState();
    std::vector<uint32_t> continued;
    continued.reserve(5);
    for (int i = 0; i < 5; ++i) continued.push_back(a.NextUInt());
    // Seeded differently on purpose: b can match the continued values only if SetState replaces
    // all that its own seed set up.
    SharedRandom b(1);
    b.SetState(saved);
    for (uint32_t e : continued) EXPECT_EQ(b.NextUInt(), e);
}

TEST(RandomShared, AllZeroStateIsRefused) {
    Engine::LogCapture log;
    SharedRandom r(5);
    r.SetState({0, 0, 0, 0});
    EXPECT_EQ(log.CountLevel(Engine::LogLevel::Warning), 1u);
    // The refused state is replaced by the one seed 0 gives, not by the earlier state of seed 5,
    // so the next draw is the nonzero first value of that seed.
    EXPECT_EQ(r.GetState(), SharedRandom(0).GetState());
    EXPECT_NE(r.NextUInt(), 0u);
}

// The four calls are interleaved on one generator, so adding, removing or reordering a call
// changes the values the others see. ASSERT is used in the loop so that a broken bound stops at
// the first bad draw instead of reporting thousands.
TEST(RandomShared, RangesOverManyDraws) {
    SharedRandom r(2024);
    std::set<int> seen;
    bool sawFloatEnds = false;
    for (int i = 0; i < 5000; ++i) {
        const int v = r.Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);
        seen.insert(v);

        const int n = r.Range(-10, -7);
        ASSERT_GE(n, -10);
        ASSERT_LT(n, -7);

        const float f = r.Range(-2.5f, 4.0f);
        ASSERT_GE(f, -2.5f);
        ASSERT_LE(f, 4.0f);
        const float u = r.Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        // About one draw in a thousand lands above 0.999, so 5000 draws should give around five;
        // the fixed seed keeps the outcome the same on each run.
        sawFloatEnds = sawFloatEnds || u > 0.999f;
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
    EXPECT_TRUE(sawFloatEnds);
    // An empty or reversed int range gives its minimum without drawing.
    const auto before = r.GetState();
    EXPECT_EQ(r.Range(4, 4), 4);
    EXPECT_EQ(r.Range(9, 2), 9);
    // An unchanged state is what shows that neither call consumed a draw.
    EXPECT_EQ(r.GetState(), before);
}

// The ring beyond radius 0.9 covers 1 - 0.9 * 0.9 = 0.19 of the disc's area. Picking the radius
// itself uniformly would put only about 0.10 of the points there, well outside the 0.03 tolerance,
// so this count tells the two methods apart.
TEST(RandomShared, InsideUnitCircleStaysInTheDisc) {
    SharedRandom r(77);
    int outerRing = 0;
    int negativeX = 0;
    for (int i = 0; i < 5000; ++i) {
        const glm::vec2 p = r.InsideUnitCircle();
        ASSERT_LE(glm::length(p), 1.0f);
        outerRing += glm::length(p) > 0.9f ? 1 : 0;
        negativeX += p.x < 0.0f ? 1 : 0;
    }
    // Uniform over the area: about 19% in the ring beyond 0.9, half on each side.
    EXPECT_NEAR(outerRing / 5000.0, 0.19, 0.03);
    EXPECT_NEAR(negativeX / 5000.0, 0.5, 0.04);
}

TEST(RandomShared, FreeFunctionsUseTheSharedInstance) {
    Engine::Random::InitState(31);
    // The mirror must repeat the same calls in the same order, because each comparison relies on
    // both generators having advanced equally. The closing state check also catches a free
    // function that takes an extra draw. The shared instance stays where this test leaves it, so a
    // test that needs known values from it must seed it first.
    SharedRandom mirror(31);
    EXPECT_EQ(Engine::Random::Value(), mirror.Value());
    EXPECT_EQ(Engine::Random::Range(0, 1000), mirror.Range(0, 1000));
    EXPECT_EQ(Engine::Random::Range(1.0f, 2.0f), mirror.Range(1.0f, 2.0f));
    EXPECT_EQ(Engine::Random::InsideUnitCircle(), mirror.InsideUnitCircle());
    EXPECT_EQ(SharedRandom::Instance().GetState(), mirror.GetState());
}

// ---- SeededRandom ----------------------------------------------------------------------------

TEST(RandomSeeded, FixedSeedGivesPinnedSequence) {
    SeededRandom zero(0);
    for (int32_t e : {1559595546, 1755192844, 1649316166, 1198642031, 442452829}) EXPECT_EQ(zero.Next(), e);

    SeededRandom r(42);
    for (int32_t e : {1434747710, 302596119, 269548474, 1122627734, 361709742, 563913476})
        EXPECT_EQ(r.Next(), e);

    // Same seed as r above, so each result is the raw draw scaled to the bound: 1434747710 /
    // 2147483647 is about 0.668, which gives 66 for a bound of 100, and 302596119 gives about
    // 0.141, hence 14.
    SeededRandom bounded(42);
    for (int32_t e : {66, 14, 12, 52, 16, 26, 72, 51, 17, 76}) EXPECT_EQ(bounded.Next(100), e);

    SeededRandom ranged(1234);
    for (int32_t e : {13, 18, 13, 19, 13, 19, 18, 15}) EXPECT_EQ(ranged.Next(10, 20), e);

    SeededRandom doubles(99);
    EXPECT_DOUBLE_EQ(doubles.NextDouble(), 0.44634937469211844);
    EXPECT_DOUBLE_EQ(doubles.NextDouble(), 0.8657685010068903);
    EXPECT_DOUBLE_EQ(doubles.NextDouble(), 0.9678337466753245);
}

// Next() yields values from 0 to kIntMax - 1, fewer than 2^31 of them, while this span holds 2^32
// - 1. One plain sample therefore cannot reach each value in the span.
TEST(RandomSeeded, LargeRangesUseTheWideSample) {
    SeededRandom r(1234);
    for (int32_t e : {-857019879, -685483093, 728933311, 1735149370, -1382889414}) {
        EXPECT_EQ(r.Next(kIntMin, kIntMax), e);
    }
    SeededRandom many(5);
    bool sawNegative = false;
    bool sawPositive = false;
    for (int i = 0; i < 2000; ++i) {
        const int32_t v = many.Next(kIntMin, kIntMax);
        ASSERT_LT(v, kIntMax);
        // Each threshold cuts off roughly 27% of the span at its end, so 2000 draws should reach
        // both unless the sample is confined to one part. No lower bound is asserted because an
        // int32_t cannot be below kIntMin.
        sawNegative = sawNegative || v < -1000000000;
        sawPositive = sawPositive || v > 1000000000;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(RandomSeeded, NegativeAndExtremeSeeds) {
    // Negative seeds use their absolute value; the smallest int maps to the largest.
    SeededRandom minus(-42);
    SeededRandom plus(42);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(minus.Next(), plus.Next());
    // Negating kIntMin does not fit in an int32_t, so it needs its own rule. The third value is
    // the telling one: the first two equal those of seed 0, whose third is 1649316166 and not
    // 1649316172.
    SeededRandom lowest(kIntMin);
    for (int32_t e : {1559595546, 1755192844, 1649316172}) EXPECT_EQ(lowest.Next(), e);
    SeededRandom highest(kIntMax);
    for (int32_t e : {1559595546, 1755192844, 1649316172}) EXPECT_EQ(highest.Next(), e);
}

TEST(RandomSeeded, BoundsOverManyDraws) {
    SeededRandom r(8);
    std::set<int32_t> seen;
    for (int i = 0; i < 5000; ++i) {
        const int32_t n = r.Next(3);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 3);
        seen.insert(n);
        const int32_t ab = r.Next(-5, -2);
        ASSERT_GE(ab, -5);
        ASSERT_LT(ab, -2);
        const int32_t any = r.Next();
        ASSERT_GE(any, 0);
        ASSERT_LT(any, kIntMax);
        const double d = r.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(r.Next(0), 0);
    EXPECT_EQ(r.Next(7, 7), 7);

    // Created after the two empty-range calls, so the count of two covers just the negative bound
    // and the reversed range.
    Engine::LogCapture log;
    EXPECT_EQ(r.Next(-4), 0);
    EXPECT_EQ(r.Next(9, 3), 9);
    EXPECT_EQ(log.CountLevel(Engine::LogLevel::Warning), 2u);
}

TEST(RandomSeeded, SavedStateContinuesTheSequence) {
    SeededRandom r(2718);
    for (int i = 0; i < 70; ++i) r.Next();  // past one lap of the table
    const std::vector<uint8_t> state = r.SaveState();
    // One version byte, 56 table words of four bytes and two four-byte indices: 1 + 224 + 8 = 233.
    ASSERT_EQ(state.size(), 233u);
    EXPECT_EQ(state[0], 1u);

    SeededRandom restored = SeededRandom::FromState(state);
    EXPECT_EQ(restored.SaveState(), state);
    // Mixing the three kinds of draw shows that both generators stay in step however many samples
    // each kind takes.
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(restored.Next(), r.Next()) << "draw " << i;
        ASSERT_EQ(restored.Next(kIntMin, kIntMax), r.Next(kIntMin, kIntMax));
        ASSERT_EQ(restored.NextDouble(), r.NextDouble());
    }
    // A fresh generator's state restores too (indices before the first draw).
    SeededRandom fresh(3);
    SeededRandom fromFresh = SeededRandom::FromState(fresh.SaveState());
    EXPECT_EQ(fromFresh.Next(), fresh.Next());
}

TEST(RandomSeeded, StateBytesAreLittleEndian) {
    // The last eight bytes are the two indices; a fresh generator's are 0 and 21.
    const std::vector<uint8_t> state = SeededRandom(3).SaveState();
    const std::vector<uint8_t> indices(state.end() - 8, state.end());
    EXPECT_EQ(indices, (std::vector<uint8_t>{0, 0, 0, 0, 21, 0, 0, 0}));
    // Word 0 of the table is unused and zero; word 55 of seed 0 is 25386146 = 0x01835CA2 (by the
    // reference implementation), stored low byte first.
    const std::vector<uint8_t> zero = SeededRandom(0).SaveState();
    EXPECT_EQ(std::vector<uint8_t>(zero.begin() + 1, zero.begin() + 5), (std::vector<uint8_t>{0, 0, 0, 0}));
    // The table starts after the version byte, so word 55 begins at byte 221 and ends at 225,
    // right where the two indices start.
    const size_t word55 = 1 + 55 * 4;
    EXPECT_EQ(std::vector<uint8_t>(zero.begin() + word55, zero.begin() + word55 + 4),
              (std::vector<uint8_t>{0xA2, 0x5C, 0x83, 0x01}));
}

TEST(RandomSeeded, BadStateThrows) {
    const std::vector<uint8_t> good = SeededRandom(11).SaveState();
    std::vector<uint8_t> shortBuffer(good.begin(), good.end() - 1);
    std::vector<uint8_t> longBuffer = good;
    longBuffer.push_back(0);
    std::vector<uint8_t> badVersion = good;
    badVersion[0] = 7;
    std::vector<uint8_t> badIndex = good;
    // This is the low byte of the second index. Its other bytes are zero in a fresh state, so the
    // index reads as exactly 56, one past the last table word.
    badIndex[good.size() - 4] = 56;  // inextp out of the table
    for (const auto* bytes : {&shortBuffer, &longBuffer, &badVersion, &badIndex}) {
        EXPECT_THROW(SeededRandom::FromState(*bytes), std::invalid_argument);
    }
    // An empty buffer lacks even the version byte, so the length has to be rejected before
    // anything is read.
    EXPECT_THROW(SeededRandom::FromState({}), std::invalid_argument);
}

}  // namespace
