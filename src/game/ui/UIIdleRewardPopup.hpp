// The popup of the main menu that offers the coins earned while away: a collect control and, when
// a rewarded video can double them, a double control. The earnings are paid once, at the end of
// the hide animation (which must call HideDone), and a coin effect may play while it shows.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/data/Reflection.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/ui/UIMenu.hpp"
#include "toolkit/ui/UIIncrementableCounter.hpp"

class UIIdleRewardPopup : public UIMenu {
public:
    using DoubleAction = std::function<void(std::function<void(bool)>)>;

    // The amount earned, and again on the collect control; either may be empty.
    Engine::Ref<QEL::Toolkit::UI::UIIncrementableCounter> currency;
    Engine::Ref<QEL::Toolkit::UI::UIIncrementableCounter> currencyBtn;
    // A coin effect spawned by SpawnCoins at coinsSpawnPos.
    Engine::Ref<Engine::RectTransform> coinPrefab;
    Engine::Ref<Engine::RectTransform> coinsSpawnPos;
    // The player has already chosen.
    bool collected = false;
    // The last coin effect spawned.
    Engine::Ref<Engine::SceneObject> lastCoins;

    // Counts to currencyWon; offers doubling only with a double action.
    virtual void ShowWithRewards(int64_t currencyWon, std::function<void()> collectCallback,
                                 DoubleAction doubleCallback);
    void CollectAndQuit();
    void DoubleAndQuit();
    // The end of the hide: switches off at once, pays (once) and removes the coin effect.
    virtual void HideDone();
    void SpawnCoins();

    static void DeclareFields(Engine::FieldDeclarer<UIIdleRewardPopup>& f);

protected:
    Engine::Ref<Engine::SceneObject> collectBtn;
    Engine::Ref<Engine::SceneObject> doubleBtn;
    // Pays the earnings; run once, at the end of the hide.
    std::function<void()> collectCallback;
    // Asks for the doubling and reports whether it happened; may be empty.
    DoubleAction doubleCallback;
};
ENGINE_REGISTER_COMPONENT(UIIdleRewardPopup, UIMenu);
