#include "game/meta/VehicleDataDef.hpp"

#include "game/runner/Vehicule.hpp"

void VehicleStatDef::DeclareFields(Engine::FieldDeclarer<VehicleStatDef>& f) {
    f.Field("life", &VehicleStatDef::life, {0, 1000})
        .Field("speed", &VehicleStatDef::speed, {0, 100})
        .Field("rotationSpeed", &VehicleStatDef::rotationSpeed, {0, 3600})
        .Field("timeInvuStart", &VehicleStatDef::timeInvuStart, {0, 60})
        .Field("timerFuel", &VehicleStatDef::timerFuel, {0, 600});
}

void VehicleDataDef::DeclareFields(Engine::FieldDeclarer<VehicleDataDef>& f) {
    f.Field("prefab", &VehicleDataDef::prefab).Field("stats", &VehicleDataDef::stats);
}
