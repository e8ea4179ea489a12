// The popup after a won level that unlocks nothing: how far the player is towards the next
// vehicle (two gauges filling from empty, a percentage and its picture); hides the HUD while open
// and runs its caller's action once when it has been hidden.
#pragma once

#include <functional>
#include <string>

#include "engine/data/Reflection.hpp"
#include "engine/ui/UIImage.hpp"
#include "game/ui/UIHud.hpp"
#include "game/ui/UIMenu.hpp"
#include "game/ui/VehiclePicture.hpp"
#include "toolkit/localization/TextWrapper.hpp"
#include "toolkit/ui/UIIncrementableGauge.hpp"

class UITeaserPopup : public UIMenu {
public:
    Engine::Ref<TextWrapper> futureWeaponRewardRatio;
    Engine::Ref<QEL::Toolkit::UI::UIIncrementableGauge> futureWeaponRewardGauge;
    // Driven like the first.
    Engine::Ref<QEL::Toolkit::UI::UIIncrementableGauge> futureWeaponRewardGauge2;
    Engine::Ref<Engine::UIImage> futureWeaponRewardThumbnail;
    Engine::Ref<Engine::UIImage> futureWeaponRewardThumbnailBackground;
    Engine::Ref<TextWrapper> title;
    Engine::Ref<UIHud> hud;
    // Run once, when the popup has been hidden.
    std::function<void()> callBack;

    // Whether a vehicle is still to unlock.
    bool ShouldShow();
    using UIMenu::Show;
    void Show(std::function<void()> callback);
    void Continue();
    void Hide() override;
    // Does nothing; the show reads the progress itself.
    void SetupInfo(float completionRatio, const std::string& text, Engine::Sprite* thumbnail);

    // The percentage shown for a completion ratio: "67%" for two thirds.
    static std::string RatioText(float ratio);

    static void DeclareFields(Engine::FieldDeclarer<UITeaserPopup>& f);

private:
    VehiclePicture picture_;
};
ENGINE_REGISTER_COMPONENT(UITeaserPopup, UIMenu);
