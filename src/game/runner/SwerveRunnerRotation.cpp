/*
 * Turns a sideways drag into a heading and drives the object along it. The input handlers leave
 * the transform alone and only aim targetRotation through Rotate; FixedUpdate then turns the
 * transform toward it and moves, so a drag takes effect over the following physics steps. Input
 * and motion both do nothing until ActiveRunner(true). The static heading helpers hold no state,
 * so SwerveRotation can share them.
 */
#include "game/runner/SwerveRunnerRotation.hpp"

#include <algorithm>
#include <cmath>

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

// Works on the 0 to 360 circle, where a negative angle sits just below 360 and its bound becomes
// from + 360. With from -45 and to 45, -60 becomes 300 and comes back as 315, while 60 comes back
// as 45.
float SwerveRunnerRotation::ClampAngle(float angle, float from, float to) {
    if (angle < 0.0f) angle += 360.0f;
    if (angle > 180.0f) return std::max(angle, from + 360.0f);
    return std::min(angle, to);
}

glm::quat SwerveRunnerRotation::TargetHeading(const glm::quat& current, float rotationDeg, float limit) {
    // Signed yaw of the current heading, then the request added unwrapped: a request past 180
    // degrees still means the limit on the drag's side.
    const float yaw = Engine::Math::DeltaAngle(0.0f, Engine::Math::YawDegrees(current));
    // A non-finite request, such as a drag divided by a zero screen height, counts as no turn.
    // With limit 45, yaw 30 plus 200 gives 230 and clamps to 45; wrapped first it would be -130
    // and land on -45.
    const float requested = std::isfinite(rotationDeg) ? yaw + rotationDeg : yaw;
    return Engine::Math::Euler(0.0f, Engine::Math::Clamp(requested, -limit, limit), 0.0f);
}

void SwerveRunnerRotation::ResetHeading(Engine::Transform& transform, glm::quat& target) {
    target = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    transform.SetRotation(target);
}

void SwerveRunnerRotation::Rotate(float rotationDeg) {
    // From the current rotation, not the previous target: Rotate(0) stops turning where it points.
    targetRotation =
        TargetHeading(GetTransform().GetRotation(), rotationDeg, PlayerDefOf(GetCoreDef()).maxRotationAngle);
}

void SwerveRunnerRotation::ResetRotation() {
    ResetHeading(GetTransform(), targetRotation);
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
    // The rotation is set before Forward() is read, so the move already follows the new heading.
    t.SetRotation(Engine::Math::RotateTowards(t.GetRotation(), targetRotation, rotationSpeed * step));
    glm::vec3 position = t.GetPosition() + t.Forward() * (speed * speedRatio * step);
    // The track runs along z; the band is centred on x = 0.
    position.x = Engine::Math::Clamp(position.x, -deltaMax, deltaMax);
    t.SetPosition(position);
}
