/*
 * Turns a text script into a list of timed events and feeds them to a world's input as real time
 * passes. Load reads a file and hands its text to Parse, which stops at the first bad line and
 * reports its number. Parse insists on time order, and PollEvents relies on it: one index moves
 * forward through the list and stops at the first event that is not due.
 */
#include "engine/core/ScriptedInput.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

namespace Engine {

namespace {
// Text from the script as it may be quoted in an error: control and other non-ASCII bytes as \xNN,
// and at most maxShown characters.
std::string Quoted(std::string_view text, size_t maxShown = 40) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The limit counts bytes read, not characters written: an escaped byte takes four
        // characters in the result.
        if (i == maxShown) {
            out += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        // The backslash is escaped too, so that a literal \x0a in the script cannot be mistaken
        // for an escaped line feed.
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += fmt::format("\\x{:02x}", c);
        }
    }
    return out;
}

// Matches the exact lower-case name; key is left untouched when nothing matches.
bool KeyByName(const std::string& name, KeyCode& key) {
    static const std::pair<const char*, KeyCode> kKeys[] = {{"escape", KeyCode::Escape}, {"r", KeyCode::R},
                                                            {"q", KeyCode::Q},           {"u", KeyCode::U},
                                                            {"d", KeyCode::D},           {"f5", KeyCode::F5}};
    for (const auto& [n, k] : kKeys) {
        if (name == n) {
            key = k;
            return true;
        }
    }
    return false;
}
}  // namespace

// Appends to out without clearing it, so after a failure it still holds the events of the lines
// before the bad one.
bool ScriptedInput::Parse(const std::string& text, const std::string& source, std::vector<ScriptedEvent>& out,
                          std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    double lastTime = 0.0;
    while (std::getline(lines, line)) {
        ++number;
        // Returns false so that each check below can report and leave in one statement.
        auto fail = [&](const std::string& problem) {
            error = fmt::format("{}:{}: {}", Quoted(source, 1024), number, problem);
            return false;
        };
        // Counting '\r' as blank lets empty lines of a file with CRLF line ends be skipped.
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line);
        ScriptedEvent e;
        std::string verb;
        if (!(words >> e.time)) return fail("a line starts with the time in seconds");
        if (e.time < 0.0) return fail("the time cannot be negative");
        // Equal times pass and keep their order in the script: 1.0 after 1.0 is fine, 0.5 after
        // 1.0 is not.
        if (e.time < lastTime) return fail("events must be in time order");
        if (!(words >> verb)) return fail("expected down, move, up or key after the time");
        if (verb == "down" || verb == "move") {
            e.kind = verb == "down" ? ScriptedEvent::Kind::Down : ScriptedEvent::Kind::Move;
            if (!(words >> e.position.x >> e.position.y))
                return fail(fmt::format("'{}' needs X and Y pixels", verb));
        } else if (verb == "up") {
            e.kind = ScriptedEvent::Kind::Up;
        } else if (verb == "key") {
            std::string name;
            e.kind = ScriptedEvent::Kind::Key;
            if (!(words >> name) || !KeyByName(name, e.key)) {
                return fail("'key' needs one of escape, r, q, u, d, f5");
            }
        } else {
            return fail(fmt::format("unknown event '{}' (down, move, up or key)", Quoted(verb)));
        }
        std::string extra;
        // Catches leftovers such as the 5 in "2 up 5", which would otherwise be dropped silently.
        if (words >> extra) return fail(fmt::format("unexpected '{}' at the end of the line", Quoted(extra)));
        lastTime = e.time;
        out.push_back(e);
    }
    return true;
}

bool ScriptedInput::Load(const std::filesystem::path& file, std::vector<ScriptedEvent>& out,
                         std::string& error) {
    std::error_code ec;
    // Opening a folder as a stream succeeds on some platforms, hence the separate test. With the
    // error code it does not throw, and a missing file gives false and falls through to the open
    // check.
    if (std::filesystem::is_directory(file, ec)) {
        error = fmt::format("{}: is a folder, not a file of input events", Quoted(file.string(), 1024));
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot be read", Quoted(file.string(), 1024));
        return false;
    }
    std::stringstream text;
    // An empty file leaves the text empty, which Parse accepts as a script without events.
    text << in.rdbuf();
    return Parse(text.str(), file.string(), out, error);
}

void ScriptedInput::PollEvents(World& world) {
    Input& input = world.GetInput();
    // The frame about to run starts at the current real time; events up to its end are due.
    const double now = world.GetClock().UnscaledTimeAsDouble();
    // The small margin absorbs rounding: an event at 0.3 is due when the clock reads
    // 0.2999999999999. Several events may be queued in one call.
    while (next_ < events_.size() && events_[next_].time <= now + 1e-9) {
        const ScriptedEvent& e = events_[next_++];
        switch (e.kind) {
            case ScriptedEvent::Kind::Down:
                lastPosition_ = e.position;
                // The move is queued first, so the pointer is already in place when the button
                // goes down.
                input.QueueMouseMove(e.position);
                input.QueueMouseButton(0, true, e.position);
                break;
            case ScriptedEvent::Kind::Move:
                lastPosition_ = e.position;
                input.QueueMouseMove(e.position);
                break;
            case ScriptedEvent::Kind::Up:
                // An up line has no coordinates, so the release happens at the last down or move
                // position, or at (0, 0) if there was none.
                input.QueueMouseButton(0, false, lastPosition_);
                break;
            case ScriptedEvent::Kind::Key:
                input.QueueKeyUp(e.key);
                break;
        }
    }
}

}  // namespace Engine
