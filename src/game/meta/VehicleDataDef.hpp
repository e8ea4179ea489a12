// One vehicle of the roster: its template and the driving stats it is spawned with.
#pragma once

#include <string>

#include "engine/data/Reflection.hpp"
#include "game/meta/CustomizableDef.hpp"

class Vehicule;

// Given to Vehicule::Setup in this order.
struct VehicleStatDef {
    int life = 0;
    float speed = 0.0f;
    float rotationSpeed = 0.0f;
    float timeInvuStart = 1.0f;
    float timerFuel = 0.0f;

    static void DeclareFields(Engine::FieldDeclarer<VehicleStatDef>& f);
};
ENGINE_REGISTER_RECORD(VehicleStatDef);

class VehicleDataDef : public CustomizableDef {
public:
    Engine::Ref<Vehicule> prefab;
    VehicleStatDef stats;

    Engine::Sprite* GetThumbnail() const { return thumbnail.Get(); }
    std::string GetLocalizedName() const { return GetLocalizedName(Id()); }
    // The text of "vehicle_" + the id in lower case; the key itself without a localization service.
    static std::string GetLocalizedName(const std::string& vehicleId);

    static void DeclareFields(Engine::FieldDeclarer<VehicleDataDef>& f);
};
ENGINE_REGISTER_ASSET(VehicleDataDef, CustomizableDef);
