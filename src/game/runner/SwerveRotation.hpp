// The heading part of swerve steering alone: a target heading within the configured angle,
// turned toward every physics step at the configured rate; no forward motion, no band.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/data/Reflection.hpp"
#include "game/core/CoreBehaviour.hpp"

class SwerveRotation : public CoreBehaviour {
public:
    glm::quat GetTargetRotation() const { return targetRotation; }

    // As SwerveRunnerRotation::Rotate: the current heading turned by rotationDeg, clamped.
    void Rotate(float rotationDeg);
    void ResetRotation();

    static float ClampAngle(float angle, float from, float to);

    static void DeclareFields(Engine::FieldDeclarer<SwerveRotation>& /*f*/) {}

protected:
    void FixedUpdate() override;

private:
    glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
};
ENGINE_REGISTER_COMPONENT(SwerveRotation, CoreBehaviour);
