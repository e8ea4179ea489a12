/*
 * Shows the vehicle that the player's current level unlocks and hands control back to whoever
 * opened the popup. ShouldShow and Show ask the meta definition the same question, so a caller
 * tests the first before using the second. Show stores the caller's action and switches the HUD
 * off; Continue switches the HUD on and hides the popup, and Hide is where the stored action runs.
 */
#include "game/ui/UIUnlockReward.hpp"

#include "game/meta/MetaDef.hpp"
#include "toolkit/localization/LocalizationManager.hpp"

namespace {
using QEL::Toolkit::Localization::LocalizationManager;

// Without a localization manager the key itself becomes the text.
std::string Localize(const char* key) {
    const LocalizationManager* localization = LocalizationManager::Instance();
    return localization != nullptr ? localization->Localize(key) : key;
}
}  // namespace

void UIUnlockReward::DeclareFields(Engine::FieldDeclarer<UIUnlockReward>& f) {
    f.Field("preview", &UIUnlockReward::preview)
        .Field("title", &UIUnlockReward::title)
        .Field("message", &UIUnlockReward::message)
        .Field("hud", &UIUnlockReward::hud)
        .Field("mainMenu", &UIUnlockReward::mainMenu)
        .Field("continueOnly", &UIUnlockReward::continueOnly)
        .Field("continueShop", &UIUnlockReward::continueShop)
        .Operation("Continue", &UIUnlockReward::Continue)
        .Operation("ShowShop", &UIUnlockReward::ShowShop);
}

bool UIUnlockReward::ShouldShow() {
    const MetaDef* meta = MetaOf(GetAppController());
    return meta != nullptr && meta->GetUnlockedItem(PlayerLevelOf(GetAppController())) != nullptr;
}

void UIUnlockReward::Show(std::function<void()> callback) {
    callBack = std::move(callback);
    UIMenu::Show();
    const MetaDef* meta = MetaOf(GetAppController());
    // The level is looked up again here; when it unlocks nothing, the picture and texts keep what
    // they had, but the popup still opens.
    if (VehicleDataDef* vehicle = meta ? meta->GetUnlockedItem(PlayerLevelOf(GetAppController())) : nullptr) {
        if (preview) preview->sprite = picture_.For(vehicle, GetSceneObject()->GetWorld());
        if (title) title->SetText(Localize("new_vehicule"));
        if (message) {
            const LocalizationManager* localization = LocalizationManager::Instance();
            message->SetText(localization != nullptr ? localization->LocalizeFormat(
                                                           "new_vehicle_chance", vehicle->GetLocalizedName())
                                                     : vehicle->GetLocalizedName());
        }
        if (continueShop) continueShop->SetActive(false);
        if (continueOnly) continueOnly->SetActive(true);
    }
    if (hud) hud->GetSceneObject()->SetActive(false);
}

void UIUnlockReward::Continue() {
    // The HUD comes back before Hide, because Hide runs the caller's action, which may already
    // leave this screen.
    if (hud) hud->GetSceneObject()->SetActive(true);
    Hide();
}

void UIUnlockReward::ShowShop() {
    Continue();
}

void UIUnlockReward::Hide() {
    UIMenu::Hide();
    // Taken first: the action may show this popup again, and hiding it again runs nothing.
    std::function<void()> action = std::move(callBack);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly; otherwise
    // a second Hide could run the action again.
    callBack = nullptr;
    if (action) action();
}
