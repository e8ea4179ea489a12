// Records kept in the persistent data folder: the stored text, the .bak kept at every save, what
// a load does with members it lacks or does not know, oversized files, failed writes and removal;
// and the build's version asset.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Application.hpp"
#include "engine/core/FileSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/data/Reflection.hpp"
#include "support/TempFolder.hpp"
#include "support/TextFiles.hpp"
#include "toolkit/save/PersitantDataUtils.hpp"
#include "toolkit/save/VersionData.hpp"
#include "toolkit/save/VersionUtils.hpp"

namespace {

namespace fs = std::filesystem;
using QEL::Toolkit::PersitantDataUtils;
using QEL::Toolkit::SaveLoadStatus;
using QEL::Toolkit::VersionData;
using QEL::Toolkit::VersionUtils;
using ::testing::HasSubstr;

struct Gear {
    // These initial values are what a load leaves in place for members the file lacks, so the
    // tests below rely on 0 and "none".
    int level = 0;
    std::string name = "none";
    static void DeclareFields(Engine::FieldDeclarer<Gear>& f) {
        f.Field("level", &Gear::level).Field("name", &Gear::name);
    }
};

struct Progress {
    int64_t coins = 0;
    Gear gear;
    bool sound = true;
    static void DeclareFields(Engine::FieldDeclarer<Progress>& f) {
        // The names given here are the keys in the stored text, written in this order. Renaming
        // one would make existing files lose that value on load, since unknown keys are ignored
        // and missing ones keep their default.
        f.Field("coins", &Progress::coins).Field("gear", &Progress::gear).Field("sound", &Progress::sound);
    }
};

// Looks for one entry with exactly this level whose message contains part. An empty part is found
// in every message, so passing "" asks whether anything at all was logged at that level.
bool Logged(const Engine::LogCapture& log, Engine::LogLevel level, const std::string& part) {
    for (const Engine::LogEntry& e : log.Entries()) {
        if (e.level == level && e.message.find(part) != std::string::npos) return true;
    }
    return false;
}

// A file system whose replacements fail on request; reads go to the real one.
class FailingWrites final : public Engine::FileSystem {
public:
    explicit FailingWrites(std::shared_ptr<Engine::FileSystem> real) : real_(std::move(real)) {}
    Engine::FileReadResult ReadFile(const fs::path& file) override { return real_->ReadFile(file); }
    bool ReplaceFileAtomically(const fs::path& file, std::string_view contents, std::string& error) override {
        // Fails before the real file system is touched, so whatever is on disk stays as it was.
        // The error text must be filled in, because the caller logs it and a test looks for its
        // wording.
        if (fail) {
            error = "could not replace '" + file.string() + "': no space left on device";
            return false;
        }
        return real_->ReplaceFileAtomically(file, contents, error);
    }
    // Read at each replacement, so a test can let one save succeed, make the next fail and then
    // switch failures off again.
    bool fail = false;

private:
    // Shared ownership keeps the wrapped file system alive for as long as the wrapper is installed
    // in its place.
    std::shared_ptr<Engine::FileSystem> real_;
};

class SaveStore : public ::testing::Test {
protected:
    void SetUp() override {
        previousFolder = Engine::Application::Get().PersistentDataPath();
        // The "data" folder is only named here, not created, so tests can tell whether a call made
        // it.
        Engine::Application::Get().SetPersistentDataPath(temp.Path() / "data");
        // The current file system has to be fetched before Install replaces it. Fetched
        // afterwards, it would be the wrapper, which would then forward calls to itself.
        files = std::make_shared<FailingWrites>(Engine::FileSystem::CurrentShared());
        previousFiles = Engine::FileSystem::Install(files);
    }
    void TearDown() override {
        // Runs before the fixture's members are destroyed, so neither the file system nor the data
        // path refers to this test's objects once they are gone.
        Engine::FileSystem::Install(previousFiles);
        Engine::Application::Get().SetPersistentDataPath(previousFolder);
    }
    fs::path File() const { return temp.Path() / "data" / "progress.json"; }
    // Each call starts from an empty pointer, so a null result means that the load produced no
    // record. The status is optional and tells apart the reasons.
    std::unique_ptr<Progress> Load(SaveLoadStatus* status = nullptr) {
        std::unique_ptr<Progress> loaded;
        PersitantDataUtils::LoadData("progress.json", loaded, status);
        return loaded;
    }

