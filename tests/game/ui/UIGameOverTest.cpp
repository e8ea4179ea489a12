// The game-over screen: the interstitial first, the revive offer with its countdown in real
// time (and only once a run, and only with a video), declining and an unseen video; the confirm
// popup's actions and the back key.
#include <gtest/gtest.h>

#include "ScreensScene.hpp"
#include "engine/ui/Button.hpp"
#include "game/ui/UIConfirmPopup.hpp"
#include "game/ui/UIGameOver.hpp"
#include "toolkit/ui/UIIncrementableGauge.hpp"

namespace {

using Engine::SceneObject;
using ScreensTesting::ScreensScene;

// Drives the game-over screen by hand: a test shows it, ends the interstitial or the video through
// the fake ads, lets time pass with Run and reads which of two containers is active. The respawn
// container stands for the offer, the retry container for the way back. Nothing is offered until
// FinishInterstitial is called, so each test has to call it after Show. The popup test at the end
// needs none of this and builds its own object in a plain ScreensScene.
struct GameOverScene : ScreensScene {
    GameOverScene() {
        // Five seconds make the gauge easy to predict: each second takes 0.2 off it.
        def->maxReviveDuration = 5.0f;
        SceneObject* ui = world.CreateObject("UI");
        // The tree stays inactive while it is wired, so the screen's references are set before it
        // first becomes active.
        ui->SetActive(false);
        SceneObject* screen = world.CreateObject("GameOver", ui);
        gameOver = screen->AddComponent<UIGameOver>();
        gameOver->retryCont = world.CreateObject("Retry", screen);
        gameOver->respawnCont = world.CreateObject("Respawn", screen);
        gameOver->respawnGauge = world.CreateObject("Gauge", gameOver->respawnCont.Get())
                                     ->AddComponent<QEL::Toolkit::UI::UIIncrementableGauge>();
        // Fast enough for the gauge to keep up with the countdown, so CurrentValue can be read as
        // the share of time left.
        FieldOf<float>(*gameOver->respawnGauge, "decSpeed") = 100.0f;
        ui->SetActive(true);
        screen->SetActive(false);
        gameOver->Setup(app);
    }
    bool Offering() const { return gameOver->respawnCont->IsActiveSelf(); }
    bool Back() const { return gameOver->retryCont->IsActiveSelf(); }
    UIGameOver* gameOver = nullptr;
};

TEST(UIGameOver, OffersAReviveAfterTheInterstitialWithACountdownInRealTime) {
    GameOverScene s;
    s.gameOver->Show();
    EXPECT_FALSE(s.Offering());
    EXPECT_FALSE(s.Back()) << "nothing can be pressed during the interstitial";
    // This second passes during the interstitial and must not count: the gauge is still full at
    // 1.0 afterwards.
    s.Run(1.0f);
    s.ads->FinishInterstitial();
    ASSERT_TRUE(s.Offering());
    EXPECT_FALSE(s.Back());
    EXPECT_EQ(s.gameOver->respawnGauge->CurrentValue(), 1.0f);
    s.Run(2.5f);
    EXPECT_NEAR(s.gameOver->respawnGauge->CurrentValue(), 0.5f, 0.02f);
    // A frozen run does not stop the countdown.
    s.world.GetClock().SetTimeScale(0.0f);
    // 2.5 + 2.4 = 4.9 seconds, just short of the limit of 5; the next 0.2 pass it.
    s.Run(2.4f);
    EXPECT_TRUE(s.Offering());
    s.Run(0.2f);
    EXPECT_FALSE(s.Offering());
    EXPECT_TRUE(s.Back());
}

TEST(UIGameOver, GoesStraightBackWithoutAVideoOrAfterTheRevive) {
    struct Case {
        bool video;
        bool revived;
        bool offered;
    };
    for (const Case c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
        GameOverScene s;
        s.ads->videoReady = c.video;
        // Uses up the run's single revive before the screen opens, so a ready video is not enough
        // for an offer.
        if (c.revived) s.core->Revive();
        s.gameOver->Show();
        s.ads->FinishInterstitial();
        EXPECT_EQ(s.Offering(), c.offered) << c.video << c.revived;
        EXPECT_EQ(s.Back(), !c.offered);
    }
}

TEST(UIGameOver, AnUnseenVideoKeepsTheOfferAndDecliningShowsTheWayBack) {
    GameOverScene s;
    s.gameOver->Show();
    s.ads->FinishInterstitial();
    s.gameOver->Revive();
    ASSERT_EQ(s.ads->placements, (std::vector<std::string>{"Revive"}));
    // The countdown runs behind the video: one second of five leaves 0.8.
    s.Run(1.0f);
    s.ads->FinishVideo(false);
    EXPECT_TRUE(s.Offering());
    EXPECT_TRUE(s.core->CanRevive());
    EXPECT_NEAR(s.gameOver->respawnGauge->CurrentValue(), 0.8f, 0.02f) << "the countdown went on";
    s.gameOver->NoThanks();
    EXPECT_FALSE(s.Offering());
    EXPECT_TRUE(s.Back());

    // A seen video revives the run, once.
    int revives = 0;
    s.core->onRevive.AddListener([&] { ++revives; });
    // Called directly, as the offer is already hidden; declining leaves the revive itself unspent
    // until a video is seen to its end.
    s.gameOver->Revive();
    s.ads->FinishVideo(true);
    EXPECT_EQ(revives, 1);
    EXPECT_FALSE(s.core->CanRevive());
}

TEST(UIConfirmPopup, RunsTheChosenActionAndTheBackKeyCancels) {
    ScreensScene s;
    SceneObject* popupObject = s.world.CreateObject("Confirm");
    popupObject->SetActive(false);
    auto* popup = popupObject->AddComponent<UIConfirmPopup>();
    popup->confirmButton = s.world.CreateObject("Yes", popupObject)->AddComponent<Engine::Button>();
    popup->cancelButton = s.world.CreateObject("No", popupObject)->AddComponent<Engine::Button>();
    popupObject->SetActive(true);
    int confirmed = 0;
    int cancelled = 0;
    auto confirm = [&] { ++confirmed; };
    auto cancel = [&] { ++cancelled; };

    popup->Show(confirm, cancel);
    EXPECT_TRUE(popup->cancelButton->GetSceneObject()->IsActiveSelf());
    popup->confirmButton->Press();
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(popupObject->IsActiveSelf());

    popup->Show(confirm, cancel);
    // True tells the caller that the popup has used the key.
    EXPECT_TRUE(popup->OnBack());
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(popupObject->IsActiveSelf());

    // Without a cancel action: no cancel button, the back key just closes it.
    popup->Show(confirm, nullptr);
    EXPECT_FALSE(popup->cancelButton->GetSceneObject()->IsActiveSelf());
    EXPECT_TRUE(popup->OnBack());
    EXPECT_FALSE(popupObject->IsActiveSelf());
    // Both counts still stand at one from the first two rounds, so closing neither confirmed nor
    // ran the cancel action of the earlier Show.
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(cancelled, 1);
}

}  // namespace
