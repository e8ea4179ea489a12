#include "engine/core/MathUtil.hpp"

#include <algorithm>
#include <cmath>

namespace Engine::Math {

float InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    const float diff = target - current;
    if (std::fabs(diff) <= maxDelta) return target;
    return current + (diff > 0.0f ? maxDelta : -maxDelta);
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta) {
    const glm::vec3 diff = target - current;
    const float dist = glm::length(diff);
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + diff / dist * maxDistanceDelta;
}

float Repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    const float r = t - std::floor(t / length) * length;
    // Rounding can land exactly on length (or a hair below 0) next to a multiple; an infinite t
    // gives NaN. All of these read as 0.
    return (r >= 0.0f && r < length) ? r : 0.0f;
}

float PingPong(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    const float r = Repeat(t, length * 2.0f);
    return length - std::fabs(r - length);
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

bool Approximately(float a, float b) {
    const float scale = std::max({1.0f, std::fabs(a), std::fabs(b)});
    return std::fabs(a - b) <= Epsilon * scale;
}

namespace {
// The spring's decay factor e^-x, by the usual cubic fit that is accurate for the x of a frame.
float SpringDecay(float omega, float deltaTime) {
    const float x = omega * deltaTime;
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}
}  // namespace

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float decay = SpringDecay(omega, deltaTime);

    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;

    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;

    // Landing on or past the real target ends the move there, at rest.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        currentVelocity = 0.0f;
    }
    return output;
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& currentVelocity,
                     float smoothTime, float maxSpeed, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float decay = SpringDecay(omega, deltaTime);

    const float maxChange = maxSpeed * smoothTime;
    glm::vec3 change = current - target;
    const float changeLength = glm::length(change);
    if (changeLength > maxChange) change = change / changeLength * maxChange;
    const glm::vec3 cappedTarget = current - change;

    const glm::vec3 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    glm::vec3 output = cappedTarget + (change + temp) * decay;

    if (glm::dot(target - current, output - target) > 0.0f) {
        output = target;
        currentVelocity = glm::vec3(0.0f);
    }
    return output;
}

glm::quat AngleAxis(float deg, const glm::vec3& axis) {
    const float len = glm::length(axis);
    if (len == 0.0f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return glm::angleAxis(deg * Deg2Rad, axis / len);
}

glm::quat Euler(float xDeg, float yDeg, float zDeg) {
    // glm's right-handed rotations about the axes already turn the way the convention asks
    // (about +y: +z toward +x; about +x: +z toward -y; about +z: +x toward +y).
    const glm::quat qx = glm::angleAxis(xDeg * Deg2Rad, glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::quat qy = glm::angleAxis(yDeg * Deg2Rad, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::quat qz = glm::angleAxis(zDeg * Deg2Rad, glm::vec3(0.0f, 0.0f, 1.0f));
    return qy * qx * qz;
}

namespace {
float Wrap360(float deg) {
    return Repeat(deg, 360.0f);
}
}  // namespace

glm::vec3 EulerAngles(const glm::quat& q) {
    // With R = Ry(b) Rx(a) Rz(c): R[row 1][col 2] = -sin a, R[0][2] = sin b cos a, R[2][2] = cos b cos a,
    // R[1][0] = sin c cos a, R[1][1] = cos c cos a. glm matrices index [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sinPitch = -m[2][1];
    const float cosPitch = std::sqrt(m[2][0] * m[2][0] + m[2][2] * m[2][2]);
    const float pitch = std::atan2(sinPitch, cosPitch);
    float yaw = 0.0f;
    float roll = 0.0f;
    if (cosPitch > 1e-5f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: yaw and roll turn about the same axis; put it all on yaw (R[0][0] = cos b,
        // R[2][0] = -sin b once roll is 0).
        yaw = std::atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(pitch * Rad2Deg), Wrap360(yaw * Rad2Deg), Wrap360(roll * Rad2Deg)};
}

float YawDegrees(const glm::quat& q) {
    const glm::vec3 forward = q * glm::vec3(0.0f, 0.0f, 1.0f);
    glm::vec2 ground(forward.x, forward.z);
    if (glm::dot(ground, ground) < 1e-10f) {
        // Looking straight down the top of the head points ahead; looking straight up it points back.
        const glm::vec3 up = q * glm::vec3(0.0f, 1.0f, 0.0f);
        ground = forward.y < 0.0f ? glm::vec2(up.x, up.z) : glm::vec2(-up.x, -up.z);
    }
    return Wrap360(std::atan2(ground.x, ground.y) * Rad2Deg);
}

float Angle(const glm::quat& a, const glm::quat& b) {
    const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * Rad2Deg;
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    const float t = std::min(1.0f, maxDegreesDelta / angle);
    if (t >= 1.0f) return to;
    return glm::normalize(glm::slerp(from, to, t));  // glm's slerp takes the short way round
}

glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    const float lenFrom = glm::length(from);
    const float lenTo = glm::length(to);
    const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
    if (lenFrom == 0.0f || lenTo == 0.0f) return identity;
    const glm::vec3 a = from / lenFrom;
    const glm::vec3 b = to / lenTo;
    const float d = glm::dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity;
    if (d <= -1.0f + 1e-6f) {
        // Opposite: half a turn about any axis perpendicular to from.
        glm::vec3 axis = glm::cross(glm::vec3(1.0f, 0.0f, 0.0f), a);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), a);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const glm::vec3 axis = glm::cross(a, b);
    const float s = std::sqrt((1.0f + d) * 2.0f);
    return glm::normalize(glm::quat(s * 0.5f, axis.x / s, axis.y / s, axis.z / s));
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float len = glm::length(forward);
    if (len == 0.0f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 z = forward / len;
    const glm::vec3 side = glm::cross(up, z);
    const float sideLen = glm::length(side);
    if (sideLen < 1e-6f) return FromToRotation(glm::vec3(0.0f, 0.0f, 1.0f), z);
    const glm::vec3 x = side / sideLen;
    const glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

}  // namespace Engine::Math
