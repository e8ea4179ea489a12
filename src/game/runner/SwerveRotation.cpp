/*
 * Turns the object towards a stored heading at a limited rate. Rotate only sets the target, using
 * maxRotationAngle, and FixedUpdate does the turning; the heading rules are shared with
 * SwerveRunnerRotation.
 */
#include "game/runner/SwerveRotation.hpp"

#include "engine/core/MathUtil.hpp"
#include "engine/core/World.hpp"
#include "game/runner/RunnerConfig.hpp"
#include "game/runner/SwerveRunnerRotation.hpp"

float SwerveRotation::ClampAngle(float angle, float from, float to) {
    return SwerveRunnerRotation::ClampAngle(angle, from, to);
}

void SwerveRotation::Rotate(float rotationDeg) {
    targetRotation = SwerveRunnerRotation::TargetHeading(GetTransform().GetRotation(), rotationDeg,
                                                         PlayerDefOf(GetCoreDef()).maxRotationAngle);
}

void SwerveRotation::ResetRotation() {
    SwerveRunnerRotation::ResetHeading(GetTransform(), targetRotation);
}

void SwerveRotation::FixedUpdate() {
    Engine::Transform& t = GetTransform();
    // Speed times step time: 90 degrees per second over 0.02 s allows 1.8 degrees in this step.
    const float maxDegrees = PlayerDefOf(GetCoreDef()).maxRotationSpeed * GetWorld()->GetClock().DeltaTime();
    t.SetRotation(Engine::Math::RotateTowards(t.GetRotation(), targetRotation, maxDegrees));
}
