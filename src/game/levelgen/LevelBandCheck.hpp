// Checks a built level against the band the runner can steer in: obstacles, vehicle spawn points
// and zombie spawners must lie within it, and every win trigger must span it. Used by the level
// tool; x is measured in each section's own frame (its centre line is x = 0).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/data/Reflection.hpp"

class CoreDef;
class Section;

struct LevelBandCheck {
    // An element whose centre lies this far past deltaMax can still be reached by the runner's
    // body; beyond it, nothing touches it.
    static constexpr float kMargin = 1.0f;

    // The runner's half-width of the band: deltaMax of the steering on the runner template of
    // the configuration; none without a runner template or steering.
    static std::optional<float> RunnerDeltaMax(const CoreDef& def);

    // One line per problem, e.g. "section 'wall_straight': obstacle 'Wall_02' at x 24.00 lies
    // outside the band (|x| > 21.00)". Inactive objects (hidden optional alternatives) are left out.
    static std::vector<std::string> Problems(const std::vector<Engine::Ref<Section>>& sections,
                                             float deltaMax, float margin = kMargin);
};
