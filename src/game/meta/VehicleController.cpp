/*
 * Supplies the generic item controller with the vehicle roster, the saved vehicle records, the way
 * to make a vehicle current and the way to pay, each as a callback given to the base constructor.
 * The callbacks hold the application by reference and look up its configuration, run controller
 * and inventory when called, so the application must outlive this object. Availability follows
 * from the player's level, while the saved unlocked flags tell which reached vehicles were already
 * recorded.
 */
#include "game/meta/VehicleController.hpp"

#include <algorithm>
#include <chrono>
#include <limits>

#include "game/core/AppController.hpp"
#include "game/core/AppInventoryController.hpp"
#include "game/core/CoreController.hpp"
#include "game/meta/MetaDef.hpp"
#include "toolkit/random/RandomExtensions.hpp"

namespace {
int32_t ClockSeed() {
    auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    // Keeps the low 31 bits, so the seed fits an int32_t and is never negative.
    return static_cast<int32_t>(ticks & 0x7FFFFFFF);
}
}  // namespace

VehicleController::VehicleController(AppController& app)
    : CustomizableController(
          *app.savedDataController,
          [&app]() {
              DefList list;
              if (const MetaDef* meta = app.metaDef.Get())
                  for (const auto& vehicle : meta->Vehicles) list.push_back(vehicle.Get());
              return list;
          },
          [](SavedData& data) -> CustomizablesDataBase<VehicleData>& { return data.vehiclesData; },
          [&app](VehicleDataDef* vehicle) {
              if (CoreController* core = app.coreGame.Get()) core->SetVehicle(vehicle);
          },
          [&app](const SavedDataTU& cost) {
              // A missing inventory counts as a failed payment.
              AppInventoryController* inventory = app.appInventoryController.Get();
              return inventory != nullptr && inventory->PayCost(cost);
          }),
      appController(app),
      random(std::make_unique<Engine::SeededRandom>(ClockSeed())) {}

const MetaDef* VehicleController::Meta() const {
    return appController.metaDef.Get();
}

int VehicleController::PlayerLevel() const {
    // Clamped before the cast, so a stored level beyond the range of int becomes the nearest limit
    // instead of wrapping.
    return static_cast<int>(std::clamp<int64_t>(
        appController.GetPlayerLevel(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

VehicleController::DefList VehicleController::GetUnlockedList() {
    const MetaDef* meta = Meta();
    return meta ? meta->GetUnlockedItems(PlayerLevel()) : DefList{};
}

VehicleDataDef* VehicleController::GetRandomUnlockedWeapon(const VehicleDataDef* excludeWeapon) {
    const DefList list = GetUnlockedList();
    if (list.empty()) return nullptr;
    const auto i = static_cast<size_t>(QEL::Toolkit::RandomExtensions::ListIndex(*random, list));
    // Steps to the next entry and wraps: with three vehicles and index 2 excluded, (2 + 1) % 3
    // gives index 0. A list of one vehicle still returns the excluded one.
    if (excludeWeapon != nullptr && list[i] == excludeWeapon) return list[(i + 1) % list.size()];
    return list[i];
}

VehicleDataDef* VehicleController::TryUnlockWeapon() {
    lastRewardVehicle = nullptr;
    const MetaDef* meta = Meta();
    if (meta == nullptr) return nullptr;
    const int64_t level = PlayerLevel();
    for (const auto& ref : meta->Vehicles) {
        VehicleDataDef* vehicle = ref.Get();
        if (vehicle == nullptr || level < vehicle->GetUnlockLevel()) continue;
        VehicleData* data = GetData(vehicle);
        // Recorded vehicles are skipped, so one vehicle is not rewarded twice.
        if (data->unlocked) continue;
        data->unlocked = true;
        savedDataController.SaveData();
        // A vehicle from a lower level is recorded without a reward and the search goes on; at
        // level 5, one that unlocks at 3 is only marked, one that unlocks at 5 is returned at
        // once.
        if (vehicle->GetUnlockLevel() == level) {
            lastRewardVehicle = vehicle;
            return vehicle;
        }
    }
    return nullptr;
}

std::pair<VehicleDataDef*, float> VehicleController::GetRatioForNextWeaponUnlock() {
    const MetaDef* meta = Meta();
    return meta ? meta->GetRatioForNextItemUnlock(PlayerLevel())
                : std::pair<VehicleDataDef*, float>{nullptr, 0.0f};
}
