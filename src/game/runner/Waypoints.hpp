// Advancing a point along a polyline by a distance.
#pragma once

#include <utility>
#include <vector>

#include <glm/vec3.hpp>

class Waypoints {
public:
    // Moves from start toward path[targetIndex], then on through the following points, until
    // distanceToTravel is used up or the path ends. Returns the point reached and how many
    // points of the path it passed (reached exactly).
    static std::pair<glm::vec3, int> AdvanceWaypoints(glm::vec3 start, const std::vector<glm::vec3>& path,
                                                      int targetIndex, float distanceToTravel);
};
