/*
 * Builds the table of shaders on first use and answers lookups by name from it. The table is not
 * changed afterwards, so the pointers and references handed out stay valid while the program runs.
 * Lookups walk the table in order and compare names exactly, including case.
 */
#include "engine/render/Shader.hpp"

namespace Engine {

// The result points into properties, so it lasts only as long as this ShaderInfo and its list stay
// unchanged. An undeclared name gives nullptr.
const ShaderProperty* ShaderInfo::Find(std::string_view property) const {
    for (const ShaderProperty& p : properties) {
        if (p.name == property) return &p;
    }
    return nullptr;
}

namespace {

using T = ShaderPropertyType;

std::vector<ShaderInfo> BuildShaders() {
    // These descriptions are copied into each shader that lists them, so changing a default here
    // changes it for all of those shaders.
    const ShaderProperty color{"_Color", T::Color, glm::vec4(1.0f)};
    const ShaderProperty mainTex{"_MainTex", T::Texture, glm::vec4(1.0f)};
    const ShaderProperty emission{"_EmissionColor", T::Color, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)};
    const ShaderProperty emissionMap{"_EmissionMap", T::Texture, glm::vec4(1.0f)};
    const ShaderProperty rim{"_RimColor", T::Color, glm::vec4(1.0f, 1.0f, 1.0f, 0.2f)};
    // A float property uses only x, so the default power is 3.
    const ShaderProperty rimPower{"_RimPower", T::Float, glm::vec4(3.0f, 0.0f, 0.0f, 0.0f)};
    const ShaderProperty tint{"_TintColor", T::Color, glm::vec4(1.0f)};
    // Zero in all components, so adding it leaves the albedo as it was.
    const ShaderProperty colorAdd{"_ColorAdd", T::Color, glm::vec4(0.0f)};

    // Same property name as mainTex but another fallback: with no texture set, particles draw the
    // soft disc instead of white.
    const ShaderProperty particleTex{"_MainTex", T::Texture, glm::vec4(1.0f), DefaultTexture::SoftCircle};

    std::vector<ShaderInfo> shaders;
    // Must stay first, because Standard() returns the front of the table. The values are
    // positional and follow the member order of ShaderInfo: name, kind, blend, queue, lit,
    // properties.
    shaders.push_back({"Standard",
                       ShaderKind::Surface,
                       BlendMode::Opaque,
                       RenderQueue::Geometry,
                       true,
                       {color, mainTex, colorAdd, emission, emissionMap, rim, rimPower}});
    shaders.push_back({"Tinted",
                       ShaderKind::Surface,
                       BlendMode::Opaque,
                       RenderQueue::Geometry,
                       true,
                       {color, mainTex, tint, colorAdd, emission, emissionMap, rim, rimPower}});
    shaders.push_back(
        {"Unlit", ShaderKind::Surface, BlendMode::Opaque, RenderQueue::Geometry, false, {color, mainTex}});
    // Its queue, 3000, is above FirstTransparent (2500), which puts it among the materials drawn
    // after the opaque ones.
    shaders.push_back({"Transparent",
                       ShaderKind::Surface,
                       BlendMode::AlphaBlend,
                       RenderQueue::Transparent,
                       true,
                       {color, mainTex, rim, rimPower}});
    shaders.push_back({"Particles/Alpha",
                       ShaderKind::Surface,
                       BlendMode::AlphaBlend,
                       RenderQueue::Transparent,
                       false,
                       {tint, particleTex}});
    shaders.push_back({"Particles/Additive",
                       ShaderKind::Surface,
                       BlendMode::Additive,
                       RenderQueue::Transparent,
                       false,
                       {tint, particleTex}});
    shaders.push_back({"Sky",
                       ShaderKind::Sky,
                       BlendMode::Opaque,
                       RenderQueue::Background,
                       false,
                       {{"_SkyColor1", T::Color, glm::vec4(0.32f, 0.55f, 0.92f, 1.0f)},
                        {"_SkyColor2", T::Color, glm::vec4(0.85f, 0.92f, 1.0f, 1.0f)},
                        {"_SkyColor3", T::Color, glm::vec4(0.55f, 0.6f, 0.65f, 1.0f)},
                        mainTex}});
    return shaders;
}

// Being built on the first call, the table is ready even for code that runs during static
// initialisation elsewhere.
const std::vector<ShaderInfo>& All() {
    static const std::vector<ShaderInfo> shaders = BuildShaders();
    return shaders;
}

}  // namespace

// Returns nullptr for an unknown name; no fallback to Standard happens here.
const ShaderInfo* Shaders::Find(std::string_view name) {
    for (const ShaderInfo& s : All()) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

const ShaderInfo& Shaders::Standard() {
    return All().front();
}

// Copies the names in table order, so "Standard" comes first.
std::vector<std::string> Shaders::Names() {
    std::vector<std::string> names;
    for (const ShaderInfo& s : All()) names.push_back(s.name);
    return names;
}

}  // namespace Engine
