// The placeholder videos behind the facade in the shipped game scene: a lost run offers the
// revive, a placeholder closed early leaves the offer, one watched to its end revives the run;
// interstitials complete when their placeholder closes.
#include <gtest/gtest.h>

#include <memory>

#include "game/core/AppController.hpp"
#include "game/runner/Player.hpp"
#include "game/services/FakeAdsAdapter.hpp"
#include "game/services/MetaVesk.hpp"
#include "game/ui/UIGameOver.hpp"
#include "support/ShippedGame.hpp"
#include "toolkit/abtests/ToolkitABCohortProvider.hpp"
#include "toolkit/ads/UIFakeVideoAd.hpp"

namespace {

using QEL::Toolkit::Ads::UIFakeVideoAd;

// Drives the shipped scene with placeholder videos in place of real ads. The constructor gives the
// facade a new source built on the scene's own ads controller, then keeps pointers to the objects
// the tests act on. Both placeholders share one component type, so the object name "Rewarded"
// tells them apart and any other name counts as the interstitial. The tests then close the videos
// by hand through Finish and Skip and check the run or the callback at once.
struct FakeAdsGame : ShippedGame::Scene {
    FakeAdsGame() {
        vesk = world.FindObjectOfType<QEL::MetaVesk>(true);
        ads = world.FindObjectOfType<QEL::Toolkit::Ads::AdsController>(true);
        vesk->ReplaceSource(std::make_unique<QEL::FakeAdsAdapter>(
            world.FindObjectOfType<QEL::Toolkit::ABTests::ToolkitABCohortProvider>(true), ads));
        gameOver = world.FindObjectOfType<UIGameOver>(true);
        for (UIFakeVideoAd* v : world.FindObjectsOfType<UIFakeVideoAd>(true)) {
            (v->GetSceneObject()->Name() == "Rewarded" ? rewarded : interstitial) = v;
        }
    }
    // Advances in fixed steps of 0.02 s, so 0.2 s takes about ten ticks.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.02f) world.Tick(0.02f);
    }
    bool Playing(const UIFakeVideoAd* v) const { return v->GetSceneObject()->IsActiveInHierarchy(); }

    QEL::MetaVesk* vesk = nullptr;
    QEL::Toolkit::Ads::AdsController* ads = nullptr;
    UIGameOver* gameOver = nullptr;
    UIFakeVideoAd* rewarded = nullptr;
    UIFakeVideoAd* interstitial = nullptr;
};

TEST(FakeAdsAdapter, ALostRunOffersTheReviveAndOnlyAWatchedPlaceholderRevives) {
    FakeAdsGame g;
    ASSERT_TRUE(g.vesk && g.ads && g.gameOver && g.rewarded && g.interstitial);
    EXPECT_TRUE(g.vesk->IsRewardedVideoAvailable());

    g.world.FindObjectOfType<AppController>(true)->Go();
    g.Run(0.2f);
    // Ends the run without staging a collision. No tick follows in this test, so each state
    // checked below must change within the call before it.
    g.core->CurrentPlayer()->GameOver();
    ASSERT_EQ(g.core->GameStateMachine.CurrentState(), &g.core->GS_GAME_OVER);
    ASSERT_TRUE(g.gameOver->GetSceneObject()->IsActiveSelf());
    // Both outcomes are accepted here, but an interstitial that did open must finish before the
    // offer can show.
    if (g.Playing(g.interstitial)) {
        EXPECT_FALSE(g.gameOver->respawnCont->IsActiveSelf()) << "the offer waits for the interstitial";
        g.interstitial->Finish();
    }
    ASSERT_TRUE(g.gameOver->respawnCont->IsActiveSelf());

    g.gameOver->Revive();
    ASSERT_TRUE(g.Playing(g.rewarded));
    if (g.rewarded->CanSkip()) {
        g.rewarded->Skip();
        EXPECT_TRUE(g.gameOver->respawnCont->IsActiveSelf()) << "closed early: the offer stays";
        EXPECT_TRUE(g.core->CanRevive());
        // The skipped video earned nothing, so the revive is asked for again to have one that can
        // be finished.
        g.gameOver->Revive();
    }
    g.rewarded->Finish();
    EXPECT_FALSE(g.core->CanRevive()) << "watched: the run is revived";
    EXPECT_EQ(g.core->GameStateMachine.CurrentState(), &g.core->GS_STARTED);
}

TEST(FakeAdsAdapter, AnInterstitialCompletesWhenItsPlaceholderCloses) {
    FakeAdsGame g;
    // A counter rather than a flag, so a callback that ran twice would fail too.
    int completed = 0;
    g.vesk->ShowInterstitial([&completed] { ++completed; });
    if (g.Playing(g.interstitial)) {
        EXPECT_EQ(completed, 0);
        g.interstitial->Finish();
    }
    EXPECT_EQ(completed, 1);
}

}  // namespace
