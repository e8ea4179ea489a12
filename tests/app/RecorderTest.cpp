// Recording and replay in process: a bot's run written with --record and played back from the
// file alone (its first line gives the options) ends the same; the header line is read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <fmt/format.h>

#include "app/Game.hpp"
#include "app/Recorder.hpp"
#include "app/Runtime.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/render/Screen.hpp"
#include "game/bot/Bot.hpp"

namespace {

std::filesystem::path Scratch(const std::string& name) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        fmt::format("wreckway-recorder-{}-{:08x}", name, std::random_device{}());
    std::filesystem::create_directories(dir);
    return dir;
}

// A run as the executable makes it, in a fresh data folder; the summary without its frame times.
std::string Play(const App::Options& options, bool bot) {
    App::RegisterAllTypes();
    Engine::AssetDatabase::SetSharedRoot(WRECKWAY_ASSETS_DIR);
    const std::filesystem::path data = Scratch("data");
    Engine::Application::Get().SetPersistentDataPath(data);
    std::string summary;
    {
        Engine::World world;
        App::Runtime runtime(options);
        std::string error;
        EXPECT_TRUE(runtime.Start(world, error)) << error;
        EXPECT_TRUE(App::StartGame(world, options, error)) << error;
        if (bot) world.AddSystem(std::make_unique<Bot>(1.0f, 3));
        App::InputRecorder* recorder =
            options.record ? world.AddSystem(std::make_unique<App::InputRecorder>(options)) : nullptr;
        EXPECT_EQ(runtime.Run(world), 0);
        if (recorder != nullptr) {
            EXPECT_TRUE(recorder->Write(*options.record, error)) << error;
        }
        summary = App::GameSummary(world);
    }
    std::filesystem::remove_all(data);
    return summary;
}

TEST(Recorder, ABotRunReplaysFromItsRecordingToTheSameSummary) {
    const std::filesystem::path dir = Scratch("replay");
    App::Options record;
    record.headless = true;
    record.frames = 1500;
    record.fixedDt = 0.02f;
    record.seed = 3;
    record.level = 1;
    record.record = dir / "run.txt";
    const std::string recorded = Play(record, true);

    std::ifstream in(*record.record);
    std::string header;
    ASSERT_TRUE(std::getline(in, header));
    // The screen's size too, though the run was not given one: the positions are in its pixels.
    EXPECT_EQ(header, fmt::format("# wreckway --seed 3 --level 1 --frames 1500 --fixed-dt 0.02 --size {}x{}",
                                  Engine::Screen::kDefaultWidth, Engine::Screen::kDefaultHeight));
    int presses = 0;
    for (std::string line; std::getline(in, line);) presses += line.find(" down ") != std::string::npos;
    EXPECT_GE(presses, 2) << "the start tap and the bot's hold";

    // Only the file: seed, level, frames and frame time come from its first line.
    App::Options replay;
    replay.headless = true;
    replay.inputFile = *record.record;
    App::AdoptRecordedOptions(*replay.inputFile, replay);
    ASSERT_EQ(replay.seed, 3);
    ASSERT_EQ(replay.level, 1);
    // A window replay gets the recorded size instead of one fitted to the display.
    EXPECT_EQ(replay.size, std::make_pair(Engine::Screen::kDefaultWidth, Engine::Screen::kDefaultHeight));
    EXPECT_EQ(Play(replay, false), recorded);
    EXPECT_NE(recorded.find("runnerZ="), std::string::npos) << recorded;
    std::filesystem::remove_all(dir);
}

TEST(Recorder, TheCommandLineWinsOverTheHeaderAndOtherScriptsAreLeftAlone) {
    const std::filesystem::path dir = Scratch("header");
    struct Case {
        const char* firstLine;
        bool adopted;
    } cases[] = {
        {"# wreckway --seed 9 --level 4 --frames 10 --fixed-dt 0.0166 --size 270x480", true},
        {"# a hand-written script", false},
        {"# wreckway --seed 9 --data-dir elsewhere", false},  // not a recording's options
        {"# wreckway --seed nine", false},
    };
    for (const Case& c : cases) {
        const std::filesystem::path file = dir / "script.txt";
        std::ofstream(file) << c.firstLine << "\n0.5 down 10 10\n0.6 up\n";
        App::Options options;
        options.inputFile = file;
        options.level = 2;
        App::AdoptRecordedOptions(file, options);
        EXPECT_EQ(options.level, 2) << c.firstLine;
        EXPECT_EQ(options.seed.has_value(), c.adopted) << c.firstLine;
        if (c.adopted) {
            EXPECT_EQ(options.seed, 9);
            EXPECT_EQ(options.frames, 10);
            EXPECT_EQ(options.size, std::make_pair(270, 480));
        }
    }
    std::filesystem::remove_all(dir);
}

// The events of a recording, without its header line.
std::string Events(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line, events;
    std::getline(in, line);
    while (std::getline(in, line)) events += line + "\n";
    return events;
}

TEST(Recorder, AReloadKeyIsRecordedAtItsFrameAndReplaysThere) {
    const std::filesystem::path dir = Scratch("reload");
    const std::filesystem::path script = dir / "script.txt";
    std::ofstream(script) << "0.5 key f5\n";
    App::Options options;
    options.headless = true;
    options.frames = 60;
    options.fixedDt = 0.02f;
    options.seed = 3;
    options.level = 1;
    options.inputFile = script;
    options.record = dir / "first.txt";
    Engine::LogCapture log;
    Play(options, false);
    const std::string recorded = Events(*options.record);
    EXPECT_NE(recorded.find(" key f5\n"), std::string::npos) << recorded;
    EXPECT_EQ(log.Count("reload: nothing changed", Engine::LogLevel::Info), 1u);

    // Replayed from the recording and recorded again: the key comes at the same frame.
    App::Options replay = options;
    replay.inputFile = options.record;
    replay.record = dir / "second.txt";
    Play(replay, false);
    EXPECT_EQ(Events(*replay.record), recorded);
    EXPECT_EQ(log.Count("reload: nothing changed", Engine::LogLevel::Info), 2u);
    std::filesystem::remove_all(dir);
}

}  // namespace
