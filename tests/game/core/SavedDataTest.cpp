// The game's save: the closed inventory types, the exact stored form of the record, the save
// store's life (first start, "{}", the update event, reset), and a table of garbled and
// unreadable files: the bad file is kept, the error names it, progress comes back from the .bak.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Application.hpp"
#include "engine/core/FileSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/core/SavedData.hpp"
#include "game/core/SavedDataController.hpp"
#include "game/core/SavedDataTU.hpp"
#include "support/TempFolder.hpp"
#include "support/TextFiles.hpp"
#include "toolkit/save/PersitantDataUtils.hpp"

namespace {

namespace fs = std::filesystem;
using QEL::Toolkit::PersitantDataUtils;

// The exact bytes of a fresh record, used both for the text form and for the file on disk. A
// changed default, a new field or another order of declaration changes this text and fails the
// tests that compare with it.
const std::string kNewSave =
    R"({"inventory":{"keys":[],"values":[]},"vehiclesData":{"currentId":"","customizablesList":[],)"
    R"("special":null,"selectedSpecialVehicleIndex":0},"lastIdleGetTime":-1,"vibrationEnabled":true,)"
    R"("audioEnabled":false})";

// The files of the folder whose names start with prefix.
std::vector<fs::path> FilesStartingWith(const fs::path& folder, const std::string& prefix) {
    // Throws if the folder does not exist. The order of the entries is unspecified, so callers
    // look at the number of matches or at a single one.
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // rfind limited to position 0 can match only at the start of the name, which makes it a
        // prefix test without a search through the rest.
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    return found;
}

TEST(SavedDataTU, ClosedTypes) {
    // Counts are kept as given: a negative one is not raised to zero, and the largest 32-bit value
    // below is not cut.
    EXPECT_EQ(SavedDataTU(SavedDataTUCategory::CURRENCY, "", -5).count, -5);
    EXPECT_EQ(SavedDataTU(SavedDataTUType::CURRENCY, 2147483647).count, 2147483647);
    const struct {
        const SavedDataTUType& key;
        SavedDataTUCategory category;
    } shared[] = {{SavedDataTUType::UPGRADE, SavedDataTUCategory::UPGRADE},
                  {SavedDataTUType::CURRENCY, SavedDataTUCategory::CURRENCY},
                  {SavedDataTUType::BEST_SCORE_DEFAULT, SavedDataTUCategory::BEST_SCORE_DEFAULT},
                  {SavedDataTUType::LEVEL_IDX, SavedDataTUCategory::PLAYER_LEVEL}};
    // The shared keys carry an empty id, which sets them apart from keys of the same category that
    // name one item.
    for (const auto& s : shared) {
        EXPECT_EQ(s.key.type, s.category);
        EXPECT_EQ(s.key.id, std::string());
    }
    SavedDataInventory inventory;
    inventory.AddReward(SavedDataTU(SavedDataTUCategory::UPGRADE, "jump", 2));
    // Type and id together make the key, so this second reward adds to the first: 2 + 1 = 3.
    inventory.AddReward(SavedDataTU(SavedDataTUType(SavedDataTUCategory::UPGRADE, "jump"), 1));
    EXPECT_EQ(inventory.GetCount(SavedDataTUType(SavedDataTUCategory::UPGRADE, "jump")), 3);
    // The upgrade key without an id is a different key from "jump", and a key that was never added
    // reads as 0.
    EXPECT_EQ(inventory.GetCount(SavedDataTUType::UPGRADE), 0);
    EXPECT_EQ(inventory.GetCount(SavedDataTUType::LEVEL_IDX), 0);
}

TEST(SavedData, TheStoredFormIsOneCompactObjectInDeclarationOrder) {
    SavedData data;
    EXPECT_EQ(PersitantDataUtils::ToText(data), kNewSave);

    // Keys are stored in the order they were first added, not by their number, so the text below
    // lists types 0, 11 and 3 with the values 250, 3 and 2 at the same positions.
    data.inventory.AddReward(SavedDataTUType::CURRENCY, 250);
    data.inventory.AddReward(SavedDataTUType::LEVEL_IDX, 3);
    data.inventory.SetCount(SavedDataTUType(SavedDataTUCategory::UPGRADE, "jumpTime"), 2);
    data.vehiclesData.currentId = "Buggy";
    VehicleData buggy;
    buggy.id = "Buggy";
    buggy.unlocked = true;
    buggy.ammunitions = 4;
    data.vehiclesData.customizablesList.push_back(buggy);
    // Far beyond the 32-bit range, so this field has to pass through the text as a 64-bit integer.
    data.lastIdleGetTime = 638000000000000000;
    data.vibrationEnabled = false;
    data.audioEnabled = true;
    const std::string text = PersitantDataUtils::ToText(data);
    EXPECT_EQ(text,
              R"({"inventory":{"keys":[{"type":0,"id":""},{"type":11,"id":""},{"type":3,"id":"jumpTime"}],)"
              R"("values":[250,3,2]},"vehiclesData":{"currentId":"Buggy","customizablesList":[{"id":"Buggy",)"
              R"("unlocked":true,"ammunitions":4}],"special":null,"selectedSpecialVehicleIndex":0},)"
              R"("lastIdleGetTime":638000000000000000,"vibrationEnabled":false,"audioEnabled":true})");

    // Read back, written again: the same text. A reference in "special" is accepted and ignored.
    Engine::Json json = Engine::Json::parse(text);
    // The null is replaced by an object, yet the text written at the end must equal the original
    // one with its null, which shows that the reference is not kept.
    json["vehiclesData"]["special"] = {{"asset", "vehicles/Monster"}};
    std::vector<Engine::DataError> errors;
    Engine::ReadContext context("save.json", &errors);
    SavedData back;
    Engine::ValueCodec<SavedData>::Read(back, json, context);
    // Problems are collected in the list rather than thrown here, so an empty list is what proves
    // that the read accepted everything.
    EXPECT_THAT(errors, ::testing::IsEmpty());
    EXPECT_EQ(PersitantDataUtils::ToText(back), text);
}

// A world with the save store on a data folder of the test's own.
class SaveStoreWorld : public ::testing::Test {
protected:
    // The data path belongs to the one shared Application, so the old value is remembered here and
    // put back in TearDown.
    void SetUp() override {
        previousFolder = Engine::Application::Get().PersistentDataPath();
        Engine::Application::Get().SetPersistentDataPath(Folder());
        fs::create_directories(Folder());
    }
    void TearDown() override {
        // Done for every test, so a replacement file system is removed even when an assertion ends
        // a test early.
        Engine::FileSystem::Install(previousFiles);
        Engine::Application::Get().SetPersistentDataPath(previousFolder);
    }

