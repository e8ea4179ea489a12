/*
 * Exercises the preferences store against real files: what survives a save and reload, what
 * happens to garbled or unreadable files, and what is logged. The fixture gives each test a fresh
 * folder, and tests check the disk by constructing another Preferences on the same path, which
 * loads it again. LogCapture collects messages, while InjectedFileSystem, installed through
 * ScopedFileSystem, simulates faults and records replacements. Two rules run through the tests: a
 * garbled file is copied before a save may replace it, and an unreadable file is never replaced.
 */
#include "engine/core/Preferences.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/FileSystem.hpp"
#include "engine/core/Log.hpp"

namespace {

namespace fs = std::filesystem;
using Engine::FileReadResult;
using Engine::FileSystem;
using Engine::LogCapture;
using Engine::LogLevel;
using Engine::Preferences;

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        // The test name and a clock stamp together keep folders apart between tests and between
        // repeated runs, so leftovers from an earlier run are not picked up.
        dir_ = fs::temp_directory_path() /
               ("wreckway-prefs-" + std::string(info->name()) + "-" + std::to_string(stamp));
        fs::create_directories(dir_);
        file_ = dir_ / "preferences.json";
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing out of TearDown and failing
        // a test that otherwise passed.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Replaces the whole file directly, without going through FileSystem, so injected faults and
    // the replacement list are not affected. Binary mode keeps the bytes exact, and the stream
    // closes on return, before a test loads the file.
    static void Write(const fs::path& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    // Also bypasses FileSystem, so it sees the real bytes even while read failures are injected. A
    // file that cannot be opened reads as an empty string.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The ".corrupt-..." copies next to the file, by name.
    std::vector<fs::path> CorruptCopies() const {
        std::vector<fs::path> copies;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            // rfind with position 0 can only match at the start, so this is a prefix test that
            // leaves out preferences.json itself.
            if (entry.path().filename().string().rfind("preferences.json.corrupt", 0) == 0)
                copies.push_back(entry.path());
        }
        // Directory iteration has no defined order, so sorting makes the result repeatable.
        std::sort(copies.begin(), copies.end());
        return copies;
    }

    fs::path dir_;
    fs::path file_;
};

// Installs a file system for one test and puts the previous one back.
class ScopedFileSystem {
public:
    // Install hands back the file system it replaces, and that is kept for the destructor.
    explicit ScopedFileSystem(std::shared_ptr<FileSystem> files)
        : previous_(FileSystem::Install(std::move(files))) {}
    // Runs on every way out of the scope, including the early return of a failed ASSERT, so later
    // tests do not inherit the injected file system.
    ~ScopedFileSystem() { FileSystem::Install(previous_); }
    // A copy would put the previous file system back a second time, possibly over a newer one.
    ScopedFileSystem(const ScopedFileSystem&) = delete;
    ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

private:
    std::shared_ptr<FileSystem> previous_;
};

// The fallback file system, except that reads can be made to fail and replacements are counted.
class InjectedFileSystem final : public FileSystem {
public:
    std::string readError;     // reads fail with this when set
    std::string replaceError;  // replacements fail with this when set
    std::vector<fs::path> replaced;

    // The failure is returned as a status with a text, as an ordinary result rather than an
    // exception, and the real file is not touched.
    FileReadResult ReadFile(const fs::path& file) override {
        if (readError.empty()) return real_->ReadFile(file);
        FileReadResult result;
        result.status = FileReadResult::Status::Failed;
        result.error = readError;
        return result;
    }
    bool ReplaceFileAtomically(const fs::path& file, std::string_view contents, std::string& error) override {
        // Recorded before the error check, so failed attempts count too. An empty list therefore
        // proves that no replacement was even tried.
        replaced.push_back(file);
        if (!replaceError.empty()) {
            error = replaceError;
            return false;
        }
        return real_->ReplaceFileAtomically(file, contents, error);
    }

private:
    // Taken when the object is constructed, so it has to be created before it is installed.
    // Looking it up at call time would find this very object and recurse without end.
    std::shared_ptr<FileSystem> real_ = FileSystem::CurrentShared();
};

