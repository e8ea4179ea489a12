// A section's run path: the smoothed polyline through the path root and its active markers.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/data/Reflection.hpp"
#include "game/core/CoreDef.hpp"
#include "game/levelgen/Chaikin.hpp"

class PathToRun : public Engine::Component {
public:
    // Smoothing of the marker chain.
    Chaikin::Def chaikin;
    // The smoothed path in world coordinates, stored with the section.
    std::vector<glm::vec3> pathToEnd;

    // Recomputes pathToEnd from the world positions of this object and its active descendants,
    // in hierarchy order (inactive markers and everything under them are left out).
    void UpdatePath();
    // The same as UpdatePath; def is not read.
    void Setup(CoreDef* def);

    static void DeclareFields(Engine::FieldDeclarer<PathToRun>& f);
};
ENGINE_REGISTER_COMPONENT(PathToRun, Engine::Component);
