// The application inventory and settings over a save store on a scratch data folder: every change
// saved and announced, refused payments that change nothing, all-or-nothing lists of costs, the
// order of a currency win, and the sound and vibration switches kept across sessions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/core/AppInventoryController.hpp"
#include "game/core/AppSettings.hpp"
#include "game/core/SavedDataController.hpp"
#include "support/ScratchDataFolder.hpp"
#include "support/TextFiles.hpp"
#include "toolkit/audio/AudioManager.hpp"
#include "toolkit/save/PersitantDataUtils.hpp"
#include "toolkit/vibration/VibrationManager.hpp"

namespace {

namespace fs = std::filesystem;
using QEL::Toolkit::AudioManager;
using QEL::Toolkit::PersitantDataUtils;
using QEL::Toolkit::Vibration::VibrationManager;

// Two fixtures put the real components into a small world and observe them from outside. In the
// inventory tests a call runs from the controller to the store, which writes the file, and
// listeners turn the outcome into a save counter and a list of event strings. Those recordings are
// reset by StartWith, so any other count has to be set before it. In the settings tests a session
// is a new object reading the same data folder, and the effects show in the mixer parameters and
// in a static vibration flag.
SavedDataTU Coins(int count) {
    return SavedDataTU(SavedDataTUType::CURRENCY, count);
}
SavedDataTUList List(std::vector<SavedDataTU> units) {
    SavedDataTUList list;
    list.content = std::move(units);
    return list;
}

// The world owns both components, so the raw pointers are valid only as long as it lives.
class AppInventory : public ::testing::Test {
protected:
    void SetUp() override {
        store = world.CreateObject("Save")->AddComponent<SavedDataController>();
        inventory = world.CreateObject("Inventory")->AddComponent<AppInventoryController>();
        inventory->savedDataController = store;
        // Saves are counted at the store and changes at the inventory, so a test can tell an
        // announcement without a save from one with it.
        store->onStoredPlayerDataUpdated.AddListener([this] { ++saves; });
        inventory->AddOnInventoryChanged([this] { events.push_back("changed"); });
        // The text includes the balance at the moment of the call, which shows whether the coins
        // were already added. A win without a transform is written as "none".
        inventory->AddOnWinCurrencies([this](int count, Engine::Transform* from) {
            events.push_back("win " + std::to_string(count) + " at " +
                             (from ? from->GetSceneObject()->Name() : "none") + " with " +
                             std::to_string(inventory->GetCurrencies()));
        });
    }

    // The coins of the file on disk.
    int64_t CoinsOnDisk() {
        // Loads into a separate object, so the result cannot come from the store's memory. Without
        // loaded data it returns -1, which no test can mistake for a balance of 0.
        std::unique_ptr<SavedData> onDisk;
        PersitantDataUtils::LoadData(SavedDataController::kSaveFileName, onDisk);
        return onDisk ? onDisk->inventory.GetCount(SavedDataTUType::CURRENCY) : -1;
    }
    // SetCount itself saves and announces, so the recordings are cleared after it. The file then
    // already holds this balance.
    void StartWith(int coins) {
        inventory->SetCount(SavedDataTUType::CURRENCY, coins);
        saves = 0;
        events.clear();
    }

