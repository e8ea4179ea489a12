// The popup after a won level that unlocks a vehicle: shows the vehicle with a title and a
// message, hides the HUD while open, and runs its caller's action once when it has been hidden.
#pragma once

#include <functional>

#include "engine/data/Reflection.hpp"
#include "engine/ui/UIImage.hpp"
#include "game/ui/UIHud.hpp"
#include "game/ui/UIMenu.hpp"
#include "game/ui/VehiclePicture.hpp"
#include "toolkit/localization/TextWrapper.hpp"

class UIUnlockReward : public UIMenu {
public:
    Engine::Ref<Engine::UIImage> preview;
    Engine::Ref<TextWrapper> title;
    Engine::Ref<TextWrapper> message;
    Engine::Ref<UIHud> hud;
    // Configuration only; typed as the menu base.
    Engine::Ref<UIMenu> mainMenu;
    Engine::Ref<Engine::SceneObject> continueOnly;
    // Switched off when a vehicle is shown.
    Engine::Ref<Engine::SceneObject> continueShop;
    // Run once, when the popup has been hidden.
    std::function<void()> callBack;

    // Whether the player's level unlocks a vehicle.
    bool ShouldShow();
    using UIMenu::Show;
    void Show(std::function<void()> callback);
    void Continue();
    // Only continues: the shop has no page for vehicles.
    void ShowShop();
    void Hide() override;

    static void DeclareFields(Engine::FieldDeclarer<UIUnlockReward>& f);

private:
    VehiclePicture picture_;
};
ENGINE_REGISTER_COMPONENT(UIUnlockReward, UIMenu);
