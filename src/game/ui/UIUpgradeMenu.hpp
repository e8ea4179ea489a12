// The upgrade shop: one button per upgrade of the upgrade controller, built anew at every set-up.
#pragma once

#include <vector>

#include "engine/data/Reflection.hpp"
#include "game/ui/UIUpgradeButton.hpp"

class AppController;

class UIUpgradeMenu : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> buttonsCont;
    Engine::Ref<UIUpgradeButton> upgradeButtonPrefab;
    // The buttons built now, in the upgrade controller's order.
    std::vector<Engine::Ref<UIUpgradeButton>> buttons;

    void Setup(AppController* appController);

    static void DeclareFields(Engine::FieldDeclarer<UIUpgradeMenu>& f);

private:
    void CreateButtons(AppController* appController);
};
ENGINE_REGISTER_COMPONENT(UIUpgradeMenu, Engine::Component);
