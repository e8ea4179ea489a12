// The physics backend's own records: what Bullet holds for each collider and body, and the
// conversions between glm and Bullet. Only the physics module's sources include this header.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace Engine {
class SceneObject;
class Transform;
}  // namespace Engine

namespace Engine::PhysicsInternal {

inline btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

// What a Bullet collision object stands for (its user index; the user pointer is the slot).
enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

// Broadphase groups. The masks below decide which kinds are ever tested against each other:
// nothing static or kinematic pairs with something that cannot move it or report on it.
enum Group : int {
    kStaticSolid = 1 << 0,
    kStaticTrigger = 1 << 1,
    kKinematicSolid = 1 << 2,
    kDynamicSolid = 1 << 3,
    kBodyTrigger = 1 << 4,
    kAllGroups = (1 << 5) - 1,
};
constexpr int MaskOf(int group) {
    switch (group) {
        case kStaticSolid:
            return kDynamicSolid | kBodyTrigger;
        case kStaticTrigger:
            return kKinematicSolid | kDynamicSolid | kBodyTrigger;
        case kKinematicSolid:
            return kStaticTrigger | kDynamicSolid | kBodyTrigger;
        default:
            return kAllGroups;
    }
}

struct BodySlot;

// Local placement of one object between a collider and its body's object, to notice children
// that move relative to their body.
struct ChainLink {
    const Transform* transform = nullptr;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

// Triangle data a mesh shape points into; it lives as long as the shape.
struct MeshData {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btTriangleInfoMap> edges;  // smooths contacts across internal edges
};

struct ColliderSlot {
    Collider* collider = nullptr;
    uint64_t serial = 0;  // registration order; a collider coming back gets a new one
    BodySlot* body = nullptr;
    std::vector<const SceneObject*> ancestors;  // own object first, as of the last resolution
    std::vector<ChainLink> links;               // own object up to the body's object (excluded)
    ColliderShape shapeDesc;
    glm::vec3 shapeScale{1.0f};
    bool trigger = false;
    std::unique_ptr<MeshData> mesh;
    std::unique_ptr<btCollisionShape> shape;  // null when the description gives no shape
    // Statics and triggers have an object of their own; solids of a body are compound children.
    std::unique_ptr<btCollisionObject> object;
    glm::mat4 placedMatrix{0.0f};  // the transform matrix the own object was placed from
    bool wokenForMove = false;     // a moved static stays awake for one step
    int childIndex = -1;           // in the body's compound, -1 when not a child
    bool dirty = true;             // needs resolving and building at the next flush
    bool warnedMeshOnDynamic = false;
};

struct BodySettings {
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.0f;
    float maxAngularVelocity = 0.0f;
    float step = 0.0f;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    bool useGravity = true;
    bool isKinematic = false;
    friend bool operator==(const BodySettings&, const BodySettings&) = default;
};

struct BodySlot {
    Rigidbody* rigidbody = nullptr;
    uint64_t serial = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderSlot*> members;   // attached colliders, solids and triggers, by serial
    std::vector<ColliderSlot*> children;  // compound children by index
    // The Bullet body's frame (centre of mass, principal axes) relative to the object's pose.
    btTransform principal = btTransform::getIdentity();
    btVector3 unitInertia{0, 0, 0};  // principal inertia for a mass of 1
    BodySettings applied;
    bool built = false;
    bool builtDynamic = false;
    bool rebuild = true;
    bool inWorld = false;
    bool wasActive = false;
    glm::mat4 writtenMatrix{0.0f};  // the transform matrix after the last write-back
    std::optional<glm::vec3> movePosition;
    std::optional<glm::quat> moveRotation;
};

}  // namespace Engine::PhysicsInternal
