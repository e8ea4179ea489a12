// Command-line options of the wreckway executable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace App {

struct Options {
    bool headless = false;
    std::optional<int> frames;
    std::optional<float> fixedDt;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> assetsDir;  // --assets: the asset folder (default: the shipped one)
    bool checkAssets = false;                        // --check-assets: load every asset, report, exit
    std::optional<std::pair<int, int>> size;         // --size WxH: the window in pixels (default 540x960)
    std::optional<std::filesystem::path>
        screenshot;        // --screenshot FILE: the last frame as PNG (with --frames)
    bool overlay = false;  // --overlay: show the development overlay from the start
    std::optional<std::filesystem::path> inputFile;  // --input FILE: scripted presses, drags and keys
    // --stats FILE: one CSV line per frame (its time and parts, draw calls, triangles, allocations)
    std::optional<std::filesystem::path> stats;
    std::string scene = "scenes/game";  // --scene NAME: the scene to play
    // --levels A..B: generate the level indices A to B headless, report them and exit (the level tool)
    std::optional<std::pair<int64_t, int64_t>> levels;
    std::optional<int> seed;       // --seed S: the seed of the first level generated
    std::optional<int64_t> level;  // --level N: the first run's level index (0 is level 1)
    // --level and --levels take indices from 0 to kMaxLevelIndex (game/levelgen/ProgressionDef.hpp).
    // --record FILE: write the run's input in the --input format, for replay
    std::optional<std::filesystem::path> record;
    // --level-map FILE: a top-down picture of the level (--level, --seed; with --bot its path)
    std::optional<std::filesystem::path> levelMap;
    bool bot = false;                // --bot: a bot plays (with --levels A..B: each level in turn)
    float botSkill = 1.0f;           // --bot-skill 0..1: 1 reacts at once and aims true
    bool hashDebugPassword = false;  // --hash-debug-password: print the debug lock's hash line
    bool help = false;
    // --fake-ads (development builds): the placeholder videos behind the ads facade
    bool fakeAds = false;
    // --draw-only-road: the scene draws only the sky and the road (the sections' ground), no other
    // renderer, particles or UI; logic and physics run as usual (the floor of a frame's cost)
    bool drawOnlyRoad = false;
};

// Parses the arguments (without the program name); on a bad option fills error and returns false.
// Empty folder names (also an empty WRECKWAY_DATA_DIR) and an --input that names a folder are bad
// options too.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);
const char* UsageLine();

}  // namespace App
