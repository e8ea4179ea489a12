// Moves its object along the joined run paths of a list of sections at a set speed, turning
// slowly toward the direction of travel.
#pragma once

#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/data/Reflection.hpp"
#include "game/core/CoreBehaviour.hpp"

class Section;

class PathRunner : public CoreBehaviour {
public:
    bool isRunning = false;
    // Multiplier of speed.
    float speedRatio = 1.0f;
    // World units per second.
    float speed = 0.0f;

    // Joins the sections' run paths in list order (a section without one adds nothing) and
    // resets speedRatio; the index of the next point is kept.
    void Setup(const std::vector<Section*>& sections);

    const std::vector<glm::vec3>& Path() const { return path; }
    int PathIndex() const { return pathIndex; }

    static void DeclareFields(Engine::FieldDeclarer<PathRunner>& f);

protected:
    void FixedUpdate() override;

private:
    // Empty until Setup: a runner set running before has nowhere to go and stays in place.
    std::vector<glm::vec3> path;
    // The next point to reach.
    int pathIndex = 0;
    // Facing along the current segment; none until a segment gives a direction, so the object
    // keeps its own heading until then.
    std::optional<glm::quat> targetRotation;
};
ENGINE_REGISTER_COMPONENT(PathRunner, CoreBehaviour);
