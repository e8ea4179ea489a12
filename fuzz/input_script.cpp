// Fuzzes the scripted-input parser (`--input FILE`): any text parses or fails with a line number,
// and what parses is queued into a world's input model as the game does.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/ScriptedInput.hpp"
#include "engine/core/World.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::LogCapture quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<Engine::ScriptedEvent> events;
    std::string error;
    if (!Engine::ScriptedInput::Parse(text, "fuzz.txt", events, error)) {
        if (error.rfind("fuzz.txt:", 0) != 0) __builtin_trap();  // the error names the source and line
        return 0;
    }
    Engine::World world;
    world.AddSystem(std::make_unique<Engine::ScriptedInput>(std::move(events)));
    world.TickFrames(3, 0.5f);
    return 0;
}