    TempFolder temp;
    // Captures for the whole test, so messages from every save and load in it add up.
    Engine::LogCapture log;
    std::shared_ptr<FailingWrites> files;
    std::shared_ptr<Engine::FileSystem> previousFiles;
    fs::path previousFolder;
};

TEST_F(SaveStore, AMissingFileLoadsNothingAndCreatesNothing) {
    // Starts with the wrong answer, so Missing can only have been set by the load.
    SaveLoadStatus status = SaveLoadStatus::Loaded;
    EXPECT_EQ(Load(&status), nullptr);
    EXPECT_EQ(status, SaveLoadStatus::Missing);
    EXPECT_TRUE(Logged(log, Engine::LogLevel::Info, "Loading " + File().string()));
    // Even the folder must not appear: a load that prepared its parent folder would fail here.
    EXPECT_FALSE(fs::exists(temp.Path() / "data"));
    EXPECT_EQ(PersitantDataUtils::GetFullPersitantPath("progress.json"), File().string());
}

TEST_F(SaveStore, EverySaveIsCompactTextAndKeepsThePreviousFileAsTheBak) {
    Progress progress;
    progress.coins = 5;
    ASSERT_TRUE(PersitantDataUtils::SaveData("progress.json", progress));
    const std::string first = ReadText(File());
    // No spaces or line breaks, members in the order of DeclareFields, and the nested struct as a
    // nested object.
    EXPECT_EQ(first, R"({"coins":5,"gear":{"level":0,"name":"none"},"sound":true})");
    // The first save has no earlier file to keep, so there is no .bak yet.
    EXPECT_FALSE(fs::exists(PersitantDataUtils::BackupPathFor(File())));

    progress.coins = 6;
    progress.gear.name = "wheels";
    ASSERT_TRUE(PersitantDataUtils::SaveData("progress.json", progress));
    // After two saves the .bak holds the text with 5 coins and the main file the one with 6.
    // Comparing whole texts shows that the old file was kept as it was, not written anew from
    // current values.
    EXPECT_EQ(ReadText(PersitantDataUtils::BackupPathFor(File())), first);
    SaveLoadStatus status{};
    auto loaded = Load(&status);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(status, SaveLoadStatus::Loaded);
    EXPECT_EQ(loaded->coins, 6);
    EXPECT_EQ(loaded->gear.name, "wheels");
    // The temporary file used for the replacement must be gone once the save has succeeded.
    EXPECT_FALSE(fs::exists(Engine::FileSystem::TemporaryPathFor(File())));
}

TEST_F(SaveStore, MembersTheFileLacksKeepTheirDefaultsAndUnknownOnesAreIgnored) {
    // The files are written directly, without SaveData, so the test makes the folder itself.
    fs::create_directories(File().parent_path());
    // Each row gives a stored text and the values expected after loading it. In the third row gear
    // is present but has only a level: level becomes 3 while name keeps "none", so defaults hold
    // member by member inside nested objects too, not just for a whole missing object.
    const struct {
        const char* text;
        int64_t coins;
        int level;
        bool sound;
    } cases[] = {
        {"{}", 0, 0, true},
        {R"({"coins":12})", 12, 0, true},
        {R"({"sound":false,"gear":{"level":3}})", 0, 3, false},
        {R"({"coins":2,"later":[1,2],"gear":{"level":4,"colour":"red"}})", 2, 4, true},
    };
    for (const auto& c : cases) {
        WriteText(File(), c.text);
        SaveLoadStatus status{};
        auto loaded = Load(&status);
        ASSERT_NE(loaded, nullptr) << c.text;
        EXPECT_EQ(status, SaveLoadStatus::Loaded);
        EXPECT_EQ(loaded->coins, c.coins);
        EXPECT_EQ(loaded->gear.level, c.level);
        EXPECT_EQ(loaded->gear.name, "none");
        EXPECT_EQ(loaded->sound, c.sound);
        EXPECT_EQ(ReadText(File()), c.text);  // a load writes nothing
    }
}

TEST_F(SaveStore, AFileBeyondTheSizeLimitIsNotReadButMovedAside) {
    fs::create_directories(File().parent_path());
    WriteText(File(), "{}");
    // Grows the two-byte file to one byte past the limit, the padding being zeros, so no large
    // text has to be built in memory.
    fs::resize_file(File(), PersitantDataUtils::kMaxFileBytes + 1);
    SaveLoadStatus status{};
    EXPECT_EQ(Load(&status), nullptr);
    EXPECT_EQ(status, SaveLoadStatus::Garbled);
    EXPECT_FALSE(fs::exists(File()));
    // Garbled is the status, and the message shows that the size was the reason.
    EXPECT_TRUE(Logged(log, Engine::LogLevel::Error, "more than the"));
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(File().parent_path())) {
        // The end of the name varies, so only its start is compared: rfind with position 0 can
        // match nowhere but at the beginning. Each match adds one.
        aside += entry.path().filename().string().rfind("progress.json.corrupt-", 0) == 0;
        // The size is unchanged, so the file was moved aside whole, not cut down or emptied.
        EXPECT_EQ(entry.file_size(), PersitantDataUtils::kMaxFileBytes + 1);
    }
    EXPECT_EQ(aside, 1);
}

