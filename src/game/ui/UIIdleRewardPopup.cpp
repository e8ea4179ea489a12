/*
 * Shows the earned amount and holds the payment back until the popup has finished hiding.
 * ShowWithRewards stores the callbacks, CollectAndQuit starts the hide, and HideDone finally pays
 * and returns the coin effect to its pool. Doubling goes through the same collect path once its
 * action reports success.
 */
#include "game/ui/UIIdleRewardPopup.hpp"

#include "game/core/AppController.hpp"
#include "game/core/CoreController.hpp"
#include "game/meta/IdleController.hpp"
#include "game/runner/Player.hpp"
#include "toolkit/pooling/PoolsManager.hpp"

void UIIdleRewardPopup::DeclareFields(Engine::FieldDeclarer<UIIdleRewardPopup>& f) {
    f.Field("currency", &UIIdleRewardPopup::currency)
        .Field("currencyBtn", &UIIdleRewardPopup::currencyBtn)
        .Field("collectBtn", &UIIdleRewardPopup::collectBtn)
        .Field("doubleBtn", &UIIdleRewardPopup::doubleBtn)
        .Field("coinPrefab", &UIIdleRewardPopup::coinPrefab)
        .Field("coinsSpawnPos", &UIIdleRewardPopup::coinsSpawnPos)
        .Operation("CollectAndQuit", &UIIdleRewardPopup::CollectAndQuit)
        .Operation("DoubleAndQuit", &UIIdleRewardPopup::DoubleAndQuit)
        .Operation("HideDone", &UIIdleRewardPopup::HideDone)
        .Operation("SpawnCoins", &UIIdleRewardPopup::SpawnCoins);
}

void UIIdleRewardPopup::ShowWithRewards(int64_t currencyWon, std::function<void()> collect,
                                        DoubleAction twice) {
    collectCallback = std::move(collect);
    doubleCallback = std::move(twice);
    if (currency) currency->SetTargetValue(currencyWon);
    if (currencyBtn) currencyBtn->SetTargetValue(currencyWon);
    if (collectBtn) collectBtn->SetActive(true);
    if (doubleBtn) doubleBtn->SetActive(static_cast<bool>(doubleCallback));
    // Each show accepts one new choice, so the flag must be cleared here or a reused popup would
    // ignore both controls.
    collected = false;
    UIMenu::Show();
}

void UIIdleRewardPopup::CollectAndQuit() {
    if (collected) return;
    // Set before anything else so that a second tap cannot start the collection twice.
    collected = true;
    if (AppController* app = GetAppController(); app != nullptr && app->idleController) {
        CoreController* core = app->coreGame.Get();
        const Player* player = core != nullptr ? core->CurrentPlayer() : nullptr;
        // The origin passed on is the current player's position, or the zero vector without a run
        // or player.
        app->idleController->DidWinCurrenciesFrom(player != nullptr ? player->GetTransform().GetPosition()
                                                                    : glm::vec3(0.0f));
    }
    Hide();
}

void UIIdleRewardPopup::DoubleAndQuit() {
    // The collected flag is not set here, so after a refused doubling the plain collect still
    // works. If the player collects while the action is pending, a later success is stopped by the
    // guard in CollectAndQuit.
    if (collected || !doubleCallback) return;
    Engine::Ref<UIIdleRewardPopup> self(this);
    // Copied: the action may replace the popup's actions before it reports.
    DoubleAction action = doubleCallback;
    action([self](bool doubled) {
        if (UIIdleRewardPopup* popup = self.Get(); popup != nullptr && doubled) popup->CollectAndQuit();
    });
}

void UIIdleRewardPopup::HideDone() {
    DisableNow();
    // The callback is taken out and cleared before it runs, so a repeated or nested HideDone finds
    // it empty and does not pay again.
    std::function<void()> pay = std::move(collectCallback);
    collectCallback = nullptr;
    if (pay) pay();
    if (Engine::SceneObject* coins = lastCoins.Get()) {
        QEL::Toolkit::Pooling::PoolsManager::ReleaseObject(coins);
        lastCoins = nullptr;
    }
}

void UIIdleRewardPopup::SpawnCoins() {
    Engine::RectTransform* coins = QEL::Toolkit::Pooling::PoolsManager::InstantiatePrefab(
        coinPrefab.Get(), &GetTransform(), glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false);
    if (coins == nullptr) return;
    // The effect is positioned before it is activated, and remembered below so that HideDone can
    // release it.
    if (coinsSpawnPos) coins->SetAnchoredPosition(coinsSpawnPos->GetAnchoredPosition());
    coins->GetSceneObject()->SetActive(true);
    lastCoins = coins->GetSceneObject();
}
