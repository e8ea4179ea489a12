// A light. The renderer uses one directional light (the scene's sun, else the first enabled
// directional light): it shines along its object's forward axis.
#pragma once

#include "engine/core/Color.hpp"
#include "engine/core/Component.hpp"
#include "engine/data/Reflection.hpp"

namespace Engine {

enum class LightType { Directional, Point, Spot };
ENGINE_ENUM(LightType, Directional, Point, Spot);

class Light final : public Component {
public:
    // "lightType" in data ("type" names the component there).
    LightType type = LightType::Directional;
    Color color = Color(1.0f, 0.96f, 0.9f, 1.0f);
    float intensity = 1.0f;

    static void DeclareFields(FieldDeclarer<Light>& f) {
        f.Field("lightType", &Light::type).Field("color", &Light::color).Field("intensity", &Light::intensity);
    }
};
ENGINE_REGISTER_COMPONENT(Light, Component);

}  // namespace Engine
