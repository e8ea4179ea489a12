// The wreckway executable: parses the options, boots the engine and runs frames.
#include <cstdio>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "BotTool.hpp"
#include "DebugPassword.hpp"
#include "Game.hpp"
#include "LevelMap.hpp"
#include "LevelTool.hpp"
#include "Options.hpp"
#include "Recorder.hpp"
#include "Runtime.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetChecker.hpp"
#include "engine/data/AssetDatabase.hpp"

// Turns the command line into one job, most of them ending in an early return: usage text,
// password hash, level map, bot tool, level tool, asset check or, when none of these is asked for,
// a game run. Types are registered before the tools and the game, and the runtime's backends join
// the world before the game starts in it. Bad options exit with 2, failures met here with 1, and
// otherwise the chosen job decides the code.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    App::Options options;
    std::string error;
    if (!App::ParseOptions(args, options, error)) {
        fmt::print(stderr, "wreckway: {}\n{}\n", error, App::UsageLine());
        return 2;
    }
    // A recording's first line carries the options it was made with.
    if (options.inputFile) App::AdoptRecordedOptions(*options.inputFile, options);
    if (options.help) {
        fmt::print("{}\n", App::UsageLine());
        return 0;
    }
    if (options.hashDebugPassword) return App::PrintDebugPasswordHash(stdin, stdout, stderr);

    App::RegisterAllTypes();
    if (options.assetsDir) Engine::AssetDatabase::SetSharedRoot(*options.assetsDir);
    // Order matters here: the level map wins over the other level jobs, and levels with a bot must
    // be tested before levels alone, or the bot would be ignored.
    if (options.levelMap) return App::RunLevelMap(options, stdout);
    if (options.levels && options.bot) return App::RunBotTool(options, stdout);
    if (options.levels) return App::RunLevelTool(options, stdout);
    if (options.checkAssets) {
        std::filesystem::path folder = options.assetsDir.value_or(Engine::AssetDatabase::DefaultRoot());
        return Engine::RunAssetCheck(folder, stdout, {options.scene});
    }

    Engine::Application& app = Engine::Application::Get();
    app.SetPersistentDataPath(
        Engine::Application::ResolveDataFolder(options.dataDir, app.PersistentDataPath()));

    Engine::World world;
    // Declared after the world, so it is destroyed first, while the world still exists.
    App::Runtime runtime(options);
    if (!runtime.Start(world, error)) {
        fmt::print(stderr, "wreckway: {}\n", error);
        return 1;
    }
    if (!App::StartGame(world, options, error)) {
        fmt::print(stderr, "wreckway: {}\n", error);
        return 1;
    }

    Bot* bot = options.bot
                   ? world.AddSystem(std::make_unique<Bot>(options.botSkill, options.seed.value_or(1)))
                   : nullptr;
    App::InputRecorder* recorder =
        options.record ? world.AddSystem(std::make_unique<App::InputRecorder>(options)) : nullptr;

    int code = runtime.Run(world);
    // A failed write turns even a successful run into exit code 1, but the bot results and the
    // summary are still printed.
    if (recorder != nullptr && !recorder->Write(*options.record, error)) {
        fmt::print(stderr, "wreckway: {}\n", error);
        code = 1;
    }
    if (bot != nullptr) {
        for (const BotRunResult& result : bot->Results()) fmt::print("bot: {}\n", result.Line());
    }
    fmt::print("{}\n", App::GameSummary(world, runtime.FrameTimeSummary()));
    // Checked only after a clean headless run, so an earlier failure keeps its own code.
    if (code == 0 && options.headless && !App::CheckContentOfRun(options, error)) {
        fmt::print(stderr, "wreckway: {}\n", error);
        code = 1;
    }
    return code;
}
