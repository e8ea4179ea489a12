/*
 * Plays a range of levels by ticking one headless world at a fixed step until the bot system added
 * to it reports a result. Level and seed travel through the application controller: the start
 * hands over the first pair, and each pass of the loop stores the next pair before the end screen
 * or a quit moves the game on. Seeds come from the run's seed and the level index alone. Results
 * are totalled and printed as they come in, with a memory line at intervals.
 */
#include "BotTool.hpp"

#include <filesystem>
#include <random>
#include <string>

#include <fmt/format.h>

#include "Game.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/ProcessMemory.hpp"
#include "game/core/AppController.hpp"
#include "game/core/CoreController.hpp"
#include "toolkit/pooling/PoolsManager.hpp"

namespace App {

namespace {
// A data folder of the tool's own for as long as it runs: the bot's wins never touch a save.
class BotDataFolder {
public:
    // The previous path is saved before it is replaced, so the destructor can put it back. The
    // random suffix keeps two runs at the same time from sharing a folder.
    BotDataFolder() : previous_(Engine::Application::Get().PersistentDataPath()) {
        path_ = std::filesystem::temp_directory_path() /
                fmt::format("wreckway-bot-{:08x}", std::random_device{}());
        Engine::Application::Get().SetPersistentDataPath(path_);
    }
    ~BotDataFolder() {
        Engine::Application::Get().SetPersistentDataPath(previous_);
        std::error_code ignored;
        // The error_code overload reports failure without throwing, since an exception leaving a
        // destructor would end the program. A folder that was never created is no problem either.
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would restore the path and delete the folder a second time, while the first object
    // may still be using it.
    BotDataFolder(const BotDataFolder&) = delete;
    BotDataFolder& operator=(const BotDataFolder&) = delete;

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};
}  // namespace

int32_t BotLevelSeed(int32_t runSeed, int64_t levelIdx) {
    // The run's seed fills the upper 32 bits and the index is xored in, so seed 1 with level 3
    // starts from 0x100000003. The steps below rely on unsigned arithmetic, which wraps on
    // overflow.
    uint64_t z =
        (static_cast<uint64_t>(static_cast<uint32_t>(runSeed)) << 32) ^ static_cast<uint64_t>(levelIdx);
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeping 31 bits gives a value from 0 to 2147483647. The cut also means that two levels can,
    // rarely, get the same seed.
    return static_cast<int32_t>(z & 0x7FFFFFFFu);
}

std::string BotMemoryLine(int64_t levels) {
    std::string line = fmt::format("bot: memory after {} level(s): resident ", levels);
    if (const std::optional<uint64_t> bytes = Engine::ResidentMemoryBytes()) {
        line += fmt::format("{} kB", *bytes / 1024);
    } else {
        line += "unknown";
    }
    // Beside it the heap, to tell a growing heap from memory the allocator keeps.
    if (const std::optional<Engine::HeapUse> heap = Engine::HeapMemory())
        line +=
            fmt::format(", heap {} kB in use, {} kB kept free", heap->inUse / 1024, heap->keptFree / 1024);
    using QEL::Toolkit::Pooling::PoolsManager;
    const PoolsManager* pools = PoolsManager::Instance();
    line += fmt::format(", {} pool(s):", pools != nullptr ? pools->Pools().size() : 0);
    // Without a pool manager the line ends after "0 pool(s):".
    if (pools == nullptr) return line;
    for (const auto& [id, pool] : pools->Pools()) {
        std::string name = pool.prefab ? pool.prefab->GetSceneObject()->Name() : fmt::format("pool{}", id);
        for (char& c : name) {
            // These characters separate the entries and their counts in the line, so a pool named
            // "Big Coin" is printed as "Big_Coin" to keep it splittable.
            if (c == ' ' || c == '=' || c == '/') c = '_';
        }
        line += fmt::format(" {}={}/{}/{}", name, pool.totalObjectsCount, pool.freeObjects.size(),
                            pool.usedObjets.size());
    }
    return line;
}

// The level range must be set, as it is read without a check, and must hold at least one level, as
// the mean score divides by the count.
int RunBotTool(const Options& options, std::FILE* out, std::vector<BotRunResult>* results) {
    const auto [first, last] = *options.levels;
    // The start gets a changed copy: no scripted input to compete with the bot, and a single first
    // level with its derived seed in place of the range.
    Options game = options;
    game.headless = true;
    game.inputFile.reset();
    game.levels.reset();
    game.level = first;
    const int32_t runSeed = options.seed.value_or(1);
    game.seed = BotLevelSeed(runSeed, first);
    const BotDataFolder dataFolder;  // outlives the world
    Engine::World world;
    std::string error;
    if (!StartGame(world, game, error)) {
        fmt::print(stderr, "wreckway: {}\n", error);
        return 2;
    }
    AppController* app = world.FindObjectOfType<AppController>(true);
    if (app == nullptr || world.FindObjectOfType<CoreController>(true) == nullptr) {
        fmt::print(stderr, "wreckway: the scene '{}' has no application and run controllers for the bot\n",
                   game.scene);
        return 2;
    }
    Bot* bot = world.AddSystem(std::make_unique<Bot>(options.botSkill, runSeed));
    const float dt = options.fixedDt.value_or(0.02f);
    // The division is cut to whole frames and one is added, so the default step of 0.02 gives
    // 12001 frames for 240 seconds.
    const auto framesPerLevel = static_cast<int64_t>(kBotLevelTimeLimit / dt) + 1;
    const auto framesPerScreen = static_cast<int64_t>(kBotScreenTimeLimit / dt) + 1;
    int won = 0;
    int64_t scores = 0, payouts = 0;
    std::vector<BotRunResult> all;
    for (int64_t index = first; index <= last; ++index) {
        // The first level was warmed up by the start, each next one by the end screen's tap.
        const size_t before = bot->Results().size();
        int64_t frame = 0;
        while (bot->Results().size() == before && frame < framesPerLevel && !world.QuitRequested()) {
            world.Tick(dt);
            ++frame;
        }
        BotRunResult result;
        if (bot->Results().size() > before) {
            // The end screen pays when the bot taps it, and its tap warms up the level the
            // application controller is told: the result is read once that screen has been left.
            app->firstLevel = index + 1;
            // This is set after the last level too: in a run over 3 to 5, the final tap warms up
            // level 6, which is never played.
            app->firstSeed = BotLevelSeed(runSeed, index + 1);
            for (int64_t wait = 0;
                 !bot->LastResultSettled() && wait < framesPerScreen && !world.QuitRequested(); ++wait)
                world.Tick(dt);
            result = bot->Results()[before];
            bot->ForgetResults();  // read: a thousand levels' results would pile up
        } else {
            // A level that ran out of time has no result from the bot, so only its index, seed and
            // cause are filled in and the other fields keep their defaults.
            result.levelIdx = index;
            result.seed = BotLevelSeed(runSeed, index);
            result.cause = fmt::format("not over after {:.0f} s", kBotLevelTimeLimit);
            // Skip to the next level without the end screen.
            app->firstLevel = index + 1;
            app->firstSeed = BotLevelSeed(runSeed, index + 1);
            if (index < last) app->Quit();
        }
        if (result.won) ++won;
        scores += result.score;
        payouts += result.payout;
        fmt::print(out, "{}\n", result.Line());
        // Levels are counted from the start of the range, not by index: a run from 10 reports
        // first after level 59, its 50th.
        if ((index - first + 1) % kBotMemoryReportEvery == 0)
            fmt::print(out, "{}\n", BotMemoryLine(index - first + 1));
        // Flushed after each level so that a long run shows its progress through a pipe and keeps
        // its lines if it dies.
        std::fflush(out);
        if (results != nullptr) all.push_back(result);
    }
    const int64_t count = last - first + 1;
    fmt::print(out, "bot: {} level(s), {} won, {} lost, skill {:.2f}, mean score {:.1f}, total payout {}\n",
               count, won, count - won, options.botSkill,
               static_cast<double>(scores) / static_cast<double>(count), payouts);
    // Sent while the temporary folder is still in force, so anything saved to the persistent path
    // on quitting lands there.
    world.SendApplicationQuit();
    if (results != nullptr) *results = std::move(all);
    return 0;
}

}  // namespace App
