// The vehicle controller over a scratch save: availability by the player's level alone, the
// reward of the vehicle unlocking exactly now, the random draw with an exclusion, purchases
// through the application inventory, and the shipped roster's unlocks level after level.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "game/GameTypeRegistration.hpp"
#include "game/core/AppController.hpp"
#include "game/core/AppInventoryController.hpp"
#include "game/core/SavedDataController.hpp"
#include "game/meta/MetaDef.hpp"
#include "game/meta/VehicleController.hpp"
#include "support/ScratchDataFolder.hpp"
#include "toolkit/localization/LocaleDef.hpp"
#include "toolkit/localization/LocalizationManager.hpp"
#include "toolkit/save/PersitantDataUtils.hpp"

namespace {

using QEL::Toolkit::Localization::LocaleDef;
using QEL::Toolkit::Localization::LocalizationManager;

// Each test gets its own folder, world, database and roster. The members are destroyed in reverse
// order, so the world and its components go before the database, the log capture and the scratch
// folder they may still use.
class Vehicles : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterGameTypes(); }
    void SetUp() override {
        Engine::SceneObject* appObject = world.CreateObject("App");
        appObject->SetActive(false);  // a controller to read from, not a running application
        store = appObject->AddComponent<SavedDataController>();
        inventory = appObject->AddComponent<AppInventoryController>();
        inventory->savedDataController = store;
        app = appObject->AddComponent<AppController>();
        app->savedDataController = store;
        app->appInventoryController = inventory;
        // This is the fixture's own definition, still empty here. The tests call Roster before
        // they ask app for its vehicle controller, so the controller meets a filled roster.
        app->metaDef = &meta;
    }
    // Vehicles of these unlock levels (and prices), named V0, V1, ... in roster order.
    void Roster(const std::vector<std::pair<int, int>>& items) {
        // The index starts at 0 on every call, so an id matches its position in meta.Vehicles, and
        // so V(i), only when a test builds its roster once.
        for (size_t i = 0; i < items.size(); ++i) {
            const std::string name = "vehicles/data/V" + std::to_string(i);
            // Items become assets through the same text form as data files: {4, 300} at index 1 is
            // stored as vehicles/data/V1 with unlockLevel 4 and purchaseCost 300. The Load below
            // then finds it by that name.
            database.AddFromText(name, R"({"type": "VehicleDataDef", "unlockLevel": )" +
                                           std::to_string(items[i].first) + R"(, "purchaseCost": )" +
                                           std::to_string(items[i].second) + "}");
            meta.Vehicles.emplace_back(database.Load<VehicleDataDef>(name));
        }
    }
    // The level is an ordinary inventory count, written to the same inventory that holds the
    // currency, so a test can also lower it.
    void SetLevel(int64_t level) { inventory->SetCount(SavedDataTUType::LEVEL_IDX, level); }
    // Keeps the list's order, so the comparisons check the roster order as well as the content.
    static std::vector<std::string> Ids(const std::vector<VehicleDataDef*>& list) {
        std::vector<std::string> ids;
        for (const VehicleDataDef* v : list) ids.push_back(v->Id());
        return ids;
    }
    VehicleDataDef* V(size_t i) { return meta.Vehicles[i].Get(); }
    // Reads the saved record directly instead of asking the controller. A vehicle that has no
    // entry yet counts as locked, so false does not prove that an entry exists.
    bool SavedUnlocked(const std::string& id) {
        for (const VehicleData& data : store->SavedData().vehiclesData.customizablesList)
            if (data.id == id) return data.unlocked;
        return false;
    }

    ScratchDataFolder temp;
    Engine::LogCapture log;
    Engine::World world;
    Engine::AssetDatabase database;
    MetaDef meta;
    SavedDataController* store = nullptr;
    AppInventoryController* inventory = nullptr;
    AppController* app = nullptr;
};

}  // namespace

TEST_F(Vehicles, TheAvailableVehiclesFollowTheLevelAloneAndTheLevelRuleLooksOneAhead) {
    Roster({{0, 0}, {4, 0}, {5, 0}});
    VehicleController* vehicles = app->VehicleController();
    ASSERT_NE(vehicles, nullptr);
    EXPECT_EQ(app->VehicleController(), vehicles) << "created once and kept";
    SetLevel(4);
    EXPECT_EQ(Ids(vehicles->GetUnlockedList()), (std::vector<std::string>{"V0", "V1"}));
    // V2 needs level 5 and is missing from the list above, yet IsLevelUnlocked accepts it at level
    // 4. The two rules differ by one level and must not be swapped for each other.
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(vehicles->IsLevelUnlocked(V(i))) << i << ": 4 + 1 >= 5";
    // Saved flags play no part in the available list.
    vehicles->SetUnlocked(V(2));
    EXPECT_EQ(Ids(vehicles->GetUnlockedList()), (std::vector<std::string>{"V0", "V1"}));
    // Nothing is remembered from the higher level: V1 leaves the list again, and V2 stays out
    // although its saved flag is set.
    SetLevel(0);
    EXPECT_EQ(Ids(vehicles->GetUnlockedList()), (std::vector<std::string>{"V0"}));
}

