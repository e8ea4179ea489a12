// Scripted input for tests and demos: a text file of timed events, one a line,
//   T down X Y | T move X Y | T up | T key NAME
// (T seconds of real time since the start, X and Y window pixels from the bottom left, NAME one of
// escape, r, q, u, d, f5). Blank lines and lines starting with '#' are skipped. As a world system it
// queues each event into the input model once its time has come, as the platform would.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Input.hpp"
#include "engine/core/World.hpp"

namespace Engine {

struct ScriptedEvent {
    enum class Kind { Down, Move, Up, Key };
    double time = 0.0;
    Kind kind = Kind::Down;
    glm::vec2 position{0.0f};
    KeyCode key = KeyCode::None;
};

class ScriptedInput : public WorldSystem {
public:
    // Parses the script; on a problem returns false and fills error with "<source>:<line>: <problem>".
    static bool Parse(const std::string& text, const std::string& source, std::vector<ScriptedEvent>& out,
                      std::string& error);
    static bool Load(const std::filesystem::path& file, std::vector<ScriptedEvent>& out, std::string& error);

    explicit ScriptedInput(std::vector<ScriptedEvent> events) : events_(std::move(events)) {}

    FramePhase Phase() const override { return FramePhase::ScriptedEvents; }
    void PollEvents(World& world) override;
    bool Finished() const { return next_ >= events_.size(); }

private:
    std::vector<ScriptedEvent> events_;
    size_t next_ = 0;
    glm::vec2 lastPosition_{0.0f};
};

}  // namespace Engine