TEST_F(PreferencesTest, ValuesPersistAcrossReload) {
    {
        Preferences prefs(file_);
        // Non-ASCII letters and quotes need correct encoding and escaping to come back unchanged.
        prefs.SetString("name", "Zoë \"the runner\"");
        prefs.SetInt("coins", -1250);
        prefs.SetInt("best", 2147483647);
        prefs.SetFloat("volume", 0.1f);
        prefs.SetFloat("whole", 2.0f);
        prefs.SetFloat("tiny", 1.5e-30f);
        ASSERT_TRUE(prefs.Save());
    }
    EXPECT_FALSE(fs::exists(dir_ / "preferences.json.tmp"));
    // Floats are written as their shortest form, not the widened double.
    const std::string text = Read(file_);
    EXPECT_NE(text.find("0.1"), std::string::npos);
    // 0.1f widened to a double prints as 0.10000000149..., so finding this prefix would mean the
    // float had been written through a double.
    EXPECT_EQ(text.find("0.100000001"), std::string::npos);

    Preferences reloaded(file_);
    EXPECT_EQ(reloaded.GetString("name"), "Zoë \"the runner\"");
    EXPECT_EQ(reloaded.GetInt("coins"), -1250);
    EXPECT_EQ(reloaded.GetInt("best"), 2147483647);
    EXPECT_EQ(reloaded.GetFloat("volume"), 0.1f);
    EXPECT_EQ(reloaded.GetFloat("tiny"), 1.5e-30f);
    // A whole float stays a float: the int getter does not read it.
    EXPECT_EQ(reloaded.GetFloat("whole"), 2.0f);
    // The file has to keep 2.0 distinct from the integer 2, or the type would change on reload and
    // GetInt would return 2 instead of the default.
    EXPECT_EQ(reloaded.GetInt("whole", -1), -1);
}

TEST_F(PreferencesTest, NothingIsWrittenBeforeSave) {
    {
        Preferences prefs(file_);
        prefs.SetInt("coins", 5);
    }
    // The store has gone out of scope by now, so this also shows that its destructor does not
    // save. Loading the missing file then gives an empty store.
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_FALSE(Preferences(file_).HasKey("coins"));
}

TEST_F(PreferencesTest, DeleteKeyAndDeleteAll) {
    Preferences prefs(file_);
    prefs.SetInt("a", 1);
    prefs.SetString("b", "two");
    prefs.SetFloat("c", 3.0f);
    prefs.DeleteKey("b");
    // Deleting a key that does not exist must be harmless.
    prefs.DeleteKey("missing");
    EXPECT_TRUE(prefs.HasKey("a"));
    EXPECT_FALSE(prefs.HasKey("b"));
    EXPECT_EQ(prefs.GetString("b", "gone"), "gone");
    ASSERT_TRUE(prefs.Save());
    // Each temporary store loads from disk, so these checks see the saved state and not the memory
    // of prefs.
    EXPECT_FALSE(Preferences(file_).HasKey("b"));
    EXPECT_TRUE(Preferences(file_).HasKey("c"));

    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_TRUE(Preferences(file_).HasKey("a"));  // the file keeps them until the next Save
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(Preferences(file_).HasKey("a"));
    EXPECT_FALSE(Preferences(file_).HasKey("c"));
}