    // A folder below the temporary one, so a test can delete and recreate it while the temporary
    // folder itself stays.
    fs::path Folder() const { return temp.Path() / "data"; }
    fs::path File() const { return Folder() / SavedDataController::kSaveFileName; }
    fs::path Backup() const { return PersitantDataUtils::BackupPathFor(File()); }
    // A new store, as at the start of a session.
    SavedDataController& Store() { return *world.CreateObject("Save")->AddComponent<SavedDataController>(); }
    // Currency is set before the level, which fixes the stored values as [coins, 4]; the checks on
    // file text rely on this order.
    static std::string SaveWithCoins(int64_t coins) {
        SavedData data;
        data.inventory.SetCount(SavedDataTUType::CURRENCY, coins);
        data.inventory.SetCount(SavedDataTUType::LEVEL_IDX, 4);
        return PersitantDataUtils::ToText(data);
    }

    TempFolder temp;
    Engine::LogCapture log;
    Engine::World world;
    fs::path previousFolder;
    // Taken when the fixture is constructed, before a test can install another file system.
    std::shared_ptr<Engine::FileSystem> previousFiles = Engine::FileSystem::CurrentShared();
};

TEST_F(SaveStoreWorld, AFirstStartWritesANewRecordAtOnce) {
    SavedDataController& store = Store();
    EXPECT_FALSE(fs::exists(File()));  // nothing before the first use
    // This first access does the loading, and as no file exists it also writes the new record that
    // is checked below.
    const SavedData& data = store.SavedData();
    EXPECT_EQ(data.inventory.Count(), 0u);
    EXPECT_EQ(data.lastIdleGetTime, -1);
    EXPECT_TRUE(data.vibrationEnabled);
    EXPECT_FALSE(data.audioEnabled);
    EXPECT_EQ(ReadText(File()), kNewSave);
    EXPECT_EQ(log.Count("Loading " + File().string(), Engine::LogLevel::Info), 1u);
    // The store reports its file name alone, without the folder.
    EXPECT_EQ(store.DataPath(), "save.json");
}

TEST_F(SaveStoreWorld, AnEmptyObjectLoadsTheDefaultsWithoutBeingRewritten) {
    // An object without members is a valid record: each missing field keeps its default, so
    // nothing is moved aside or reported.
    WriteText(File(), "{}");
    SavedDataController& store = Store();
    EXPECT_EQ(store.SavedData().vehiclesData.customizablesList.size(), 0u);
    EXPECT_TRUE(store.SavedData().vibrationEnabled);
    // Loading must not bring the file into the full form; it stays as it was until something is
    // saved.
    EXPECT_EQ(ReadText(File()), "{}");
    EXPECT_FALSE(fs::exists(Backup()));
}

TEST_F(SaveStoreWorld, EverySaveRaisesTheUpdateOnceBeforeTheFileChanges) {
    SavedDataController& store = Store();
    // The first access creates the file, so it is made before the listener is added; the list then
    // holds only what the later save raises.
    store.SavedData();
    std::vector<std::string> seen;
    // The listener reads the file from inside the event, so the text it records shows whether the
    // write has already happened.
    store.onStoredPlayerDataUpdated.AddListener([&] { seen.push_back(ReadText(File())); });
    store.SavedData().inventory.SetCount(SavedDataTUType::CURRENCY, 9);
    store.SaveData();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], kNewSave);
    EXPECT_THAT(ReadText(File()), ::testing::HasSubstr(R"("values":[9])"));

    // A listener that fails is logged; the file is still written.
    store.onStoredPlayerDataUpdated.AddListener([] { throw std::runtime_error("counter gone"); });
    store.SavedData().inventory.SetCount(SavedDataTUType::CURRENCY, 10);
    store.SaveData();
    // The exception must end inside the save: it is logged once and neither reaches the caller nor
    // stops the write.
    EXPECT_EQ(log.Count("counter gone", Engine::LogLevel::Error), 1u);
    EXPECT_THAT(ReadText(File()), ::testing::HasSubstr(R"("values":[10])"));
}

