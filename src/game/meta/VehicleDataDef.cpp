/*
 * Builds the localized display name of a vehicle from its id and declares the data fields of a
 * vehicle and its driving stats.
 */
#include "game/meta/VehicleDataDef.hpp"

#include "game/runner/Vehicule.hpp"
#include "toolkit/localization/LocalizationManager.hpp"

std::string VehicleDataDef::GetLocalizedName(const std::string& vehicleId) {
    std::string key = "vehicle_" + vehicleId;
    // Invariant lower case: the ASCII letters only, whatever the user's locale.
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // The key is lowered before the lookup, prefix included: the id "Truck01" asks for
    // "vehicle_truck01". Without a localization service the caller gets that key as visible text.
    const auto* localization = QEL::Toolkit::Localization::LocalizationManager::Instance();
    return localization ? localization->Localize(key) : key;
}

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
