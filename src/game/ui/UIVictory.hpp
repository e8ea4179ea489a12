// The victory screen: counts the coins the run earned (score times the best zone's multiplier),
// shows the level won, an interstitial, then offers collecting, or stopping the multiplier gauge
// for a rewarded video when the cohort allows it and a video is ready.
#pragma once

#include <cstdint>

#include "engine/data/Reflection.hpp"
#include "game/ui/UIMenu.hpp"
#include "game/ui/UITeaserPopup.hpp"
#include "game/ui/UIUnlockReward.hpp"
#include "game/ui/UIValueForGaugeMultiply.hpp"
#include "toolkit/ui/UIIncrementableCounter.hpp"

class UIVictory : public UIMenu {
public:
    Engine::Ref<QEL::Toolkit::UI::UIIncrementableCounter> scoreCounter;
    Engine::Ref<QEL::Toolkit::UI::UIIncrementableCounter> levelCounter;
    Engine::Ref<Engine::SceneObject> best;
    Engine::Ref<Engine::SceneObject> continueCoins;
    Engine::Ref<Engine::SceneObject> continueNoCoins;
    Engine::Ref<UIValueForGaugeMultiply> currencyMultiplierGaugeButton;
    float collectDuration = 0.4f;
    // Shown on leaving when the level won unlocked a vehicle, else the teaser when one is left.
    Engine::Ref<UIUnlockReward> unlockReward;
    Engine::Ref<UITeaserPopup> teaserPopup;
    // The coins of this victory have not been paid by the collect path yet.
    bool canGetMoney = false;

    // The coins won: the whole part of multCurrency times the score as a 32-bit float.
    static int64_t CoinsWon(int64_t score, float multCurrency);

    void Show() override;
    void CollectAndContinue();
    void Continue();

    static void DeclareFields(Engine::FieldDeclarer<UIVictory>& f);

protected:
    void OnSetup() override;

private:
    int64_t Won() const;
    void ShowContinuesButton();
    void MultiplyCurrencies(UIValueForGaugeMultiply* gauge);
    Engine::Routine DelayQuit(float delay);
    void BackToMain();
    void Quit();

    int showCount_ = 0;
};
ENGINE_REGISTER_COMPONENT(UIVictory, UIMenu);
