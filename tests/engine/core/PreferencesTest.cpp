#include "engine/core/Preferences.hpp"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.hpp"

namespace {

namespace fs = std::filesystem;
using Engine::LogCapture;
using Engine::LogLevel;
using Engine::Preferences;

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        dir_ = fs::temp_directory_path() /
               ("wreckway-prefs-" + std::string(info->name()) + "-" + std::to_string(stamp));
        fs::create_directories(dir_);
        file_ = dir_ / "preferences.json";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    static void Write(const fs::path& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir_;
    fs::path file_;
};

TEST_F(PreferencesTest, ValuesPersistAcrossReload) {
    {
        Preferences prefs(file_);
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
    EXPECT_EQ(text.find("0.100000001"), std::string::npos);

    Preferences reloaded(file_);
    EXPECT_EQ(reloaded.GetString("name"), "Zoë \"the runner\"");
    EXPECT_EQ(reloaded.GetInt("coins"), -1250);
    EXPECT_EQ(reloaded.GetInt("best"), 2147483647);
    EXPECT_EQ(reloaded.GetFloat("volume"), 0.1f);
    EXPECT_EQ(reloaded.GetFloat("tiny"), 1.5e-30f);
    // A whole float stays a float: the int getter does not read it.
    EXPECT_EQ(reloaded.GetFloat("whole"), 2.0f);
    EXPECT_EQ(reloaded.GetInt("whole", -1), -1);
}

TEST_F(PreferencesTest, NothingIsWrittenBeforeSave) {
    {
        Preferences prefs(file_);
        prefs.SetInt("coins", 5);
    }
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_FALSE(Preferences(file_).HasKey("coins"));
}

TEST_F(PreferencesTest, DeleteKeyAndDeleteAll) {
    Preferences prefs(file_);
    prefs.SetInt("a", 1);
    prefs.SetString("b", "two");
    prefs.SetFloat("c", 3.0f);
    prefs.DeleteKey("b");
    prefs.DeleteKey("missing");
    EXPECT_TRUE(prefs.HasKey("a"));
    EXPECT_FALSE(prefs.HasKey("b"));
    EXPECT_EQ(prefs.GetString("b", "gone"), "gone");
    ASSERT_TRUE(prefs.Save());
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
    prefs.SetString("changed", "now a string");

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
    EXPECT_EQ(prefs.GetInt("big", -1), -1);  // does not fit an int
    EXPECT_EQ(prefs.GetInt("neg"), -3);
    EXPECT_EQ(prefs.GetInt("flag", -1), -1);
    EXPECT_TRUE(prefs.HasKey("list"));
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
        const char* text;
        const char* problem;  // part of the warning
    };
    const Case cases[] = {
        {R"({"coins": 12, "name": )", "parse error"},
        {"", "parse error"},
        {"[1, 2, 3]", "not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "file text: " << c.text);
        Write(file_, c.text);
        fs::remove(dir_ / "preferences.json.corrupt");
        LogCapture log;
        Preferences prefs(file_);

        EXPECT_FALSE(prefs.HasKey("coins"));
        ASSERT_EQ(log.CountLevel(LogLevel::Warning), 1u);
        const std::string& warning = log.Entries()[0].message;
        EXPECT_NE(warning.find(file_.string()), std::string::npos) << warning;
        EXPECT_NE(warning.find(c.problem), std::string::npos) << warning;
        EXPECT_EQ(Read(dir_ / "preferences.json.corrupt"), c.text);
        EXPECT_EQ(Read(file_), c.text);  // untouched until the next Save

        prefs.SetInt("coins", 3);
        ASSERT_TRUE(prefs.Save());
        EXPECT_EQ(Preferences(file_).GetInt("coins"), 3);
        EXPECT_EQ(Read(dir_ / "preferences.json.corrupt"), c.text);
    }
}

TEST_F(PreferencesTest, SaveCreatesAMissingFolder) {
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
    LogCapture log;
    EXPECT_FALSE(prefs.Save());
    ASSERT_EQ(log.CountLevel(LogLevel::Error), 1u);
    EXPECT_NE(log.Entries()[0].message.find(file.string()), std::string::npos) << log.Entries()[0].message;
    EXPECT_NE(log.Entries()[0].message.find("cannot create the folder"), std::string::npos);

    // A folder in the file's place: the rename fails and the temporary file is cleaned up.
    fs::create_directories(file_);
    fs::create_directories(file_ / "occupied");
    Preferences blocked(file_);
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
    prefs.SetFloat("speed", std::nanf(""));
    prefs.SetFloat("speed", INFINITY);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 2u);
    EXPECT_EQ(prefs.GetFloat("speed"), 3.0f);
}

}  // namespace