TEST_F(PreferencesTest, OtherTypesReadAsTheDefault) {
    Preferences prefs(file_);
    prefs.SetString("s", "12");
    prefs.SetInt("i", 7);
    prefs.SetFloat("f", 2.5f);
    prefs.SetInt("changed", 1);
    // Setting a key again replaces both its value and its type, so the old int is no longer
    // readable below.
    prefs.SetString("changed", "now a string");

    // The string "12" is not parsed as a number; getters convert only from int to float.
    EXPECT_EQ(prefs.GetInt("s", -1), -1);
    EXPECT_EQ(prefs.GetFloat("s", -1.0f), -1.0f);
    EXPECT_EQ(prefs.GetString("i", "d"), "d");
    EXPECT_EQ(prefs.GetFloat("i"), 7.0f);  // an int reads as a float
    EXPECT_EQ(prefs.GetInt("f", -1), -1);
    EXPECT_EQ(prefs.GetString("f", "d"), "d");
    EXPECT_EQ(prefs.GetInt("changed", -1), -1);
    EXPECT_EQ(prefs.GetString("changed"), "now a string");
    EXPECT_EQ(prefs.GetString("missing"), "");
    EXPECT_EQ(prefs.GetInt("missing"), 0);
    EXPECT_EQ(prefs.GetFloat("missing", 4.5f), 4.5f);
}

TEST_F(PreferencesTest, HandWrittenFileValuesOutsideTheTypesAreKept) {
    Write(file_, R"({"big": 10000000000, "neg": -3, "flag": true, "list": [1, 2], "f": 1.25})");
    Preferences prefs(file_);
    // 10000000000 is above the int maximum of 2147483647, so the default is returned rather than a
    // truncated number.
    EXPECT_EQ(prefs.GetInt("big", -1), -1);  // does not fit an int
    EXPECT_EQ(prefs.GetInt("neg"), -3);
    EXPECT_EQ(prefs.GetInt("flag", -1), -1);
    EXPECT_TRUE(prefs.HasKey("list"));
    // Changing one key makes the save write the whole object again, including the entries that no
    // getter can read.
    prefs.SetInt("neg", 4);
    ASSERT_TRUE(prefs.Save());
    // Values no getter reads survive a save, in their original order.
    const std::string text = Read(file_);
    EXPECT_LT(text.find("\"big\""), text.find("\"flag\""));
    EXPECT_LT(text.find("\"flag\""), text.find("\"list\""));
    Preferences reloaded(file_);
    EXPECT_TRUE(reloaded.HasKey("flag"));
    EXPECT_EQ(reloaded.GetInt("neg"), 4);
    EXPECT_EQ(reloaded.GetFloat("f"), 1.25f);
}

TEST_F(PreferencesTest, GarbledFileWarnsStartsEmptyAndKeepsACopy) {
    struct Case {
        std::string text;
        const char* problem;  // part of the warning
    };
    // 100000 nested arrays are far past the 256-level limit, yet form valid JSON, so the depth
    // rule rejects this and not the syntax check.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const Case cases[] = {
        {R"({"coins": 12, "name": )", "parse error"},
        {"", "parse error"},
        {"[1, 2, 3]", "not a JSON object"},
        // Would load, then overflow the stack when saved back.
        {R"({"coins": 12, "deep": )" + deep + "}", "nested deeper than 256 levels"},
        {[] {
             // Builds 300 objects inside one another, to show that the depth limit counts objects
             // as well as arrays.
             std::string objects;
             for (int i = 0; i < 300; ++i) objects += R"({"a": )";
             return objects + "1" + std::string(300, '}');
         }(),
         "nested deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        // Only the first 40 characters are shown, because the deep case is over 200000 characters
        // long.
        SCOPED_TRACE(testing::Message() << "file text: " << c.text.substr(0, 40));
        Write(file_, c.text);
        // The copy from the previous case has to go, or the count of exactly one copy below would
        // include it.
        for (const fs::path& copy : CorruptCopies()) fs::remove(copy);
        // The capture must exist before the store, because loading happens in the constructor and
        // the warning is logged there.
        LogCapture log;
        Preferences prefs(file_);

        // The first text holds a readable coins entry before it breaks off; nothing from a garbled
        // file may be kept in part.
        EXPECT_FALSE(prefs.HasKey("coins"));
        // ASSERT is needed because the next line indexes the first entry, which would not exist if
        // nothing had been logged.
        ASSERT_EQ(log.CountLevel(LogLevel::Warning), 1u);
        const std::string& warning = log.Entries()[0].message;
        EXPECT_NE(warning.find(file_.string()), std::string::npos) << warning;
        EXPECT_NE(warning.find(c.problem), std::string::npos) << warning;
        ASSERT_EQ(CorruptCopies().size(), 1u);
        EXPECT_EQ(Read(CorruptCopies()[0]), c.text);
        EXPECT_NE(warning.find(CorruptCopies()[0].string()), std::string::npos) << warning;
        EXPECT_EQ(Read(file_), c.text);  // untouched until the next Save

        prefs.SetInt("coins", 3);
        ASSERT_TRUE(prefs.Save());
        EXPECT_EQ(Preferences(file_).GetInt("coins"), 3);
        EXPECT_EQ(Read(CorruptCopies()[0]), c.text);
    }
}

