// Recording of a run's input (--record FILE): the first finger's presses, drags and releases and
// the development keys, in the --input format, after a first comment line with the options that
// replay it (seed, level, frames, fixed frame time, and the window size, also when it was not given).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "Options.hpp"
#include "engine/core/World.hpp"

namespace App {

class InputRecorder : public Engine::WorldSystem {
public:
    explicit InputRecorder(const Options& options) : options_(options) {}

    // After the frame's logic: the input every component read this frame.
    Engine::FramePhase Phase() const override { return Engine::FramePhase::LateFrame; }
    void PollEvents(Engine::World& world) override;
    void LateFrame(Engine::World& world) override;

    // The recording so far: the header line, then one event a line.
    std::string Text() const;
    // Writes the recording; false with an error naming the file when it cannot.
    bool Write(const std::filesystem::path& file, std::string& error) const;

private:
    Options options_;
    std::string events_;
    double frameStart_ = 0.0;
    // The first run's seed and level index, read while nothing has been pressed yet.
    std::optional<int> seed_;
    std::optional<int64_t> level_;
    // The screen's pixels at the first frame: positions are in them, so a replay needs the same
    // size (a window would otherwise fit itself to the display).
    std::optional<std::pair<int, int>> size_;
    bool pressed_ = false;
    size_t lines_ = 0;
};

// Reads the options of a recording's first comment line ("# wreckway --seed S --level N ...") and
// fills those the command line left out. A script without that line changes nothing.
void AdoptRecordedOptions(const std::filesystem::path& file, Options& options);

}  // namespace App