    // Members are destroyed in reverse order: the world goes first, while the log capture and the
    // scratch folder still exist.
    ScratchDataFolder temp;
    Engine::LogCapture log;
    Engine::World world;
    SavedDataController* store = nullptr;
    AppInventoryController* inventory = nullptr;
    int saves = 0;
    std::vector<std::string> events;
};

TEST_F(AppInventory, AWinRaisesItsFlightBeforeTheCoinsAreBankedSavedAndAnnounced) {
    StartWith(5);
    Engine::SceneObject* runner = world.CreateObject("Runner");
    inventory->OnWinCurrency(10, &runner->GetTransform());
    // The win still reads 5 coins, then 5 + 10 = 15 are banked before the checks below.
    EXPECT_THAT(events, ::testing::ElementsAre("win 10 at Runner with 5", "changed"));
    EXPECT_EQ(inventory->GetCurrencies(), 15);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(CoinsOnDisk(), 15);

    inventory->WinCurrencies(3);  // no flight
    EXPECT_THAT(events, ::testing::ElementsAre("win 10 at Runner with 5", "changed", "changed"));
    EXPECT_EQ(CoinsOnDisk(), 18);
}

TEST_F(AppInventory, RewardsAndCountsAreSavedAndAnnouncedOncePerCall) {
    StartWith(0);
    const SavedDataTUType jump(SavedDataTUCategory::UPGRADE, "jumpTime");
    // Both types appear twice, so amounts must add up within one call: 4 + 6 = 10 coins and 1 + 1
    // = 2 jumps, with a single save.
    inventory->AddRewards(List({Coins(4), SavedDataTU(jump, 1), Coins(6), SavedDataTU(jump, 1)}));
    EXPECT_EQ(saves, 1);
    EXPECT_THAT(events, ::testing::ElementsAre("changed"));
    EXPECT_EQ(inventory->GetCount(jump), 2);
    EXPECT_EQ(CoinsOnDisk(), 10);
    inventory->AddReward(SavedDataTU(jump, 1));
    inventory->SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, 900);
    EXPECT_EQ(saves, 3);
    EXPECT_EQ(events.size(), 3u);
    // NotifyUpdate only announces: the events go from 3 to 4 while the saves stay at 3.
    inventory->NotifyUpdate();
    EXPECT_EQ(saves, 3);
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(AppInventory, ARefusedPaymentLeavesTheFileUntouchedAndRaisesNothing) {
    StartWith(50);
    // Comparing the whole text also catches a change outside the coin count.
    const std::string before = ReadText(temp.Path() / SavedDataController::kSaveFileName);
    EXPECT_FALSE(inventory->PayCost(Coins(51)));
    EXPECT_EQ(saves, 0);
    EXPECT_THAT(events, ::testing::IsEmpty());
    EXPECT_EQ(ReadText(temp.Path() / SavedDataController::kSaveFileName), before);
    // A price equal to the balance is accepted, so 50 coins pay 50 and leave 0.
    EXPECT_TRUE(inventory->PayCost(Coins(50)));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(CoinsOnDisk(), 0);
}

TEST_F(AppInventory, AListOfCostsIsPaidInFullOrNotAtAll) {
    const SavedDataTUType jump(SavedDataTUCategory::UPGRADE, "jumpTime");
    const struct {
        const char* name;
        SavedDataTUList costs;
        // has is the answer expected from HasCosts, which looks at each unit alone; paid is the
        // one from PayCosts, which needs the sum covered. Only the first case separates them.
        bool has, paid;
        int64_t coinsAfter, jumpAfter;
    } cases[] = {
        // Each unit alone is affordable, together they are not: nothing is paid.
        {"one type twice beyond the count", List({Coins(60), Coins(60)}), true, false, 100, 2},
        {"one type twice within the count", List({Coins(60), Coins(40)}), true, true, 0, 2},
        {"two types", List({Coins(30), SavedDataTU(jump, 2)}), true, true, 70, 0},
        {"a type the player lacks", List({Coins(30), SavedDataTU(SavedDataTUCategory::UPGRADE, "fuel", 1)}),
         false, false, 100, 2},
        {"empty", List({}), true, true, 100, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so both counts are set again each time. The jumps come
        // first because their save and event must be wiped by StartWith.
        inventory->SetCount(jump, 2);
        StartWith(100);
        EXPECT_EQ(inventory->HasCosts(c.costs), c.has);
        EXPECT_EQ(inventory->PayCosts(c.costs), c.paid);
        EXPECT_EQ(inventory->GetCurrencies(), c.coinsAfter);
        EXPECT_EQ(inventory->GetCount(jump), c.jumpAfter);
        // An empty list counts as paid, so it also saves and announces once although no count
        // moves.
        EXPECT_EQ(saves, c.paid ? 1 : 0);
        EXPECT_EQ(events.size(), c.paid ? 1u : 0u);
        // What the next save writes is what memory holds.
        store->SaveData();
        // A refused payment writes nothing by itself, so a partial deduction would only surface in
        // this forced save: 100 - 60 would give 40 in the first case.
        EXPECT_EQ(CoinsOnDisk(), c.coinsAfter);
    }
}

TEST_F(AppInventory, WithoutASaveStoreNothingBreaks) {
    inventory->savedDataController = nullptr;
    inventory->WinCurrencies(5);
    EXPECT_FALSE(inventory->PayCost(Coins(1)));
    EXPECT_EQ(inventory->GetCurrencies(), 0);
    // Three calls ran without a store, yet the error is logged once in total.
    EXPECT_EQ(log.Count("AppInventoryController has no savedDataController", Engine::LogLevel::Error), 1u);
}

// --- settings ----------------------------------------------------------------------------------

class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::AudioSystem::Install(world, Engine::AudioBackendKind::Null);
        // The exposed names must match the parameter names given to the audio manager below, which
        // reaches the groups through them.
        mixer.ExposeVolume("sfxVolume", mixer.AddGroup("Effects"));
        mixer.ExposeVolume("musicVolume", mixer.AddGroup("Music"));
        audio = world.CreateObject("Audio")->AddComponent<AudioManager>();
        audio->mixer = &mixer;
        audio->sfxVolumeParamName = "sfxVolume";
        audio->musicVolumeParamName = "musicVolume";
    }
    // The flag is static and outlives the world, so it is put back for the tests that follow.
    void TearDown() override { VibrationManager::Enabled = true; }