TEST_F(Vehicles, TryUnlockWeaponReportsTheVehicleOfTheExactLevelOnceAndMarksEarlierOnesOnTheWay) {
    Roster({{0, 0}, {4, 0}, {5, 0}});
    VehicleController& vehicles = *app->VehicleController();
    SetLevel(4);
    // V0 and V1 are both within level 4 and not yet flagged, but only V1's unlock level equals 4,
    // so it alone is returned.
    EXPECT_EQ(vehicles.TryUnlockWeapon(), V(1));
    EXPECT_EQ(vehicles.lastRewardVehicle, V(1));
    EXPECT_TRUE(SavedUnlocked("V0")) << "passed earlier, unlocked silently";
    EXPECT_TRUE(SavedUnlocked("V1"));
    EXPECT_FALSE(SavedUnlocked("V2"));
    // V1 now carries its flag, so a repeat at the same level finds nothing new. The remembered
    // reward is cleared too rather than left at V1.
    EXPECT_EQ(vehicles.TryUnlockWeapon(), nullptr);
    EXPECT_EQ(vehicles.lastRewardVehicle, nullptr);
    // The flags reached the file.
    std::unique_ptr<SavedData> record;
    // Loads the file into a separate record, so flags that had changed only in the store's memory
    // would not pass.
    ASSERT_TRUE(QEL::Toolkit::PersitantDataUtils::LoadData(SavedDataController::kSaveFileName, record));
    // Entries exist for V0 and V1 only: looking at the roster does not add a locked entry for V2.
    EXPECT_EQ(record->vehiclesData.customizablesList.size(), 2u);
}

TEST_F(Vehicles, TheRandomDrawSkipsTheExcludedVehicleUnlessItIsTheOnlyOne) {
    Roster({{0, 0}, {1, 0}, {2, 0}});
    VehicleController& vehicles = *app->VehicleController();
    // No level has been set, so only V0 is available. Excluding it would leave nothing to draw,
    // and the exclusion gives way.
    EXPECT_EQ(vehicles.GetRandomUnlockedWeapon(V(0)), V(0)) << "the only one available";
    SetLevel(2);
    std::set<std::string> drawn;
    // V0 and V2 remain as candidates. Over 200 draws both should turn up, while a single V1 would
    // spoil the set compared below.
    for (int i = 0; i < 200; ++i) {
        VehicleDataDef* v = vehicles.GetRandomUnlockedWeapon(V(1));
        ASSERT_NE(v, nullptr);
        drawn.insert(v->Id());
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"V0", "V2"}));
    meta.Vehicles.clear();
    // With an empty roster there is nothing to fall back on, so callers must be ready for null.
    EXPECT_EQ(vehicles.GetRandomUnlockedWeapon(nullptr), nullptr);
}

TEST_F(Vehicles, PurchasesArePaidFromTheApplicationInventory) {
    Roster({{0, 0}, {4, 300}});
    VehicleController& vehicles = *app->VehicleController();
    // One level short of V1's unlock level 4: the purchase below succeeds all the same, so buying
    // does not wait for the level.
    SetLevel(3);
    // One below the price of 300. A refused purchase must leave both the balance and the flag as
    // they were.
    inventory->SetCount(SavedDataTUType::CURRENCY, 299);
    EXPECT_FALSE(vehicles.Purchase(V(1))) << "too little currency";
    EXPECT_EQ(inventory->GetCurrencies(), 299);
    EXPECT_FALSE(vehicles.IsUnlocked(V(1)));
    inventory->SetCount(SavedDataTUType::CURRENCY, 350);
    EXPECT_TRUE(vehicles.Purchase(V(1)));
    // 350 - 300 = 50, so the price is taken once and in full.
    EXPECT_EQ(inventory->GetCurrencies(), 50);
    EXPECT_TRUE(vehicles.IsUnlocked(V(1)));
    EXPECT_TRUE(SavedUnlocked("V1"));
}

TEST_F(Vehicles, ANewSaveMakesTheFirstVehicleCurrent) {
    Roster({{0, 0}, {4, 0}});
    VehicleController& vehicles = *app->VehicleController();
    EXPECT_EQ(vehicles.GetCurrent(), V(0));
    // The choice is written into the save along with the unlock, not just worked out for the
    // caller.
    EXPECT_EQ(store->SavedData().vehiclesData.currentId, "V0");
    EXPECT_TRUE(SavedUnlocked("V0"));
}

