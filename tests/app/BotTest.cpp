// The bot over the shipped content, in process: it wins the first level from a fixed seed
// through the whole loop, gives each level of a run a layout of its own, taps the end screens'
// buttons wherever they sit, its lane choice keeps clear of what blocks the way and of zombies
// running at it, and its skill shows: a quick and true bot steers clear where a blunted one runs in.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "app/BotTool.hpp"
#include "app/Game.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/render/Screen.hpp"
#include "engine/ui/SafeArea.hpp"
#include "game/bot/Bot.hpp"
#include "game/core/CoreController.hpp"
#include "game/runner/Player.hpp"
#include "game/ui/UIVictory.hpp"
#include "support/ScratchDataFolder.hpp"

namespace {

std::vector<BotRunResult> RunLevels(int64_t first, int64_t last, int seed) {
    App::Options options;
    options.levels = std::make_pair(first, last);
    options.seed = seed;
    std::vector<BotRunResult> results;
    std::FILE* out = std::tmpfile();
    EXPECT_NE(out, nullptr);
    if (out == nullptr) return results;
    EXPECT_EQ(App::RunBotTool(options, out, &results), 0);
    std::fclose(out);
    return results;
}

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

// Levels 6 to 8 share one level definition, and each level avoids the previous one's sections:
// warmed up with the run's one seed, the levels of a definition drew from the same numbers, and
// where few sections were left two layouts came back in turn and the runs repeated.
TEST(Bot, GivesEachLevelOfARunALayoutOfItsOwnThatTheSameSeedPlaysAgain) {
    App::RegisterAllTypes();
    Engine::AssetDatabase::SetSharedRoot(WRECKWAY_ASSETS_DIR);
    const std::vector<BotRunResult> first = RunLevels(5, 7, 4);
    ASSERT_EQ(first.size(), 3u);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_FALSE(first[i].sections.empty()) << first[i].Line();
        for (size_t j = 0; j < i; ++j) {
            EXPECT_NE(first[i].sections, first[j].sections) << first[j].Line() << "\n" << first[i].Line();
            EXPECT_NE(first[i].seed, first[j].seed) << first[i].Line();
        }
    }
    const std::vector<BotRunResult> again = RunLevels(5, 7, 4);
    ASSERT_EQ(again.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(again[i].Line(), first[i].Line());
        EXPECT_EQ(again[i].sections, first[i].sections) << first[i].Line();
    }
}

// A lost run's game over offers retry wherever the screen's layout puts it: on a phone whose safe
// area leaves out a tall strip at the bottom, the bot used to tap heights where no button sat,
// and the next level never started.
// The shipped game started headless on a level, as `--levels` starts it, with the bot playing.
struct BotGame {
    static constexpr float kDt = 0.02f;
    const ScratchDataFolder data;  // outlives the world
    Engine::World world;
    CoreController* core = nullptr;
    Bot* bot = nullptr;
    int frame = 0;

    // An empty string once started, else what went wrong.
    std::string Start(int64_t levelIdx, int seed, float skill) {
        App::Options options;
        options.headless = true;
        options.level = levelIdx;
        options.seed = seed;
        std::string error;
        if (!App::StartGame(world, options, error)) return error;
        core = world.FindObjectOfType<CoreController>(true);
        if (core == nullptr) return "no core controller";
        bot = world.AddSystem(std::make_unique<Bot>(skill, seed));
        return {};
    }
    bool Started() const { return core->GameStateMachine.CurrentState() == &core->GS_STARTED; }
    // Ticks until done() or for that long of game time; whether done() holds.
    template <class Done>
    bool TickUntil(Done done, float seconds) {
        for (int end = frame + static_cast<int>(seconds / kDt); frame < end && !done(); ++frame)
            world.Tick(kDt);
        return done();
    }
    ~BotGame() { world.SendApplicationQuit(); }
};