TEST_F(SaveStoreWorld, ResetDataLeavesTheFileOfAFirstStart) {
    WriteText(File(), SaveWithCoins(300));
    SavedDataController& store = Store();
    EXPECT_EQ(store.SavedData().inventory.GetCount(SavedDataTUType::CURRENCY), 300);
    store.ResetData();
    EXPECT_EQ(store.SavedData().inventory.Count(), 0u);
    EXPECT_EQ(ReadText(File()), kNewSave);
    // A reset is saved like any other change, so the 300 coins it replaced remain in the backup
    // file.
    EXPECT_EQ(ReadText(Backup()), SaveWithCoins(300));
}

// One row of the table of bad files. The name becomes part of the test's name, so it may hold only
// letters and digits.
struct BadFile {
    const char* name;
    // A std::string rather than a plain pointer, because one row contains a zero byte.
    std::string text;
    const char* problem;  // a part of the logged error
};

// With depth 300 this gives 300 opening and 300 closing brackets inside two objects. The text is
// well-formed, so only the limit on nesting can refuse it.
std::string Nested(int depth) {
    return R"({"vehiclesData":{"customizablesList":)" + std::string(depth, '[') + std::string(depth, ']') +
           "}}";
}

// The bool says whether a good backup lies next to the bad file.
class GarbledSave : public SaveStoreWorld, public ::testing::WithParamInterface<std::tuple<BadFile, bool>> {};