TEST_F(PreferencesTest, NestingUpToTheLimitLoadsAndSavesBack) {
    // The top-level object is the first level.
    const int arrays = Preferences::kMaxDepth - 1;
    // With the limit of 256 this makes 255 arrays inside the top-level object, exactly 256 levels.
    // One array more would be refused as garbled.
    Write(file_, R"({"coins": 4, "deep": )" + std::string(arrays, '[') + std::string(arrays, ']') + "}");
    LogCapture log;
    Preferences prefs(file_);
    EXPECT_EQ(log.Entries().size(), 0u);
    EXPECT_EQ(prefs.GetInt("coins"), 4);
    ASSERT_TRUE(prefs.Save());
    EXPECT_TRUE(CorruptCopies().empty());
    EXPECT_EQ(Preferences(file_).GetInt("coins"), 4);
}

TEST_F(PreferencesTest, EachGarbledFileKeepsItsOwnCopyNamedByUtcTime) {
    // Whole seconds match the resolution of the stamp in the copy's name, so the range from before
    // to after can be compared inclusively.
    const std::time_t before = std::time(nullptr);
    // The three rounds normally fall within the same second, so a name made of the time alone
    // would repeat. The optional -number at the end of the pattern allows for that.
    for (const char* text : {"first {", "second [", "third :"}) {
        Write(file_, text);
        LogCapture log;
        Preferences prefs(file_);
        prefs.SetInt("coins", 1);
        ASSERT_TRUE(prefs.Save());  // overwrites the garbled file, not the copies
    }
    const std::time_t after = std::time(nullptr);

    const std::vector<fs::path> copies = CorruptCopies();
    ASSERT_EQ(copies.size(), 3u);
    std::vector<std::string> texts;
    const std::regex name(
        R"(preferences\.json\.corrupt-(\d{4})(\d{2})(\d{2})T(\d{2})(\d{2})(\d{2})Z(-\d+)?)");
    for (const fs::path& copy : copies) {
        texts.push_back(Read(copy));
        std::smatch m;
        // The match results point into this string, so it has to be a named variable that outlives
        // m.
        const std::string filename = copy.filename().string();
        ASSERT_TRUE(std::regex_match(filename, m, name)) << filename;
        std::tm utc{};
        // std::tm counts years from 1900 and months from 0, so a name starting with 202403 gives
        // tm_year 124 and tm_mon 2.
        utc.tm_year = std::stoi(m[1]) - 1900;
        utc.tm_mon = std::stoi(m[2]) - 1;
        utc.tm_mday = std::stoi(m[3]);
        utc.tm_hour = std::stoi(m[4]);
        utc.tm_min = std::stoi(m[5]);
        utc.tm_sec = std::stoi(m[6]);
        // timegm reads the fields as UTC, where mktime would apply the local time zone. A name
        // built from local time would then fall outside the range in zones away from UTC.
        const std::time_t stamp = timegm(&utc);
        EXPECT_GE(stamp, before) << filename;
        EXPECT_LE(stamp, after) << filename;
    }
    // The order of the copies depends on their names, not on when they were made, so the texts are
    // sorted before comparing. The expected list is already in alphabetical order.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"first {", "second [", "third :"}));
}

