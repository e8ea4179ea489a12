// One button of the upgrade shop: the upgrade's name, picture, level and price; it buys the next
// level when the player can pay it, and follows every inventory change and upgrade of its type.
#pragma once

#include "engine/anim/Animator.hpp"
#include "engine/core/Event.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UIImage.hpp"
#include "game/core/SavedDataTU.hpp"
#include "toolkit/localization/TextWrapper.hpp"

class AppController;

class UIUpgradeButton : public Engine::Component {
public:
    Engine::Ref<TextWrapper> title;
    // "LVL " and the 1-based level.
    Engine::Ref<TextWrapper> level;
    // The price with the coin icon, or "MAX".
    Engine::Ref<TextWrapper> costText;
    Engine::Ref<Engine::UIImage> thumb;
    Engine::Ref<Engine::Button> button;
    // Bool "CanUpgrade", triggers "Upgrade" and "NotEnoughCurrency".
    Engine::Ref<Engine::Animator> animator;
    // After a purchase.
    Engine::Event<> onUpgrade;

    const SavedDataTUType& Type() const { return type_; }

    void Setup(const SavedDataTUType& type, AppController* appController);
    void Refresh();

    static void DeclareFields(Engine::FieldDeclarer<UIUpgradeButton>& f);

protected:
    void OnDestroy() override;

private:
    void OnClick();
    void OnUpgrade(const SavedDataTUType& type);
    void Unsubscribe();

    SavedDataTUType type_;
    Engine::Ref<AppController> appController;
    Engine::ListenerId upgradeListener_ = 0;
    Engine::ListenerId inventoryListener_ = 0;
    Engine::ListenerId clickListener_ = 0;
};
ENGINE_REGISTER_COMPONENT(UIUpgradeButton, Engine::Component);
