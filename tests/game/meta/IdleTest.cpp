// Idle earnings on a hand-set UTC clock: offers by time away with the cap, the minimum, a clock
// gone back, the video multiplier once, the new reference after collecting, and a new save.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/core/AppInventoryController.hpp"
#include "game/core/SavedDataController.hpp"
#include "game/meta/IdleController.hpp"
#include "game/meta/MetaDef.hpp"
#include "support/ScratchDataFolder.hpp"
#include "toolkit/save/PersitantDataUtils.hpp"

namespace {

constexpr int64_t kSecond = Engine::Clock::kTicksPerSecond;
constexpr int64_t kMinute = 60 * kSecond;
// 2026-06-01 04:00 UTC.
constexpr int64_t kNow = 639'158'832'000'000'000;

// Holds a save, an inventory and an idle controller on a clock that moves only when a test sets
// it. A test stores the time of the last visit, calls InitIdle with an hourly rate, and then reads
// or collects the offer.
class Idle : public ::testing::Test {
protected:
    void SetUp() override {
        store = world.CreateObject("Save")->AddComponent<SavedDataController>();
        inventory = world.CreateObject("Inventory")->AddComponent<AppInventoryController>();
        inventory->savedDataController = store;
        // In order: the shortest absence that earns anything (600 s), the longest that counts
        // (7200 s), and the multiplier for watching a video.
        meta.idleConf = {600, 7200, 3};
        idle = world.CreateObject("Idle")->AddComponent<IdleController>();
        idle->savedDataController = store;
        idle->appInventoryController = inventory;
        idle->metaDef = &meta;
        world.GetClock().SetUtcNowTicks(kNow);
    }

    // Last left the game `away` ticks ago, then starts with the given rate.
    void StartAfter(int64_t away, float rate) {
        // Has to be stored before InitIdle, which works out the time away from it. A negative
        // value puts the last visit in the future, as when the clock was set back.
        store->SavedData().lastIdleGetTime = kNow - away;
        idle->InitIdle(rate);
    }