TEST_F(SaveStore, AFailedWriteIsLoggedAndThePreviousSaveStillLoads) {
    Progress progress;
    progress.coins = 1;
    ASSERT_TRUE(PersitantDataUtils::SaveData("progress.json", progress));
    // From here each replacement fails, so the second save gets as far as writing the new text and
    // no further.
    files->fail = true;
    progress.coins = 2;
    EXPECT_FALSE(PersitantDataUtils::SaveData("progress.json", progress));
    EXPECT_TRUE(Logged(log, Engine::LogLevel::Error, "no space left on device"));
    SaveLoadStatus status{};
    auto loaded = Load(&status);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->coins, 1);
    // The record with 1 coin comes from the .bak, which did not exist after the first save. The
    // failing save had therefore already put the previous file there before its replacement
    // failed, and the load falls back to it.
    EXPECT_EQ(status, SaveLoadStatus::LoadedFromBackup);

    // A data folder that cannot be made.
    files->fail = false;
    // A regular file stands where a parent folder is needed, so "blocker/data" cannot be created.
    // Failures were switched off above, so the refusal comes from the folder and not from the
    // wrapper.
    WriteText(temp.Path() / "blocker", "");
    Engine::Application::Get().SetPersistentDataPath(temp.Path() / "blocker" / "data");
    EXPECT_FALSE(PersitantDataUtils::SaveData("progress.json", progress));
    EXPECT_TRUE(Logged(log, Engine::LogLevel::Error, "cannot create the folder"));
}

TEST_F(SaveStore, RemoveDataDeletesTheFileAndItsBakOnly) {
    Progress progress;
    ASSERT_TRUE(PersitantDataUtils::SaveData("progress.json", progress));
    // The second save is needed to get a .bak; the values may be the same, since each save keeps
    // the file before it.
    ASSERT_TRUE(PersitantDataUtils::SaveData("progress.json", progress));
    WriteText(File().parent_path() / "other.json", "{}");
    PersitantDataUtils::RemoveData("progress.json");
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_FALSE(fs::exists(PersitantDataUtils::BackupPathFor(File())));
    EXPECT_TRUE(fs::exists(File().parent_path() / "other.json"));
    PersitantDataUtils::RemoveData("progress.json");  // nothing there: nothing happens
    // The empty text matches any message, so this checks that neither removal logged an error,
    // including the one with nothing to delete.
    EXPECT_FALSE(Logged(log, Engine::LogLevel::Error, ""));
}

