// The physics world of a scene's world (Bullet behind a small interface): gravity, the fixed
// step, trigger contacts, raycasts and the colliders' debug wireframes.
//
// Each physics step, after the components' physics-step calls, it pushes the placement of
// static colliders and kinematic bodies that code moved, steps the simulation once by the fixed
// step, writes dynamic bodies back to their transforms, and delivers trigger contacts.
//
// Trigger contacts: a pair of colliders where at least one is a trigger and at least one belongs
// to a body (kinematic or dynamic) gets OnTriggerEnter in the step it starts to touch,
// OnTriggerStay in each later step while it touches and OnTriggerExit in the step it stops;
// calls go first to every enter, then every stay, then every exit, each in a fixed order. Each
// collider's side is told through the active and enabled components of the collider's object
// and, when different, of its body's object, with the other collider as the argument. A
// collider that leaves the world (disabled, deactivated, destroyed) ends its pairs without an
// exit; coming back while touching is a new enter. Colliders of one body never pair.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/World.hpp"

namespace Engine {

class Collider;
class Rigidbody;

// Registers the collider and body types with the data layer, so that types only named in data
// are linked in; the executable calls it at start.
void RegisterPhysicsTypes();

namespace PhysicsInternal {
struct BodySlot;
struct ColliderSlot;
}  // namespace PhysicsInternal

// One segment of a collider wireframe, in world space.
struct DebugLine {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    glm::vec4 color{1.0f};
};

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body, nullptr when static
};

class PhysicsWorld final : public WorldSystem {
public:
    // Wireframe colours by kind of collider.
    static inline const glm::vec4 kDebugStatic{0.6f, 0.6f, 0.65f, 1.0f};
    static inline const glm::vec4 kDebugTrigger{1.0f, 0.85f, 0.1f, 1.0f};
    static inline const glm::vec4 kDebugKinematic{0.3f, 0.6f, 1.0f, 1.0f};
    static inline const glm::vec4 kDebugDynamic{0.2f, 0.95f, 0.35f, 1.0f};
    static inline const glm::vec4 kDebugSleeping{0.1f, 0.45f, 0.2f, 1.0f};

    // Takes in the active colliders and bodies the world already holds.
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world's physics world, added when it has none.
    static PhysicsWorld& Install(World& world);
    // The world's physics world, or nullptr.
    static PhysicsWorld* Get(const World* world);

    // Default (0, -9.81, 0).
    glm::vec3 GetGravity() const;
    void SetGravity(const glm::vec3& gravity);

    FramePhase Phase() const override { return FramePhase::Physics; }
    void PhysicsStep(World& world, float step) override;

    // The nearest collider along a ray, as of the last step (no transform is synchronised
    // first). Triggers are skipped unless hitTriggers is set.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                 bool hitTriggers = false);

    // Makes room in the world's lists for every collider and body that exists, active or not (each
    // has its record from its making), so that objects switched on later (pooled copies, a runner's
    // catch ring) come in without allocating. A level's warm-up calls it once its objects exist.
    void ReserveForWorld();

    // Appends the wireframe of every collider in the world, coloured by kind.
    void CollectDebugLines(std::vector<DebugLine>& out);

    size_t ColliderCount() const;
    size_t BodyCount() const;
    // Trigger pairs touching after the last step.
    size_t TouchingPairCount() const;
    // Steps run so far.
    int64_t StepCount() const;

private:
    friend class Collider;
    friend class Rigidbody;

    // Records are reserved this deep in the hierarchy and with this many colliders on a body;
    // deeper or larger ones grow once and keep their storage.
    static constexpr size_t kReservedDepth = 12;
    static constexpr size_t kReservedMembers = 8;
    // Colliders and bodies in existence, in every world: what the lists may have to hold.
    static inline size_t liveColliders_ = 0;
    static inline size_t liveBodies_ = 0;
    // A component's record, made the first time it is asked for.
    static PhysicsInternal::ColliderSlot& ColliderStorage(Collider& collider);
    static PhysicsInternal::BodySlot& BodyStorage(Rigidbody& body);

    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    // Applies pending changes and returns the body's record, or nullptr when not in the world.
    PhysicsInternal::BodySlot* PrepareBody(const Rigidbody& body);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
