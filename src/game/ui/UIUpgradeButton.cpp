/*
 * Binds one button to one upgrade type and keeps its texts and state in step with the upgrade
 * controller. Setup fills in the name and picture, subscribes to clicks, upgrades and inventory
 * changes, then calls Refresh, which redraws level, price and availability from the controller's
 * current data. A click asks the controller for the upgrade, and the answer decides which
 * animation plays. Unsubscribe undoes the three subscriptions, before a new Setup and on
 * destruction.
 */
#include "game/ui/UIUpgradeButton.hpp"

#include <fmt/format.h>

#include "game/core/AppController.hpp"
#include "game/core/AppInventoryController.hpp"
#include "game/meta/UpgradableController.hpp"
#include "toolkit/localization/LocalizationManager.hpp"

namespace {
const char* const kCanUpgrade = "CanUpgrade";
const char* const kUpgrade = "Upgrade";
const char* const kNotEnoughCurrency = "NotEnoughCurrency";
}  // namespace

void UIUpgradeButton::DeclareFields(Engine::FieldDeclarer<UIUpgradeButton>& f) {
    f.Field("title", &UIUpgradeButton::title)
        .Field("level", &UIUpgradeButton::level)
        .Field("costText", &UIUpgradeButton::costText)
        .Field("thumb", &UIUpgradeButton::thumb)
        .Field("button", &UIUpgradeButton::button)
        .Field("animator", &UIUpgradeButton::animator)
        .Field("onUpgrade", &UIUpgradeButton::onUpgrade)
        .Operation("Refresh", &UIUpgradeButton::Refresh);
}

void UIUpgradeButton::Setup(const SavedDataTUType& type, AppController* app) {
    // Must come before appController is replaced: the old listeners have to be removed from the
    // controller they were added to. It also lets Setup be called again without an event
    // refreshing the button twice.
    Unsubscribe();
    type_ = type;
    appController = app;
    ::UpgradableController* upgrades = app ? app->UpgradableController() : nullptr;
    if (upgrades == nullptr) return;
    if (const UpgradableValueBase* def = upgrades->GetDef().GetLevelsDef(type)) {
        const auto* localization = QEL::Toolkit::Localization::LocalizationManager::Instance();
        if (title) title->SetText(localization ? localization->Localize(def->caption) : def->caption);
        if (thumb) thumb->sprite = def->thumb;
    }
    if (button) clickListener_ = button->onClick.AddListener([this] { OnClick(); }, this);
    upgradeListener_ = upgrades->onUpgrade.Add([this](SavedDataTUType t) { OnUpgrade(t); }, this);
    inventoryListener_ = upgrades->appInventoryController.AddOnInventoryChanged([this] { Refresh(); }, this);
    Refresh();
}

void UIUpgradeButton::Refresh() {
    ::UpgradableController* upgrades = appController ? appController->UpgradableController() : nullptr;
    if (upgrades == nullptr) return;
    const BaseLevelHandler* h = upgrades->CurrentLevelsHandler().GetLevel(type_);
    if (h == nullptr) return;
    // levelIdx counts from 0, so index 0 reads "LVL 1"; it is widened to 64 bits before the
    // addition so that the sum can't overflow an int.
    if (level) level->SetText(fmt::format("LVL {}", static_cast<int64_t>(h->levelIdx) + 1));
    const bool atMax = upgrades->IsAtMax(*h);
    if (costText)
        costText->SetText(atMax ? std::string("MAX")
                                : fmt::format("{} <sprite name=coin>", upgrades->GetLevelCost(*h).count));
    // The cost is not checked at the maximum level, where the button is off whatever the player
    // owns.
    const bool can = !atMax && upgrades->HasCost(*h);
    if (animator) animator->SetBool(kCanUpgrade, can);
    if (button) button->interactable = can;
}

void UIUpgradeButton::OnUpgrade(const SavedDataTUType& type) {
    // An upgrade of another type is passed over; if it changes the inventory, the inventory
    // listener refreshes this button.
    if (type == type_) Refresh();
}

void UIUpgradeButton::OnClick() {
    ::UpgradableController* upgrades = appController ? appController->UpgradableController() : nullptr;
    if (upgrades == nullptr) return;
    // The answer may come after this button is destroyed, so the callback holds a Ref that it can
    // test instead of a bare this.
    Engine::Ref<UIUpgradeButton> self(this);
    upgrades->TryUpgrade(type_, [self](bool upgraded) {
        if (!self) return;
        if (upgraded) {
            if (self->animator) self->animator->SetTrigger(kUpgrade);
            // The warmed-up run takes the new value.
            if (self->appController) self->appController->Reload();
            // Tested again, since the Reload call may have destroyed the button.
            if (self) self->onUpgrade.Invoke();
        } else if (self->animator) {
            self->animator->SetTrigger(kNotEnoughCurrency);
        }
    });
}

void UIUpgradeButton::Unsubscribe() {
    // An id of 0 means not subscribed, so a click listener is removed only once.
    if (button && clickListener_ != 0) button->onClick.RemoveListener(clickListener_);
    clickListener_ = 0;
    if (!appController) return;
    if (::UpgradableController* upgrades = appController->UpgradableController()) {
        if (upgradeListener_ != 0) upgrades->onUpgrade.Remove(upgradeListener_);
        if (inventoryListener_ != 0)
            upgrades->appInventoryController.RemoveOnInventoryChanged(inventoryListener_);
    }
    upgradeListener_ = 0;
    inventoryListener_ = 0;
}

void UIUpgradeButton::OnDestroy() {
    Unsubscribe();
}