// --- version ---------------------------------------------------------------------------------

TEST(VersionData, CodeAndNames) {
    VersionData version;
    EXPECT_EQ(version.GetVersionLongName(), "0.1.1");
    EXPECT_EQ(version.GetSourceVersion(), "local-unknown");
    version.VersionMajor = 2;
    version.VersionMinor = 5;
    version.VersionBuild = 7;
    version.CloudBuildNumber = 12;
    version.Branch = "main";
    version.CommitId = "1a2b3c";
    // Minor and build take three digits each: 2, 005 and 007 make 2005007.
    EXPECT_EQ(version.GetVersionCode(), 2005007);
    EXPECT_EQ(version.GetVersionLongName(), "2.5.7");
    EXPECT_EQ(version.GetVersionName(), "2.5");
    EXPECT_EQ(version.GetSourceVersion(), "main-1a2b3c");
    // Joins the long name, the cloud build number and the source version with dashes.
    EXPECT_EQ(version.GetFullDebugVersion(), "2.5.7-12-main-1a2b3c");
    // On that scale 5000 gives 5,000,005,007, far above the largest 32-bit int, 2,147,483,647.
    version.VersionMajor = 5000;  // beyond the int range: saturates
    EXPECT_EQ(version.GetVersionCode(), std::numeric_limits<int>::max());
}

class VersionAsset : public ::testing::Test {
protected:
    // Resets the shared root, which outlives the test, so later tests do not look for assets in
    // this test's temporary folder.
    void TearDown() override { Engine::AssetDatabase::SetSharedRoot({}); }
    TempFolder temp;
    Engine::LogCapture log;
};

TEST_F(VersionAsset, TheBuildWritesItAndAVersionFileTakesItsPlace) {
    VersionData* built = VersionUtils::GetVersionData();
    ASSERT_NE(built, nullptr);
    // Version, branch and commit depend on the build that runs the test, so only their form is
    // checked. The commit may also be "unknown".
    EXPECT_THAT(built->GetVersionLongName(), ::testing::MatchesRegex("[0-9]+\\.[0-9]+\\.[0-9]+"));
    EXPECT_THAT(built->CommitId, ::testing::MatchesRegex("unknown|[0-9a-f]+"));
    EXPECT_FALSE(built->Branch.empty());
    // Asking again gives the same object, not a second copy.
    EXPECT_EQ(VersionUtils::GetVersionData(), built);

    WriteText(temp.Path() / "Version.json",
              R"({"type": "VersionData", "VersionMajor": 3, "VersionMinor": 4, "Branch": "release"})");
    Engine::AssetDatabase::SetSharedRoot(temp.Path());
    VersionData* file = VersionUtils::GetVersionData();
    ASSERT_NE(file, nullptr);
    // The file sets only major, minor and branch. Build 1, cloud build 0 and commit "unknown" are
    // the defaults of VersionData, not values taken from the built asset.
    EXPECT_EQ(file->GetFullDebugVersion(), "3.4.1-0-release-unknown");

    WriteText(temp.Path() / "Version.json", R"({"type": "TextAsset", "text": "1.0"})");
    Engine::AssetDatabase::SetSharedRoot(temp.Path());
    // An asset of another type under that name gives null; the built version does not step in for
    // it. The root was set again after the file was rewritten, even though the path is the same.
    EXPECT_EQ(VersionUtils::GetVersionData(), nullptr);
}

TEST_F(VersionAsset, SavingItAtRunTimeOnlyLogs) {
    VersionData version;
    VersionUtils::SaveVersionData(&version);
    // Exactly one message, which also makes reading entry 0 below valid.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, Engine::LogLevel::Error);
    EXPECT_EQ(log.Entries()[0].message,
              "SaveVersionData should be called only in editor (nothing done outside editor)");
}

}  // namespace
