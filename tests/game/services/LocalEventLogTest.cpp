// The local event log: its lines, appending, rotation past its size, and writing that fails
// (a full disk, a read-only folder, something else in the file's place) without stopping the
// game.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SdkRecorder.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/GameTypeRegistration.hpp"
#include "game/services/LocalEventLog.hpp"
#include "game/services/MetaVesk.hpp"
#include "support/ScratchDataFolder.hpp"
#include "support/TempFolder.hpp"

using QEL::LocalEventLog;
using QEL::ProgressionStatus;

namespace {

// Checks the event log against real files in temporary folders, comparing whole lines where the
// clock is fixed and parsed JSON elsewhere. Most tests call LocalEventLog directly and read its
// file back through this helper, which returns no lines for a file that cannot be opened. The
// failure tests put obstacles at the log's path and count the errors captured while events are
// sent. The last test goes through the facade, first writing to the data folder and then with a
// log on a full device installed for its services.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Builds a fixed time from seconds and milliseconds since the Unix epoch: At(1735689600, 250) is a
// quarter of a second into 2025, UTC.
std::chrono::system_clock::time_point At(int64_t secondsSinceEpoch, int milliseconds = 0) {
    return std::chrono::system_clock::time_point(std::chrono::seconds(secondsSinceEpoch) +
                                                 std::chrono::milliseconds(milliseconds));
}

TEST(LocalEventLog, UtcTimes) {
    EXPECT_EQ(LocalEventLog::FormatUtc(At(0)), "1970-01-01T00:00:00.000Z");
    // The last millisecond of a leap day: one more would roll over into 1 March.
    EXPECT_EQ(LocalEventLog::FormatUtc(At(1709251199, 999)), "2024-02-29T23:59:59.999Z");
    // Five milliseconds must be padded to three digits, .005 and not .5.
    EXPECT_EQ(LocalEventLog::FormatUtc(At(1735689600, 5)), "2025-01-01T00:00:00.005Z");
}

TEST(LocalEventLog, OneJsonObjectPerEventAppendedAcrossRuns) {
    TempFolder folder;
    // Nothing here creates "nested", so the log has to make the missing folder itself.
    const auto file = folder.Path() / "nested" / LocalEventLog::kFileName;
    {
        // The inner scope destroys this log before the next one opens the same path, as a restart
        // would.
        LocalEventLog log(file);
        log.SetClock([] { return At(1735689600, 250); });
        log.Initialise();
        log.SetBuild("0.1");
        log.LevelStart("level_1");
        // With no score given, the key is left out of the line altogether rather than written as
        // null.
        log.ProgressionEvent(ProgressionStatus::Start, "game", std::nullopt);
        log.LevelEnd(true, 250.0f, "level_1");
        log.ProgressionEvent(ProgressionStatus::Complete, "game", 250);
    }
    LocalEventLog next(file);  // the next start of the application appends
    next.SetClock([] { return At(1735689660); });
    next.LevelEnd(false, 12.5f, "level_2");
    next.ProgressionEvent(ProgressionStatus::Fail, "game", 12);
    const std::string t = "{\"time\":\"2025-01-01T00:00:00.250Z\",";
    // Comparing whole strings also pins the key order and the number format: the float score reads
    // 250.0, the integer one 250.
    EXPECT_EQ(Lines(file),
              (std::vector<std::string>{
                  t + "\"event\":\"social_init\"}",
                  t + "\"event\":\"build\",\"build\":\"0.1\"}",
                  t + "\"event\":\"level_start\",\"level\":\"level_1\"}",
                  t + "\"event\":\"progression\",\"status\":\"start\",\"progression\":\"game\"}",
                  t + "\"event\":\"level_end\",\"level\":\"level_1\",\"completed\":true,\"score\":250.0}",
                  t + "\"event\":\"progression\",\"status\":\"complete\",\"progression\":\"game\","
                      "\"score\":250}",
                  "{\"time\":\"2025-01-01T00:01:00.000Z\",\"event\":\"level_end\",\"level\":\"level_2\","
                  "\"completed\":false,\"score\":12.5}",
                  "{\"time\":\"2025-01-01T00:01:00.000Z\",\"event\":\"progression\",\"status\":\"fail\","
                  "\"progression\":\"game\",\"score\":12}",
              }));
    // A broken score still makes a line that reads as JSON.
    next.LevelEnd(true, std::numeric_limits<float>::quiet_NaN(), "level_3");
    // JSON has no NaN, so the score must come back as null. A line that was not valid JSON would
    // make parse throw and fail the test.
    EXPECT_TRUE(nlohmann::json::parse(Lines(file).back())["score"].is_null());
}

TEST(LocalEventLog, RotatesPastItsSizeKeepingOnePreviousFile) {
    TempFolder folder;
    const auto file = folder.Path() / LocalEventLog::kFileName;
    const auto previous = LocalEventLog::PreviousFile(file);
    EXPECT_EQ(previous.filename(), "analytics.jsonl.1");
    // Small enough to force several rotations: a line here takes about 77 bytes with its newline,
    // so five fit in 400 and forty events fill about eight files.
    constexpr uintmax_t kLimit = 400;
    LocalEventLog log(file, kLimit);
    int written = 0;
    for (; written < 40; ++written) log.LevelStart("level_" + std::to_string(written));
    // Stops here if no rotation happened, since the size check on a missing file would throw.
    ASSERT_TRUE(std::filesystem::exists(previous));
    EXPECT_LE(std::filesystem::file_size(file), kLimit);
    EXPECT_LE(std::filesystem::file_size(previous), kLimit);
    // The newest events are in the file, the ones just before in the previous file, the oldest gone.
    const auto last = Lines(file);
    const auto before = Lines(previous);
    ASSERT_FALSE(last.empty());
    ASSERT_FALSE(before.empty());
    EXPECT_NE(last.back().find("\"level_39\""), std::string::npos);
    // Dropping the six characters of "level_" leaves the number, so "level_30" gives 30.
    const int firstKept =
        std::stoi(nlohmann::json::parse(before.front())["level"].get<std::string>().substr(6));
    // Events are numbered from 0, so the first number kept equals the count of those dropped. With
    // five lines a file that is 30 + 5 + 5 = 40; a gap between the files would make the sum
    // smaller.
    EXPECT_EQ(firstKept + before.size() + last.size(), 40u) << "nothing lost between the two files";
    EXPECT_GT(firstKept, 0) << "the oldest lines went with the rotation";
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        left.push_back(entry.path().filename().string());
    // Repeated rotations must replace the one previous file, not pile up further ones.
    EXPECT_EQ(left.size(), 2u);
}

// Where events cannot go: each case writes three events, logs one error naming the file, and
// throws nothing.
TEST(LocalEventLog, WritesThatFailAreLoggedOnceAndNeverStopTheGame) {
    TempFolder folder;
    const auto readOnly = folder.Path() / "read-only";
    std::filesystem::create_directories(readOnly);
    ::chmod(readOnly.c_str(), 0555);
    // Permissions do not stop the superuser: a folder of the kernel's that refuses new files does.
    const auto readOnlyFolder = ::geteuid() == 0 ? std::filesystem::path("/sys") : readOnly;
    const auto folderInPlace = folder.Path() / "taken";
    // Creates a folder bearing the log file's own name, so the path exists but cannot be opened
    // for writing.
    std::filesystem::create_directories(folderInPlace / LocalEventLog::kFileName);
    const auto pipe = folder.Path() / "pipe";
    std::filesystem::create_directories(pipe);
    // Opening a pipe for writing normally waits for a reader, and none ever comes here, so a log
    // that simply opened it would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((pipe / LocalEventLog::kFileName).c_str(), 0644), 0);
    const auto fileAsFolder = folder.Path() / "plain-file";
    // The temporary stream closes at the end of the statement, leaving a plain file where the log
    // needs a parent folder.
    std::ofstream(fileAsFolder) << "x";

    struct Case {
        const char* name;
        std::filesystem::path file;
    };
    std::vector<Case> cases = {{"read-only folder", readOnlyFolder / LocalEventLog::kFileName},
                               {"a folder in the file's place", folderInPlace / LocalEventLog::kFileName},
                               {"a pipe in the file's place (would block)", pipe / LocalEventLog::kFileName},
                               {"a file in the folder's place", fileAsFolder / LocalEventLog::kFileName}};
    // This Linux device can be opened but refuses each write as if out of space, so it tests the
    // write itself and not the opening. Systems without it skip the case.
    if (std::filesystem::exists("/dev/full")) cases.push_back({"a full disk", "/dev/full"});
    for (const Case& c : cases) {
        // A new capture for each case keeps the error count below from including earlier cases.
        Engine::LogCapture log;
        LocalEventLog events(c.file);
        EXPECT_NO_THROW({
            events.LevelStart("level_1");
            events.LevelEnd(false, 3.0f, "level_1");
            events.ProgressionEvent(ProgressionStatus::Fail, "game", 3);
        }) << c.name;
        EXPECT_TRUE(events.Failing()) << c.name;
        // Three events failed but only the first may report it, or a full disk would flood the
        // log.
        EXPECT_EQ(log.CountLevel(Engine::LogLevel::Error), 1u) << c.name;
        EXPECT_TRUE(
            log.Contains("Analytics events are not written to " + c.file.string(), Engine::LogLevel::Error))
            << c.name;
    }
    ::chmod(readOnly.c_str(), 0755);
}

TEST(LocalEventLog, AfterARecoveryTheNextFailureIsLoggedAgain) {
    TempFolder folder;
    const auto blocked = folder.Path() / "blocked";
    std::filesystem::create_directories(blocked / LocalEventLog::kFileName);  // a folder in the way
    LocalEventLog events(blocked / LocalEventLog::kFileName);
    Engine::LogCapture log;
    events.LevelStart("level_1");
    events.LevelStart("level_1");
    // Removes the empty folder in the way, so the next event can create the file and end the
    // failing state.
    std::filesystem::remove(blocked / LocalEventLog::kFileName);
    events.LevelStart("level_1");
    EXPECT_FALSE(events.Failing());
    // Only the third event is there: the two that failed are dropped, not kept and written later.
    EXPECT_EQ(Lines(blocked / LocalEventLog::kFileName).size(), 1u);
    // This time it removes the log file just written, to put a folder back in its place.
    std::filesystem::remove(blocked / LocalEventLog::kFileName);
    std::filesystem::create_directories(blocked / LocalEventLog::kFileName);
    events.LevelStart("level_1");
    // One error for each stretch of failures: the first two events share one, and the fourth,
    // coming after a success, brings the second.
    EXPECT_EQ(log.CountLevel(Engine::LogLevel::Error), 2u);
}

TEST(LocalEventLog, TheFacadeWritesToTheDataFolderAndPlaysOnWhenTheDiskIsFull) {
    RegisterGameTypes();
    // Set up before the facade exists, because the facade's log is read back from this folder
    // below.
    ScratchDataFolder data;
    {
        Engine::World world;
        Engine::LogCapture quiet;
        auto* facade = world.CreateObject("Services")->AddComponent<QEL::MetaVesk>();
        facade->OnGameStarted("level_1");
        facade->OnGameFinished(true, 42.0f, "level_1");
        world.Clear();
    }
    const auto lines = Lines(data.Path() / LocalEventLog::kFileName);
    // Two lines come from start-up and two from each facade call, which puts level_end at index 4.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "social_init");
    EXPECT_EQ(nlohmann::json::parse(lines[1])["event"], "build");
    const auto end = nlohmann::json::parse(lines[4]);
    EXPECT_EQ(end["event"], "level_end");
    EXPECT_EQ(end["level"], "level_1");
    EXPECT_EQ(end["completed"], true);
    EXPECT_EQ(end["score"], 42.0);

    // Skips only the second half, as the checks above have already run. It comes before Install,
    // so there is nothing to restore.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    auto full = std::make_shared<LocalEventLog>("/dev/full");
    // One log fills all three slots, so they share a single failing state and can report only one
    // error between them. The former set is kept because the installed one would otherwise outlast
    // this test.
    const QEL::ServiceSdks previous = QEL::ServiceSdks::Install({full, full, full});
    {
        // The world is created after Install so that its facade starts with the failing log.
        Engine::World world;
        Engine::LogCapture log;
        auto* facade = world.CreateObject("Services")->AddComponent<QEL::MetaVesk>();
        for (int i = 0; i < 5; ++i) {
            facade->OnGameStarted("level_1");
            facade->OnGameFinished(i % 2 == 0, 10.0f, "level_1");
        }
        // Counts by message text, so an unrelated error from the world would not upset the result.
        EXPECT_EQ(log.Count("Analytics events are not written", Engine::LogLevel::Error), 1u);
        world.Tick(0.02f);
        world.Clear();
    }
    // Puts the former services back for the tests that run after this one.
    QEL::ServiceSdks::Install(previous);
}

}  // namespace
