/*
 * Caches each upgrade's level from the inventory and sells further levels. The inventory counts
 * are the source: RefreshAll copies them into the handlers, and UpgradableDef turns a type and a
 * cached level into value, cost and maximum. A count changed elsewhere therefore shows here only
 * after UpdateCurrentLevelsHandler. TryUpgrade and ResetAllStats write to the inventory first and
 * refresh afterwards.
 */
#include "game/meta/UpgradableController.hpp"

#include <algorithm>
#include <limits>

#include "game/core/AppInventoryController.hpp"

// Keeps a pointer into the definition's list, so that list must outlive the handler and must not
// be resized.
BaseLevelHandler::BaseLevelHandler(const UpgradableValueBase& def) : levelsDef(&def), type(def.Type()) {}

void BaseLevelHandler::Refresh(const UpgradableDef&, AppInventoryController& appInventoryController) {
    // A count beyond the int range (an edited save) stays at the int's end instead of wrapping.
    const int64_t count = appInventoryController.GetCount(type);
    levelIdx = static_cast<int>(
        std::clamp<int64_t>(count, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

LevelsHandler::LevelsHandler(const UpgradableDef& coreDef) {
    levelsHandlers.reserve(coreDef.upgradableList.size());
    for (const UpgradableValueBase& def : coreDef.upgradableList) levelsHandlers.emplace_back(def);
}

void LevelsHandler::RefreshAll(const UpgradableDef& coreDef, AppInventoryController& appInventoryController) {
    // All handlers are refreshed before the event, so a listener never sees a mix of old and new
    // levels.
    for (BaseLevelHandler& handler : levelsHandlers) handler.Refresh(coreDef, appInventoryController);
    onRefreshed.Invoke();
}

BaseLevelHandler* LevelsHandler::GetLevel(const SavedDataTUType& type) {
    for (BaseLevelHandler& handler : levelsHandlers)
        if (handler.type == type) return &handler;
    return nullptr;
}

UpgradableController::UpgradableController(const UpgradableDef& def, AppInventoryController& inventory)
    : appInventoryController(inventory),
      upgradableDef(def),
      currentLevelsHandler_(std::make_unique<LevelsHandler>(def)) {
    UpdateCurrentLevelsHandler();
}

void UpgradableController::UpdateCurrentLevelsHandler() {
    currentLevelsHandler_->RefreshAll(upgradableDef, appInventoryController);
}

float UpgradableController::GetValue(const BaseLevelHandler& level) const {
    return upgradableDef.GetLevelValue(level.type, level.levelIdx);
}

float UpgradableController::GetValue(const std::string& typeId) {
    const BaseLevelHandler* handler =
        currentLevelsHandler_->GetLevel(SavedDataTUType(SavedDataTUCategory::UPGRADE, typeId));
    return handler ? GetValue(*handler) : 0.0f;
}

SavedDataTU UpgradableController::GetLevelCost(const BaseLevelHandler& level) const {
    return upgradableDef.GetLevelCost(level.type, level.levelIdx);
}

bool UpgradableController::HasCost(const BaseLevelHandler& level) {
    return appInventoryController.HasCost(GetLevelCost(level));
}

bool UpgradableController::IsAtMax(const BaseLevelHandler& level) const {
    return upgradableDef.IsAtMax(level.type, level.levelIdx);
}

bool UpgradableController::CanUpgrade(const BaseLevelHandler& level) const {
    return upgradableDef.GetLevelsDef(level.type) != nullptr && !IsAtMax(level);
}

void UpgradableController::TryUpgrade(const SavedDataTUType& type,
                                      const std::function<void(bool)>& callback) {
    bool upgraded = false;
    BaseLevelHandler* handler = currentLevelsHandler_->GetLevel(type);
    // The order matters: payment is the last condition, so nothing is taken for an unknown type or
    // an upgrade at its maximum.
    if (handler != nullptr && CanUpgrade(*handler) &&
        appInventoryController.PayCost(GetLevelCost(*handler))) {
        // A level is the inventory count of the upgrade's own type, so adding 1 to a count of 2
        // makes level 3. The refresh comes before the events so that listeners read the new level.
        appInventoryController.AddReward(SavedDataTU(handler->type, 1));
        UpdateCurrentLevelsHandler();
        onUpgradesChanged.Invoke();
        onUpgrade.Invoke(type);
        upgraded = true;
    }
    // Runs on refusal too, with false, and after the events on success.
    if (callback) callback(upgraded);
}

void UpgradableController::ResetAllStats() {
    for (BaseLevelHandler& handler : currentLevelsHandler_->levelsHandlers) {
        // The cached levels are refreshed after the loop, so onRefreshed, not onUpgrade, tells
        // listeners that they are up to date.
        appInventoryController.SetCount(handler.type, 0);
        onUpgrade.Invoke(handler.type);
    }
    UpdateCurrentLevelsHandler();
}

void UpgradableController::TestUpgrade() {
    TryUpgrade(SavedDataTUType(SavedDataTUCategory::UPGRADE, testUpgradeType), nullptr);
}
