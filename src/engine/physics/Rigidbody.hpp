// A rigid body: makes the colliders on its object and its descendants (down to the next body)
// one compound body that the physics world simulates (dynamic) or that follows its transform
// (kinematic). Settings are plain fields; a change takes effect at the next body operation or
// physics step, whichever comes first. A dynamic body is simulated in world space and its world
// placement written back after each step; code that moves its transform (or a parent's) puts it
// there at the next step, keeping its velocity.
#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.hpp"
#include "engine/data/Reflection.hpp"

namespace Engine {

class PhysicsWorld;

namespace PhysicsInternal {
struct BodySlot;
// Deletes a record where its type is complete, so that components hold it as an incomplete type.
struct DeleteBodySlot {
    void operator()(BodySlot* slot) const noexcept;
};
}  // namespace PhysicsInternal

// How AddForce and AddTorque treat their vector: Force (mass-scaled, over the next step),
// Acceleration (over the next step, mass ignored), Impulse (at once, mass-scaled) and
// VelocityChange (at once, mass ignored).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Axes that the simulation keeps still, in world space. Flags combine with |.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
// In data a single flag or named set is written by name, any other combination as its number.
ENGINE_ENUM(RigidbodyConstraints, None, FreezePositionX, FreezePositionY, FreezePositionZ, FreezeRotationX,
            FreezeRotationY, FreezeRotationZ, FreezePosition, FreezeRotation, FreezeAll);

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<uint32_t>(a) &
                                             static_cast<uint32_t>(RigidbodyConstraints::FreezeAll));
}
// Whether every flag of `flags` is set in `set`.
constexpr bool HasConstraints(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (set & flags) == flags;
}

class Rigidbody final : public Component {
public:
    float mass = 1.0f;
    // Linear and angular drag: each step the velocity is multiplied by 1 / (1 + drag * step).
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    // Kinematic bodies follow their transform (or MovePosition/MoveRotation), push dynamic
    // bodies and take no forces. Switching to dynamic starts from rest.
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    // Spin cap in radians per second.
    float maxAngularVelocity = 7.0f;

    static void DeclareFields(FieldDeclarer<Rigidbody>& f) {
        f.Field("mass", &Rigidbody::mass)
            .Field("drag", &Rigidbody::drag)
            .Field("angularDrag", &Rigidbody::angularDrag)
            .Field("useGravity", &Rigidbody::useGravity)
            .Field("isKinematic", &Rigidbody::isKinematic)
            .Field("constraints", &Rigidbody::constraints)
            .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity);
    }

    // World-space velocity (units per second) and angular velocity (radians per second). Setting
    // them on a kinematic body does nothing; frozen axes stay at zero.
    glm::vec3 GetVelocity() const;
    void SetVelocity(const glm::vec3& velocity);
    glm::vec3 GetAngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& angularVelocity);

    // A force or impulse at the centre of mass, in world space. Ignored by kinematic bodies.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    // A torque or angular impulse about the centre of mass, in world space.
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    // Moves the body to a world pose during the next step: a kinematic body sweeps there (and
    // pushes what is in the way), a dynamic one is placed there. The transform follows after
    // the step.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);

    // World position of the centre of mass (the colliders' volume-weighted centre).
    glm::vec3 GetWorldCenterOfMass() const;
    // A dynamic body at rest is put to sleep by the simulation until something touches it.
    bool IsSleeping() const;
    void WakeUp();

    bool IsInPhysicsWorld() const { return slot_ != nullptr; }

    // A body gets its physics record when it is made, ahead of being switched on.
    Rigidbody();
    ~Rigidbody() override;

private:
    friend class PhysicsWorld;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    PhysicsWorld* physics_ = nullptr;
    PhysicsInternal::BodySlot* slot_ = nullptr;
    // The record kept while out of the world, so that coming back allocates nothing.
    std::unique_ptr<PhysicsInternal::BodySlot, PhysicsInternal::DeleteBodySlot> storage_;
};
ENGINE_REGISTER_COMPONENT(Rigidbody, Component);

}  // namespace Engine
