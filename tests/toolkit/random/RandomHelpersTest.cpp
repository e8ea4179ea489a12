// Weighted pools and the seeded-generator helpers.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "engine/core/Object.hpp"
#include "engine/core/SceneObject.hpp"
#include "toolkit/random/RandomExtensions.hpp"
#include "toolkit/random/RandomPool.hpp"

using namespace QEL::Toolkit;

namespace {
using IntPool = std::vector<RandomPoolElement<int>>;

// Which entry each draw r in [0, total] picks, found by seeding generators until every r was hit.
std::vector<int> OutcomesByDraw(const IntPool& pool) {
    // The sum is a plain int, so this helper suits only small weights; the INT_MAX test below
    // draws directly instead.
    int total = 0;
    for (auto& e : pool) total += e.weight;
    // One slot for each r from 0 to the total inclusive. A slot that no seed reached keeps -99,
    // which appears in no expected table, so a gap in coverage fails the test.
    std::vector<int> outcome(static_cast<size_t>(total + 1), -99);
    for (int seed = 0; seed < 2000; ++seed) {
        // Two generators with the same seed: this one reveals the r that the draw below will get.
        // That holds only while DrawElementFromPool makes its first draw over the same range, 0 to
        // total + 1 with the upper end excluded.
        Engine::SeededRandom probe(seed);
        int r = probe.Next(0, total + 1);
        Engine::SeededRandom random(seed);
        outcome[static_cast<size_t>(r)] = RandomPoolUtils::DrawElementFromPool(random, pool);
    }
    return outcome;
}
}  // namespace

TEST(RandomPool, WeightedDrawTable) {
    struct Case {
        const char* name;
        IntPool pool;
        std::vector<int> byDraw;  // element drawn for r = 0..total
    };
    // An entry is picked once r is no more than the weights summed so far, so with weights 1 and 1
    // the first takes r 0 and 1 and the second only r 2. An entry of weight 0 is skipped even for
    // r 0.
    std::vector<Case> cases = {
        {"weights 1 and 1: first gets r 0 and 1", {{10, 1}, {20, 1}}, {10, 10, 20}},
        {"weights 0 and 5: always the second", {{10, 0}, {20, 5}}, {20, 20, 20, 20, 20, 20}},
        {"all zero: default", {{10, 0}, {20, 0}}, {0}},
        {"empty pool: default", {}, {0}},
    };
    for (const Case& c : cases) EXPECT_EQ(OutcomesByDraw(c.pool), c.byDraw) << c.name;

    Engine::SeededRandom random(1);
    // The raw draw returns a pointer to the entry, so null says that nothing was drawn, which a
    // default value of 0 cannot.
    EXPECT_EQ(RandomPoolUtils::DrawRawElementFromPool(random, IntPool{{10, 0}}), nullptr);
}

TEST(RandomPool, AnEntryWhoseElementIsNoneIsDrawnByItsWeight) {
    auto object = Engine::SceneObject::CreateDetached("A");
    std::vector<RandomPoolElement<Engine::Ref<Engine::SceneObject>>> pool = {{nullptr, 2}, {object.get(), 1}};
    // total 3: r 0 to 2 draw the none entry, r 3 the object.
    std::set<int> draws;
    for (int seed = 0; seed < 200; ++seed) {
        Engine::SeededRandom probe(seed);
        const int r = probe.Next(0, 4);
        Engine::SeededRandom random(seed);
        const auto* drawn = RandomPoolUtils::DrawRawElementFromPool(random, pool);
        // Compares addresses within `pool`: drawing the entry whose element is none gives a real
        // entry, not the null that means no draw.
        ASSERT_EQ(drawn, &pool[r <= 2 ? 0 : 1]) << "r " << r;
        // `random` has already been used for the raw draw, so the same r needs a fresh generator.
        Engine::SeededRandom again(seed);
        EXPECT_EQ(RandomPoolUtils::DrawElementFromPool(again, pool).Get(), r <= 2 ? nullptr : object.get());
        draws.insert(r);
    }
    EXPECT_EQ(draws.size(), 4u);
}

TEST(RandomPool, WeightsOfIntMaxAddUpWithoutOverflow) {
    // Two weights pass the generator's 32-bit range only as a sum; three pass it as a draw.
    for (size_t entries : {2u, 3u}) {
        IntPool pool;
        // Elements are numbered from 1, so that 0, the default, can only mean that no entry was
        // drawn.
        for (size_t i = 0; i < entries; ++i) pool.push_back({static_cast<int>(i) + 1, INT_MAX});
        std::set<int> drawn;
        for (int seed = 0; seed < 200; ++seed) {
            Engine::SeededRandom random(seed);
            drawn.insert(RandomPoolUtils::DrawElementFromPool(random, pool));
        }
        EXPECT_EQ(drawn.size(), entries) << "every entry is drawn and nothing else, of " << entries;
        EXPECT_EQ(drawn.count(0), 0u);
    }
}

TEST(RandomExtensions, MinMaxAndListIndex) {
    Engine::SeededRandom random(42);
    Engine::SeededRandom untouched(42);
    // Equal bounds and a list of one leave no choice, so neither call may use up a number;
    // otherwise the later draws of a seeded sequence would shift.
    EXPECT_EQ(RandomExtensions::MinMax(random, 7, 7), 7);
    EXPECT_EQ(RandomExtensions::ListIndex(random, 1), 0);
    // Neither consumed a number.
    EXPECT_EQ(random.Next(), untouched.Next());

    std::set<int> seen;
    // The bounds are given in reverse and still work, and both ends can come up.
    for (int i = 0; i < 400; ++i) seen.insert(RandomExtensions::MinMax(random, 5, 2));
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5}));
    for (int i = 0; i < 100; ++i) {
        float f = RandomExtensions::MinMax(random, -1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        // Unlike the int version, the float one leaves out its upper end.
        EXPECT_LT(f, 1.0f);
    }
    std::set<int> engine;
    for (int i = 0; i < 400; ++i) engine.insert(EngineRandom::MinMax(3, 5));
    EXPECT_EQ(engine, (std::set<int>{3, 4, 5}));
}

TEST(RandomExtensions, SameSeedSameCallsSameDraws) {
    // Puts a shuffle, a pick and a coin toss into one list, so a change in how many numbers one of
    // them uses shows in the results after it.
    auto run = [](int seed) {
        Engine::SeededRandom random(seed);
        std::vector<int> list = {1, 2, 3, 4, 5, 6, 7, 8};
        RandomExtensions::Shuffle(random, list);
        list.push_back(RandomExtensions::TakeListElem(random, list));
        list.push_back(RandomExtensions::Bool(random) ? 1 : 0);
        return list;
    };
    EXPECT_EQ(run(9), run(9));
    EXPECT_NE(run(9), run(10));
}

TEST(RandomExtensions, SaveAndRestoreContinueTheSequence) {
    Engine::SeededRandom random(77);
    // Moves past the start, so that restoring has to continue from the saved place and not merely
    // restart the seed.
    random.Next();
    RandomState state = RandomExtensions::Save(random);
    Engine::SeededRandom restored = RandomExtensions::Restore(state);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(random.Next(), restored.Next());
}
