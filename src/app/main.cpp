// The wreckway executable: parses the options, boots the engine and runs frames.
#include <cstdio>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Game.hpp"
#include "LevelTool.hpp"
#include "Options.hpp"
#include "Runtime.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetChecker.hpp"
#include "engine/data/AssetDatabase.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    App::Options options;
    std::string error;
    if (!App::ParseOptions(args, options, error)) {
        fmt::print(stderr, "wreckway: {}\n{}\n", error, App::UsageLine());
        return 2;
    }
    if (options.help) {
        fmt::print("{}\n", App::UsageLine());
        return 0;
    }

    App::RegisterAllTypes();
    if (options.assetsDir) Engine::AssetDatabase::SetSharedRoot(*options.assetsDir);
    if (options.levels) return App::RunLevelTool(options, stdout);
    if (options.checkAssets) {
        std::filesystem::path folder = options.assetsDir.value_or(Engine::AssetDatabase::DefaultRoot());
        return Engine::RunAssetCheck(folder, stdout, {options.scene});
    }

    Engine::Application& app = Engine::Application::Get();
    app.SetPersistentDataPath(
        Engine::Application::ResolveDataFolder(options.dataDir, app.PersistentDataPath()));

    Engine::World world;
    App::Runtime runtime(options);
    if (!runtime.Start(world, error)) {
        fmt::print(stderr, "wreckway: {}\n", error);
        return 1;
    }
    if (!App::StartGame(world, options, error)) {
        fmt::print(stderr, "wreckway: {}\n", error);
        return 1;
    }

    int code = runtime.Run(world);
    fmt::print("{}\n", App::GameSummary(world, runtime.FrameTimeSummary()));
    if (code == 0 && options.headless && !App::CheckContentOfRun(options, error)) {
        fmt::print(stderr, "wreckway: {}\n", error);
        code = 1;
    }
    return code;
}
