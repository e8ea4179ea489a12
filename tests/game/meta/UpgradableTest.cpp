// Upgrades: the value and cost tables, the level limit, a purchase paid from the application
// inventory (refused with too little currency), the reset, and the loader's refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "game/GameTypeRegistration.hpp"
#include "game/core/AppInventoryController.hpp"
#include "game/core/SavedDataController.hpp"
#include "game/meta/UpgradableController.hpp"
#include "game/meta/UpgradableDef.hpp"
#include "support/ScratchDataFolder.hpp"

namespace {

// Upgrades share one key type with currency and level index, and the category keeps their ids
// apart.
SavedDataTUType Key(const std::string& id) {
    return SavedDataTUType(SavedDataTUCategory::UPGRADE, id);
}

// Builds one upgrade definition. The defaults describe an unlimited, free one: -1 means no cap for
// maxValue and no limit for maxLevel. Each number in steps becomes one entry of the level list.
UpgradableValueBase Upgrade(std::string id, float start, std::vector<float> steps, float maxValue = -1.0f,
                            std::vector<int64_t> costs = {}, int64_t post = 0, int maxLevel = -1) {
    UpgradableValueBase def;
    def.typeId = std::move(id);
    def.startValue = start;
    for (float step : steps) def.levels.push_back(UpgradableLevelBase{step});
    def.maxValue = maxValue;
    def.costs = std::move(costs);
    def.postCostInc = post;
    def.maxLevel = maxLevel;
    return def;
}

// Pins how a value follows from start, steps and cap, including levels past the end of the list
// and an unknown id.
TEST(UpgradableDef, ValuesFollowTheLastStepBeyondTheListAndStopAtTheCap) {
    UpgradableDef def;
    def.upgradableList = {Upgrade("one", 1, {0.5f}), Upgrade("three", 10, {1, 2, 3}),
                          Upgrade("capped", 1, {0.5f}, 2)};
    struct Case {
        const char* id;
        int level;
        float value;
    };
    // With one step, level 4 gives 1 + 4 x 0.5 = 3. With the three steps 1, 2, 3, levels below 3
    // stay at the start value 10; from level 3 on the last step is added once per level, so 3
    // gives 13 and 5 gives 10 + 3 x 3 = 19. The cap holds at 2 where level 9 would reach 5.5. An
    // unknown id gives 0.
    for (const Case& c : std::vector<Case>{{"one", 0, 1},
                                           {"one", 1, 1.5f},
                                           {"one", 4, 3},
                                           {"three", 0, 10},
                                           {"three", 1, 10},
                                           {"three", 2, 10},
                                           {"three", 3, 13},
                                           {"three", 5, 19},
                                           {"capped", 1, 1.5f},
                                           {"capped", 2, 2},
                                           {"capped", 9, 2},
                                           {"none", 3, 0}})
        EXPECT_FLOAT_EQ(def.GetLevelValue(Key(c.id), c.level), c.value) << c.id << " at level " << c.level;
}

TEST(UpgradableDef, CostsPastTheListArePostCostIncItselfAndMaxLevelBounds) {
    UpgradableDef def;
    def.upgradableList = {Upgrade("a", 1, {1}, -1, {100, 200}, 50, 3), Upgrade("free", 1, {1})};
    // The level is the one being left: 0 costs 100 and 1 costs 200. Past the list the price is a
    // flat 50, neither added to the last cost nor growing, so levels 2 and 7 cost the same.
    for (auto [level, cost] : std::vector<std::pair<int, int64_t>>{{0, 100}, {1, 200}, {2, 50}, {7, 50}}) {
        SavedDataTU tu = def.GetLevelCost(Key("a"), level);
        EXPECT_EQ(tu.count, cost) << "from level " << level;
        EXPECT_EQ(tu.type, SavedDataTUType::CURRENCY);
    }
    EXPECT_EQ(def.GetLevelCost(Key("none"), 0).count, 0);
    // The limit of 3 is itself reachable: level 2 may still be upgraded, and level 3 is the first
    // that may not.
    for (int level : {0, 1, 2}) EXPECT_FALSE(def.IsAtMax(Key("a"), level)) << level;
    EXPECT_TRUE(def.IsAtMax(Key("a"), 3));
    EXPECT_FALSE(def.IsAtMax(Key("free"), 1000000));
    // An unknown id costs 0 but counts as being at its maximum, which keeps it from looking like a
    // free upgrade.
    EXPECT_TRUE(def.IsAtMax(Key("none"), 0));
}

// Real save and inventory on a scratch folder, with two upgrades. Each test fills the inventory
// first and constructs its controller afterwards, because the controller takes its levels from
// what is stored.
class Upgrades : public ::testing::Test {
protected:
    void SetUp() override {
        store = world.CreateObject("Save")->AddComponent<SavedDataController>();
        inventory = world.CreateObject("Inventory")->AddComponent<AppInventoryController>();
        inventory->savedDataController = store;
        // "jump" adds 0.1 a level, costs 100 then 200 and stops at level 2, so its later price of
        // 300 is not reached. "idle" starts at 60, adds 30 a level, and has neither costs nor a
        // limit.
        def.upgradableList = {Upgrade("jump", 0, {0.1f}, -1, {100, 200}, 300, 2), Upgrade("idle", 60, {30})};
    }