    ScratchDataFolder temp;
    Engine::LogCapture log;
    Engine::World world;
    SavedDataController* store = nullptr;
    AppInventoryController* inventory = nullptr;
    MetaDef meta;
    IdleController* idle = nullptr;
};

TEST_F(Idle, OfferByTimeAwayCappedAndAboveTheMinimum) {
    struct Case {
        const char* name;
        int64_t away;
        float rate;
        double minSeconds;
        bool offered;
        int64_t amount;
    };
    // The amount is hours away times the rate, cut to a whole number. 300 minutes are capped to
    // 120, so 2 x 120 = 240. Five minutes at 120 still compute 10, although the minimum stops the
    // offer. Five minutes at 10 give 0.83, hence 0.
    const Case cases[] = {
        {"30 minutes at 120 an hour", 30 * kMinute, 120, 600, true, 60},
        {"5 hours count as the 2-hour cap", 300 * kMinute, 120, 600, true, 240},
        {"5 minutes is below the 10-minute minimum", 5 * kMinute, 120, 600, false, 10},
        {"0.83 truncates to nothing", 5 * kMinute, 10, 60, false, 0},
        {"the clock went back", -30 * kMinute, 120, 600, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 0.83 row lowers the minimum to 60 s, so its refusal can only come from the zero
        // amount.
        meta.idleConf.minIdleDurationSeconds = c.minSeconds;
        // A new controller for every row, because asking for an offer uses it up and would affect
        // the next row.
        idle = world.CreateObject("Idle")->AddComponent<IdleController>();
        idle->savedDataController = store;
        idle->appInventoryController = inventory;
        idle->metaDef = &meta;
        StartAfter(c.away, c.rate);
        EXPECT_EQ(idle->ShouldGiveIdleRewards(), c.offered);
        EXPECT_EQ(idle->GetCurrentIdleRewards(), c.amount);
    }
}

TEST_F(Idle, TheVideoMultipliesOnceAndCollectingMakesTheFreezeTimeTheReference) {
    // One hour at 120 an hour, so the base offer is 120.
    StartAfter(60 * kMinute, 120);
    ASSERT_TRUE(idle->ShouldGiveIdleRewards());
    EXPECT_EQ(idle->GetPendingIdleRewards(), 120);
    EXPECT_FALSE(idle->ShouldGiveIdleRewards()) << "the offer consumes the chance";
    // Called twice on purpose: the result has to be 120 x 3 = 360, not 120 x 9 = 1080.
    idle->ApplyRVRewards();
    idle->ApplyRVRewards();
    world.GetClock().SetUtcNowTicks(kNow + 3 * kMinute);  // the player reads the popup
    idle->ApplyPendingIdleRewards();
    EXPECT_EQ(inventory->GetCurrencies(), 360);
    // The reference is the moment the offer was computed, not when it was collected. The three
    // minutes spent on the popup therefore still count toward the next offer.
    EXPECT_EQ(store->SavedData().lastIdleGetTime, kNow);
    EXPECT_FALSE(idle->HasPending());
    idle->ApplyPendingIdleRewards();
    EXPECT_EQ(inventory->GetCurrencies(), 360) << "an offer pays once";
}

TEST_F(Idle, ANewSaveEarnsNothingAndStoresTheReferenceAtOnce) {
    // -1 means that no visit was ever recorded. Treated as a real time, it would look like a huge
    // absence and earn the full cap.
    ASSERT_EQ(store->SavedData().lastIdleGetTime, -1);
    idle->InitIdle(1000);
    EXPECT_FALSE(idle->ShouldGiveIdleRewards());
    EXPECT_EQ(store->SavedData().lastIdleGetTime, kNow);
    // Read back through the file loader, since the in-memory save alone would not show that
    // anything reached the disk.
    std::unique_ptr<SavedData> onDisk;
    QEL::Toolkit::PersitantDataUtils::LoadData(SavedDataController::kSaveFileName, onDisk);
    ASSERT_NE(onDisk, nullptr);
    EXPECT_EQ(onDisk->lastIdleGetTime, kNow);
}

TEST_F(Idle, LeavingStoresTheTimeAndComingBackAfterLongEnoughOffers) {
    StartAfter(0, 120);
    world.Tick(0.02f);  // the controller starts and hears the platform
    world.GetClock().SetUtcNowTicks(kNow + 5 * kMinute);
    world.SendApplicationPause(true);
    EXPECT_EQ(store->SavedData().lastIdleGetTime, kNow + 5 * kMinute);
    // 65 - 5 = 60 minutes since leaving, which at 120 an hour gives the 120 expected below.
    world.GetClock().SetUtcNowTicks(kNow + 65 * kMinute);
    world.SendApplicationPause(false);
    EXPECT_TRUE(idle->ShouldGiveIdleRewards());
    EXPECT_EQ(idle->GetCurrentIdleRewards(), 120);
    // Focus lost on the desktop counts as leaving.
    world.SendApplicationFocus(false);
    EXPECT_EQ(store->SavedData().lastIdleGetTime, kNow + 65 * kMinute);
}

}  // namespace

namespace {
TEST(UtcClock, TheWallClockReadsUnixTimeInTicksSinceYearOne) {
    Engine::Clock clock;
    const int64_t unixSeconds = static_cast<int64_t>(std::time(nullptr));
    const int64_t ticks = clock.UtcNowTicks();
    // The constant is the number of seconds from the start of year 1 to the Unix epoch. The
    // tolerance covers the moment between the two clock reads and the cut to whole seconds.
    EXPECT_NEAR(static_cast<double>(ticks / kSecond - 62'135'596'800), static_cast<double>(unixSeconds), 5.0);
    clock.SetUtcNowTicks(42);
    EXPECT_EQ(clock.UtcNowTicks(), 42);
    clock.ClearUtcNowTicks();
    // The bound is 366 days before kNow. The hand-set 42 is far below it, so this passes only if
    // the clock reads real time again.
    EXPECT_GT(clock.UtcNowTicks(), kNow - 366 * 24 * 60 * kMinute);
}
}  // namespace
