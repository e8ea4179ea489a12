/*
 * Passes the level end types to Engine::RegisterType one by one in a single call; a type added to
 * this group needs its own line here.
 */
#include "game/runner/WinZoneTypes.hpp"

#include "game/runner/ChestEndLevel.hpp"
#include "game/runner/HelperEnd.hpp"
#include "game/runner/RandomEndLevelPickup.hpp"
#include "game/runner/StartWinZone.hpp"
#include "game/runner/WinZone.hpp"
#include "game/runner/WinZonesGenerator.hpp"

void RegisterWinZoneTypes() {
    Engine::RegisterType<StartWinZone>();
    Engine::RegisterType<WinZone>();
    Engine::RegisterType<WinZonesGenerator>();
    Engine::RegisterType<ChestEndLevel>();
    Engine::RegisterType<HelperEnd>();
    Engine::RegisterType<RandomEndLevelPickup>();
}
