// The bot over the shipped content, in process: it wins the first level from a fixed seed
// through the whole loop, and its lane choice keeps clear of what blocks the way.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "app/BotTool.hpp"
#include "app/Game.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "game/bot/Bot.hpp"
#include "game/ui/UIVictory.hpp"

namespace {

TEST(Bot, WinsTheFirstLevelFromAFixedSeed) {
    App::RegisterAllTypes();
    Engine::AssetDatabase::SetSharedRoot(WRECKWAY_ASSETS_DIR);
    App::Options options;
    options.levels = std::make_pair(int64_t{0}, int64_t{1});
    options.seed = 1;
    std::vector<BotRunResult> results;
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(App::RunBotTool(options, out, &results), 0);
    std::fclose(out);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].levelIdx, 0);
    EXPECT_TRUE(results[0].won) << results[0].Line();
    EXPECT_GT(results[0].score, 0) << results[0].Line();
    EXPECT_GE(results[0].mult, 1.0f);
    // The payout is what the victory screen banked when the bot tapped collect.
    EXPECT_EQ(results[0].payout, UIVictory::CoinsWon(results[0].score, results[0].mult)) << results[0].Line();
    EXPECT_GT(results[0].payout, 0) << results[0].Line();
    // The end screen's tap led on to the second level.
    EXPECT_EQ(results[1].levelIdx, 1) << results[1].Line();
}

TEST(Bot, ChoosesALaneClearOfTheHazardsAhead) {
    using H = Bot::Hazard;
    struct Case {
        const char* what;
        float x0, goal;
        std::vector<H> hazards;
        float lo, hi;  // the lane chosen lies in [lo, hi]
    } cases[] = {
        {"nothing ahead: the goal", 0.0f, 5.0f, {}, 5.0f, 5.0f},
        {"a block on the goal: beside it", 0.0f, 0.0f, {{0.0f, 2.0f, 20.0f}}, -20.0f, 20.0f},
        {"a wall with a gap on the right",
         0.0f,
         0.0f,
         {{-8.0f, 12.0f, 25.0f}, {14.0f, 6.0f, 25.0f}},
         4.5f,
         7.5f},
        {"a goal outside the band is clamped", 0.0f, 40.0f, {}, 20.0f, 20.0f},
    };
    for (const Case& c : cases) {
        const float lane = Bot::ChooseLane(c.x0, c.goal, 20.0f, 0.7f, 0.7f, c.hazards);
        EXPECT_GE(lane, c.lo) << c.what;
        EXPECT_LE(lane, c.hi) << c.what;
        for (const H& h : c.hazards) EXPECT_GE(std::abs(lane - h.x), h.halfWidth + 0.7f) << c.what;
    }
}

}  // namespace
