// Comforts around a run in the shipped game scene: the game going away (focus lost, background,
// both) freezes a started run under the paused panel and mutes it until it comes back, a tap on
// the panel resumes at the run's own time scale; away from a run only the sound goes. The back
// key during a run opens the quit confirmation, and the back key again cancels it.
#include <gtest/gtest.h>

#include "engine/ui/Button.hpp"
#include "game/core/AppController.hpp"
#include "game/runner/Player.hpp"
#include "game/ui/UIConfirmPopup.hpp"
#include "game/ui/UICoreGame.hpp"
#include "game/ui/UIRunPause.hpp"
#include "support/ShippedGame.hpp"
#include "toolkit/audio/AudioManager.hpp"

namespace {

// The shipped scene with a run already half a second old, or left outside a run when start is
// false.
struct RunningGame : ShippedGame::Scene {
    explicit RunningGame(bool start = true) {
        app = world.FindObjectOfType<AppController>(true);
        pause = world.FindObjectOfType<UIRunPause>(true);
        audio = world.FindObjectOfType<QEL::Toolkit::AudioManager>(true);
        if (start) {
            app->Go();
            Run(0.5f);
        }
    }
    void Run(float seconds) {
        // Steps of 0.02 s, counted before the time scale: a frozen run still gets its ticks but
        // does not advance.
        for (float t = 0.0f; t < seconds; t += 0.02f) world.Tick(0.02f);
    }
    // The back key is queued as a release, and the tick after it is what lets the scene read it.
    void Back() {
        world.GetInput().QueueKeyUp(Engine::KeyCode::Escape);
        world.Tick(0.02f);
    }
    float RunnerZ() const { return core->CurrentPlayer()->GetTransform().GetPosition().z; }
    bool PanelShown() const { return pause->pausePanel->GetSceneObject()->IsActiveSelf(); }
    bool SoundOn() const { return audio->listener->IsEnabled(); }
    float TimeScale() { return world.GetClock().TimeScale(); }

    AppController* app = nullptr;
    UIRunPause* pause = nullptr;
    QEL::Toolkit::AudioManager* audio = nullptr;
};

TEST(UIRunPause, AwayDuringARunFreezesItUnderThePanelMutedUntilBackAndATapResumes) {
    struct Case {
        const char* name;
        bool background;
        bool unfocused;
        bool resumeByBack;
    };
    // Each row undoes on return just the signals it sent, and resumeByBack picks the back key
    // instead of a tap on the panel, so both ways of resuming are covered.
    const Case cases[] = {{"focus lost", false, true, false},
                          {"background", true, false, true},
                          {"minimised: both", true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningGame g;
        ASSERT_NE(g.pause, nullptr);
        ASSERT_TRUE(g.audio && g.audio->listener);
        ASSERT_EQ(g.core->GameStateMachine.CurrentState(), &g.core->GS_STARTED);
        // Half speed rather than 1, so that the check after resuming can tell restoring the
        // earlier scale from simply setting it to 1.
        g.world.GetClock().SetTimeScale(0.5f);  // the tutorial's slow motion
        if (c.background) g.world.SendApplicationPause(true);
        if (c.unfocused) g.world.SendApplicationFocus(false);
        EXPECT_EQ(g.TimeScale(), 0.0f);
        EXPECT_TRUE(g.PanelShown());
        EXPECT_FALSE(g.SoundOn());
        // The position is compared exactly, without a tolerance, because at time scale 0 the
        // runner must not move at all.
        const float z = g.RunnerZ();
        g.Run(0.5f);
        EXPECT_EQ(g.RunnerZ(), z) << "frozen";

        if (c.background) g.world.SendApplicationPause(false);
        if (c.unfocused) g.world.SendApplicationFocus(true);
        // The sound returns with the game, but the panel and the freeze stay until the player
        // acts.
        EXPECT_TRUE(g.SoundOn());
        g.Run(0.5f);
        EXPECT_TRUE(g.PanelShown()) << "back, the run waits for the player";
        EXPECT_EQ(g.RunnerZ(), z);

        if (c.resumeByBack) {
            g.Back();
        } else {
            g.pause->pausePanel->GetComponent<Engine::Button>()->onClick.Invoke();
        }
        // The time scale is back at once, while the panel still needs time to animate away; that
        // is why it is checked only after another second.
        EXPECT_EQ(g.TimeScale(), 0.5f);
        EXPECT_FALSE(g.pause->IsRunPaused());
        g.Run(1.0f);
        EXPECT_FALSE(g.PanelShown()) << "hidden after its animation";
        EXPECT_GT(g.RunnerZ(), z);
    }
}

TEST(UIRunPause, AwayOutsideARunOnlyMutesAndASoundSwitchedOffStaysOff) {
    RunningGame g(false);
    g.world.SendApplicationFocus(false);
    EXPECT_FALSE(g.SoundOn());
    EXPECT_FALSE(g.PanelShown());
    EXPECT_EQ(g.TimeScale(), 1.0f);
    g.world.SendApplicationFocus(true);
    EXPECT_TRUE(g.SoundOn());

    // Coming back must bring back the player's own setting and not just switch the listener on, or
    // a game muted in the settings would become audible after a trip to the background.
    g.audio->SetMasterEnabled(false);
    g.world.SendApplicationPause(true);
    g.world.SendApplicationPause(false);
    EXPECT_FALSE(g.SoundOn());
}

TEST(UICoreGame, TheBackKeyDuringARunAsksToQuitAndTheBackKeyAgainCancels) {
    RunningGame g;
    auto* screen = g.world.FindObjectOfType<UICoreGame>(true);
    ASSERT_TRUE(screen && screen->quitConfirmPopup);
    const Engine::SceneObject* popup = screen->quitConfirmPopup->GetSceneObject();
    g.Back();
    EXPECT_TRUE(popup->IsActiveSelf());
    EXPECT_EQ(g.TimeScale(), 0.0f);
    g.Back();
    // Cancelling restores the time scale immediately, but the popup plays its hide first, so its
    // object is checked a second later.
    EXPECT_EQ(g.TimeScale(), 1.0f);
    EXPECT_EQ(g.core->GameStateMachine.CurrentState(), &g.core->GS_STARTED) << "cancelled, not quit";
    g.Run(1.0f);
    EXPECT_FALSE(popup->IsActiveSelf());

    // A second scene with no run started, where the same key must not open the popup.
    RunningGame menu(false);
    auto* idle = menu.world.FindObjectOfType<UICoreGame>(true);
    menu.Back();
    EXPECT_FALSE(idle->quitConfirmPopup->GetSceneObject()->IsActiveSelf()) << "no run, nothing to quit";
}

}  // namespace
