/*
 * Drives the in-game screen: level, score, progress gauge, tutorial hints and the way out of a
 * run. OnSetup subscribes to the core controller's events, Show resets the display for a new run,
 * and Update feeds the gauge each frame. Quitting stops the clock first, then leaves it to the
 * popup's two actions to start it again.
 */
#include "game/ui/UICoreGame.hpp"

#include "engine/core/World.hpp"
#include "game/core/AppController.hpp"
#include "game/core/CoreController.hpp"
#include "game/services/MetaVesk.hpp"

namespace {
void SetActive(const Engine::Ref<Engine::SceneObject>& obj, bool active) {
    if (obj) obj->SetActive(active);
}
}  // namespace

void UICoreGame::DeclareFields(Engine::FieldDeclarer<UICoreGame>& f) {
    f.Field("level", &UICoreGame::level)
        .Field("score", &UICoreGame::score)
        .Field("sectionsProgression", &UICoreGame::sectionsProgression)
        .Field("progressionGauge", &UICoreGame::progressionGauge)
        .Field("quitConfirmPopup", &UICoreGame::quitConfirmPopup)
        .Field("keepPressed", &UICoreGame::keepPressed)
        .Field("keepHold", &UICoreGame::keepHold)
        .Field("release", &UICoreGame::release)
        .Operation("TryQuit", &UICoreGame::TryQuit);
}

// Looked up on each use instead of being stored; null while there is no app or core game, so
// callers must check.
CoreController* UICoreGame::Core() const {
    AppController* app = GetAppController();
    return app != nullptr ? app->coreGame.Get() : nullptr;
}

void UICoreGame::OnSetup() {
    CoreController* core = Core();
    // Without a core game nothing is subscribed and the sections are not set up.
    if (core == nullptr) return;
    if (ScoreController* scores = core->scoreController.Get()) {
        scores->onScore.AddListener(
            [this](int s, Engine::Transform* obj, ScoreController::ScoreType type) { OnScore(s, obj, type); },
            this);
    }
    if (sectionsProgression) sectionsProgression->Setup(GetAppController());
    core->onActiveTutoKeepPress.Add([this](bool active) { ActiveTutoKeepPress(active); }, this);
    core->onActiveTutoKeepHold.Add([this](bool active) { ActiveTutoKeepHold(active); }, this);
    core->onActiveTutoRelease.Add([this](bool active) { ActiveTutoRelease(active); }, this);
    core->onActiveEndLevel.Add([this] { OnEndLevel(); }, this);
}

void UICoreGame::Show() {
    UIMenu::Show();
    AppController* app = GetAppController();
    // The played level counts from zero and the label from one, so level 0 shows as 1.
    if (level && app != nullptr) level->SetTargetValue(app->GetPlayedLevel() + 1);
    if (score) score->Init(0);
    if (progressionGauge) {
        // OnEndLevel hides the gauge, so each new run has to bring it back.
        progressionGauge->GetSceneObject()->SetActive(true);
        progressionGauge->QuickResetToLevel(0, 0.0f);
    }
    // A hint still visible from the last run would otherwise stay until its next event.
    SetActive(keepPressed, false);
    SetActive(keepHold, false);
    SetActive(release, false);
    if (sectionsProgression) sectionsProgression->InitSections();
}

void UICoreGame::Update() {
    CoreController* core = Core();
    if (core != nullptr && progressionGauge) progressionGauge->SetTargetValue(core->GetProgression(), 0);
}

void UICoreGame::OnScore(int /*s*/, Engine::Transform* /*obj*/, ScoreController::ScoreType /*type*/) {
    // The total, not the event's points: the label never drifts from the run's score.
    CoreController* core = Core();
    if (score && core != nullptr && core->scoreController)
        score->SetTargetValue(core->scoreController->Score());
}

void UICoreGame::OnEndLevel() {
    if (progressionGauge) progressionGauge->GetSceneObject()->SetActive(false);
}

void UICoreGame::ActiveTutoKeepPress(bool active) {
    SetActive(keepPressed, active);
}

void UICoreGame::ActiveTutoKeepHold(bool active) {
    SetActive(keepHold, active);
}

void UICoreGame::ActiveTutoRelease(bool active) {
    SetActive(release, active);
}

bool UICoreGame::OnBack() {
    CoreController* core = Core();
    // Back is handled only during a running game; false leaves the key to others.
    if (core == nullptr || core->GameStateMachine.CurrentState() != &core->GS_STARTED) return false;
    // An open popup must not lead to TryQuit again: that would record the stopped clock as the
    // previous speed, and cancelling would then leave the game frozen.
    if (quitConfirmPopup && quitConfirmPopup->GetSceneObject()->IsActiveSelf()) return false;
    TryQuit();
    return true;
}

void UICoreGame::TryQuit() {
    Engine::Clock& clock = GetWorld()->GetClock();
    // Remembered so that cancelling restores the speed the run had, which need not be 1.
    const float previous = clock.TimeScale();
    clock.SetTimeScale(0.0f);
    Engine::Ref<UICoreGame> self(this);
    auto confirm = [self] {
        UICoreGame* screen = self.Get();
        if (screen == nullptr) return;
        // Confirming sets normal speed instead of the remembered one, because the run is over.
        screen->GetWorld()->GetClock().SetTimeScale(1.0f);
        // The quit action holds its own reference to the app, so it does not depend on this screen
        // when the interstitial calls it.
        Engine::Ref<AppController> app(screen->GetAppController());
        auto quit = [app] {
            if (AppController* a = app.Get()) a->Quit();
        };
        // Without the ad service the quit happens at once.
        if (QEL::MetaVesk* vesk = QEL::MetaVesk::Instance()) {
            vesk->ShowInterstitial(quit);
        } else {
            quit();
        }
    };
    auto cancel = [self, previous] {
        if (UICoreGame* screen = self.Get()) screen->GetWorld()->GetClock().SetTimeScale(previous);
    };
    if (quitConfirmPopup) {
        quitConfirmPopup->Show(confirm, cancel);
    } else {
        // Nothing to ask with: the run goes on.
        cancel();
    }
}