TEST_P(GarbledSave, IsKeptAsideAndProgressComesBackFromTheBakWhereOneExists) {
    const auto& [bad, withBackup] = GetParam();
    WriteText(File(), bad.text);
    if (withBackup) WriteText(Backup(), SaveWithCoins(77));

    SavedDataController& store = Store();
    // The first access loads the record; the backup supplies 77 coins and level 4, and without one
    // both read 0.
    const int64_t coins = store.SavedData().inventory.GetCount(SavedDataTUType::CURRENCY);
    EXPECT_EQ(coins, withBackup ? 77 : 0);
    EXPECT_EQ(store.SavedData().inventory.GetCount(SavedDataTUType::LEVEL_IDX), withBackup ? 4 : 0);
    // Once the bad file has been moved aside its place is free, so saving stays allowed, unlike
    // with a file that could not be read at all.
    EXPECT_TRUE(store.CanWrite());

    // The bad file is kept byte for byte, and the error names it and the problem.
    const auto aside = FilesStartingWith(Folder(), "save.json.corrupt-");
    // The rest of the name after the prefix is not fixed here, so the file is found by its prefix.
    // The check must stop the test on failure, since the next one reads the first entry.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadText(aside[0]), bad.text);
    EXPECT_GE(log.Count(File().string(), Engine::LogLevel::Error), 1u);
    EXPECT_GE(log.Count(bad.problem, Engine::LogLevel::Error), 1u) << bad.problem;

    if (withBackup) {
        EXPECT_FALSE(fs::exists(File()));  // the load writes nothing
        store.SavedData().inventory.AddReward(SavedDataTUType::CURRENCY, 1);
        store.SaveData();
        // 77 coins from the backup plus the one just added give 78, next to the unchanged level 4.
        EXPECT_THAT(ReadText(File()), ::testing::HasSubstr(R"("values":[78,4])"));
        // There was no main file to turn into a backup, so this save must leave the old backup as
        // it is.
        EXPECT_EQ(ReadText(Backup()), SaveWithCoins(77));
    } else {
        // With nothing to recover, the store does the same as on a first start and writes the new
        // record at once.
        EXPECT_EQ(ReadText(File()), kNewSave);
    }
}

// Each of the ten rows runs with and without a backup, 20 tests in all. The binary row passes its
// length of 6, because a string built from the literal alone would end at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Table, GarbledSave,
    ::testing::Combine(
        ::testing::Values(
            BadFile{"Truncated", R"({"inventory":{"keys":[{"type":0,"id":""}],"values":[12)",
                    "malformed JSON"},
            BadFile{"NotJson", "coins=12\n", "malformed JSON"},
            BadFile{
                "UnequalKeysAndValues",
                R"({"inventory":{"keys":[{"type":0,"id":""},{"type":11,"id":""},{"type":3,"id":"a"}],"values":[1,2]}})",
                "there are 3 keys and 2 values after deserialization"},
            BadFile{"DuplicateKey",
                    R"({"inventory":{"keys":[{"type":0,"id":""},{"type":0,"id":""}],"values":[1,2]}})",
                    "an item with the same key has already been added"},
            BadFile{"DuplicateMember", R"({"audioEnabled":true,"audioEnabled":false})", "duplicate key"},
            BadFile{"WrongType", R"({"lastIdleGetTime":"yesterday"})", "expected an integer"},
            BadFile{"NotAnObject", "[1,2]", "expected a JSON object"},
            BadFile{"Empty", "", "the file is empty"}, BadFile{"TooDeep", Nested(300), "nested deeper than"},
            BadFile{"BinaryBytes", std::string("\x7f\x45\x4c\x46\x00\x01", 6), "malformed JSON"}),
        ::testing::Bool()),
    [](const auto& test) {
        // Gives names such as TruncatedWithBak and TruncatedAlone; the suffix keeps the two runs
        // of a row apart, as test names have to be unique.
        return std::string(std::get<0>(test.param).name) + (std::get<1>(test.param) ? "WithBak" : "Alone");
    });

