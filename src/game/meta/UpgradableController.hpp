// The live upgrade levels and their purchase: one handler per upgrade caching its level from the
// application inventory, refreshed after every upgrade and reset. A plain object the application
// controller creates on first use.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "game/core/SavedDataTU.hpp"
#include "game/meta/UpgradableDef.hpp"

class AppInventoryController;

class BaseLevelHandler {
public:
    explicit BaseLevelHandler(const UpgradableValueBase& levelsDef);

    const UpgradableValueBase* levelsDef;
    SavedDataTUType type;
    int levelIdx = 0;

    void Refresh(const UpgradableDef& def, AppInventoryController& appInventoryController);
};

class LevelsHandler {
public:
    explicit LevelsHandler(const UpgradableDef& coreDef);

    std::vector<BaseLevelHandler> levelsHandlers;
    Engine::Action<> onRefreshed;

    void RefreshAll(const UpgradableDef& coreDef, AppInventoryController& appInventoryController);
    // The first handler of that type, or none.
    BaseLevelHandler* GetLevel(const SavedDataTUType& type);
};

class UpgradableController {
public:
    UpgradableController(const UpgradableDef& def, AppInventoryController& appInventoryController);

    Engine::Action<> onUpgradesChanged;
    Engine::Action<SavedDataTUType> onUpgrade;
    AppInventoryController& appInventoryController;
    std::string testUpgradeType;

    LevelsHandler& CurrentLevelsHandler() { return *currentLevelsHandler_; }
    const UpgradableDef& GetDef() const { return upgradableDef; }
    void UpdateCurrentLevelsHandler();

    float GetValue(const BaseLevelHandler& level) const;
    // The value of the upgrade with that id at its current level; 0 for an id no upgrade has.
    float GetValue(const std::string& typeId);
    SavedDataTU GetLevelCost(const BaseLevelHandler& level) const;
    bool HasCost(const BaseLevelHandler& level);
    bool IsAtMax(const BaseLevelHandler& level) const;
    // Has a definition and is not at max; the cost is not tested.
    bool CanUpgrade(const BaseLevelHandler& level) const;
    // Pays, adds one level, refreshes and announces; the callback gets the result.
    void TryUpgrade(const SavedDataTUType& type, const std::function<void(bool)>& callback);
    // Every level back to 0; spent currency stays spent.
    void ResetAllStats();

private:
    void TestUpgrade();

    const UpgradableDef& upgradableDef;
    std::unique_ptr<LevelsHandler> currentLevelsHandler_;
};
