/*
 * Declares the saved fields of unlockable items, of vehicles and of the vehicle collection.
 */
#include "game/meta/VehiclesData.hpp"

void CustomizableDataBase::DeclareFields(Engine::FieldDeclarer<CustomizableDataBase>& f) {
    f.Field("id", &CustomizableDataBase::id).Field("unlocked", &CustomizableDataBase::unlocked);
}

void VehicleData::DeclareFields(Engine::FieldDeclarer<VehicleData>& f) {
    f.Field("ammunitions", &VehicleData::ammunitions);
}

void VehiclesData::DeclareFields(Engine::FieldDeclarer<VehiclesData>& f) {
    // The collection base is not named in this record's registration, so its fields are declared
    // here on the derived type's declarer.
    CustomizablesDataBase::DeclareFields(f);
    f.Field("special", &VehiclesData::special)
        .Field("selectedSpecialVehicleIndex", &VehiclesData::selectedSpecialVehicleIndex);
}
