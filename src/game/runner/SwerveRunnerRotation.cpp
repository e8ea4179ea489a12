#include "game/runner/SwerveRunnerRotation.hpp"

#include <algorithm>

#include "engine/core/MathUtil.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Screen.hpp"
#include "game/runner/RunnerConfig.hpp"

void SwerveRunnerRotation::DeclareFields(Engine::FieldDeclarer<SwerveRunnerRotation>& f) {
    f.Field("deltaMax", &SwerveRunnerRotation::deltaMax)
        .Field("rotationSensibility", &SwerveRunnerRotation::rotationSensibility)
        .Field("speed", &SwerveRunnerRotation::speed)
        .Field("rotationSpeed", &SwerveRunnerRotation::rotationSpeed)
        .Field("speedRatio", &SwerveRunnerRotation::speedRatio);
}

float SwerveRunnerRotation::ClampAngle(float angle, float from, float to) {
    if (angle < 0.0f) angle += 360.0f;
    if (angle > 180.0f) return std::max(angle, from + 360.0f);
    return std::min(angle, to);
}

void SwerveRunnerRotation::Rotate(float rotationDeg) {
    const float limit = PlayerDefOf(GetCoreDef()).maxRotationAngle;
    // From the current rotation, not the previous target: Rotate(0) stops turning where it points.
    const glm::quat candidate = GetTransform().GetRotation() * Engine::Math::Euler(0.0f, rotationDeg, 0.0f);
    const float yaw = ClampAngle(Engine::Math::YawDegrees(candidate), -limit, limit);
    targetRotation = Engine::Math::Euler(0.0f, yaw, 0.0f);
}

void SwerveRunnerRotation::ResetRotation() {
    targetRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    GetTransform().SetRotation(targetRotation);
}

void SwerveRunnerRotation::InputDown(glm::vec3 screenPosition) {
    if (isRunning) lastScreenPos = screenPosition;
}

void SwerveRunnerRotation::InputMove(glm::vec3 screenPosition) {
    if (!isRunning) return;
    const float dx = screenPosition.x - lastScreenPos.x;
    const float height = static_cast<float>(Engine::Screen::Height());
    Rotate(rotationSensibility * (dx / height) * 360.0f);
    lastScreenPos = screenPosition;
}

void SwerveRunnerRotation::InputUp() {
    if (isRunning) Rotate(0.0f);
}

void SwerveRunnerRotation::InputCancel() {
    if (isRunning) Rotate(0.0f);
}

void SwerveRunnerRotation::FixedUpdate() {
    if (!isRunning) return;
    Engine::Transform& t = GetTransform();
    const float step = GetWorld()->GetClock().DeltaTime();
    t.SetRotation(Engine::Math::RotateTowards(t.GetRotation(), targetRotation, rotationSpeed * step));
    glm::vec3 position = t.GetPosition() + t.Forward() * (speed * speedRatio * step);
    // The track runs along z; the band is centred on x = 0.
    position.x = Engine::Math::Clamp(position.x, -deltaMax, deltaMax);
    t.SetPosition(position);
}
