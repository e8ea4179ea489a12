/*
 * Takes the player from a finished run to the payout and off the victory screen. Show resets the
 * screen and asks for an interstitial, whose end reveals the buttons; CollectAndContinue pays the
 * plain amount, while stopping the gauge leads through a rewarded video to the multiplied one.
 * Both then wait in DelayQuit and reach Quit, which Continue calls directly. Quit puts the unlock
 * popup, or else the teaser, in between when it applies, and BackToMain calls the application's
 * Quit.
 */
#include "game/ui/UIVictory.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/core/AppController.hpp"
#include "game/core/CoreController.hpp"
#include "game/core/ScoreController.hpp"
#include "game/services/ABFeatures.hpp"
#include "game/services/MetaVesk.hpp"
#include "toolkit/abtests/ABFeaturesController.hpp"
#include "toolkit/ui/UIMenusController.hpp"

namespace {
void SetActive(const Engine::Ref<Engine::SceneObject>& obj, bool active) {
    if (obj) obj->SetActive(active);
}
// Without a feature controller a feature counts as off.
bool FeatureOn(const std::string& id) {
    auto* features = QEL::Toolkit::ABTests::ABFeaturesController::Instance();
    return features != nullptr && features->IsFeatureActive(id, true);
}
// A payout clamped to what the run's counters take.
int ToInt(int64_t value) {
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}
}  // namespace

void UIVictory::DeclareFields(Engine::FieldDeclarer<UIVictory>& f) {
    f.Field("scoreCounter", &UIVictory::scoreCounter)
        .Field("levelCounter", &UIVictory::levelCounter)
        .Field("best", &UIVictory::best)
        .Field("continueCoins", &UIVictory::continueCoins)
        .Field("continueNoCoins", &UIVictory::continueNoCoins)
        .Field("currencyMultiplierGaugeButton", &UIVictory::currencyMultiplierGaugeButton)
        .Field("collectDuration", &UIVictory::collectDuration, {0.0, 3600.0})
        .Field("unlockReward", &UIVictory::unlockReward)
        .Field("teaserPopup", &UIVictory::teaserPopup)
        .Operation("CollectAndContinue", &UIVictory::CollectAndContinue)
        .Operation("Continue", &UIVictory::Continue);
}

// Cuts toward zero: a score of 151 at 1.5 is 226.5 and pays 226.
int64_t UIVictory::CoinsWon(int64_t score, float multCurrency) {
    // The score as a 32-bit int, then as a float, as the run reports it.
    const auto s = static_cast<float>(static_cast<int32_t>(score));
    const float w = std::trunc(multCurrency * s);
    if (!std::isfinite(w)) return 0;
    // Converting a float beyond the int64_t range is undefined, so large results are clamped;
    // 9.2e18 lies just under the limit of about 9.223e18.
    if (w >= 9.2e18f) return std::numeric_limits<int64_t>::max();
    if (w <= -9.2e18f) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(w);
}

int64_t UIVictory::Won() const {
    AppController* app = GetAppController();
    CoreController* core = app != nullptr ? app->coreGame.Get() : nullptr;
    // Without a run or its score controller the amount is 0, which later selects the no-coins
    // button.
    if (core == nullptr || !core->scoreController) return 0;
    return CoinsWon(core->scoreController->Score(), core->multCurrency);
}

void UIVictory::OnSetup() {
    if (currencyMultiplierGaugeButton) {
        // Belongs here and not in Show, where each showing would add another listener and so
        // another payout.
        currencyMultiplierGaugeButton->OnStop.AddListener(
            [this](UIValueForGaugeMultiply* gauge) { MultiplyCurrencies(gauge); }, this);
    }
}

void UIVictory::Show() {
    UIMenu::Show();
    // Each showing opens one new payout; CollectAndContinue closes it.
    canGetMoney = true;
    if (scoreCounter) {
        // Starts at 0 so that the counter runs up to the amount won.
        scoreCounter->Init(0);
        scoreCounter->SetTargetValue(Won());
    }
    // The gauge and both continue buttons stay hidden until the interstitial is over.
    if (currencyMultiplierGaugeButton) currencyMultiplierGaugeButton->GetSceneObject()->SetActive(false);
    SetActive(continueCoins, false);
    SetActive(continueNoCoins, false);
    if (AppController* app = GetAppController(); app != nullptr && levelCounter) {
        levelCounter->Init(app->GetPlayerLevel());
    }
    // Numbers this showing. If the callback of showing 1 arrives after a second Show has made
    // showCount_ 2, the numbers differ and it is dropped instead of revealing the buttons early.
    const int show = ++showCount_;
    Engine::Ref<UIVictory> self(this);
    auto done = [self, show] {
        if (UIVictory* screen = self.Get(); screen != nullptr && screen->showCount_ == show)
            screen->ShowContinuesButton();
    };
    if (QEL::MetaVesk* vesk = QEL::MetaVesk::Instance()) {
        vesk->ShowInterstitial(done);
    } else {
        // Without an ad service nobody would call back, so the buttons are revealed directly.
        done();
    }
}

