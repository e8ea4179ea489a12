/*
 * Declares and checks the meta data and answers unlock queries by player level. Two queries pass a
 * plain pointer copy of the roster and UnlockLevel to the MetaUnlocks templates; GetUnlockedItems
 * filters that copy itself.
 */
#include "game/meta/MetaDef.hpp"

#include <algorithm>
#include <string>

#include "engine/data/DataContext.hpp"

namespace {
int64_t UnlockLevel(const VehicleDataDef& vehicle) {
    return vehicle.GetUnlockLevel();
}
}  // namespace

void IdleConf::DeclareFields(Engine::FieldDeclarer<IdleConf>& f) {
    // Up to a year away; the multiplier stays small enough for any 32-bit payout it multiplies.
    f.Field("minIdleDurationSeconds", &IdleConf::minIdleDurationSeconds, {0, 31536000})
        .Field("maxIdleDurationSeconds", &IdleConf::maxIdleDurationSeconds, {0, 31536000})
        .Field("rewardedVideoMultiplier", &IdleConf::rewardedVideoMultiplier, {0, 100});
}

void MetaDef::DeclareFields(Engine::FieldDeclarer<MetaDef>& f) {
    f.Field("idleConf", &MetaDef::idleConf).Field("Vehicles", &MetaDef::Vehicles);
}

// Keeps roster order and null entries, so whoever walks the result must skip nulls, as the queries
// here do.
std::vector<VehicleDataDef*> MetaDef::Roster() const {
    std::vector<VehicleDataDef*> roster;
    roster.reserve(Vehicles.size());
    for (const auto& vehicle : Vehicles) roster.push_back(vehicle.Get());
    return roster;
}

VehicleDataDef* MetaDef::GetUnlockedItem(int playerLevel) const {
    return MetaUnlocks::GetUnlocked<VehicleDataDef>(playerLevel, Roster(), UnlockLevel);
}

std::vector<VehicleDataDef*> MetaDef::GetUnlockedItems(int playerLevel) const {
    std::vector<VehicleDataDef*> unlocked;
    // The comparison includes the level itself: with unlock levels 0, 5 and 10, level 5 yields the
    // first two.
    for (VehicleDataDef* vehicle : Roster())
        if (vehicle != nullptr && vehicle->GetUnlockLevel() <= static_cast<int64_t>(playerLevel))
            unlocked.push_back(vehicle);
    return unlocked;
}

std::pair<VehicleDataDef*, float> MetaDef::GetRatioForNextItemUnlock(int playerLevel) const {
    // With unlock levels 0, 5 and 10, level 7 gives the third vehicle and (7 - 5) / (10 - 5) =
    // 0.4.
    return MetaUnlocks::GetRatioForNextUnlock<VehicleDataDef>(playerLevel, Roster(), UnlockLevel);
}

void MetaDef::Validate(Engine::ReadContext& context) const {
    if (Vehicles.empty()) context.ErrorAt("/Vehicles", "the roster has no vehicles: no run could spawn one");
    for (size_t i = 0; i < Vehicles.size(); ++i)
        if (!Vehicles[i])
            context.ErrorAt("/Vehicles/" + std::to_string(i), "the roster names no vehicle here");
    // With a lower cap the counted time could never reach the minimum, so no idle reward would be
    // offered. Equal values pass.
    if (idleConf.maxIdleDurationSeconds < idleConf.minIdleDurationSeconds)
        context.ErrorAt("/idleConf/maxIdleDurationSeconds", "the cap of the time away is below its minimum");
}
