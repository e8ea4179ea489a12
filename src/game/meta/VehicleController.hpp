// The vehicles as unlockable items: the roster of the meta configuration, available by the
// player's level alone, made current through the run controller and bought with the
// application's currency; a vehicle that unlocks exactly at the player's level can be handed out
// as a reward.
#pragma once

#include <memory>
#include <utility>

#include "engine/core/Random.hpp"
#include "game/meta/CustomizableController.hpp"

class AppController;
class MetaDef;

class VehicleController : public CustomizableController<VehicleDataDef, VehicleData> {
public:
    // The application must have its save store; the roster and the payment follow its metaDef
    // and appInventoryController as they are at each call.
    explicit VehicleController(AppController& appController);

    AppController& appController;
    // Given by the last TryUnlockWeapon, or none.
    VehicleDataDef* lastRewardVehicle = nullptr;

    // The roster's vehicles whose unlock level the player has reached; saved flags play no part.
    DefList GetUnlockedList() override;
    // A random available vehicle; the one after it when the draw is excludeWeapon.
    VehicleDataDef* GetRandomUnlockedWeapon(const VehicleDataDef* excludeWeapon);
    // Marks every reached vehicle unlocked and returns the first one unlocking exactly at the
    // player's level (also kept as lastRewardVehicle), or none.
    VehicleDataDef* TryUnlockWeapon();
    std::pair<VehicleDataDef*, float> GetRatioForNextWeaponUnlock();

private:
    // The stored level index narrowed to int.
    int PlayerLevel() const;
    const MetaDef* Meta() const;

    std::unique_ptr<Engine::SeededRandom> random;
};
