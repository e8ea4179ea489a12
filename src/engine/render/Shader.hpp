// The shaders a material can name, with the properties each declares (and their defaults), how it
// blends and where it draws in the frame. The rendering backend holds the programs behind them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

enum class BlendMode { Opaque, AlphaBlend, Additive };
enum class ShaderPropertyType { Color, Vector, Float, Texture };

// Where materials draw: the sky is drawn behind everything, opaque queues first, transparent
// ones (2500 and above) after them, back to front.
namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
inline constexpr int FirstTransparent = 2500;
}  // namespace RenderQueue

// What a texture property draws while none is set.
enum class DefaultTexture { White, SoftCircle };

struct ShaderProperty {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Color;
    glm::vec4 defaultValue{1.0f};  // colours and vectors; x for floats
    DefaultTexture defaultTexture = DefaultTexture::White;
};

enum class ShaderKind { Surface, Sky };

struct ShaderInfo {
    std::string name;
    ShaderKind kind = ShaderKind::Surface;
    BlendMode blend = BlendMode::Opaque;
    int renderQueue = RenderQueue::Geometry;
    bool lit = true;
    std::vector<ShaderProperty> properties;

    const ShaderProperty* Find(std::string_view property) const;
};

namespace Shaders {
// "Standard" (lit: _Color, _MainTex, _ColorAdd added to the albedo, _EmissionColor and _EmissionMap
// with the "_EMISSION" keyword, _RimColor, _RimPower), "Tinted" (Standard plus _TintColor), "Unlit" (_Color,
// _MainTex), "Transparent" (lit, alpha blended), "Particles/Alpha" and "Particles/Additive" (_TintColor,
// _MainTex: a soft disc unless set), "Sky" (_SkyColor1 top, _SkyColor2 horizon, _SkyColor3 bottom, _MainTex
// panorama).
const ShaderInfo* Find(std::string_view name);
const ShaderInfo& Standard();
std::vector<std::string> Names();
}  // namespace Shaders

}  // namespace Engine
