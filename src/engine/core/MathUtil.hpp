// Game-math helpers over glm: scalar easing and wrapping, springs, and rotations in the engine's
// left-handed convention (+z forward, +x right, +y up; angles in degrees).
#pragma once

#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine::Math {

inline constexpr float Deg2Rad = 0.017453292f;
inline constexpr float Rad2Deg = 57.29578f;
// Tolerance of Approximately (relative above 1, absolute below).
inline constexpr float Epsilon = 1e-6f;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

// ---- Scalars ---------------------------------------------------------------------------------

inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}

inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float Lerp(float a, float b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}
inline glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline glm::vec4 LerpColor(const glm::vec4& a, const glm::vec4& b, float t) {
    return a + (b - a) * Clamp01(t);
}

// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float v);

// Steps current toward target by at most maxDelta, never past it.
float MoveTowards(float current, float target, float maxDelta);
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta);

// t wrapped into [0, length); 0 when length <= 0.
float Repeat(float t, float length);
// Triangle wave 0 -> length -> 0 with period 2 * length, symmetric for negative t.
float PingPong(float t, float length);

// Shortest signed difference target - current in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
// MoveTowards for angles in degrees, going the short way round.
float MoveTowardsAngle(float current, float target, float maxDelta);

// Whether two floats are equal within Epsilon (scaled by their magnitude above 1).
bool Approximately(float a, float b);

// ---- Springs ---------------------------------------------------------------------------------

// Critically damped spring toward target reaching it in about smoothTime seconds, never overshooting.
// currentVelocity is the spring's state, kept by the caller between calls. maxSpeed caps the chased
// distance so the speed tends to at most maxSpeed. deltaTime is the frame's time step.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime);
inline float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float deltaTime) {
    return SmoothDamp(current, target, currentVelocity, smoothTime, Infinity, deltaTime);
}
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& currentVelocity,
                     float smoothTime, float maxSpeed, float deltaTime);
inline glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& currentVelocity,
                            float smoothTime, float deltaTime) {
    return SmoothDamp(current, target, currentVelocity, smoothTime, Infinity, deltaTime);
}

// ---- Rotations -------------------------------------------------------------------------------
// Positive pitch (x) turns +z toward -y (nose down), positive yaw (y) turns +z toward +x, positive
// roll (z) turns +x toward +y. Euler angles apply roll, then pitch, then yaw: q = qy * qx * qz.

glm::quat Euler(float xDeg, float yDeg, float zDeg);
inline glm::quat Euler(const glm::vec3& deg) {
    return Euler(deg.x, deg.y, deg.z);
}
// The Euler angles of q in degrees, each in [0, 360), pitch taken within [-90, 90]; at gimbal lock
// (pitch +-90) the roll is 0 and the yaw carries the whole turn.
glm::vec3 EulerAngles(const glm::quat& q);

// Heading of q * (0, 0, 1) on the ground plane, atan2(x, z) in degrees in [0, 360). When the
// forward axis is vertical the heading of the up axis (the top of the head) stands in for it.
float YawDegrees(const glm::quat& q);

// Angle between two rotations in degrees, in [0, 180].
float Angle(const glm::quat& a, const glm::quat& b);
// Turns from toward to by at most maxDegreesDelta; returns to when within reach.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegreesDelta);
// Rotation whose +z looks along forward with +y as close to up as possible. A zero forward gives
// the identity; a forward parallel to up turns +z onto forward by the shortest arc.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f));
// Rotation of deg degrees about axis (normalised here); the identity for a zero axis.
glm::quat AngleAxis(float deg, const glm::vec3& axis);
// Shortest-arc rotation turning direction from onto direction to; the identity if either is zero.
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);

}  // namespace Engine::Math