// The shipped roster level after level: each vehicle is the reward of its own level exactly once,
// the available list grows by it, and the teaser's ratio fills toward the next one.
TEST(ShippedVehicles, UnlocksAndTheRatioTableLevelAfterLevel) {
    RegisterGameTypes();
    ScratchDataFolder temp;
    Engine::LogCapture log;
    Engine::AssetDatabase database;
    Engine::World world;
    Engine::SceneObject* appObject = world.CreateObject("App");
    appObject->SetActive(false);
    auto* store = appObject->AddComponent<SavedDataController>();
    auto* inventory = appObject->AddComponent<AppInventoryController>();
    inventory->savedDataController = store;
    auto* app = appObject->AddComponent<AppController>();
    app->savedDataController = store;
    app->appInventoryController = inventory;
    app->metaDef = database.Load<MetaDef>("meta/MetaDef");
    ASSERT_TRUE(app->metaDef);
    VehicleController& vehicles = *app->VehicleController();

    // What is expected after the level is set and the reward has been claimed. The ratio is the
    // share of the way from the previous unlock level to the next one: at level 5, between Pickup
    // 3 and Truck 6, it is (5 - 3) / (6 - 3) = 2/3.
    struct Row {
        int level;
        const char* reward;  // "" for none
        size_t available;
        const char* next;  // "" for none
        float ratio;
    };
    // Unlock levels: Scooter 0, Buggy 1, Pickup 3, Truck 6, Tank 10.
    const Row rows[] = {
        {0, "Scooter", 1, "Scooter", 1.0f}, {1, "Buggy", 2, "Buggy", 1.0f},
        {2, "", 2, "Pickup", 0.5f},         {3, "Pickup", 3, "Pickup", 1.0f},
        {4, "", 3, "Truck", 1.0f / 3},      {5, "", 3, "Truck", 2.0f / 3},
        {6, "Truck", 4, "Truck", 1.0f},     {8, "", 4, "Tank", 0.5f},
        {10, "Tank", 5, "Tank", 1.0f},      {11, "", 5, "", 0.0f},
    };
    // The rows share one save and must stay in rising order, since flags set by one row decide
    // what the later rows can still receive. Levels 7 and 9 are left out, so the jumps from 6 to 8
    // and from 8 to 10 are covered too.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        inventory->SetCount(SavedDataTUType::LEVEL_IDX, row.level);
        VehicleDataDef* reward = vehicles.TryUnlockWeapon();
        EXPECT_EQ(reward ? reward->Id() : std::string(), row.reward);
        EXPECT_EQ(vehicles.TryUnlockWeapon(), nullptr) << "once";
        EXPECT_EQ(vehicles.GetUnlockedList().size(), row.available);
        // Asked after the reward was claimed, yet on an exact level the vehicle just unlocked is
        // still named, with ratio 1. The answer follows the level, not the saved flags. Past the
        // last unlock, at level 11, it is null and 0.
        const auto [next, ratio] = vehicles.GetRatioForNextWeaponUnlock();
        EXPECT_EQ(next ? next->Id() : std::string(), row.next);
        EXPECT_NEAR(ratio, row.ratio, 1e-6f);
    }
    EXPECT_TRUE(database.Problems().empty());
}

// A vehicle's name is the text of "vehicle_" and its id in lower case; the key itself without a
// localization service.
TEST(VehicleDataDef, TheLocalizedNameIsLookedUpByTheLowerCaseId) {
    RegisterGameTypes();
    // Has to run before the LocalizationManager below exists, because it checks the fallback to
    // the key.
    EXPECT_EQ(VehicleDataDef::GetLocalizedName("PickUp"), "vehicle_pickup");
    Engine::LogCapture log;
    Engine::AssetDatabase database;
    Engine::World world;
    auto* localization = world.CreateObject("Localization")->AddComponent<LocalizationManager>();
    localization->TestLocale(database.Load<LocaleDef>("locales/French"));
    ASSERT_NE(localization->CurrentLocale(), nullptr);
    const std::string french = VehicleDataDef::GetLocalizedName("Scooter");
    EXPECT_FALSE(french.empty());
    // Getting the key back would mean that the lookup had failed, so this shows that the locale
    // really holds the entry.
    EXPECT_NE(french, "vehicle_scooter");
    EXPECT_EQ(VehicleDataDef::GetLocalizedName("SCOOTER"), french);
    auto* scooter = database.Load<VehicleDataDef>("vehicles/data/Scooter");
    ASSERT_NE(scooter, nullptr);
    EXPECT_EQ(scooter->GetLocalizedName(), french) << "by the asset's own name";
    // The static lookup found the service without being handed it. Emptying the world ends that
    // service while the database that holds its locale is still alive.
    world.Clear();
}