void UIVictory::ShowContinuesButton() {
    const int64_t w = Won();
    QEL::MetaVesk* vesk = QEL::MetaVesk::Instance();
    // Worked out after the interstitial, so the video's availability is current; a missing service
    // or either feature being off hides the gauge.
    const bool offer = FeatureOn(ABFeatures::Ads_Rewarded) &&
                       FeatureOn(ABFeatures::Multiply_Currencies_Gauge_On_Victory) && vesk != nullptr &&
                       vesk->IsRewardedVideoAvailable();
    if (UIValueForGaugeMultiply* gauge = currencyMultiplierGaugeButton.Get()) {
        gauge->GetSceneObject()->SetActive(offer);
        if (offer) {
            // Setup hands over the base amount, so it comes before the gauge starts moving.
            gauge->Setup(w);
            gauge->StartGauge();
        }
    }
    SetActive(continueCoins, w > 0);
    SetActive(continueNoCoins, w == 0);
}

void UIVictory::MultiplyCurrencies(UIValueForGaugeMultiply* gauge) {
    QEL::MetaVesk* vesk = QEL::MetaVesk::Instance();
    if (vesk == nullptr || gauge == nullptr) return;
    Engine::Ref<UIVictory> self(this);
    // Both objects may be gone when the video ends, so the callback holds references it can test.
    Engine::Ref<UIValueForGaugeMultiply> button(gauge);
    vesk->ShowRewardedVideo(
        [self, button](bool seen) {
            UIVictory* screen = self.Get();
            // Without a seen video nothing is paid and the screen stays.
            if (!seen || screen == nullptr) return;
            AppController* app = screen->GetAppController();
            CoreController* core = app != nullptr ? app->coreGame.Get() : nullptr;
            // canGetMoney is false once the plain amount was collected, so the multiplied one
            // isn't added on top. The screen leaves even when nothing can be paid.
            if (screen->canGetMoney && core != nullptr && button)
                core->WinCurrenciesRaw(ToInt(button->GetCurrentValue()));
            screen->StartRoutine(screen->DelayQuit(screen->collectDuration));
        },
        "multiplyCoins");
}

void UIVictory::CollectAndContinue() {
    if (canGetMoney) {
        AppController* app = GetAppController();
        if (CoreController* core = app != nullptr ? app->coreGame.Get() : nullptr)
            core->WinCurrencies(ToInt(Won()));
        Engine::Log::Info(fmt::format("Victory pays {} coins", Won()), this);
        // Cleared after paying, so a second call pays nothing more.
        canGetMoney = false;
    }
    StartRoutine(DelayQuit(collectDuration));
}

void UIVictory::Continue() {
    Quit();
}

Engine::Routine UIVictory::DelayQuit(float delay) {
    // The buttons go before the wait, so the player can't tap them again in the meantime.
    SetActive(continueCoins, false);
    SetActive(continueNoCoins, false);
    co_await Engine::WaitRealSeconds{delay};
    Quit();
}

void UIVictory::BackToMain() {
    if (AppController* app = GetAppController()) app->Quit();
}

void UIVictory::Quit() {
    Engine::Ref<UIVictory> self(this);
    // Handed to a popup as its action and run when that popup is hidden, by which time this screen
    // may be gone; hence the reference.
    auto back = [self] {
        if (UIVictory* screen = self.Get()) screen->BackToMain();
    };
    auto* menus = GetMenuController();
    // An unlocked vehicle goes first; the teaser is asked only when this popup does not apply.
    if (UIUnlockReward* unlock = unlockReward.Get(); unlock != nullptr && unlock->ShouldShow()) {
        unlock->Show(back);
        // The popup is named as the exception, so it stays open while the other menus are hidden.
        if (menus != nullptr) menus->HideAllExcept(unlock);
        return;
    }
    if (UITeaserPopup* teaser = teaserPopup.Get(); teaser != nullptr && teaser->ShouldShow()) {
        teaser->Show(back);
        if (menus != nullptr) menus->HideAllExcept(teaser);
        return;
    }
    BackToMain();
    Hide();
}
