// The list of ambiances the levels cycle through, the shared special materials they colour, the
// default fog range and the default meshes.
#pragma once

#include <string>
#include <vector>

#include "engine/data/Asset.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/render/Material.hpp"
#include "game/ambiance/AmbianceDef.hpp"
#include "game/ambiance/FogDistance.hpp"

namespace Ambiance {

// A shared special material: the controller keeps a copy under id (and a mirrored one when
// flippable) that every renderer naming the id shares.
struct SpecialMatDef {
    std::string id;
    Engine::Ref<Engine::Material> materialRef;
    bool flippable = false;

    static void DeclareFields(Engine::FieldDeclarer<SpecialMatDef>& f) {
        f.Field("id", &SpecialMatDef::id)
            .Field("materialRef", &SpecialMatDef::materialRef)
            .Field("flippable", &SpecialMatDef::flippable);
    }
};
ENGINE_REGISTER_RECORD(SpecialMatDef);

class AmbiancesDef : public Engine::Asset {
public:
    Engine::Ref<FogDistance> defaultFogDistance;
    std::vector<SpecialMatDef> specialsMatRef;
    std::vector<SpecialMeshDef> defaultMeshes;

    const std::vector<Engine::Ref<AmbianceDef>>& GetAmbiancesList() const { return ambiances; }
    // Tests and tools building a list in code.
    void SetAmbiancesList(std::vector<Engine::Ref<AmbianceDef>> list) { ambiances = std::move(list); }

    // No ambiance, an empty entry, or a special material without id or material is an error.
    void Validate(Engine::ReadContext& context) const override;

    static void DeclareFields(Engine::FieldDeclarer<AmbiancesDef>& f) {
        f.Field("defaultFogDistance", &AmbiancesDef::defaultFogDistance)
            .Field("ambiances", &AmbiancesDef::ambiances)
            .Field("specialsMatRef", &AmbiancesDef::specialsMatRef)
            .Field("defaultMeshes", &AmbiancesDef::defaultMeshes);
    }

private:
    std::vector<Engine::Ref<AmbianceDef>> ambiances;
};
ENGINE_REGISTER_ASSET(AmbiancesDef, Engine::Asset);

}  // namespace Ambiance