TEST_F(PreferencesTest, UnreadableFileIsKeptAndNeverSavedOver) {
    const std::string saved = R"({"coins": 900})";
    struct Case {
        const char* name;
        // Puts the unreadable thing in the file's place; false when it cannot be made here.
        std::function<bool(const fs::path& file, InjectedFileSystem& files)> make;
        const char* reason;  // part of the error
    };
    const Case cases[] = {
        {"permission denied",
         [&](const fs::path& file, InjectedFileSystem&) {
             Write(file, saved);
             fs::permissions(file, fs::perms::none);
             return geteuid() != 0;  // root reads it anyway
         },
         "Permission denied"},
        {"an I/O error from the system",
         [](const fs::path& file, InjectedFileSystem&) {
             // Reading the process's memory at address 0 fails with EIO.
             if (!fs::exists("/proc/self/mem")) return false;
             fs::create_symlink("/proc/self/mem", file);
             return true;
         },
         "Input/output error"},
        {"a folder in its place",
         [](const fs::path& file, InjectedFileSystem&) {
             // Creating the inner folder also makes a folder at the file's own path, and its
             // content lets the check below see that nothing was removed.
             fs::create_directories(file / "inside");
             return true;
         },
         "not a regular file"},
        {"an injected read failure",
         [&](const fs::path& file, InjectedFileSystem& files) {
             Write(file, saved);
             // The file on disk stays readable; only reads through the installed file system fail,
             // so the test does not depend on the platform or the user.
             files.readError = "cannot read '" + file.string() + "': Input/output error";
             return true;
         },
         "Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created first and installed second, so that it wraps the real file system. Each case
        // gets a new one with an empty replacement list and no leftover error.
        auto files = std::make_shared<InjectedFileSystem>();
        ScopedFileSystem installed(files);
        const bool made = c.make(file_, *files);
        // symlink_status looks at the link itself and does not follow it. It is taken before the
        // store runs, to have something to compare with afterwards.
        const fs::file_status status = fs::symlink_status(file_);
        // A case that cannot be set up here skips the store but still goes through the checks and
        // the cleanup below.
        if (made) {
            LogCapture log;
            Preferences prefs(file_);
            EXPECT_FALSE(prefs.HasKey("coins"));
            ASSERT_EQ(log.CountLevel(LogLevel::Error), 1u);
            EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0u) << "not treated as garbled";
            const std::string& error = log.Entries()[0].message;
            EXPECT_NE(error.find(file_.string()), std::string::npos) << error;
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;

            prefs.SetInt("coins", 1);
            // Drops the error from loading, so that the count of 2 covers just the two refused
            // saves.
            log.Clear();
            EXPECT_FALSE(prefs.Save());
            // The second attempt shows that the refusal lasts for the life of the store and is not
            // used up by the first one.
            EXPECT_FALSE(prefs.Save());
            EXPECT_EQ(log.CountLevel(LogLevel::Error), 2u) << "every refused save says so";
            EXPECT_NE(log.Entries()[0].message.find(file_.string()), std::string::npos)
                << log.Entries()[0].message;
            EXPECT_TRUE(files->replaced.empty()) << "nothing was written";
        }

        // The player's file is exactly as it was, and no copy was made of it.
        EXPECT_EQ(fs::symlink_status(file_).type(), status.type());
        if (fs::is_symlink(status)) {
            EXPECT_EQ(fs::read_symlink(file_), "/proc/self/mem");
        }
        if (fs::is_directory(status)) {
            EXPECT_TRUE(fs::exists(file_ / "inside"));
        }
        if (fs::is_regular_file(status)) {
            // The permission case left the file without any rights, so they must be restored
            // before Read can open it.
            fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_EQ(Read(file_), saved);
        }
        EXPECT_TRUE(CorruptCopies().empty());
        EXPECT_FALSE(fs::exists(dir_ / "preferences.json.tmp"));
        // The path must be free for the next case, since creating a link over an existing file
        // would fail. remove_all deletes a symlink itself, not what it points to.
        fs::remove_all(file_);
    }
}

