// A widget (not a popup) showing the progress towards the next vehicle: a gauge, the number of
// levels left, and the vehicle's picture; the text goes once the ratio reaches 1. Switched off
// when no vehicle is left to unlock.
#pragma once

#include <string>

#include "engine/data/Reflection.hpp"
#include "engine/ui/UIImage.hpp"
#include "game/ui/VehiclePicture.hpp"
#include "toolkit/localization/TextWrapper.hpp"
#include "toolkit/ui/UIIncrementableGauge.hpp"

class UITeaser : public Engine::Component {
public:
    Engine::Ref<TextWrapper> futureWeaponRewardRatio;
    Engine::Ref<QEL::Toolkit::UI::UIIncrementableGauge> futureWeaponRewardGauge;
    Engine::Ref<Engine::UIImage> futureWeaponRewardThumbnail;
    Engine::Ref<Engine::UIImage> futureWeaponRewardThumbnailBackground;

    void Setup(AppController* appController);

    static void DeclareFields(Engine::FieldDeclarer<UITeaser>& f);

private:
    void SetupInfo(float completionRatio, const std::string& text, Engine::Sprite* thumbnail);

    VehiclePicture picture_;
};
ENGINE_REGISTER_COMPONENT(UITeaser, Engine::Component);
