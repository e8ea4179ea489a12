// A half-line in world space: an origin and a unit direction, for camera picking and casts.
#pragma once

#include <glm/glm.hpp>

namespace Engine {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    // The direction is normalised; a zero direction keeps +z.
    Ray(const glm::vec3& from, const glm::vec3& towards) : origin(from) {
        float length = glm::length(towards);
        if (length > 0.0f) direction = towards / length;
    }
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace Engine
