// Puts one shared special material into a slot of its object's renderer when it first runs.
#pragma once

#include <string>

#include "engine/data/Reflection.hpp"
#include "game/ambiance/AmbianceSpecialBase.hpp"

namespace Ambiance {

// The most material slots an applier may name.
inline constexpr int kMaxMaterialSlot = 255;

class AmbianceSpecialColor : public AmbianceSpecialBase {
public:
    std::string id;

    void Apply() override;

    static void DeclareFields(Engine::FieldDeclarer<AmbianceSpecialColor>& f) {
        f.Field("id", &AmbianceSpecialColor::id)
            .Field("matIdx", &AmbianceSpecialColor::matIdx, {0, kMaxMaterialSlot})
            .Field("allowFlip", &AmbianceSpecialColor::allowFlip);
    }

private:
    int matIdx = 0;
    bool allowFlip = false;
};
ENGINE_REGISTER_COMPONENT(AmbianceSpecialColor, AmbianceSpecialBase);

}  // namespace Ambiance
