/*
 * Runs the game-over screen as a short sequence: Show hides both containers and requests an
 * interstitial, whose completion leads to ShowRespawn, which picks the revive offer or the retry
 * container. Update then counts the offer down and falls back to NoThanks when time runs out.
 * Unscaled time is used, so a changed game time scale does not affect the countdown.
 */
#include "game/ui/UIGameOver.hpp"

#include "engine/core/World.hpp"
#include "game/core/AppController.hpp"
#include "game/core/CoreController.hpp"
#include "game/core/CoreDef.hpp"
#include "game/services/MetaVesk.hpp"

namespace {
void SetActive(const Engine::Ref<Engine::SceneObject>& obj, bool active) {
    if (obj) obj->SetActive(active);
}
CoreController* Core(AppController* app) {
    return app != nullptr ? app->coreGame.Get() : nullptr;
}
}  // namespace

void UIGameOver::DeclareFields(Engine::FieldDeclarer<UIGameOver>& f) {
    f.Field("retryCont", &UIGameOver::retryCont)
        .Field("respawnCont", &UIGameOver::respawnCont)
        .Field("respawnGauge", &UIGameOver::respawnGauge)
        .Operation("Quit", &UIGameOver::Quit)
        .Operation("Revive", &UIGameOver::Revive)
        .Operation("NoThanks", &UIGameOver::NoThanks);
}

void UIGameOver::Show() {
    UIMenu::Show();
    CoreController* core = Core(GetAppController());
    // Without a definition, duration keeps its previous value.
    if (core != nullptr && core->def) duration = core->def->maxReviveDuration;
    SetActive(retryCont, false);
    SetActive(respawnCont, false);
    // If the screen is shown again before the first interstitial reports, the counter is 2 while
    // that callback holds 1, so it does nothing.
    const int show = ++showCount_;
    Engine::Ref<UIGameOver> self(this);
    auto done = [self, show] {
        if (UIGameOver* screen = self.Get(); screen != nullptr && screen->showCount_ == show)
            screen->ShowRespawn();
    };
    if (QEL::MetaVesk* vesk = QEL::MetaVesk::Instance()) {
        vesk->ShowInterstitial(done);
    } else {
        done();
    }
}

void UIGameOver::ShowRespawn() {
    showTime = GetWorld()->GetClock().UnscaledTime();
    CoreController* core = Core(GetAppController());
    QEL::MetaVesk* vesk = QEL::MetaVesk::Instance();
    const bool offer =
        core != nullptr && core->CanRevive() && vesk != nullptr && vesk->IsRewardedVideoAvailable();
    SetActive(respawnCont, offer);
    SetActive(retryCont, !offer);
    // The gauge starts full, matching the ratio at zero elapsed time.
    if (respawnGauge) respawnGauge->QuickResetToLevel(0, 1.0f);
}

void UIGameOver::Update() {
    // The countdown lives only while the offer is active, so NoThanks also stops it by hiding the
    // container.
    if (!respawnCont || !respawnCont->IsActiveSelf()) return;
    const float elapsed = GetWorld()->GetClock().UnscaledTime() - showTime;
    // A zero duration expires at once rather than dividing by zero.
    const float r = duration > 0.0f ? 1.0f - elapsed / duration : 0.0f;
    if (r <= 0.0f) {
        NoThanks();
        return;
    }
    if (respawnGauge) respawnGauge->SetTargetValue(r, 0);
}

void UIGameOver::Quit() {
    if (AppController* app = GetAppController()) app->Quit();
}

void UIGameOver::Revive() {
    QEL::MetaVesk* vesk = QEL::MetaVesk::Instance();
    if (vesk == nullptr) return;
    Engine::Ref<AppController> app(GetAppController());
    vesk->ShowRewardedVideo(
        [app](bool seen) {
            // A video not watched to its reward changes nothing here, and the countdown still
            // decides.
            if (!seen) return;
            if (CoreController* core = Core(app.Get())) core->Revive();
        },
        "Revive");
}

void UIGameOver::NoThanks() {
    SetActive(respawnCont, false);
    SetActive(retryCont, true);
}