    // Returns the outcome that TryUpgrade passes to its callback. The callback captures locals by
    // reference, which works because it runs before the call returns.
    bool Try(UpgradableController& upgrades, const std::string& id) {
        bool result = false;
        int calls = 0;
        upgrades.TryUpgrade(Key(id), [&](bool upgraded) {
            result = upgraded;
            ++calls;
        });
        // The callback must come exactly once on every path: success, refusal and unknown id.
        EXPECT_EQ(calls, 1);
        return result;
    }

    ScratchDataFolder temp;
    Engine::LogCapture log;
    Engine::World world;
    SavedDataController* store = nullptr;
    AppInventoryController* inventory = nullptr;
    UpgradableDef def;
};

TEST_F(Upgrades, ThePurchasePaysAddsALevelAndAnnouncesInOrder) {
    // The saved level is 1, so the next purchase is the second one and costs 200.
    inventory->SetCount(Key("jump"), 1);
    inventory->SetCount(SavedDataTUType::CURRENCY, 250);
    UpgradableController upgrades(def, *inventory);
    EXPECT_EQ(upgrades.CurrentLevelsHandler().GetLevel(Key("jump"))->levelIdx, 1)
        << "levels come from the save";
    // Both events write to one list, so their relative order can be checked: the general change
    // comes before the one that names the upgrade.
    std::vector<std::string> events;
    upgrades.onUpgradesChanged.Add([&] { events.push_back("changed"); });
    upgrades.onUpgrade.Add(
        [&](SavedDataTUType type) { events.push_back("upgrade " + type.id.value_or("?")); });

    EXPECT_TRUE(Try(upgrades, "jump"));
    // 250 - 200 = 50.
    EXPECT_EQ(inventory->GetCurrencies(), 50);
    // The new level has to show in both places, the stored count here and the controller's own
    // level handler below.
    EXPECT_EQ(inventory->GetCount(Key("jump")), 2);
    const BaseLevelHandler* jump = upgrades.CurrentLevelsHandler().GetLevel(Key("jump"));
    EXPECT_EQ(jump->levelIdx, 2);
    // 0 + 2 x 0.1.
    EXPECT_FLOAT_EQ(upgrades.GetValue(*jump), 0.2f);
    EXPECT_EQ(events, (std::vector<std::string>{"changed", "upgrade jump"}));
    EXPECT_TRUE(upgrades.IsAtMax(*jump));
    EXPECT_FALSE(upgrades.CanUpgrade(*jump));

    // At max, with enough coins: refused, nothing paid.
    inventory->SetCount(SavedDataTUType::CURRENCY, 1000);
    EXPECT_FALSE(Try(upgrades, "jump"));
    EXPECT_EQ(inventory->GetCurrencies(), 1000);
    // An unknown id is refused in the same way, through the callback.
    EXPECT_FALSE(Try(upgrades, "unknown"));
    // Still the two events of the one success, so neither refusal announced anything.
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(Upgrades, TooLittleCurrencyChangesNeitherLevelNorCurrency) {
    // One below the first price of 100.
    inventory->SetCount(SavedDataTUType::CURRENCY, 99);
    UpgradableController upgrades(def, *inventory);
    int events = 0;
    upgrades.onUpgrade.Add([&](SavedDataTUType) { ++events; });
    // Fetched before the attempt and read again after it, so it shows that this same handler kept
    // its level.
    const BaseLevelHandler* jump = upgrades.CurrentLevelsHandler().GetLevel(Key("jump"));
    EXPECT_FALSE(upgrades.HasCost(*jump));
    EXPECT_FALSE(Try(upgrades, "jump"));
    EXPECT_EQ(inventory->GetCurrencies(), 99);
    EXPECT_EQ(inventory->GetCount(Key("jump")), 0);
    EXPECT_EQ(jump->levelIdx, 0);
    EXPECT_EQ(events, 0);
}

TEST_F(Upgrades, ResetLeavesEveryLevelAtZeroAndTheCurrencyAsItWas) {
    inventory->SetCount(Key("jump"), 2);
    inventory->SetCount(Key("idle"), 5);
    inventory->SetCount(SavedDataTUType::CURRENCY, 77);
    UpgradableController upgrades(def, *inventory);
    // Confirms that the saved level was picked up before the reset, so the later drop to 60 means
    // something.
    EXPECT_FLOAT_EQ(upgrades.GetValue("idle"), 60 + 30 * 5);
    std::vector<std::string> reset;
    upgrades.onUpgrade.Add([&](SavedDataTUType type) { reset.push_back(*type.id); });
    upgrades.ResetAllStats();
    // One event per upgrade, in the order of the definition list. No purchase is involved.
    EXPECT_EQ(reset, (std::vector<std::string>{"jump", "idle"}));
    EXPECT_EQ(inventory->GetCount(Key("jump")), 0);
    EXPECT_EQ(inventory->GetCount(Key("idle")), 0);
    // The stored counts and the controller's handlers are both cleared. Clearing just one would
    // leave the shown value out of step with the save.
    EXPECT_EQ(upgrades.CurrentLevelsHandler().GetLevel(Key("idle"))->levelIdx, 0);
    EXPECT_FLOAT_EQ(upgrades.GetValue("idle"), 60);
    EXPECT_EQ(inventory->GetCurrencies(), 77);
}

TEST(UpgradableDefLoading, RefusesUpgradesWithoutStepsOrWithSharedIds) {
    // Needed here because this test has no fixture to do it, and the text names its type.
    RegisterGameTypes();
    Engine::AssetDatabase database;
    // Four entries with three separate mistakes: entry 1 repeats the id of entry 0, entry 2 has no
    // steps, and entry 3 has a negative cost.
    database.AddFromText("meta/Bad", R"({"type": "UpgradableDef", "upgradableList": [
        {"typeId": "jump", "levels": [{"valueToAdd": 1}]},
        {"typeId": "jump", "levels": [{"valueToAdd": 1}]},
        {"typeId": "fuel", "levels": []},
        {"typeId": "cost", "levels": [{"valueToAdd": 1}], "costs": [-5]}]})");
    // All problems are joined and searched by path, so the test depends neither on their order nor
    // on their wording. It also shows that checking goes on after the first mistake.
    std::string all;
    for (const auto& e : database.Problems()) all += e.Line() + "\n";
    // The repeated id is reported at the second use, index 1, not at the first.
    EXPECT_NE(all.find("/upgradableList/1/typeId"), std::string::npos) << all;
    EXPECT_NE(all.find("/upgradableList/2/levels"), std::string::npos) << all;
    // Matches the cost list as a whole or an element in it, since only part of the path is
    // searched for.
    EXPECT_NE(all.find("/upgradableList/3/costs"), std::string::npos) << all;
}

}  // namespace
