// The meta game's data: the idle earnings configuration and the vehicle roster, with what the
// player's level alone says about unlocks (available vehicles, the one unlocked exactly now, the
// way to the next one).
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "engine/data/Asset.hpp"
#include "engine/data/Reflection.hpp"
#include "game/meta/VehicleDataDef.hpp"

// Idle earnings: offered after minIdleDurationSeconds away, counted up to maxIdleDurationSeconds.
struct IdleConf {
    double minIdleDurationSeconds = 0.0;
    double maxIdleDurationSeconds = 0.0;
    int rewardedVideoMultiplier = 0;

    static void DeclareFields(Engine::FieldDeclarer<IdleConf>& f);
};
ENGINE_REGISTER_RECORD(IdleConf);

namespace MetaUnlocks {

// The first item whose unlock level is playerLevel exactly, or none.
template <typename T>
T* GetUnlocked(int playerLevel, const std::vector<T*>& list,
               const std::function<int64_t(const T&)>& getUnlockLevelDelegate) {
    for (T* item : list)
        if (item != nullptr && getUnlockLevelDelegate(*item) == static_cast<int64_t>(playerLevel))
            return item;
    return nullptr;
}

// The next item to unlock (the earliest of the lowest unlock level at or above playerLevel) and
// how far the player has come to it from the highest unlock level below; (none, 0) when every
// item is unlocked. At level 0 with an item of unlock level 0 the ratio is 1.
template <typename T>
std::pair<T*, float> GetRatioForNextUnlock(int playerLevel, const std::vector<T*>& list,
                                           const std::function<int64_t(const T&)>& getUnlockLevelDelegate) {
    const int64_t level = playerLevel;
    int64_t previous = 0;
    T* next = nullptr;
    int64_t nextLevel = std::numeric_limits<int64_t>::max();
    for (T* item : list) {
        if (item == nullptr) continue;
        const int64_t u = getUnlockLevelDelegate(*item);
        if (u < level) {
            previous = std::max(previous, u);
        } else if (u < nextLevel) {
            next = item;
            nextLevel = u;
        }
    }
    if (next == nullptr) return {nullptr, 0.0f};
    const float span = static_cast<float>(nextLevel - previous);
    if (span == 0.0f) return {next, 1.0f};
    return {next, static_cast<float>(level - previous) / span};
}

}  // namespace MetaUnlocks

class MetaDef : public Engine::Asset {
public:
    IdleConf idleConf;
    std::vector<Engine::Ref<VehicleDataDef>> Vehicles;

    VehicleDataDef* GetUnlockedItem(int playerLevel) const;
    std::vector<VehicleDataDef*> GetUnlockedItems(int playerLevel) const;
    std::pair<VehicleDataDef*, float> GetRatioForNextItemUnlock(int playerLevel) const;

    // An empty roster, a missing vehicle, or idle durations that are negative or with the cap
    // below the minimum are content errors.
    void Validate(Engine::ReadContext& context) const override;

    static void DeclareFields(Engine::FieldDeclarer<MetaDef>& f);

private:
    std::vector<VehicleDataDef*> Roster() const;
};
ENGINE_REGISTER_ASSET(MetaDef, Engine::Asset);
