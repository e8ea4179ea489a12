/*
 * Looks up the next vehicle to unlock and pushes its ratio, text and picture into the widget.
 * Setup does the lookup and hands the result to SetupInfo, which fills the parts that are
 * assigned. Setup switches the object off when there is nothing to show and SetupInfo switches it
 * on again, so a repeated Setup follows the player's level.
 */
#include "game/ui/UITeaser.hpp"

#include <cstdint>

#include "game/meta/MetaDef.hpp"
#include "toolkit/localization/LocalizationManager.hpp"

void UITeaser::DeclareFields(Engine::FieldDeclarer<UITeaser>& f) {
    f.Field("futureWeaponRewardRatio", &UITeaser::futureWeaponRewardRatio)
        .Field("futureWeaponRewardGauge", &UITeaser::futureWeaponRewardGauge)
        .Field("futureWeaponRewardThumbnail", &UITeaser::futureWeaponRewardThumbnail)
        .Field("futureWeaponRewardThumbnailBackground", &UITeaser::futureWeaponRewardThumbnailBackground);
}

void UITeaser::Setup(AppController* appController) {
    const int level = PlayerLevelOf(appController);
    const MetaDef* meta = MetaOf(appController);
    // A missing meta definition takes the same way out as having no vehicle left.
    auto [vehicle, ratio] = meta != nullptr ? meta->GetRatioForNextItemUnlock(level)
                                            : std::pair<VehicleDataDef*, float>{nullptr, 0.0f};
    if (vehicle == nullptr) {
        GetSceneObject()->SetActive(false);
        return;
    }
    // Unlock level 12 at player level 9 leaves 3.
    const int64_t left = vehicle->GetUnlockLevel() - static_cast<int64_t>(level);
    const auto* localization = QEL::Toolkit::Localization::LocalizationManager::Instance();
    // Falls back to the bare number without a localization manager.
    std::string text = localization != nullptr
                           ? localization->LocalizeFormat("next_weapon_level_to_unlock", left)
                           : std::to_string(left);
    SetupInfo(ratio, text, picture_.For(vehicle, GetSceneObject()->GetWorld()));
}

void UITeaser::SetupInfo(float completionRatio, const std::string& text, Engine::Sprite* thumbnail) {
    GetSceneObject()->SetActive(true);
    if (futureWeaponRewardGauge) {
        // Emptied first, so the gauge sets out from 0 towards the ratio on each setup.
        futureWeaponRewardGauge->QuickResetToLevel(0, 0.0f);
        futureWeaponRewardGauge->SetTargetValue(completionRatio, 0);
    }
    if (futureWeaponRewardRatio) {
        futureWeaponRewardRatio->SetText(text);
        futureWeaponRewardRatio->GetSceneObject()->SetActive(completionRatio < 1.0f);
    }
    if (futureWeaponRewardThumbnail) futureWeaponRewardThumbnail->sprite = thumbnail;
    if (futureWeaponRewardThumbnailBackground) futureWeaponRewardThumbnailBackground->sprite = thumbnail;
}
