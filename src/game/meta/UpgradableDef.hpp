// The upgrade definitions: per upgrade its costs, its value steps and its limits. The level of
// an upgrade lives in the inventory under a key of category UPGRADE with the upgrade's id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/Asset.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/ui/Sprite.hpp"
#include "game/core/SavedDataTU.hpp"

struct UpgradableLevelBase {
    float valueToAdd = 0.0f;

    static void DeclareFields(Engine::FieldDeclarer<UpgradableLevelBase>& f);
};
ENGINE_REGISTER_RECORD(UpgradableLevelBase);

// One upgrade.
struct UpgradableValueBase {
    std::string caption;  // localization key of the title
    std::string typeId;
    Engine::Ref<Engine::Sprite> thumb;
    // Cost of buying the next level from level 0, 1, 2, ...
    std::vector<int64_t> costs;
    // Cost of every purchase from a level at or beyond the end of costs.
    int64_t postCostInc = 0;
    int maxLevel = -1;  // -1: no limit
    float startValue = 1.0f;
    // Value steps; at least one.
    std::vector<UpgradableLevelBase> levels;
    float maxValue = -1.0f;  // -1: no cap

    // The upgrade's inventory key, made anew at each read.
    SavedDataTUType Type() const { return SavedDataTUType(SavedDataTUCategory::UPGRADE, typeId); }

    static void DeclareFields(Engine::FieldDeclarer<UpgradableValueBase>& f);
};
ENGINE_REGISTER_RECORD(UpgradableValueBase);

class UpgradableDef : public Engine::Asset {
public:
    std::vector<UpgradableValueBase> upgradableList;

    // The first definition of that type, or none.
    const UpgradableValueBase* GetLevelsDef(const SavedDataTUType& type) const;
    // 0 without a definition (or without value steps, which the loader refuses).
    float GetLevelValue(const SavedDataTUType& type, int level) const;
    // The currency cost of buying level + 1; a count of 0 without a definition.
    SavedDataTU GetLevelCost(const SavedDataTUType& type, int level) const;
    // True without a definition.
    bool IsAtMax(const SavedDataTUType& type, int level) const;

    // An upgrade without value steps, without an id, or with an id used twice is a content error.
    void Validate(Engine::ReadContext& context) const override;

    static void DeclareFields(Engine::FieldDeclarer<UpgradableDef>& f);
};
ENGINE_REGISTER_ASSET(UpgradableDef, Engine::Asset);
