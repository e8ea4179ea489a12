// The main menu between runs: level, best score and version, the first-time or the usual hint,
// the upgrade shop, the settings, the start of the run on the player's tap, the idle-earnings
// popup when earnings wait, and on the back key the question whether to quit the game.
#pragma once

#include "engine/data/Reflection.hpp"
#include "game/ui/UIConfirmPopup.hpp"
#include "game/ui/UIIdleRewardPopup.hpp"
#include "game/ui/UIMenu.hpp"
#include "game/ui/UISettings.hpp"
#include "game/ui/UIUpgradeMenu.hpp"
#include "toolkit/localization/TextWrapper.hpp"
#include "toolkit/ui/UIIncrementableCounter.hpp"

class UIMainMenu : public UIMenu {
public:
    Engine::Ref<TextWrapper> version;
    Engine::Ref<QEL::Toolkit::UI::UIIncrementableCounter> level;
    Engine::Ref<QEL::Toolkit::UI::UIIncrementableCounter> bestScore;
    Engine::Ref<UIUpgradeMenu> upgradeMenu;
    // Opened when idle earnings wait; may be empty.
    Engine::Ref<UIIdleRewardPopup> idleRewardsPopup;
    // A cross-promotion panel is on screen and goes when the settings open.
    bool hasCrossPromo = false;
    Engine::Ref<UISettings> settings;
    // Shown before the very first level.
    Engine::Ref<Engine::SceneObject> firstTuto;
    // Shown from the second level on.
    Engine::Ref<Engine::SceneObject> tuto;
    // Asks whether to quit the game on the back key; without it the key does nothing here.
    Engine::Ref<UIConfirmPopup> quitConfirmPopup;

    void Show() override;
    void Hide() override;
    bool OnBack() override;
    void StartGame();
    void OpenSettings();

    static void DeclareFields(Engine::FieldDeclarer<UIMainMenu>& f);

protected:
    // The idle-earnings check, every frame while the menu is on.
    void Update() override;

private:
    // The menu's canvas group stops catching touches while it leaves, so the player's first
    // presses of the run reach the game during the hide animation.
    void SetCatchesTouches(bool on);
};
ENGINE_REGISTER_COMPONENT(UIMainMenu, UIMenu);
