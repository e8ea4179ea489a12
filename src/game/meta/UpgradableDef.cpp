/*
 * Answers what an upgrade is worth, what its next level costs and whether it is at its maximum,
 * each by searching upgradableList for the type. A type not in the list has value 0, cost 0 and
 * counts as at maximum. Validate reports entries that these lookups could not serve.
 */
#include "game/meta/UpgradableDef.hpp"

#include <set>

#include "engine/data/DataContext.hpp"

void UpgradableLevelBase::DeclareFields(Engine::FieldDeclarer<UpgradableLevelBase>& f) {
    f.Field("valueToAdd", &UpgradableLevelBase::valueToAdd, {-1e6, 1e6});
}

void UpgradableValueBase::DeclareFields(Engine::FieldDeclarer<UpgradableValueBase>& f) {
    // Costs stay within the 32-bit range that the inventory's payments count in.
    f.Field("caption", &UpgradableValueBase::caption)
        .Field("typeId", &UpgradableValueBase::typeId)
        .Field("thumb", &UpgradableValueBase::thumb)
        .Field("costs", &UpgradableValueBase::costs, {0, 2147483647})
        .Field("postCostInc", &UpgradableValueBase::postCostInc, {0, 2147483647})
        .Field("maxLevel", &UpgradableValueBase::maxLevel, {-1, 1000000})
        .Field("startValue", &UpgradableValueBase::startValue, {-1e6, 1e6})
        .Field("levels", &UpgradableValueBase::levels)
        .Field("maxValue", &UpgradableValueBase::maxValue, {-1e6, 1e6});
}

void UpgradableDef::DeclareFields(Engine::FieldDeclarer<UpgradableDef>& f) {
    f.Field("upgradableList", &UpgradableDef::upgradableList);
}

const UpgradableValueBase* UpgradableDef::GetLevelsDef(const SavedDataTUType& type) const {
    // The first match wins, so a later entry of the same type would never be reached; Validate
    // reports repeated ids for this reason.
    for (const UpgradableValueBase& def : upgradableList)
        if (def.Type() == type) return &def;
    return nullptr;
}

float UpgradableDef::GetLevelValue(const SavedDataTUType& type, int level) const {
    const UpgradableValueBase* def = GetLevelsDef(type);
    if (def == nullptr || def->levels.empty()) return 0.0f;
    if (level < 0) level = 0;
    const int n = static_cast<int>(def->levels.size());
    // With startValue 10, three levels and a last step of 2, levels 0 to 2 give 10, level 3 gives
    // 12 and level 5 gives 16.
    float value = def->startValue;
    // Inside the list the steps are not summed; the last step counts once per level from n - 1.
    if (level >= n) value += def->levels.back().valueToAdd * static_cast<float>(level - n + 1);
    // A maxValue of -1 means no ceiling. Only the upper side is limited, so negative steps can
    // lower the value without bound.
    if (def->maxValue != -1.0f && value > def->maxValue) value = def->maxValue;
    return value;
}

SavedDataTU UpgradableDef::GetLevelCost(const SavedDataTUType& type, int level) const {
    const UpgradableValueBase* def = GetLevelsDef(type);
    int64_t cost = 0;
    if (def != nullptr) {
        // The cost at a level buys the next one: with costs 100 and 250 and postCostInc 500, level
        // 0 pays 100, level 1 pays 250 and each later level a flat 500.
        if (level >= 0 && static_cast<size_t>(level) < def->costs.size())
            cost = def->costs[static_cast<size_t>(level)];
        else
            cost = def->postCostInc;
    }
    return SavedDataTU(SavedDataTUType(SavedDataTUCategory::CURRENCY, ""), cost);
}

bool UpgradableDef::IsAtMax(const SavedDataTUType& type, int level) const {
    const UpgradableValueBase* def = GetLevelsDef(type);
    // Makes CanUpgrade refuse a type without a definition.
    if (def == nullptr) return true;
    if (def->maxLevel == -1) return false;
    // With maxLevel 3, level 2 can still be raised and level 3 cannot.
    return level >= def->maxLevel;
}

void UpgradableDef::Validate(Engine::ReadContext& context) const {
    std::set<std::string> ids;
    for (size_t i = 0; i < upgradableList.size(); ++i) {
        const UpgradableValueBase& def = upgradableList[i];
        const std::string path = "/upgradableList/" + std::to_string(i);
        // An empty id is not entered in the set, so a second one is reported as missing, not as a
        // duplicate.
        if (def.typeId.empty())
            context.ErrorAt(path + "/typeId", "an upgrade needs a typeId");
        else if (!ids.insert(def.typeId).second)
            context.ErrorAt(path + "/typeId",
                            "the typeId \"" + def.typeId + "\" is used by an earlier upgrade");
        // GetLevelValue returns 0 for an empty list and ignores startValue, so at least one step
        // is required.
        if (def.levels.empty())
            context.ErrorAt(path + "/levels", "an upgrade needs at least one value step in levels");
    }
}
