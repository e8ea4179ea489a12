// An RGBA colour of floats in [0, 1] (components may exceed 1 for bright, HDR-like values).
#pragma once

#include <glm/glm.hpp>

namespace Engine {

// A default-constructed colour is opaque black, since alpha starts at 1; components are stored as
// given, without clamping.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha) {}
    // Explicit, so that a vec4 holding something else never turns into a colour silently.
    explicit constexpr Color(const glm::vec4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}

    constexpr glm::vec4 ToVec4() const { return {r, g, b, a}; }

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    // Compares components exactly, with no tolerance for rounding.
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace Engine
