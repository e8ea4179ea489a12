// Unlock progress from the player's level alone: available vehicles, the one unlocked exactly
// now, the ratio toward the next one; and the shipped meta content.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/AssetDatabase.hpp"
#include "game/GameTypeRegistration.hpp"
#include "game/meta/MetaDef.hpp"
#include "game/meta/UpgradableDef.hpp"

namespace {

// Test vehicles whose unlock levels are kept beside them instead of in them. The functions under
// test ask for a level through a callback, so the definitions can stay at their defaults. The
// three vectors share one index.
struct Roster {
    explicit Roster(std::vector<int64_t> levels) {
        for (size_t i = 0; i < levels.size(); ++i) {
            vehicles.push_back(std::make_unique<VehicleDataDef>());
            unlock.push_back(levels[i]);
            list.push_back(vehicles.back().get());
        }
    }
    // Looks a vehicle up by address. Null is never in the list, so a "no vehicle" result becomes
    // -1, which is how the table writes it.
    int IndexOf(const VehicleDataDef* v) const {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == v) return static_cast<int>(i);
        return -1;
    }
    // The callback keeps a pointer to this roster, so it must not outlive it. It accepts only
    // vehicles of this roster: for any other, the -1 would turn into a huge index.
    std::function<int64_t(const VehicleDataDef&)> Level() const {
        return [this](const VehicleDataDef& v) { return unlock[static_cast<size_t>(IndexOf(&v))]; };
    }
    std::vector<std::unique_ptr<VehicleDataDef>> vehicles;
    std::vector<int64_t> unlock;
    // The order the functions see, which need not be by rising level.
    std::vector<VehicleDataDef*> list;
};

TEST(UnlockProgress, NextUnlockAndRatioTable) {
    struct Case {
        std::vector<int64_t> levels;
        int player;
        int next;  // index, -1: none
        float ratio;
        int unlockedNow;  // index, -1: none
    };
    // The ratio runs from the highest level already reached (0 if none) to the next one. With {0,
    // 3, 8} at 5 it is (5 - 3) / (8 - 3) = 0.4. At exactly 3 that vehicle itself is reported with
    // ratio 1. With {4, 4} the first of the equals wins, and with {5, 1} at 3 list order does not
    // matter: (3 - 1) / (5 - 1) = 0.5.
    const std::vector<Case> cases = {
        {{0, 3, 8}, 5, 2, 0.4f, -1}, {{0, 3, 8}, 3, 1, 1.0f, 1}, {{0, 3, 8}, 9, -1, 0.0f, -1},
        {{2, 6}, 1, 0, 0.5f, -1},    {{4, 4}, 2, 0, 0.5f, -1},   {{4, 4}, 4, 0, 1.0f, 0},
        {{0, 5}, 0, 0, 1.0f, 0},     {{5, 1}, 3, 0, 0.5f, -1},
    };
    for (const Case& c : cases) {
        Roster roster(c.levels);
        SCOPED_TRACE(::testing::PrintToString(c.levels) + " at level " + std::to_string(c.player));
        auto [next, ratio] =
            MetaUnlocks::GetRatioForNextUnlock<VehicleDataDef>(c.player, roster.list, roster.Level());
        EXPECT_EQ(roster.IndexOf(next), c.next);
        EXPECT_FLOAT_EQ(ratio, c.ratio);
        // Only a vehicle whose level equals the player's counts as unlocked now, so most rows
        // expect none although some are already available.
        EXPECT_EQ(
            roster.IndexOf(MetaUnlocks::GetUnlocked<VehicleDataDef>(c.player, roster.list, roster.Level())),
            c.unlockedNow);
    }
}

// Loads the real content files. The types are registered once before the first test, because the
// database needs them to create assets by type name.
class ShippedMeta : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterGameTypes(); }
    Engine::AssetDatabase database;
};

TEST_F(ShippedMeta, RosterOfFiveInRisingUnlockOrderAndTheIdleConfiguration) {
    auto* meta = database.Load<MetaDef>("meta/MetaDef");
    ASSERT_NE(meta, nullptr);
    // Fatal, since the checks below index into the list.
    ASSERT_EQ(meta->Vehicles.size(), 5u);
    // One vehicle at a time: the first from the start, each later one at a higher level.
    EXPECT_EQ(meta->Vehicles[0]->GetUnlockLevel(), 0);
    // Strictly less, so two vehicles sharing a level fail too. Starts at 1 because each is
    // compared with the one before it.
    for (size_t i = 1; i < meta->Vehicles.size(); ++i)
        EXPECT_LT(meta->Vehicles[i - 1]->GetUnlockLevel(), meta->Vehicles[i]->GetUnlockLevel()) << i;
    EXPECT_EQ(meta->idleConf.minIdleDurationSeconds, 600);
    EXPECT_EQ(meta->idleConf.maxIdleDurationSeconds, 7200);
    EXPECT_EQ(meta->idleConf.rewardedVideoMultiplier, 3);
    // Unlocked lists grow with the level and the first level already has a vehicle.
    EXPECT_FALSE(meta->GetUnlockedItems(0).empty());
    // Level 1000 stands for beyond every unlock: all five are available and there is no next one,
    // hence the null below.
    EXPECT_EQ(meta->GetUnlockedItems(1000).size(), 5u);
    EXPECT_EQ(meta->GetRatioForNextItemUnlock(1000).first, nullptr);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(database.Problems().empty()) << database.Problems().front().Line();
}

TEST_F(ShippedMeta, UpgradesTheRunnerNamesExistAndTheFirstCostsAboutTwoWonLevels) {
    auto* def = database.Load<UpgradableDef>("meta/UpgradableDef");
    ASSERT_NE(def, nullptr);
    for (const char* id : {"upgrade_jump", "upgrade_fuel", "upgrade_idle"}) {
        SavedDataTUType key(SavedDataTUCategory::UPGRADE, id);
        ASSERT_NE(def->GetLevelsDef(key), nullptr) << id;
        // The price of going from level 0 to level 1. The range leaves room for balancing without
        // breaking the test.
        const int64_t first = def->GetLevelCost(key, 0).count;
        EXPECT_GE(first, 80) << id;
        EXPECT_LE(first, 160) << id;
        EXPECT_LT(def->GetLevelValue(key, 0), def->GetLevelValue(key, 1)) << id << " grows with its level";
    }
    EXPECT_GT(def->GetLevelValue(SavedDataTUType(SavedDataTUCategory::UPGRADE, "upgrade_idle"), 0), 0)
        << "idle earnings from the start";
}

}  // namespace
