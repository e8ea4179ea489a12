/*
 * Walks a point from one path point to the next; an index outside the path returns the start with
 * 0 passed.
 */
#include "game/runner/Waypoints.hpp"

#include <glm/geometric.hpp>

#include "engine/core/MathUtil.hpp"

std::pair<glm::vec3, int> Waypoints::AdvanceWaypoints(glm::vec3 start, const std::vector<glm::vec3>& path,
                                                      int targetIndex, float distanceToTravel) {
    glm::vec3 p = start;
    int passed = 0;
    while (distanceToTravel > 0.0f && targetIndex >= 0 && static_cast<size_t>(targetIndex) < path.size()) {
        const glm::vec3 t = path[static_cast<size_t>(targetIndex)];
        const float length = glm::length(t - p);
        p = Engine::Math::MoveTowards(p, t, distanceToTravel);
        // Stopping short of t means the distance ran out. From x = 0 with 5 to travel and points
        // at 3 and 10, it passes 3 and ends at 5.
        if (p != t) break;
        ++passed;
        ++targetIndex;
        distanceToTravel -= length;
    }
    return {p, passed};
}
