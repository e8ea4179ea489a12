/*
 * Binds the save's members to their names in the record; existing saves use these strings, so keep
 * them when renaming members.
 */
#include "game/core/SavedData.hpp"

void SavedData::DeclareFields(Engine::FieldDeclarer<SavedData>& f) {
    f.Field("inventory", &SavedData::inventory)
        .Field("vehiclesData", &SavedData::vehiclesData)
        .Field("lastIdleGetTime", &SavedData::lastIdleGetTime)
        .Field("vibrationEnabled", &SavedData::vibrationEnabled)
        .Field("audioEnabled", &SavedData::audioEnabled);
}
