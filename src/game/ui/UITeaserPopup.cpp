/*
 * Shows the next vehicle to unlock with its progress and runs a callback once the popup goes.
 * ShouldShow tells in advance whether there is a vehicle; Show makes the same lookup again,
 * switches hud off and fills the parts. Continue switches hud back on and calls Hide, which fires
 * the callback given to Show.
 */
#include "game/ui/UITeaserPopup.hpp"

#include <cmath>

#include <fmt/format.h>

#include "game/meta/MetaDef.hpp"
#include "toolkit/localization/LocalizationManager.hpp"

void UITeaserPopup::DeclareFields(Engine::FieldDeclarer<UITeaserPopup>& f) {
    f.Field("futureWeaponRewardRatio", &UITeaserPopup::futureWeaponRewardRatio)
        .Field("futureWeaponRewardGauge", &UITeaserPopup::futureWeaponRewardGauge)
        .Field("futureWeaponRewardGauge2", &UITeaserPopup::futureWeaponRewardGauge2)
        .Field("futureWeaponRewardThumbnail", &UITeaserPopup::futureWeaponRewardThumbnail)
        .Field("futureWeaponRewardThumbnailBackground", &UITeaserPopup::futureWeaponRewardThumbnailBackground)
        .Field("title", &UITeaserPopup::title)
        .Field("hud", &UITeaserPopup::hud)
        .Operation("Continue", &UITeaserPopup::Continue);
}

std::string UITeaserPopup::RatioText(float ratio) {
    const float percent = ratio * 100.0f;
    // Whole numbers, halves away from zero; content never gives more than 1, but stay finite.
    if (!std::isfinite(percent)) return "0%";
    // The rounding comes first because the format alone takes exact halves to the even neighbour:
    // 0.125 gives 12.5 and then 13%, where the format would print 12%.
    return fmt::format("{:.0f}%", std::round(percent));
}

bool UITeaserPopup::ShouldShow() {
    // Without a meta definition the answer is no, in line with Show, which then finds no vehicle.
    const MetaDef* meta = MetaOf(GetAppController());
    return meta != nullptr &&
           meta->GetRatioForNextItemUnlock(PlayerLevelOf(GetAppController())).first != nullptr;
}

void UITeaserPopup::Show(std::function<void()> callback) {
    callBack = std::move(callback);
    UIMenu::Show();
    if (hud) hud->GetSceneObject()->SetActive(false);

    const MetaDef* meta = MetaOf(GetAppController());
    auto [vehicle, ratio] = meta != nullptr
                                ? meta->GetRatioForNextItemUnlock(PlayerLevelOf(GetAppController()))
                                : std::pair<VehicleDataDef*, float>{nullptr, 0.0f};
    Engine::Sprite* picture = nullptr;
    if (vehicle != nullptr) {
        if (title) {
            const auto* localization = QEL::Toolkit::Localization::LocalizationManager::Instance();
            // The bare key stands in when there is no localization manager.
            title->SetText(localization != nullptr ? localization->Localize("next_unlock") : "next_unlock");
        }
        picture = picture_.For(vehicle, GetSceneObject()->GetWorld());
    } else {
        ratio = 0.0f;
    }
    // Without a picture the gauges and texts keep what they showed last.
    if (picture == nullptr) return;
    for (const auto& gauge : {futureWeaponRewardGauge, futureWeaponRewardGauge2}) {
        if (!gauge) continue;
        // Both gauges restart from empty and head for the same ratio.
        gauge->QuickResetToLevel(0, 0.0f);
        gauge->SetTargetValue(ratio, 0);
    }
    if (futureWeaponRewardRatio) futureWeaponRewardRatio->SetText(RatioText(ratio));
    if (futureWeaponRewardThumbnail) futureWeaponRewardThumbnail->sprite = picture;
    if (futureWeaponRewardThumbnailBackground) futureWeaponRewardThumbnailBackground->sprite = picture;
}

void UITeaserPopup::Continue() {
    if (hud) hud->GetSceneObject()->SetActive(true);
    Hide();
}

void UITeaserPopup::Hide() {
    UIMenu::Hide();
    // Moved out and cleared before the call, so it runs at most once per Show, and a callback that
    // shows this popup again can store a new one without losing it.
    std::function<void()> action = std::move(callBack);
    callBack = nullptr;
    if (action) action();
}

void UITeaserPopup::SetupInfo(float /*completionRatio*/, const std::string& /*text*/,
                              Engine::Sprite* /*thumbnail*/) {}