TEST(Bot, StartsTheNextRunSoonAfterALoss) {
    App::RegisterAllTypes();
    Engine::AssetDatabase::SetSharedRoot(WRECKWAY_ASSETS_DIR);
    struct Screen {
        int width, height;
        Engine::SafeAreaInsets insets;
    } screens[] = {{540, 960, {}}, {540, 960, {0.0f, 150.0f, 0.0f, 40.0f}}, {1200, 900, {}}};
    for (const Screen& size : screens) {
        Engine::Screen::SetSize(size.width, size.height);
        Engine::SafeArea::SetInsets(size.insets);
        BotGame game;
        const std::string error = game.Start(1, 2, 1.0f);
        ASSERT_EQ(error, "");
        CoreController* core = game.core;
        const auto started = [&] { return game.Started(); };
        const std::string what =
            fmt::format("{}x{} inset below {}", size.width, size.height, size.insets.bottom);
        ASSERT_TRUE(game.TickUntil(started, 10.0f)) << what;
        ASSERT_TRUE(game.TickUntil([&] { return core->CurrentPlayer() != nullptr; }, 1.0f));
        core->CurrentPlayer()->GameOver();
        ASSERT_TRUE(game.TickUntil([&] { return !started(); }, 1.0f));
        EXPECT_TRUE(game.TickUntil(started, 8.0f))
            << what << ": no new run " << static_cast<float>(game.frame) * BotGame::kDt << " s in";
    }
    Engine::Screen::Reset();
    Engine::SafeArea::Reset();
}

// A long run of levels keeps no record of the runs before: the path holds the current run's only
// (a thousand levels' paths piled up megabytes), and results read can be dropped.
TEST(Bot, KeepsThePathOfTheCurrentRunOnlyAndForgetsReadResults) {
    App::RegisterAllTypes();
    Engine::AssetDatabase::SetSharedRoot(WRECKWAY_ASSETS_DIR);
    BotGame game;
    const std::string error = game.Start(1, 2, 1.0f);
    ASSERT_EQ(error, "");
    CoreController* core = game.core;
    Bot* bot = game.bot;
    const auto started = [&] { return game.Started(); };
    ASSERT_TRUE(game.TickUntil(started, 10.0f));
    ASSERT_TRUE(game.TickUntil([&] { return bot->Path().size() >= 40; }, 15.0f));
    ASSERT_NE(core->CurrentPlayer(), nullptr);
    core->CurrentPlayer()->GameOver();
    ASSERT_TRUE(game.TickUntil([&] { return !bot->Results().empty(); }, 2.0f));
    const size_t firstRun = bot->Path().size();
    ASSERT_TRUE(game.TickUntil(started, 8.0f));
    game.TickUntil([] { return false; }, 1.0f);  // a second of the new run
    EXPECT_LT(bot->Path().size(), firstRun) << "the first run's path is still held";

    bot->ForgetResults();
    EXPECT_TRUE(bot->Results().empty());
    EXPECT_TRUE(bot->LastResultSettled());
}

// The first seconds of a level headless, as `--levels` starts it: whether the runner is still in
// the run (or has won) after them.
bool SurvivesTheStart(int64_t levelIdx, int seed, float skill, float seconds) {
    BotGame game;
    const std::string error = game.Start(levelIdx, seed, skill);
    EXPECT_EQ(error, "");
    if (!error.empty()) return false;
    const auto started = [&] { return game.Started(); };
    EXPECT_TRUE(game.TickUntil(started, 10.0f)) << "level " << levelIdx + 1 << " seed " << seed;
    game.TickUntil([&] { return !started(); }, seconds);
    return game.core->GameStateMachine.CurrentState() != &game.core->GS_GAME_OVER;
}

// Level starts that catch a late and loose finger in their first seconds: a start vehicle that
// runs dry a little before barrels and crates, obstacles close behind one another, a jump-off
// that must be timed. A skilled bot gets through; one that reacts late, aims loosely, times its
// jumps early or late and reads the road late runs into them.
TEST(Bot, SkillTellsAQuickAndTrueFingerFromALateAndLooseOne) {
    App::RegisterAllTypes();
    Engine::AssetDatabase::SetSharedRoot(WRECKWAY_ASSETS_DIR);
    struct Start {
        int64_t levelIdx;
        int seed;
    } const starts[] = {
        {10, 803587228}, {27, 1427794426}, {40, 1595095275}, {56, 97290008}, {63, 1265371820}};
    int skilled = 0, blunted = 0;
    std::string outcomes;
    for (const Start& s : starts) {
        const bool fast = SurvivesTheStart(s.levelIdx, s.seed, 1.0f, 10.0f);
        const bool slow = SurvivesTheStart(s.levelIdx, s.seed, 0.0f, 10.0f);
        skilled += fast ? 1 : 0;
        blunted += slow ? 1 : 0;
        outcomes += fmt::format("\nlevel {} seed {}: skill 1 {}, skill 0 {}", s.levelIdx + 1, s.seed,
                                fast ? "alive" : "caught", slow ? "alive" : "caught");
    }
    EXPECT_GE(skilled, static_cast<int>(std::size(starts)) - 1) << outcomes;
    EXPECT_GT(skilled, blunted + 1) << outcomes;
}

