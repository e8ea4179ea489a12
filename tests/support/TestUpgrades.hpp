// Upgrade values for runner tests: a save store in a scratch folder, its application inventory,
// and an upgrade controller whose upgrades are worth the given values at level 0.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Application.hpp"
#include "engine/core/World.hpp"
#include "game/core/AppInventoryController.hpp"
#include "game/core/SavedDataController.hpp"
#include "game/meta/UpgradableController.hpp"
#include "support/ScratchDataFolder.hpp"

// Sets up the save store, the inventory on top of it and the upgrade definitions in its
// constructor, then builds one UpgradableController from them. Members are destroyed in reverse
// order of declaration, so the controller goes before the definitions and the world, and the data
// folder is put back last.
class TestUpgrades {
public:
    explicit TestUpgrades(const std::map<std::string, float>& values) {
        auto* store = world_.CreateObject("Save")->AddComponent<SavedDataController>();
        inventory_ = world_.CreateObject("Inventory")->AddComponent<AppInventoryController>();
        inventory_->savedDataController = store;
        for (const auto& [id, value] : values) {
            UpgradableValueBase upgrade;
            upgrade.typeId = id;
            upgrade.startValue = value;
            // Exactly one entry, so index 0 is the only level in the list.
            upgrade.levels.push_back(UpgradableLevelBase{0.0f});
            def_.upgradableList.push_back(upgrade);
        }
        // Built last, once def_ holds every upgrade and the inventory has its store.
        controller_ = std::make_unique<UpgradableController>(def_, *inventory_);
    }
    TestUpgrades(const TestUpgrades&) = delete;
    TestUpgrades& operator=(const TestUpgrades&) = delete;

    UpgradableController* Controller() { return controller_.get(); }

private:
    ScratchDataFolder temp_;
    Engine::World world_;
    AppInventoryController* inventory_ = nullptr;
    UpgradableDef def_;
    std::unique_ptr<UpgradableController> controller_;
};
