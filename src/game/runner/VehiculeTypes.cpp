/*
 * Passes the vehicle types to Engine::RegisterType one by one in a single call; a type added to
 * this group needs its own line here.
 */
#include "game/runner/VehiculeTypes.hpp"

#include "game/runner/HelperCatchVehicule.hpp"
#include "game/runner/JaugeFuelVehicule.hpp"
#include "game/runner/ScriptSmokeVehicle.hpp"
#include "game/runner/SpawnVehicule.hpp"
#include "game/runner/Vehicule.hpp"

void RegisterVehiculeTypes() {
    Engine::RegisterType<Vehicule>();
    Engine::RegisterType<HelperCatchVehicule>();
    Engine::RegisterType<JaugeFuelVehicule>();
    Engine::RegisterType<ScriptSmokeVehicle>();
    Engine::RegisterType<SpawnVehicule::VehiculeDataPoolElem>();
    Engine::RegisterType<SpawnVehicule>();
}
