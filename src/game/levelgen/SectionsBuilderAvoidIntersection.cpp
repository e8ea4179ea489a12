/*
 * Tests two upright cylinders for overlap, first by horizontal distance against the summed radii,
 * then by height.
 */
#include "game/levelgen/SectionsBuilderAvoidIntersection.hpp"

#include <cmath>

#include "engine/core/SceneObject.hpp"

bool SectionsBuilderAvoidIntersection::IsIntersecting(const Engine::Transform& other) const {
    const Engine::Transform& own = GetTransform();
    const glm::vec3 a = own.GetPosition();
    const glm::vec3 b = other.GetPosition();
    const glm::vec3 ownScale = own.GetLossyScale();
    const glm::vec3 otherScale = other.GetLossyScale();
    const float d = std::hypot(a.x - b.x, a.z - b.z);
    // The negated less-than also rejects a NaN distance, and rims that just touch do not count.
    if (!(d < std::abs(otherScale.x) + std::abs(ownScale.x))) return false;
    return std::abs(a.y - b.y) < (std::abs(otherScale.y) + std::abs(ownScale.y)) * 0.5f;
}
