// Puts shared special materials into several slots of its object's renderer when it first runs.
#pragma once

#include <string>
#include <vector>

#include "engine/data/Reflection.hpp"
#include "game/ambiance/AmbianceSpecialBase.hpp"
#include "game/ambiance/AmbianceSpecialColor.hpp"

namespace Ambiance {

// Entries are applied in list order, so when two name the same slot the later one wins.
class AmbianceSpecialColorArray : public AmbianceSpecialBase {
public:
    struct MaterialOverride {
        int rendererIdx = 0;
        std::string specialMatId;

        static void DeclareFields(Engine::FieldDeclarer<MaterialOverride>& f) {
            // The declared range stops at kMaxMaterialSlot whatever the renderer holds, so Apply
            // still has to test the index against the real slot count: 5 is within the range but
            // fails on a renderer with two slots.
            f.Field("rendererIdx", &MaterialOverride::rendererIdx, {0, kMaxMaterialSlot})
                .Field("specialMatId", &MaterialOverride::specialMatId);
        }
    };

    void Apply() override;

    static void DeclareFields(Engine::FieldDeclarer<AmbianceSpecialColorArray>& f) {
        f.Field("ids", &AmbianceSpecialColorArray::ids);
    }

private:
    // An empty list makes Apply hand the renderer its own materials back unchanged.
    std::vector<MaterialOverride> ids;
};
using AmbianceSpecialColorArrayMaterialOverride = AmbianceSpecialColorArray::MaterialOverride;
ENGINE_REGISTER_RECORD(AmbianceSpecialColorArrayMaterialOverride);
ENGINE_REGISTER_COMPONENT(AmbianceSpecialColorArray, AmbianceSpecialBase);

}  // namespace Ambiance
