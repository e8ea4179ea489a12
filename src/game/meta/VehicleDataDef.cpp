#include "game/meta/VehicleDataDef.hpp"

#include "game/runner/Vehicule.hpp"

void VehicleStatDef::DeclareFields(Engine::FieldDeclarer<VehicleStatDef>& f) {
    f.Field("life", &VehicleStatDef::life)
        .Field("speed", &VehicleStatDef::speed)
        .Field("rotationSpeed", &VehicleStatDef::rotationSpeed)
        .Field("timeInvuStart", &VehicleStatDef::timeInvuStart)
        .Field("timerFuel", &VehicleStatDef::timerFuel);
}

void VehicleDataDef::DeclareFields(Engine::FieldDeclarer<VehicleDataDef>& f) {
    f.Field("prefab", &VehicleDataDef::prefab).Field("stats", &VehicleDataDef::stats);
}
