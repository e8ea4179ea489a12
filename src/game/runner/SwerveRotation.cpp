#include "game/runner/SwerveRotation.hpp"

#include "engine/core/MathUtil.hpp"
#include "engine/core/World.hpp"
#include "game/runner/RunnerConfig.hpp"
#include "game/runner/SwerveRunnerRotation.hpp"

float SwerveRotation::ClampAngle(float angle, float from, float to) {
    return SwerveRunnerRotation::ClampAngle(angle, from, to);
}

void SwerveRotation::Rotate(float rotationDeg) {
    const float limit = PlayerDefOf(GetCoreDef()).maxRotationAngle;
    const glm::quat candidate = GetTransform().GetRotation() * Engine::Math::Euler(0.0f, rotationDeg, 0.0f);
    const float yaw = ClampAngle(Engine::Math::YawDegrees(candidate), -limit, limit);
    targetRotation = Engine::Math::Euler(0.0f, yaw, 0.0f);
}

void SwerveRotation::ResetRotation() {
    targetRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    GetTransform().SetRotation(targetRotation);
}

void SwerveRotation::FixedUpdate() {
    Engine::Transform& t = GetTransform();
    const float maxDegrees = PlayerDefOf(GetCoreDef()).maxRotationSpeed * GetWorld()->GetClock().DeltaTime();
    t.SetRotation(Engine::Math::RotateTowards(t.GetRotation(), targetRotation, maxDegrees));
}
