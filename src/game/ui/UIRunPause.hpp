// Player comforts around a run: when the window loses its focus or the app goes to the
// background, a running level freezes (time scale 0) under the "paused" panel until a tap on it
// resumes, and the sound is off until the app comes back. Sits on an object that stays active
// (the interface root), since only active components hear the application's notifications.
#pragma once

#include "engine/data/Reflection.hpp"
#include "game/ui/UIMenu.hpp"
#include "toolkit/audio/AudioManager.hpp"

class AppController;

class UIRunPause : public Engine::Component {
public:
    Engine::Ref<AppController> appController;
    // The panel over the frozen run; its tap (or the back key) hides it, which resumes.
    Engine::Ref<UIMenu> pausePanel;
    // May be empty: nothing is muted.
    Engine::Ref<QEL::Toolkit::AudioManager> audioManager;

    bool IsRunPaused() const { return runPaused_; }
    // Freezes a started run and shows the panel; nothing outside a run or when already paused.
    void PauseRun();
    // Restores the time scale the run had and hides the panel.
    void ResumeRun();

    static void DeclareFields(Engine::FieldDeclarer<UIRunPause>& f);

protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

private:
    // A minimised window is both in the background and out of focus: away until both are back.
    void RefreshAway();

    bool backgrounded_ = false;
    bool unfocused_ = false;
    bool away_ = false;
    bool runPaused_ = false;
    float timeScaleBefore_ = 1.0f;
    // Whether the sound was on when the app went away (a sound switched off stays off).
    bool soundWasOn_ = false;
};
ENGINE_REGISTER_COMPONENT(UIRunPause, Engine::Component);
