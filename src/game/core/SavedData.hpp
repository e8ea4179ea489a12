// The save record: everything the player owns or has reached between runs, written as one JSON
// object (members in this order) after every change.
#pragma once

#include <cstdint>

#include "engine/data/Reflection.hpp"
#include "game/core/SavedDataTU.hpp"
#include "game/meta/VehiclesData.hpp"

class SavedData {
public:
    // Currency, upgrade levels, the next level index and the best score.
    SavedDataInventory inventory;
    VehiclesData vehiclesData;
    // Reference time of idle earnings in ticks of 100 ns since 0001-01-01 UTC; -1: not set yet.
    int64_t lastIdleGetTime = -1;
    bool vibrationEnabled = true;
    // A new save starts with sound and music off.
    bool audioEnabled = false;

    static void DeclareFields(Engine::FieldDeclarer<SavedData>& f);
};
ENGINE_REGISTER_RECORD(SavedData);