// A file system whose reads of one file fail as a permission does (chmod stops no root).
class UnreadableFile final : public Engine::FileSystem {
public:
    UnreadableFile(std::shared_ptr<Engine::FileSystem> real, fs::path file)
        : real_(std::move(real)), file_(std::move(file)) {}
    Engine::FileReadResult ReadFile(const fs::path& file) override {
        // Only the one path fails; other files, the backup among them, are read through the real
        // file system.
        if (file != file_) return real_->ReadFile(file);
        Engine::FileReadResult result;
        // A failed read is reported as such and not as a missing file, for which the store would
        // write a new record over the player's progress.
        result.status = Engine::FileReadResult::Status::Failed;
        result.error = "cannot read '" + file.string() + "': Permission denied";
        return result;
    }
    bool ReplaceFileAtomically(const fs::path& file, std::string_view contents, std::string& error) override {
        // Counted before the call is passed on, so an attempt that fails is counted too.
        ++replacements;
        return real_->ReplaceFileAtomically(file, contents, error);
    }
    int replacements = 0;

private:
    std::shared_ptr<Engine::FileSystem> real_;
    fs::path file_;
};

TEST_F(SaveStoreWorld, AFileThatCannotBeReadIsLeftUntouchedAndNothingIsWrittenThisSession) {
    for (bool folderInItsPlace : {true, false}) {
        SCOPED_TRACE(folderInItsPlace ? "a folder in its place" : "no read permission");
        // Both passes share one fixture, so each starts from an emptied folder that holds only the
        // backup.
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        WriteText(Backup(), SaveWithCoins(77));
        auto files = std::make_shared<UnreadableFile>(previousFiles, File());
        if (folderInItsPlace) {
            // The inner folder makes it possible to check later that the folder in the file's
            // place was left alone with its contents.
            fs::create_directories(File() / "inside");
        } else {
            WriteText(File(), SaveWithCoins(500));
            Engine::FileSystem::Install(files);
        }

        SavedDataController& store = Store();
        // Neither the 500 coins in the file nor the 77 in the backup are used: the session runs on
        // a new record held in memory.
        EXPECT_EQ(store.SavedData().inventory.GetCount(SavedDataTUType::CURRENCY), 0);  // plays on
        EXPECT_FALSE(store.CanWrite());
        EXPECT_GE(log.Count("cannot read '" + File().string() + "'", Engine::LogLevel::Error), 1u);
        store.SavedData().inventory.AddReward(SavedDataTUType::CURRENCY, 5);
        store.SaveData();
        // The reset must be held back like the save, since it would otherwise write a new record
        // to the file.
        store.ResetData();

        if (folderInItsPlace) {
            EXPECT_TRUE(fs::is_directory(File() / "inside"));
        } else {
            EXPECT_EQ(ReadText(File()), SaveWithCoins(500));
            // The text alone would not reveal a rewrite with equal contents, so the number of
            // attempts has to be zero as well.
            EXPECT_EQ(files->replacements, 0);
        }
        EXPECT_EQ(ReadText(Backup()), SaveWithCoins(77));
        // A file that cannot be read is not known to be damaged, so it must not be moved aside.
        EXPECT_THAT(FilesStartingWith(Folder(), "save.json.corrupt-"), ::testing::IsEmpty());
        // Restored inside the loop so that a pass does not depend on which one ran before it.
        Engine::FileSystem::Install(previousFiles);
        // Otherwise an error logged in the first pass would satisfy the log check of the second.
        log.Clear();
    }
}

}  // namespace
