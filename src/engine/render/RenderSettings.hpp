// The scene's render settings, one per world: linear fog (colour, start and end distance from the
// camera), the sky material drawn behind everything, the ambient light and the sun. A scene file
// sets them with a SceneRenderSettings component.
#pragma once

#include <memory>

#include "engine/core/Color.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/render/Material.hpp"

namespace Engine {

class Light;

enum class FogMode { Linear };

class RenderSettings final : public WorldSystem {
public:
    // Read by the scene's drawing; it has no hooks of its own.
    FramePhase Phase() const override { return FramePhase::Scene; }
    // The world's settings, made on first use.
    static RenderSettings& Of(World& world);
    // The current world's settings; nullptr without a world.
    static RenderSettings* Current();

    bool fog = true;
    FogMode fogMode = FogMode::Linear;
    Color fogColor = Color(0.75f, 0.85f, 0.95f, 1.0f);
    float fogStartDistance = 240.0f;
    float fogEndDistance = 500.0f;
    // A material of the "Sky" shader; empty clears to the camera's background colour.
    Ref<Material> skybox;
    Color ambientLight = Color(0.45f, 0.47f, 0.55f, 1.0f);
    // The directional light used; empty picks the first enabled directional light.
    Ref<Light> sun;
    // Light and rim worked out for every pixel instead of at the triangles' corners: the same on
    // flat-shaded meshes, a little smoother on round ones, and far dearer for a phone's GPU or a
    // software rasteriser.
    bool pixelLighting = false;
};

// Applies its values to its world's render settings whenever it is enabled (scenes in data).
class SceneRenderSettings final : public Component {
public:
    bool fog = true;
    Color fogColor = Color(0.75f, 0.85f, 0.95f, 1.0f);
    float fogStartDistance = 240.0f;
    float fogEndDistance = 500.0f;
    Ref<Material> skybox;
    Color ambientLight = Color(0.45f, 0.47f, 0.55f, 1.0f);

    void Apply(RenderSettings& settings) const;

    static void DeclareFields(FieldDeclarer<SceneRenderSettings>& f) {
        f.Field("fog", &SceneRenderSettings::fog)
            .Field("fogColor", &SceneRenderSettings::fogColor)
            .Field("fogStartDistance", &SceneRenderSettings::fogStartDistance)
            .Field("fogEndDistance", &SceneRenderSettings::fogEndDistance)
            .Field("skybox", &SceneRenderSettings::skybox)
            .Field("ambientLight", &SceneRenderSettings::ambientLight);
    }

protected:
    void OnEnable() override;
};
ENGINE_REGISTER_COMPONENT(SceneRenderSettings, Component);

}  // namespace Engine
