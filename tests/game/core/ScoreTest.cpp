// The run's score and currency counters: totals, the events they raise and the once-per-run
// multiplication of the currency.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "engine/core/World.hpp"
#include "game/core/CoreCurrenciesController.hpp"
#include "game/core/ScoreController.hpp"

namespace {

using ScoreType = ScoreController::ScoreType;

// The scene adds its own listener while it is being built, so events is complete from the first
// increment on. The listener holds a pointer to this object, so a scene must stay where it was
// constructed: a copy would go on filling the original's list.
struct ScoreScene {
    ScoreScene() {
        score = world.CreateObject("Score")->AddComponent<ScoreController>();
        smashed = &world.CreateObject("Cone")->GetTransform();
        score->onScore.AddListener([this](int points, Engine::Transform* from, ScoreType type) {
            events.emplace_back(points, from, type);
        });
    }
    Engine::World world;
    ScoreController* score = nullptr;
    Engine::Transform* smashed = nullptr;
    std::vector<std::tuple<int, Engine::Transform*, ScoreType>> events;
};

TEST(ScoreController, EachIncrementAddsToTheTotalAndIsAnnounced) {
    ScoreScene s;
    EXPECT_EQ(s.score->Score(), 0);
    // Three equal steps tell an event that carries the increment (10, 10, 10) from one that
    // carries the running total (10, 20, 30), while the total itself reaches 30.
    for (int i = 0; i < 3; ++i) s.score->IncScore(10, s.smashed, ScoreType::DEFAULT_SCORE);

    EXPECT_EQ(s.score->Score(), 30);
    using Event = std::tuple<int, Engine::Transform*, ScoreType>;
    const Event ten{10, s.smashed, ScoreType::DEFAULT_SCORE};
    EXPECT_EQ(s.events, (std::vector<Event>{ten, ten, ten}));
}

TEST(ScoreController, TotalKeepsSixtyFourBitsWhileTheEventCarriesThirtyTwo) {
    ScoreScene s;
    // This is 4294967301, one full turn of 32 bits plus 5. A total kept in 32 bits would read 5,
    // and the event's int does read 5 because just the low half survives the narrowing.
    const int64_t big = (int64_t{1} << 32) + 5;
    // The source may be null: the event is still raised and hands the null on as it came.
    s.score->IncScore(big, nullptr, ScoreType::DEFAULT_SCORE);
    EXPECT_EQ(s.score->Score(), big);
    ASSERT_EQ(s.events.size(), 1u);
    EXPECT_EQ(std::get<0>(s.events[0]), 5);
    EXPECT_EQ(std::get<1>(s.events[0]), nullptr);
}

TEST(ScoreController, ResetAndSetupStartTheTotalAgain) {
    ScoreScene s;
    s.score->IncScore(7, s.smashed, ScoreType::DEFAULT_SCORE);
    s.score->Reset();
    EXPECT_EQ(s.score->Score(), 0);
    // Setup needs a non-zero total to clear, otherwise the check after it would pass even if Setup
    // did nothing.
    s.score->IncScore(4, s.smashed, ScoreType::DEFAULT_SCORE);
    s.score->Setup();
    EXPECT_EQ(s.score->Score(), 0);
    EXPECT_EQ(s.events.size(), 2u);  // resets raise nothing
}

// Records every event of a currency counter.
struct CurrencyLog {
    // The three listeners point at this log and are not taken off again, so the log must stay in
    // place for as long as the controller can raise events. It sees just what happens after it is
    // attached.
    explicit CurrencyLog(CoreCurrenciesController& c) {
        c.onWinCurrencies.Add([this](int n, Engine::Transform* from) { wins.emplace_back(n, from); });
        c.onWinCurrenciesNoPop.Add([this](int n) { noPop.push_back(n); });
        c.onMultiplyCurrencies.Add([this] { ++multiplied; });
    }
    std::vector<std::pair<int, Engine::Transform*>> wins;
    std::vector<int> noPop;
    int multiplied = 0;
};

TEST(CoreCurrenciesController, GainsAddUpAndGoToTheirOwnEvent) {
    Engine::World world;
    Engine::Transform* runner = &world.CreateObject("Runner")->GetTransform();
    CoreCurrenciesController c;
    CurrencyLog log(c);

    // Both gains enter one total, 12 + 5 = 17, but each is announced through a single event: the
    // 12 with its source, the 5 as a bare number.
    c.WinCurrency(12, runner);
    c.WinCurrencyWithNoPop(5);
    EXPECT_EQ(c.CurrenciesWon(), 17);
    EXPECT_EQ(log.wins, (std::vector<std::pair<int, Engine::Transform*>>{{12, runner}}));
    EXPECT_EQ(log.noPop, std::vector<int>{5});

    c.Reset();
    EXPECT_EQ(c.CurrenciesWon(), 0);
}

TEST(CoreCurrenciesController, MultiplyingPaysTheDifferenceOncePerRun) {
    struct Case {
        int multiplier;
        int gain;
        int total;
    };
    // With 50 already won, a multiplier of 3 gives 150 and announces the difference, 100. A
    // multiplier of 1 adds nothing, yet the gain of 0 is still announced and the run still counts
    // as multiplied.
    for (const Case& k : {Case{3, 100, 150}, Case{1, 0, 50}}) {
        SCOPED_TRACE(k.multiplier);
        Engine::World world;
        Engine::Transform* runner = &world.CreateObject("Runner")->GetTransform();
        CoreCurrenciesDef def;
        def.currencyMultiplier = k.multiplier;
        CoreCurrenciesController c(def);
        // Won before the log is attached, so the log's first entry is the multiplication's gain
        // and not this 50.
        c.WinCurrency(50, runner);
        CurrencyLog log(c);

        c.MultiplyCurrencies(runner);
        EXPECT_EQ(c.CurrenciesWon(), k.total);
        EXPECT_TRUE(c.CurrenciesMultiplied());
        EXPECT_EQ(log.wins, (std::vector<std::pair<int, Engine::Transform*>>{{k.gain, runner}}));
        EXPECT_EQ(log.multiplied, 1);

        // A second offer in the same run does nothing.
        c.MultiplyCurrencies(runner);
        EXPECT_EQ(c.CurrenciesWon(), k.total);
        EXPECT_EQ(log.wins.size(), 1u);
        EXPECT_EQ(log.multiplied, 1);

        // The next run may multiply again, with the configuration given by Setup.
        CoreCurrenciesDef doubled;
        doubled.currencyMultiplier = 2;
        // Setup brings in the new multiplier and Reset opens the new run. The total of 20 below
        // proves both: a leftover total would add to it, and the old multiplier would give 30 or
        // 10.
        c.Setup(doubled);
        c.Reset();
        EXPECT_FALSE(c.CurrenciesMultiplied());
        c.WinCurrency(10, runner);
        c.MultiplyCurrencies(runner);
        EXPECT_EQ(c.CurrenciesWon(), 20);
        // The log lives through both runs, so 2 means one multiplication in each.
        EXPECT_EQ(log.multiplied, 2);
    }
}

}  // namespace