    // A session: a new store and settings, wired before they wake up.
    AppSettings* Start(bool withAudio) {
        Engine::SceneObject* object = world.CreateObject("Session " + std::to_string(++sessions));
        // Activation is held back until the references are set, because the settings need their
        // store when they wake.
        object->SetActive(false);
        auto* store = object->AddComponent<SavedDataController>();
        auto* settings = object->AddComponent<AppSettings>();
        settings->savedDataController = store;
        if (withAudio) FieldOf(*settings) = audio;
        object->SetActive(true);
        return settings;
    }
    // Finds the field by its registered name and returns a reference to the member itself, so
    // assigning to the result wires the component. The cast is unchecked: the name and type must
    // match the declaration.
    static Engine::Ref<AudioManager>& FieldOf(AppSettings& settings) {
        void* object = &settings;
        const Engine::FieldInfo* field = Engine::TypeInfoOf<AppSettings>().FindField("audioManager", object);
        return *static_cast<Engine::Ref<AudioManager>*>(field->access(object));
    }
    float Param(const char* name) const {
        // The start value is no volume a test expects, so a failed read cannot pass for one.
        float value = 12345.0f;
        EXPECT_TRUE(mixer.GetFloat(name, value));
        return value;
    }

    ScratchDataFolder temp;
    Engine::LogCapture log;
    Engine::World world;
    Engine::AudioMixer mixer{"mixer"};
    AudioManager* audio = nullptr;
    int sessions = 0;
};

TEST_F(Settings, ANewSaveStartsSilentWithVibrationsOn) {
    // Set to the opposite first, so that true can only come from the session starting.
    VibrationManager::Enabled = false;
    AppSettings* settings = Start(true);
    EXPECT_TRUE(VibrationManager::Enabled);
    EXPECT_FALSE(settings->AudioEnabled());
    EXPECT_EQ(Param("sfxVolume"), Engine::AudioMixer::kMinDecibels);
    EXPECT_EQ(Param("musicVolume"), Engine::AudioMixer::kMinDecibels);
}

TEST_F(Settings, TheSwitchesApplyAtOnceAndSurviveARestart) {
    AppSettings* settings = Start(true);
    settings->SetAudioEnabled(true);
    EXPECT_EQ(Param("sfxVolume"), AudioManager::kEnabledDecibels);
    EXPECT_EQ(Param("musicVolume"), AudioManager::kEnabledDecibels);
    settings->SetVibrationsEnabled(false);
    EXPECT_FALSE(VibrationManager::Enabled);
    settings->SetAudioEnabled(false);  // one switch mutes effects and music
    EXPECT_EQ(Param("sfxVolume"), Engine::AudioMixer::kMinDecibels);
    EXPECT_EQ(Param("musicVolume"), Engine::AudioMixer::kMinDecibels);
    settings->SetAudioEnabled(true);

    // The flag and both volumes are set against the stored switches, so the values checked below
    // must come from the new session. The first session is never closed, which means its switches
    // had to be saved when they were set.
    VibrationManager::Enabled = true;
    mixer.SetFloat("sfxVolume", AudioManager::kDisabledDecibels);
    mixer.SetFloat("musicVolume", AudioManager::kDisabledDecibels);
    AppSettings* next = Start(true);  // the next session reads the file and applies it
    EXPECT_TRUE(next->AudioEnabled());
    EXPECT_FALSE(next->VibrationsEnabled());
    EXPECT_FALSE(VibrationManager::Enabled);
    EXPECT_EQ(Param("sfxVolume"), AudioManager::kEnabledDecibels);
    EXPECT_EQ(Param("musicVolume"), AudioManager::kEnabledDecibels);
}

TEST_F(Settings, WithoutAnAudioServiceTheSettingIsStillStored) {
    Start(false)->SetAudioEnabled(true);
    EXPECT_EQ(Param("sfxVolume"), 0.0f);  // untouched
    // A new save has audio off, so true here proves that the second session read the stored
    // switch.
    EXPECT_TRUE(Start(false)->AudioEnabled());
}

}  // namespace
