// A light. The renderer uses one directional light (the scene's sun, else the first enabled
// directional light): it shines along its object's forward axis.
#pragma once

#include "engine/core/Color.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/WorldRegistry.hpp"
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

    ~Light() override { WorldRegistry<Light>::Remove(*this); }

    // The first enabled directional light in hierarchy order, or nullptr; looks at the enabled
    // lights only, not the scene.
    static const Light* FirstDirectional(const World& world) {
        const Light* first = nullptr;
        for (const Light* light : WorldRegistry<Light>::Of(world)) {
            if (light->type != LightType::Directional) continue;
            if (first == nullptr ||
                ComesBeforeInHierarchy(*light->GetSceneObject(), *first->GetSceneObject())) {
                first = light;
            }
        }
        return first;
    }

    static void DeclareFields(FieldDeclarer<Light>& f) {
        f.Field("lightType", &Light::type)
            .Field("color", &Light::color)
            .Field("intensity", &Light::intensity);
    }

protected:
    void OnEnable() override { WorldRegistry<Light>::Add(*this); }
    void OnDisable() override { WorldRegistry<Light>::Remove(*this); }
};
ENGINE_REGISTER_COMPONENT(Light, Component);

}  // namespace Engine
