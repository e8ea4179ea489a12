/*
 * Finds or creates a world's render settings and copies a scene component's values onto them.
 */
#include "engine/render/RenderSettings.hpp"

#include "engine/render/Light.hpp"

namespace Engine {

RenderSettings& RenderSettings::Of(World& world) {
    if (auto* settings = world.GetSystem<RenderSettings>()) return *settings;
    return *world.AddSystem(std::make_unique<RenderSettings>());
}

RenderSettings* RenderSettings::Current() {
    World* world = World::Current();
    return world ? &Of(*world) : nullptr;
}

// The fog mode, the sun and pixelLighting have no counterpart in the component, so they keep
// whatever the world's settings held before.
void SceneRenderSettings::Apply(RenderSettings& settings) const {
    settings.fog = fog;
    settings.fogColor = fogColor;
    settings.fogStartDistance = fogStartDistance;
    settings.fogEndDistance = fogEndDistance;
    settings.skybox = skybox;
    settings.ambientLight = ambientLight;
}

void SceneRenderSettings::OnEnable() {
    if (World* world = GetWorld()) Apply(RenderSettings::Of(*world));
}

}  // namespace Engine
