// The victory screen: the coins won (score times the zone multiplier, truncated), counted and
// paid once; the multiplier gauge offered only with both features and a video, its swing, its
// whole multiplier and the multiplied payout; a declined video leaving the choice open.
#include <gtest/gtest.h>

#include <vector>

#include "ScreensScene.hpp"
#include "game/ui/UIGaugeMultiply.hpp"
#include "game/ui/UIValueForGaugeMultiply.hpp"
#include "game/ui/UIVictory.hpp"

namespace {

using Engine::SceneObject;
using QEL::Toolkit::UI::UIIncrementableCounter;
using ScreensTesting::ScreensScene;

// A victory screen wired by hand with a gauge whose numbers are easy to follow: 100 units and a
// multiplier from 1 to 4 in one second, both linear. At 0.7 s the cursor is at 70 and the
// multiplier at 1 + 3 x 0.7 = 3.1.
struct VictoryScene : ScreensScene {
    VictoryScene() {
        SceneObject* ui = world.CreateObject("UI");
        ui->SetActive(false);
        SceneObject* screen = world.CreateObject("Victory", ui);
        victory = screen->AddComponent<UIVictory>();
        victory->scoreCounter = world.CreateObject("Coins", screen)->AddComponent<UIIncrementableCounter>();
        victory->levelCounter = world.CreateObject("Level", screen)->AddComponent<UIIncrementableCounter>();
        victory->continueCoins = world.CreateObject("ContinueCoins", screen);
        victory->continueNoCoins = world.CreateObject("ContinueNoCoins", screen);
        SceneObject* button = world.CreateObject("Multiply", screen);
        gauge = button->AddComponent<UIGaugeMultiply>();
        gauge->cursor = world.CreateObject("Cursor", button);
        gauge->moveDuration = 1.0f;
        gauge->moveDelta = {100.0f, 0.0f, 0.0f};
        gauge->moveCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
        // Progress 0..1 gives a multiplier of 1..4.
        gauge->valueMultiplyWithTime = Engine::AnimationCurve::Linear(0, 1, 1, 4);
        multiply = button->AddComponent<UIValueForGaugeMultiply>();
        multiply->gaugeMultiply = gauge;
        multiply->counter = world.CreateObject("Amount", button)->AddComponent<UIIncrementableCounter>();
        multiply->multiplier = world.CreateObject("Times", button)->AddComponent<UIIncrementableCounter>();
        victory->currencyMultiplierGaugeButton = multiply;
        // The root is activated with everything wired, then the screen alone is switched off, so
        // it is Show that turns it on in the tests.
        ui->SetActive(true);
        screen->SetActive(false);
        victory->Setup(app);
        // Keeps every amount paid in order, so one comparison checks both how many payments there
        // were and how large each was.
        core->currenciesController.onWinCurrencies.Add(
            [this](int count, Engine::Transform*) { paid.push_back(count); });
    }
    // The score and the multiplier are set before Show, because the payout is worked out from
    // them. The score is added to a new scene's, so it is also the total.
    void Win(int64_t score, float mult) {
        core->scoreController->IncScore(score, nullptr, ScoreController::ScoreType::DEFAULT_SCORE);
        core->multCurrency = mult;
        victory->Show();
    }
    bool On(const Engine::Ref<SceneObject>& o) const { return o->IsActiveSelf(); }

