// The saved state of unlockable items: one record per item that was ever looked at, the current
// item, and the vehicles' kind of it, which is a member of the save record.
#pragma once

#include <string>
#include <vector>

#include "engine/data/Reflection.hpp"
#include "game/meta/VehicleDataDef.hpp"

// One item's saved state; id is the item's asset name.
class CustomizableDataBase {
public:
    std::string id;
    bool unlocked = false;

    static void DeclareFields(Engine::FieldDeclarer<CustomizableDataBase>& f);
};
ENGINE_REGISTER_RECORD(CustomizableDataBase);

class VehicleData : public CustomizableDataBase {
public:
    int ammunitions = 0;  // stored, not used by the game

    static void DeclareFields(Engine::FieldDeclarer<VehicleData>& f);
};
ENGINE_REGISTER_RECORD(VehicleData, CustomizableDataBase);

// The saved state of one kind of item.
template <typename Data>
class CustomizablesDataBase {
public:
    std::string currentId;  // empty in a new save
    std::vector<Data> customizablesList;

    template <typename Self>
    static void DeclareFields(Engine::FieldDeclarer<Self>& f) {
        f.Field("currentId", &CustomizablesDataBase::currentId)
            .Field("customizablesList", &CustomizablesDataBase::customizablesList);
    }
};

// A vehicle reference that the save keeps but the game never sets: written as null when empty,
// and whatever a file holds in its place is accepted and ignored.
struct SpecialVehicleRef {
    Engine::Ref<VehicleDataDef> vehicle;
};

class VehiclesData : public CustomizablesDataBase<VehicleData> {
public:
    SpecialVehicleRef special;
    int selectedSpecialVehicleIndex = 0;

    static void DeclareFields(Engine::FieldDeclarer<VehiclesData>& f);
};
ENGINE_REGISTER_RECORD(VehiclesData);

namespace Engine {
template <>
struct ValueCodec<SpecialVehicleRef> {
    static void Read(SpecialVehicleRef& value, const Json&, ReadContext&) { value.vehicle.Reset(); }
    static Json Write(const SpecialVehicleRef& value, WriteContext& context) {
        return detail::WriteRef(value.vehicle.Get(), context);
    }
    static void Copy(SpecialVehicleRef& destination, const SpecialVehicleRef& source, CopyContext&) {
        destination = source;
    }
    static std::string Name() { return "asset<VehicleDataDef>"; }
};
}  // namespace Engine
