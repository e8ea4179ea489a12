// Scripted input: parsing with clear errors, and events reaching the input model on time.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/ScriptedInput.hpp"

using namespace Engine;

TEST(ScriptedInput, ParseErrorsNameTheSourceAndLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    std::vector<Case> cases = {
        {"0.5 down 10", "run.txt:1: 'down' needs X and Y pixels"},
        {"# drag\n\n1 move 1 2\nx up", "run.txt:4: a line starts with the time in seconds"},
        {"1 jump", "run.txt:1: unknown event 'jump' (down, move, up or key)"},
        {"1 key space", "run.txt:1: 'key' needs one of escape, r, q, u, d, f5"},
        {"2 up\n1 up", "run.txt:2: events must be in time order"},
        {"1 up now", "run.txt:1: unexpected 'now' at the end of the line"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptedEvent> events;
        std::string error;
        EXPECT_FALSE(ScriptedInput::Parse(c.text, "run.txt", events, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(ScriptedInput, ErrorsQuoteNoRawBytesAndNoLongWords) {
    struct Case {
        std::string text;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"1 \x7f\x45LF\x01\x02", "run.txt:1: unknown event '\\x7fELF\\x01\\x02' (down, move, up or key)"},
        {"1 up \x1b[2J", "run.txt:1: unexpected '\\x1b[2J' at the end of the line"},
        {"1 " + std::string(5000, 'a'), nullptr},
    };
    for (const Case& c : cases) {
        std::vector<ScriptedEvent> events;
        std::string error;
        EXPECT_FALSE(ScriptedInput::Parse(c.text, "run.txt", events, error));
        // A null error means that the exact text is left open and only its length and characters
        // are checked.
        if (c.error != nullptr) {
            EXPECT_EQ(error, c.error);
        }
        EXPECT_LT(error.size(), 120u) << "a long word is cut";
        // Bytes from 0x80 up fail whether char is signed or not: as negative values they miss the
        // lower bound, as positive ones the upper.
        for (char ch : error) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << "byte " << static_cast<int>(ch);
    }
}

TEST(ScriptedInput, AFolderIsNotAScript) {
    std::vector<ScriptedEvent> events;
    std::string error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    EXPECT_FALSE(ScriptedInput::Load(folder, events, error));
    // Searches for a part of the message, since the temporary folder's path differs between
    // machines.
    EXPECT_NE(error.find("is a folder, not a file of input events"), std::string::npos) << error;
    EXPECT_TRUE(events.empty());
}

TEST(ScriptedInput, EventsBecomeATouchWithItsPhasesOnTime) {
    std::vector<ScriptedEvent> events;
    std::string error;
    ASSERT_TRUE(ScriptedInput::Parse("0.1 down 100 200\n0.2 move 150 200\n0.3 up\n0.3 key escape\n", "s",
                                     events, error))
        << error;
    World world;
    // The world owns the system; the returned pointer is kept to ask at the end whether the script
    // has run out.
    auto* script = world.AddSystem(std::make_unique<ScriptedInput>(events));
    std::vector<TouchPhase> phases;
    bool escape = false;
    for (int i = 0; i < 6; ++i) {
        world.Tick(0.1f);
        const Input& in = world.GetInput();
        // The events fall in consecutive frames, so each frame with a touch adds exactly one
        // phase, and the touch still counts in the frame where it ends.
        if (in.TouchCount() > 0) phases.push_back(in.GetTouch(0).phase);
        escape = escape || in.GetKeyUp(KeyCode::Escape);
    }
    // Real time reaches 0.1 after the first frame: the press lands in the second.
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}));
    EXPECT_TRUE(escape);
    EXPECT_TRUE(script->Finished());
    // An up event has no coordinates, so the position stays where the last move put it.
    EXPECT_EQ(world.GetInput().MousePosition(), glm::vec2(150, 200));
}
