// The base of every collider component: the trigger flag, the body the collider belongs to,
// and the shape description the physics backend builds from. Colliders take part in the
// physics world of their scene's world while they are active and enabled.
#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.hpp"
#include "engine/data/Reflection.hpp"

namespace Engine {

class MeshCollider;
class PhysicsWorld;
class Rigidbody;

namespace PhysicsInternal {
struct ColliderSlot;
// Deletes a record where its type is complete, so that components hold it as an incomplete type.
struct DeleteColliderSlot {
    void operator()(ColliderSlot* slot) const noexcept;
};
}  // namespace PhysicsInternal

// A collider's shape in the local space of its object, before the object's scale is applied.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};  // box: full edge lengths
    float radius = 0.5f;   // sphere, capsule
    float height = 2.0f;   // capsule: end to end, caps included
    int direction = 1;     // capsule axis: 0 x, 1 y, 2 z
    const MeshCollider* mesh = nullptr;
    uint64_t meshRevision = 0;

    friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

class Collider : public Component {
public:
    // A trigger reports contacts (enter, stay, exit) and is never pushed or pushes.
    bool isTrigger = false;

    static void DeclareFields(FieldDeclarer<Collider>& f) { f.Field("isTrigger", &Collider::isTrigger); }

    // The nearest active and enabled Rigidbody on this object or its ancestors; nullptr when
    // the collider is static.
    Rigidbody* GetAttachedBody() const;
    // Whether the collider currently takes part in a physics world.
    bool IsInPhysicsWorld() const { return slot_ != nullptr; }

    // The shape as the backend sees it; the backend rebuilds when this or the scale changes.
    virtual ColliderShape DescribeShape() const = 0;

    // A collider gets its physics record when it is made, ahead of being switched on.
    Collider();
    ~Collider() override;

protected:
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
    PhysicsInternal::ColliderSlot* slot_ = nullptr;
    // The record kept while out of the world, so that coming back allocates nothing.
    std::unique_ptr<PhysicsInternal::ColliderSlot, PhysicsInternal::DeleteColliderSlot> storage_;
};
ENGINE_REGISTER_COMPONENT(Collider, Component);

}  // namespace Engine
