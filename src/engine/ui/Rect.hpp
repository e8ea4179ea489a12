// An axis-aligned rectangle on a plane: its lower-left corner and its size, in the unit of its
// owner (canvas units for rect transforms, pixels for the screen).
#pragma once

#include <glm/vec2.hpp>

namespace Engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float left, float bottom, float w, float h) : x(left), y(bottom), width(w), height(h) {}
    static constexpr Rect MinMax(glm::vec2 min, glm::vec2 max) {
        return {min.x, min.y, max.x - min.x, max.y - min.y};
    }

    constexpr glm::vec2 Min() const { return {x, y}; }
    constexpr glm::vec2 Max() const { return {x + width, y + height}; }
    constexpr glm::vec2 Size() const { return {width, height}; }
    constexpr glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    // Inclusive on every edge, so a point on the border of two touching rects hits both.
    constexpr bool Contains(glm::vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    // The point at normalised coordinates (0, 0 the lower left, 1, 1 the upper right).
    constexpr glm::vec2 PointAt(glm::vec2 t) const { return {x + width * t.x, y + height * t.y}; }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace Engine
