// Unlockable items over a save on a scratch folder: the default item of a new save, the level
// rule, unknown ids, and purchases paid or refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "game/GameTypeRegistration.hpp"
#include "game/core/AppInventoryController.hpp"
#include "game/meta/CustomizableController.hpp"
#include "support/TempFolder.hpp"

namespace {

using Vehicles = CustomizableController<VehicleDataDef, VehicleData>;

// Runs the controller against a real save component and inventory, with three vehicle definitions
// parsed from text. The controller reaches them through four callbacks: the item list, the part of
// the save it works on, what to do when an item is applied, and how to pay. The fixture records
// applied ids and counts save updates, so tests can check side effects as well as results.
class Customizables : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterGameTypes(); }
    void SetUp() override {
        previousFolder = Engine::Application::Get().PersistentDataPath();
        // Redirected before the save component exists, so neither reading nor writing touches the
        // real data folder.
        Engine::Application::Get().SetPersistentDataPath(temp.Path());
        store = world.CreateObject("Save")->AddComponent<SavedDataController>();
        inventory = world.CreateObject("Inventory")->AddComponent<AppInventoryController>();
        inventory->savedDataController = store;
        // unlock levels 0, 4 and 5; the last costs 300
        const std::vector<std::pair<int, int>> items = {{0, 0}, {4, 0}, {5, 300}};
        for (size_t i = 0; i < items.size(); ++i) {
            // The id is the last part of the asset name: "vehicles/data/V1" is saved and compared
            // as "V1". So defs[i] has the id "V" followed by i.
            const std::string name = "vehicles/data/V" + std::to_string(i);
            database.AddFromText(name, R"({"type": "VehicleDataDef", "unlockLevel": )" +
                                           std::to_string(items[i].first) + R"(, "purchaseCost": )" +
                                           std::to_string(items[i].second) + "}");
            defs.push_back(database.Load<VehicleDataDef>(name));
            ASSERT_NE(defs.back(), nullptr);
        }
        // Counts update notifications, which stand in for writes in the tests below.
        store->onStoredPlayerDataUpdated.AddListener([this] { ++saves; });
        controller = std::make_unique<Vehicles>(
            *store, [this] { return defs; },
            [](SavedData& data) -> CustomizablesDataBase<VehicleData>& { return data.vehiclesData; },
            [this](VehicleDataDef* def) { applied.push_back(def->Id()); },
            [this](const SavedDataTU& cost) { return inventory->PayCost(cost); });
    }
    // The path is process-wide state, so it has to be put back for later tests. GoogleTest runs
    // this even when SetUp or the test body failed.
    void TearDown() override { Engine::Application::Get().SetPersistentDataPath(previousFolder); }

    TempFolder temp;
    Engine::LogCapture log;
    Engine::World world;
    Engine::AssetDatabase database;
    std::filesystem::path previousFolder;
    SavedDataController* store = nullptr;
    AppInventoryController* inventory = nullptr;
    std::vector<VehicleDataDef*> defs;
    std::unique_ptr<Vehicles> controller;
    std::vector<std::string> applied;
    int saves = 0;
};

TEST_F(Customizables, ANewSaveMakesTheFirstItemCurrentAndUnlockedAndWritesIt) {
    // The first access creates the save. The counter is cleared after it, so that notifications
    // from creation are not mistaken for those of picking the default.
    store->SavedData();
    saves = 0;
    // This call does the work that the next checks look at: it finds no current item, then
    // selects, unlocks, applies and saves the first one.
    EXPECT_EQ(controller->GetCurrent(), defs[0]);
    EXPECT_EQ(store->SavedData().vehiclesData.currentId, "V0");
    ASSERT_EQ(store->SavedData().vehiclesData.customizablesList.size(), 1u);
    EXPECT_TRUE(store->SavedData().vehiclesData.customizablesList[0].unlocked);
    // Comparing the whole list also shows that the item was applied once, not repeatedly.
    EXPECT_EQ(applied, std::vector<std::string>{"V0"});
    EXPECT_GT(saves, 0);
    controller->ForcedValue = defs[2];
    EXPECT_EQ(controller->GetCurrent(), defs[2]) << "a forced item overrides the saved one";
}

TEST_F(Customizables, LevelRuleUnknownIdsAndTheUnlockedList) {
    // The stored level is an index from zero, so 4 means level 5. That reaches the highest unlock
    // level here: 4 + 1 >= 5.
    inventory->SetCount(SavedDataTUType::LEVEL_IDX, 4);
    for (VehicleDataDef* def : defs) EXPECT_TRUE(controller->IsLevelUnlocked(def)) << def->Id();
    inventory->SetCount(SavedDataTUType::LEVEL_IDX, 2);
    EXPECT_FALSE(controller->IsLevelUnlocked(defs[1])) << "2 + 1 < 4";
    inventory->SetCount(SavedDataTUType::LEVEL_IDX, 4);
    // V1 needs level 4 and is free, so reaching the level is enough. V2 also has its level, but
    // costs 300 and has not been bought.
    EXPECT_EQ(controller->GetUnlockedList(), (std::vector<VehicleDataDef*>{defs[0], defs[1]}))
        << "the paid one needs its purchase";
    saves = 0;
    // The explicit std::string picks the lookup by id rather than by definition.
    EXPECT_FALSE(controller->IsUnlocked(std::string("Nothing")));
    EXPECT_EQ(saves, 0) << "an unknown id writes nothing";
}

TEST_F(Customizables, PurchaseRefusedWithTooLittleCurrencyAndPaidOtherwise) {
    // Level 5 is reached, which leaves the price as the only obstacle.
    inventory->SetCount(SavedDataTUType::LEVEL_IDX, 4);
    // One short of the price of 300, to catch a comparison that is off by one.
    inventory->SetCount(SavedDataTUType::CURRENCY, 299);
    std::vector<VehicleDataDef*> purchased;
    controller->onPurchased.Add([&](VehicleDataDef* def) { purchased.push_back(def); });
    EXPECT_FALSE(controller->Purchase(defs[2]));
    // A refusal must leave no trace: currency, unlock state and the purchase event are each
    // checked.
    EXPECT_EQ(inventory->GetCurrencies(), 299);
    EXPECT_FALSE(controller->IsUnlocked(defs[2]));
    EXPECT_TRUE(purchased.empty());

    inventory->SetCount(SavedDataTUType::CURRENCY, 350);
    EXPECT_TRUE(controller->Purchase(defs[2]));
    // 350 - 300 = 50, so the price is taken exactly once.
    EXPECT_EQ(inventory->GetCurrencies(), 50);
    EXPECT_TRUE(controller->IsUnlocked(std::string("V2")));
    EXPECT_EQ(purchased, std::vector<VehicleDataDef*>{defs[2]});
    inventory->SetCount(SavedDataTUType::LEVEL_IDX, 0);
    EXPECT_FALSE(controller->CanPurchase(defs[2])) << "below its level it cannot be bought";
}

}  // namespace