TEST_F(PreferencesTest, SaveReplacesTheFileThroughTheFileSystem) {
    auto files = std::make_shared<InjectedFileSystem>();
    ScopedFileSystem installed(files);
    Write(file_, R"({"coins": 7})");
    Preferences prefs(file_);
    prefs.SetInt("coins", 8);
    ASSERT_TRUE(prefs.Save());
    // Exactly one replacement, and under the final path rather than a temporary name. The initial
    // Write is not listed because it bypasses the file system object.
    EXPECT_EQ(files->replaced, std::vector<fs::path>{file_});
    EXPECT_EQ(Preferences(file_).GetInt("coins"), 8);

    // The file system's error text reaches the log; the file keeps its last saved contents.
    files->replaceError =
        "could not replace '" + file_.string() + "': cannot flush it: No space left on device";
    prefs.SetInt("coins", 9);
    LogCapture log;
    EXPECT_FALSE(prefs.Save());
    ASSERT_EQ(log.CountLevel(LogLevel::Error), 1u);
    EXPECT_NE(log.Entries()[0].message.find(files->replaceError), std::string::npos)
        << log.Entries()[0].message;
    // Only replacements fail here, so the file can still be loaded. It holds 8, while 9 exists
    // only in the memory of prefs.
    EXPECT_EQ(Preferences(file_).GetInt("coins"), 8);
}

TEST_F(PreferencesTest, SaveCreatesAMissingFolder) {
    // Two folder levels are missing, so creating only the direct parent would not be enough.
    const fs::path nested = dir_ / "data" / "profile" / "prefs.json";
    Preferences prefs(nested);
    prefs.SetString("k", "v");
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(Preferences(nested).GetString("k"), "v");
}

TEST_F(PreferencesTest, SaveFailureLogsThePathAndReason) {
    // The folder cannot exist: a regular file sits where it should be.
    Write(dir_ / "blocker", "x");
    const fs::path file = dir_ / "blocker" / "prefs.json";
    Preferences prefs(file);
    prefs.SetInt("a", 1);
    // Started after the store is constructed, so the single error counted below comes from Save
    // and not from loading.
    LogCapture log;
    EXPECT_FALSE(prefs.Save());
    ASSERT_EQ(log.CountLevel(LogLevel::Error), 1u);
    EXPECT_NE(log.Entries()[0].message.find(file.string()), std::string::npos) << log.Entries()[0].message;
    EXPECT_NE(log.Entries()[0].message.find("cannot create the folder"), std::string::npos);

    // A folder takes the file's place after loading: the rename fails and the temporary file is
    // cleaned up.
    Preferences blocked(file_);
    // Made after loading, so the store does not treat its file as unreadable and really attempts
    // the save. The folder is not empty, and a rename cannot replace it.
    fs::create_directories(file_ / "occupied");
    blocked.SetInt("a", 1);
    log.Clear();
    EXPECT_FALSE(blocked.Save());
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1u);
    EXPECT_FALSE(fs::exists(dir_ / "preferences.json.tmp"));
}

TEST_F(PreferencesTest, NonFiniteFloatIsRefused) {
    Preferences prefs(file_);
    prefs.SetFloat("speed", 3.0f);
    LogCapture log;
    // JSON has no notation for NaN or infinity, so such values are turned away when set, each with
    // a warning, and the earlier 3.0 stays in place.
    prefs.SetFloat("speed", std::nanf(""));
    prefs.SetFloat("speed", INFINITY);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 2u);
    EXPECT_EQ(prefs.GetFloat("speed"), 3.0f);
}

}  // namespace
