/*
 * Merges the background and focus notifications into one away state, and freezes the run and mutes
 * the sound when that state sets in. Leaving goes through RefreshAway to PauseRun; coming back
 * restores the sound but leaves the run frozen until the panel hides, which Awake has tied to
 * ResumeRun.
 */
#include "game/ui/UIRunPause.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/core/AppController.hpp"
#include "game/core/CoreController.hpp"

void UIRunPause::DeclareFields(Engine::FieldDeclarer<UIRunPause>& f) {
    f.Field("appController", &UIRunPause::appController)
        .Field("pausePanel", &UIRunPause::pausePanel)
        .Field("audioManager", &UIRunPause::audioManager)
        .Operation("PauseRun", &UIRunPause::PauseRun)
        .Operation("ResumeRun", &UIRunPause::ResumeRun);
}

void UIRunPause::Awake() {
    // However the panel goes (its tap, the back key, a screen change), the run goes on.
    if (pausePanel) pausePanel->onHide.AddListener([this](const std::string&) { ResumeRun(); }, this);
}

void UIRunPause::OnApplicationPause(bool paused) {
    backgrounded_ = paused;
    RefreshAway();
}

void UIRunPause::OnApplicationFocus(bool focused) {
    unfocused_ = !focused;
    RefreshAway();
}

void UIRunPause::RefreshAway() {
    const bool away = backgrounded_ || unfocused_;
    // Minimising may send both notifications: the first one acts, and the second finds away_
    // already true and stops here, so soundWasOn_ is not overwritten with the muted state.
    if (away == away_) return;
    away_ = away;
    Engine::AudioListener* listener = audioManager ? audioManager->listener.Get() : nullptr;
    if (away) {
        PauseRun();
        soundWasOn_ = listener != nullptr && listener->IsEnabled();
        if (soundWasOn_) audioManager->SetMasterEnabled(false);
    } else if (soundWasOn_) {
        soundWasOn_ = false;
        audioManager->SetMasterEnabled(true);
    }
}

void UIRunPause::PauseRun() {
    if (runPaused_) return;
    AppController* app = appController.Get();
    CoreController* core = app != nullptr ? app->coreGame.Get() : nullptr;
    if (core == nullptr || core->GameStateMachine.CurrentState() != &core->GS_STARTED) return;
    Engine::Clock& clock = GetWorld()->GetClock();
    runPaused_ = true;
    // Kept so that a run at another speed, say 0.5, gets that speed back and not 1.
    timeScaleBefore_ = clock.TimeScale();
    clock.SetTimeScale(0.0f);
    if (pausePanel) pausePanel->Show();
    Engine::Log::Info("Run paused", this);
}

void UIRunPause::ResumeRun() {
    if (!runPaused_) return;
    // Cleared before Hide, whose onHide calls this method again; that nested call then returns at
    // the top.
    runPaused_ = false;
    GetWorld()->GetClock().SetTimeScale(timeScaleBefore_);
    if (pausePanel) pausePanel->Hide();
    Engine::Log::Info("Run resumed", this);
}
