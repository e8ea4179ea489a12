// The runtime's frame-time report: a headless run writes one CSV line per frame and sums the run up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Runtime.hpp"
#include "engine/core/Allocations.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"

namespace {

// Splits a CSV line and keeps empty fields. getline yields nothing after a final separator, so
// "1,2," would give two parts; the check on the last character adds the third, empty one. An empty
// line gives no parts.
std::vector<std::string> Split(const std::string& line, char by) {
    std::vector<std::string> parts;
    std::stringstream in(line);
    std::string part;
    while (std::getline(in, part, by)) parts.push_back(part);
    if (!line.empty() && line.back() == by) parts.emplace_back();
    return parts;
}

TEST(Runtime, StatsWriteOneLinePerFrameAndTheSummaryHasPercentiles) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "wreckway_runtime_stats.csv";
    App::Options options;
    options.headless = true;
    options.frames = 5;
    options.fixedDt = 0.02f;
    options.stats = file;
    {
        // The world and the runtime live in their own scope, so both are destroyed, and whatever
        // they still held for the file is written, before it is read back.
        Engine::World world;
        App::Runtime runtime(options);
        std::string error;
        ASSERT_TRUE(runtime.Start(world, error)) << error;
        EXPECT_EQ(runtime.Run(world), 0);
        const std::string summary = runtime.FrameTimeSummary();
        // Only the keys are checked, because the times differ from run to run.
        for (const char* key : {"meanMs=", "p50Ms=", "p99Ms=", "maxMs="})
            EXPECT_NE(summary.find(key), std::string::npos) << summary;
    }
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::filesystem::remove(file);
    // The header plus one line for each of the 5 frames.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "frame,total_ms,logic_ms,physics_ms,render_ms,draw_calls,triangles,allocations");
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = Split(lines[i], ',');
        ASSERT_EQ(fields.size(), 8u) << lines[i];
        // Frames count from 1, so a frame's number equals its line index below the header.
        EXPECT_EQ(fields[0], std::to_string(i));
        const double total = std::stod(fields[1]);
        // The parts are measured inside the frame, so they never exceed it.
        EXPECT_GE(total, std::stod(fields[2]) + std::stod(fields[3]) + std::stod(fields[4]) - 1e-3)
            << lines[i];
        EXPECT_EQ(fields[5], "0") << "headless: nothing drawn";
        // Counted where operator new is replaced (development builds, this program among them).
        if (Engine::Allocations::Counted()) {
            EXPECT_FALSE(fields[7].empty()) << lines[i];
            EXPECT_EQ(fields[7].find_first_not_of("0123456789"), std::string::npos) << lines[i];
        } else {
            // Without counting, the column stays but is empty, so the line ends in a comma and
            // still has 8 fields.
            EXPECT_TRUE(fields[7].empty()) << lines[i];
        }
    }
}

TEST(Runtime, AStatsFileThatCannotBeWrittenStopsTheStart) {
    App::Options options;
    options.headless = true;
    // The parent folder does not exist, so the file cannot be created. The failure has to come
    // from Start, before any frame has run, and its message has to name the path.
    options.stats = std::filesystem::temp_directory_path() / "wreckway_no_such_folder" / "stats.csv";
    Engine::World world;
    App::Runtime runtime(options);
    std::string error;
    EXPECT_FALSE(runtime.Start(world, error));
    EXPECT_NE(error.find("wreckway_no_such_folder"), std::string::npos) << error;
    // No frame was timed, so there is nothing to sum up.
    EXPECT_TRUE(runtime.FrameTimeSummary().empty());
}

TEST(Runtime, TheOffscreenDriverQueuesNoFramePastItsEnd) {
    // Set before Start, because SDL picks its video driver when video is initialised.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    // Headless stays off here, so Start has to open a window and an OpenGL context.
    App::Options options;
    options.frames = 3;
    options.fixedDt = 1.0f / 60.0f;
    options.size = std::make_pair(540, 960);
    options.dataDir = std::filesystem::temp_directory_path() / "wreckway_runtime_offscreen";
    Engine::World world;
    App::Runtime runtime(options);
    std::string error;
    // A machine that cannot give a context skips the test instead of failing it.
    if (!runtime.Start(world, error)) GTEST_SKIP() << "no OpenGL context: " << error;
    world.CreateObject("Camera")->AddComponent<Engine::Camera>();
    ASSERT_EQ(runtime.Run(world), 0);
    // A software rasteriser left to run ahead keeps a binned frame per queued one.
    EXPECT_EQ(world.GetSystem<Engine::RenderSystem>()->FramesInFlight(), 0);
}

}  // namespace
