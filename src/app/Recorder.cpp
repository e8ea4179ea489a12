/*
 * Writes a run's input as text for replay and reads the options of such a text back. In each frame
 * PollEvents has to come first, as it sets the time that LateFrame stamps on its lines. LateFrame
 * collects the events, seed, level and screen size in memory; Text joins them under a header and
 * Write stores the result. AdoptRecordedOptions passes that header through ParseOptions.
 */
#include "Recorder.hpp"

#include <fstream>
#include <sstream>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Input.hpp"
#include "engine/render/Screen.hpp"
#include "game/core/CoreController.hpp"

namespace App {

namespace {
constexpr const char* kHeaderStart = "# wreckway";
// A day of play at 60 frames a second with a drag every frame stays far below this.
constexpr size_t kMaxLines = 20'000'000;

constexpr std::pair<Engine::KeyCode, const char*> kKeys[] = {
    {Engine::KeyCode::Escape, "escape"}, {Engine::KeyCode::R, "r"}, {Engine::KeyCode::Q, "q"},
    {Engine::KeyCode::U, "u"},           {Engine::KeyCode::D, "d"}, {Engine::KeyCode::F5, "f5"}};
}  // namespace

void InputRecorder::PollEvents(Engine::World& world) {
    // Scripted input compares event times with the real time at the start of the frame.
    frameStart_ = world.GetClock().UnscaledTimeAsDouble();
}

void InputRecorder::LateFrame(Engine::World& world) {
    // Taken once, from the first frame with a real size; later resizes do not change it.
    if (!size_ && Engine::Screen::Width() > 0 && Engine::Screen::Height() > 0)
        size_ = std::make_pair(Engine::Screen::Width(), Engine::Screen::Height());
    // Refreshed each frame until the first press. The frame of that press still reads the values,
    // because pressed_ is set further down.
    if (!pressed_) {
        if (const CoreController* core = world.FindObjectOfType<CoreController>(true)) {
            if (core->GameStateMachine.CurrentState() != nullptr) {
                seed_ = core->currentSeed;
                level_ = core->CurrentLevelIdx();
            }
        }
    }
    // Checked once a frame: one touch and six keys add at most seven lines, so the count can reach
    // 20,000,006 but no more.
    if (lines_ >= kMaxLines) return;
    const Engine::Input& input = world.GetInput();
    // The shortest text that reads back as the same double: the replay meets the same frame.
    const auto event = [&](const std::string& what) {
        events_ += fmt::format("{} {}\n", frameStart_, what);
        ++lines_;
    };
    if (input.TouchCount() > 0) {
        const Engine::Touch& touch = input.GetTouch(0);
        const glm::vec2 p = touch.position;
        switch (touch.phase) {
            case Engine::TouchPhase::Began:
                pressed_ = true;
                // With a frame start of 1.5 this gives the line "1.5 down 270 480".
                event(fmt::format("down {} {}", p.x, p.y));
                break;
            case Engine::TouchPhase::Moved:
                event(fmt::format("move {} {}", p.x, p.y));
                break;
            case Engine::TouchPhase::Ended:
            case Engine::TouchPhase::Canceled:
                event("up");
                break;
            case Engine::TouchPhase::Stationary:
                break;
        }
    }
    for (const auto& [key, name] : kKeys) {
        if (input.GetKeyUp(key)) event(fmt::format("key {}", name));
    }
}

std::string InputRecorder::Text() const {
    std::string header = kHeaderStart;
    // A value from the command line wins over the one observed during the run; with neither, the
    // option is left out.
    if (const std::optional<int> seed = options_.seed ? options_.seed : seed_)
        header += fmt::format(" --seed {}", *seed);
    if (const std::optional<int64_t> level = options_.level ? options_.level : level_)
        header += fmt::format(" --level {}", *level);
    if (options_.frames) header += fmt::format(" --frames {}", *options_.frames);
    if (options_.fixedDt) header += fmt::format(" --fixed-dt {}", *options_.fixedDt);
    if (const std::optional<std::pair<int, int>> size = options_.size ? options_.size : size_)
        header += fmt::format(" --size {}x{}", size->first, size->second);
    return header + "\n" + events_;
}

bool InputRecorder::Write(const std::filesystem::path& file, std::string& error) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const std::string text = Text();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so a full disk may show up only now and an earlier test would
    // miss it. A failed open also leaves the stream failed, so one test covers both.
    out.close();
    if (!out) {
        error = fmt::format("the recording could not be written to '{}'", file.string());
        return false;
    }
    return true;
}

void AdoptRecordedOptions(const std::filesystem::path& file, Options& options) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line) || line.rfind(kHeaderStart, 0) != 0) return;
    std::istringstream words(line.substr(std::string(kHeaderStart).size()));
    std::vector<std::string> args;
    // A full header holds five options with a value each, ten words, which fit under the cap.
    for (std::string word; words >> word && args.size() < 16;) args.push_back(word);
    Options recorded;
    std::string ignored;
    // Only the options a recording writes; anything else on the line is not a recording's.
    for (const std::string& a : args) {
        if (a.rfind("--", 0) == 0 && a != "--seed" && a != "--level" && a != "--fixed-dt" && a != "--size" &&
            a != "--frames")
            return;
    }
    // Parsed into a separate Options, so a line that fails leaves the caller's untouched.
    if (!ParseOptions(args, recorded, ignored)) return;
    if (!options.seed) options.seed = recorded.seed;
    // ParseOptions refuses --level together with --levels, so a given range keeps the recorded
    // level out.
    if (!options.level && !options.levels) options.level = recorded.level;
    if (!options.fixedDt) options.fixedDt = recorded.fixedDt;
    if (!options.size) options.size = recorded.size;
    if (!options.frames) options.frames = recorded.frames;
}

}  // namespace App
