// A fog range: where the fog starts and where it hides everything, in world units from the camera.
#pragma once

#include "engine/data/Asset.hpp"
#include "engine/data/Reflection.hpp"

namespace Ambiance {

// The farthest fog distance a theme may ask for.
inline constexpr float kMaxFogDistance = 100000.0f;

class FogDistance : public Engine::Asset {
public:
    float start = 240.0f;
    float end = 500.0f;

    // An end not beyond the start is a configuration error.
    void Validate(Engine::ReadContext& context) const override;

    static void DeclareFields(Engine::FieldDeclarer<FogDistance>& f) {
        f.Field("start", &FogDistance::start, {0.0, kMaxFogDistance})
            .Field("end", &FogDistance::end, {0.0, kMaxFogDistance});
    }
};
ENGINE_REGISTER_ASSET(FogDistance, Engine::Asset);

}  // namespace Ambiance