// Skill blunts as a player's does: the best reacts at once, aims true and reads farthest; every
// step down is later, looser and nearer-sighted; about skill 0.4 is a casual player's finger
// (half a second or more late, off by a lane or more).
TEST(Bot, SkillBluntsReactionAimAndReadingAsAPlayersDoes) {
    const Bot::Blunting best = Bot::BluntingOf(1.0f);
    EXPECT_EQ(best.reaction, 0.0);
    EXPECT_EQ(best.aim, 0.0f);
    Bot::Blunting previous = best;
    for (const float skill : {0.9f, 0.7f, 0.4f, 0.0f}) {
        const Bot::Blunting b = Bot::BluntingOf(skill);
        EXPECT_GT(b.reaction, previous.reaction) << skill;
        EXPECT_GT(b.aim, previous.aim) << skill;
        EXPECT_LT(b.lookAhead, previous.lookAhead) << skill;
        previous = b;
    }
    const Bot::Blunting casual = Bot::BluntingOf(0.4f);
    EXPECT_GE(casual.reaction, 0.5);
    EXPECT_LE(casual.reaction, 0.8);
    EXPECT_GE(casual.aim, 2.5f);
    // Out of range is the nearest end, never worse than skill 0.
    EXPECT_EQ(Bot::BluntingOf(-3.0f).reaction, Bot::BluntingOf(0.0f).reaction);
    EXPECT_EQ(Bot::BluntingOf(7.0f).aim, 0.0f);
    EXPECT_LE(Bot::BluntingOf(0.0f).reaction, 0.8);
}

TEST(Bot, ChoosesALaneClearOfTheHazardsAhead) {
    using H = Bot::Hazard;
    const auto block = [](float x, float z, float halfWidth) {
        H h;
        h.at = {x, z};
        h.halfWidth = halfWidth;
        h.halfDepth = 0.5f;
        return h;
    };
    const auto zombie = [](float x, float z) {
        H h;
        h.at = {x, z};
        h.halfWidth = h.halfDepth = 0.4f;
        h.chases = true;
        return h;
    };
    H weaker = zombie(0.0f, 12.0f);
    weaker.harmlessWhileRiding = true;
    struct Case {
        const char* what;
        float goal;
        bool riding;
        std::vector<H> hazards;
        float lo, hi;  // the lane chosen lies in [lo, hi]
    } cases[] = {
        {"nothing ahead: the goal", 5.0f, false, {}, 5.0f, 5.0f},
        {"a block on the goal: beside it", 0.0f, false, {block(0.0f, 20.0f, 2.0f)}, -20.0f, 20.0f},
        {"a wall with a gap on the right",
         0.0f,
         false,
         {block(-8.0f, 25.0f, 12.0f), block(14.0f, 25.0f, 6.0f)},
         4.5f,
         7.5f},
        {"a goal outside the band is clamped", 40.0f, false, {}, 20.0f, 20.0f},
        // Clear of where it stands is not clear of where it runs: it heads for the runner.
        {"a crate beside the goal: the goal", 0.0f, false, {block(2.5f, 15.0f, 0.4f)}, 0.0f, 0.0f},
        {"a zombie as near: well away from it", 0.0f, false, {zombie(2.5f, 15.0f)}, -20.0f, -2.0f},
        {"riding, a weaker zombie on the goal: through it", 0.0f, true, {weaker}, 0.0f, 0.0f},
        {"on foot, the same zombie: away", 0.0f, false, {weaker}, -20.0f, 20.0f},
    };
    for (const Case& c : cases) {
        Bot::Situation s;
        s.goal = c.goal;
        s.riding = c.riding;
        s.speed = c.riding ? 12.0f : 6.0f;
        s.footSpeed = 6.0f;
        const float lane = Bot::ChooseLane(s, c.hazards);
        EXPECT_GE(lane, c.lo) << c.what;
        EXPECT_LE(lane, c.hi) << c.what;
        if (c.riding) continue;
        for (const H& h : c.hazards) {
            EXPECT_GE(std::abs(lane - h.at.x), h.halfWidth + s.radius) << c.what;
        }
    }
}

}  // namespace
