// Swerve steering of the runner: a sideways drag turns the heading within a limit, the object
// moves forward along its heading every physics step and stays inside the track's band.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/data/Reflection.hpp"
#include "game/core/CoreBehaviour.hpp"

class SwerveRunnerRotation : public CoreBehaviour {
public:
    // Half-width of the band: the world x of the object stays within [-deltaMax, deltaMax].
    float deltaMax = 20.0f;
    // Drag-to-angle factor: degrees = rotationSensibility * (dx / screen height) * 360.
    float rotationSensibility = 20.0f;
    // Forward speed (units per second) and turning rate (degrees per second), set by the runner.
    float speed = 0.0f;
    float rotationSpeed = 0.0f;

    float CurrentSpeed() const { return speed * speedRatio; }
    bool IsRunning() const { return isRunning; }
    glm::quat GetTargetRotation() const { return targetRotation; }

    void ActiveRunner(bool active) { isRunning = active; }
    // Aims the heading at the current one turned by rotationDeg about the vertical, clamped to
    // the configured angle either side of straight ahead.
    void Rotate(float rotationDeg);
    // Target and actual heading straight ahead at once.
    void ResetRotation();

    // Shared with SwerveRotation. The target for a turn of rotationDeg from the current rotation:
    // the request is clamped to limit in its own direction before any wrap, so a fast flick never
    // comes out on the other side; pitch and roll are dropped.
    static glm::quat TargetHeading(const glm::quat& current, float rotationDeg, float limit);
    static void ResetHeading(Engine::Transform& transform, glm::quat& target);

    void InputDown(glm::vec3 screenPosition);
    void InputMove(glm::vec3 screenPosition);
    void InputUp();
    void InputCancel();

    // Keeps a yaw in [0, 360) within [from, to] around 0 (from negative, to positive).
    static float ClampAngle(float angle, float from, float to);

    static void DeclareFields(Engine::FieldDeclarer<SwerveRunnerRotation>& f);

protected:
    void FixedUpdate() override;

private:
    float speedRatio = 1.0f;
    glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool isRunning = false;
    glm::vec3 lastScreenPos{0.0f};
};
ENGINE_REGISTER_COMPONENT(SwerveRunnerRotation, CoreBehaviour);