    UIVictory* victory = nullptr;
    UIGaugeMultiply* gauge = nullptr;
    UIValueForGaugeMultiply* multiply = nullptr;
    std::vector<int> paid;
};

TEST(UIVictory, CoinsWonAreTheScoreTimesTheMultiplierTruncated) {
    struct Case {
        int64_t score;
        float mult;
        int64_t won;
    };
    // 7 x 1.2 = 8.4 becomes 8, since the fraction is dropped. In the last row 2^32 + 10 keeps only
    // its low 32 bits, which is 10, and 10 x 2 = 20.
    const Case cases[] = {
        {120, 1.5f, 180},
        {7, 1.2f, 8},
        {0, 5.0f, 0},
        {99, 0.0f, 0},
        {-10, 1.5f, -15},
        // The score is reduced to 32 bits first, as the run reports it.
        {(int64_t{1} << 32) + 10, 2.0f, 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIVictory::CoinsWon(c.score, c.mult), c.won) << c.score << " x " << c.mult;
}

TEST(UIVictory, CountsThePayoutWaitsForTheInterstitialAndCollectingPaysOnce) {
    VictoryScene s;
    // With no video ready the multiplier button can't be offered, which leaves plain collecting as
    // the only way on.
    s.ads->videoReady = false;
    s.Win(120, 1.5f);
    EXPECT_EQ(s.victory->scoreCounter->currentValue(), 0);
    // Nothing can be pressed while the interstitial plays.
    EXPECT_FALSE(s.On(s.victory->continueCoins));
    EXPECT_FALSE(s.multiply->GetSceneObject()->IsActiveSelf());
    // In this half second the counter reaches 120 x 1.5 = 180 and the interstitial is requested.
    // The continue button appears only once that has finished.
    s.Run(0.5f);
    EXPECT_EQ(s.victory->scoreCounter->currentValue(), 180);
    ASSERT_EQ(s.ads->interstitials.size(), 1u);
    s.ads->FinishInterstitial();
    EXPECT_TRUE(s.On(s.victory->continueCoins));
    EXPECT_FALSE(s.On(s.victory->continueNoCoins));
    EXPECT_FALSE(s.multiply->GetSceneObject()->IsActiveSelf()) << "no video ready";

    // Called twice as a double tap would; the list of payments must hold a single 180.
    s.victory->CollectAndContinue();
    s.victory->CollectAndContinue();
    EXPECT_EQ(s.paid, (std::vector<int>{180}));
    EXPECT_FALSE(s.On(s.victory->continueCoins)) << "the controls go at once";
    EXPECT_EQ(s.exits, 0);
    s.Run(0.5f);
    EXPECT_EQ(s.exits, 1) << "leaves after collectDuration of real time";
}

TEST(UIVictory, TheMultiplierIsOfferedOnlyWithBothFeaturesAndAVideo) {
    struct Case {
        bool rewarded, gaugeFeature, video;
        int64_t score;
        bool offered, coins, noCoins;
    };
    // The first row has everything; the next three each take one condition away and lose the
    // multiplier. A payout of zero swaps the continue button for the one without coins, and a
    // negative payout shows neither.
    const Case cases[] = {
        {true, true, true, 10, true, true, false},   {true, false, true, 10, false, true, false},
        {false, true, true, 10, false, true, false}, {true, true, false, 10, false, true, false},
        {true, true, true, 0, true, false, true},    {true, true, false, -5, false, false, false},
    };
    for (const Case& c : cases) {
        VictoryScene s;
        // Features and video are set before the win, so they are in place when the screen opens.
        // The multiplier of 1 in Win makes the payout equal to the score.
        s.Feature(ABFeatures::Ads_Rewarded, c.rewarded);
        s.Feature(ABFeatures::Multiply_Currencies_Gauge_On_Victory, c.gaugeFeature);
        s.ads->videoReady = c.video;
        s.Win(c.score, 1.0f);
        // With the rewarded feature off the facade answers for the adapter, interstitials too.
        if (!s.ads->interstitials.empty()) s.ads->FinishInterstitial();
        SCOPED_TRACE(testing::Message() << c.rewarded << c.gaugeFeature << c.video << " score " << c.score);
        EXPECT_EQ(s.multiply->GetSceneObject()->IsActiveSelf(), c.offered);
        // The gauge must run exactly when its button is offered, and not swing unseen.
        EXPECT_EQ(s.gauge->Started(), c.offered);
        EXPECT_EQ(s.On(s.victory->continueCoins), c.coins);
        EXPECT_EQ(s.On(s.victory->continueNoCoins), c.noCoins);
    }
}

TEST(UIVictory, TheGaugeSwingsOutAndBackInGameTime) {
    VictoryScene s;
    s.Win(10, 1.0f);
    s.ads->FinishInterstitial();
    ASSERT_TRUE(s.gauge->Started());
    Engine::Transform& cursor = s.gauge->cursor->GetTransform();
    s.Run(1.0f);
    // At 100 units a second, the tolerance of 2.5 units allows 0.025 s of timing error.
    EXPECT_NEAR(cursor.GetLocalPosition().x, 100.0f, 2.5f) << "far end after 1 s";
    EXPECT_NEAR(s.gauge->MultiplierValue(), 4.0f, 0.1f);
    s.Run(1.0f);
    EXPECT_NEAR(cursor.GetLocalPosition().x, 0.0f, 2.5f) << "back at the start after 2 s";
    // Game time: a frozen run freezes the gauge.
    s.world.GetClock().SetTimeScale(0.0f);
    const float before = cursor.GetLocalPosition().x;
    s.Run(0.5f);
    EXPECT_EQ(cursor.GetLocalPosition().x, before);
    s.world.GetClock().SetTimeScale(1.0f);
    // Switched off, it stops.
    s.multiply->GetSceneObject()->SetActive(false);
    EXPECT_FALSE(s.gauge->Started());
}

TEST(UIVictory, AStoppedGaugePaysTheAmountTimesTheWholeMultiplierAfterTheVideo) {
    VictoryScene s;
    s.Win(10, 1.0f);
    s.ads->FinishInterstitial();
    // Stopped before the value is set by hand, so that the swing can't move it away from 2.9
    // during the waits below.
    s.gauge->StopGauge();
    s.gauge->MultiplierValue(2.9f);
    // The multiplier loses its fraction before the multiplication: 10 x 2 = 20, and not 10 x 2.9 =
    // 29.
    EXPECT_EQ(s.multiply->GetCurrentValue(), 20) << "2.9 multiplies as 2";
    s.multiply->ButtonTapped();
    EXPECT_TRUE(s.ads->rewarded.empty()) << "the pause comes first";
    s.Run(0.5f);
    ASSERT_EQ(s.ads->placements, (std::vector<std::string>{"multiplyCoins"}));
    EXPECT_EQ(s.multiply->counter->currentValue(), 20);
    EXPECT_EQ(s.multiply->multiplier->currentValue(), 2);
    // Only a video watched to its end pays, and it pays the multiplied 20 in place of the plain
    // 10. Leaving the screen follows after a further wait.
    s.ads->FinishVideo(true);
    EXPECT_EQ(s.paid, (std::vector<int>{20}));
    s.Run(0.5f);
    EXPECT_EQ(s.exits, 1);
}

TEST(UIVictory, ADeclinedVideoLeavesTheChoiceAndCollectingThenPaysOnce) {
    VictoryScene s;
    s.Win(10, 1.0f);
    s.ads->FinishInterstitial();
    s.multiply->ButtonTapped();
    s.Run(0.5f);
    // Read after the tap has stopped the gauge; the same value half a second later shows that
    // declining does not set it swinging again.
    const float frozen = s.gauge->MultiplierValue();
    s.ads->FinishVideo(false);
    EXPECT_TRUE(s.paid.empty());
    EXPECT_FALSE(s.gauge->Started());
    EXPECT_TRUE(s.On(s.victory->continueCoins));
    s.Run(0.5f);
    EXPECT_EQ(s.gauge->MultiplierValue(), frozen);
    EXPECT_EQ(s.exits, 0);
    // The choice is still open after the refusal, and collecting now pays the plain 10 without any
    // multiplier.
    s.victory->CollectAndContinue();
    EXPECT_EQ(s.paid, (std::vector<int>{10}));
}

TEST(UIVictory, AZeroPayoutShowsZeroWhateverTheGaugeSays) {
    VictoryScene s;
    s.Win(0, 1.5f);
    s.ads->FinishInterstitial();
    s.Run(0.7f);
    // Makes sure that the gauge has really moved, so the zero below comes from the payout and not
    // from a gauge that never started.
    EXPECT_GT(s.gauge->MultiplierValue(), 1.0f);
    EXPECT_EQ(s.multiply->counter->currentValue(), 0);
}

}  // namespace
