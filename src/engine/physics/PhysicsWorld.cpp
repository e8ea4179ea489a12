/*
 * Mirrors the scene's colliders and rigidbodies into a Bullet world, steps it, and turns trigger
 * contacts into enter, stay and exit calls. Registering a component just fills a slot and flags
 * it; Flush later builds collider shapes first and then the bodies made of them, before a step, a
 * ray cast, debug drawing or direct use of a body. A step pushes settings and transforms into
 * Bullet, simulates, writes poses back, compares the touching pairs with those of the step before
 * and delivers the events. Bullet's pose of a body is the object's pose times the slot's principal
 * frame, so code that crosses between the two multiplies by principal or its inverse. Components
 * own the slots, while the world holds plain pointers that must be dropped when a component
 * leaves.
 */
#include "engine/physics/PhysicsWorld.hpp"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>

#include "engine/core/Log.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/PhysicsInternal.hpp"
#include "engine/physics/SphereCollider.hpp"

namespace Engine {

using namespace PhysicsInternal;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kMinExtent = 1e-3f;  // smallest half extent or radius a shape gets
// Bullet treats zero mass as immovable, and Rebuild divides inertia by mass, so a dynamic body's
// mass is held above zero.
constexpr float kMinMass = 1e-6f;
// An upper limit; BuildShape lowers it for thin boxes.
constexpr float kBoxMargin = 0.04f;
// A body slower than both this and the angular limit for a while may be put to sleep by Bullet.
constexpr float kSleepLinear = 0.2f;
constexpr float kSleepAngular = 0.25f;

// The user index is the tag that tells which slot type the user pointer holds, so it must be read
// before the cast. A collider outside a body gives null here, as does an object without a known
// tag.
BodySlot* OwnerBody(const btCollisionObject* object) {
    switch (object->getUserIndex()) {
        case kColliderObject:
            return static_cast<ColliderSlot*>(object->getUserPointer())->body;
        case kBodyObject:
            return static_cast<BodySlot*>(object->getUserPointer());
        default:
            return nullptr;
    }
}

// The collider a contact or hit on an object belongs to. On a body's compound the index names
// the child, unless a part id says it is a triangle of a mesh child.
ColliderSlot* ColliderAt(const btCollisionObject* object, int partId, int index) {
    if (object->getUserIndex() == kColliderObject)
        return static_cast<ColliderSlot*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyObject) return nullptr;
    auto* body = static_cast<BodySlot*>(object->getUserPointer());
    // A body of one child uses the child's shape directly, so the index may be a triangle number
    // or -1 and says nothing about the child.
    if (body->children.size() == 1) return body->children[0];
    if (partId >= 0) {
        // Detach leaves null entries in the list until the body is rebuilt, hence the null test.
        for (ColliderSlot* c : body->children) {
            if (c != nullptr && c->shapeDesc.kind == ColliderShape::Kind::Mesh) return c;
        }
        return nullptr;
    }
    // Without a part id the index is the child's position in the compound, which Rebuild keeps
    // equal to its position in children.
    if (index >= 0 && index < static_cast<int>(body->children.size())) return body->children[index];
    return nullptr;
}

// A child's placement in its body's frame; a body of one collider is that collider's shape.
btTransform ChildPose(const BodySlot& body, int index) {
    // Identity is right without a compound because Rebuild then puts the child's whole offset into
    // the principal frame.
    return body.compound ? body.compound->getChildTransform(index) : btTransform::getIdentity();
}

// Group and mask test, and no pairs between colliders of one body.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Both sides must accept the other's group; one refusal is enough to drop the pair.
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
            return false;
        }
        const BodySlot* b0 = OwnerBody(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const BodySlot* b1 = OwnerBody(static_cast<const btCollisionObject*>(p1->m_clientObject));
        // Two colliders without a body both have a null owner, which must not count as sharing
        // one, so null is tested before the comparison.
        return b0 == nullptr || b0 != b1;
    }
};

btTransform MakePose(const glm::vec3& position, const glm::quat& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

// An object's placement without its scale.
btTransform ObjectPose(const Transform& t) {
    return MakePose(t.GetPosition(), t.GetRotation());
}

// Where a collider's shape sits: its centre through the object's full transform, turned with
// the object.
btTransform ShapePose(const Transform& t, const glm::vec3& center) {
    // Scale moves the centre here, but the pose itself carries none; the size is scaled in
    // BuildShape.
    return MakePose(t.TransformPoint(center), t.GetRotation());
}

// Bullet scales velocities by (1 - damping)^step each step; this matches 1 / (1 + drag * step).
float DragToDamping(float drag, float step) {
    // Written as negated comparisons so that NaN also ends up as no damping.
    if (!(drag > 0.0f) || !(step > 0.0f)) return 0.0f;
    // With drag 1 and a step of 0.02, perStep is 1 / 1.02 = 0.9804, its 50th power is about 0.371
    // and the damping about 0.629. Bullet then scales by 0.371^0.02 = 0.9804 each step, as wanted.
    const float perStep = 1.0f / (1.0f + drag * step);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / step), 0.0f, 1.0f);
}

float MaxOf(const glm::vec3& v) {
    return std::max(v.x, std::max(v.y, v.z));
}
float MinOf(const glm::vec3& v) {
    return std::min(v.x, std::min(v.y, v.z));
}

// Builds a static triangle shape from scaled copies of the collider's vertices. The buffers go
// into mesh, and the shape keeps pointers into them, so mesh must outlive the shape. Input without
// indices or with a bad index count or value returns null and leaves mesh untouched.
std::unique_ptr<btCollisionShape> BuildMeshShape(const MeshCollider& collider, const glm::vec3& scale,
                                                 std::unique_ptr<MeshData>& mesh) {
    const auto& vertices = collider.Vertices();
    const auto& indices = collider.Indices();
    if (indices.empty()) return nullptr;
    if (indices.size() % 3 != 0) {
        Log::Error(fmt::format("MeshCollider: {} indices is not a whole number of triangles", indices.size()),
                   &collider);
        return nullptr;
    }
    // Bullet reads vertices through the indices without a range check, so a bad index has to be
    // caught before the shape is built.
    for (uint32_t index : indices) {
        if (index >= vertices.size()) {
            Log::Error(fmt::format("MeshCollider: index {} is past the {} vertices", index, vertices.size()),
                       &collider);
            return nullptr;
        }
    }
    mesh = std::make_unique<MeshData>();
    mesh->vertices.reserve(vertices.size() * 3);
    for (const glm::vec3& v : vertices) {
        // The signed scale is used, so a mirrored object gets a mirrored mesh.
        const glm::vec3 scaled = v * scale;
        mesh->vertices.insert(mesh->vertices.end(), {scaled.x, scaled.y, scaled.z});
    }
    mesh->indices.assign(indices.begin(), indices.end());
    // Takes raw pointers and strides, so both vectors must be full by now and must not grow
    // afterwards. Four vertices and six indices give two triangles over twelve floats.
    mesh->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(indices.size() / 3), mesh->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertices.size()), mesh->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
    mesh->edges = std::make_unique<btTriangleInfoMap>();
    // Also stores the map on the shape, where the contact callback looks it up, so edges has to
    // live as long as the shape.
    btGenerateInternalEdgeInfo(shape.get(), mesh->edges.get());
    return shape;
}

// Contacts on a triangle mesh take the mesh's smooth normal at internal edges, so that things
// landing or sliding across two triangles are not kicked sideways. Meshes opt in by flag; a
// mesh is always the second object of its contacts.
bool AdjustMeshContact(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int /*partId0*/,
                       int /*index0*/, const btCollisionObjectWrapper* wrap1, int partId1, int index1) {
    // The wrappers are swapped on purpose: Bullet's function takes the mesh first, together with
    // the part and triangle of that mesh.
    btAdjustInternalEdgeContacts(point, wrap1, wrap0, partId1, index1);
    return false;
}

std::unique_ptr<btCollisionShape> BuildShape(const ColliderShape& d, const glm::vec3& scale,
                                             std::unique_ptr<MeshData>& mesh) {
    // Boxes, spheres and capsules look the same mirrored, so negative scale counts by size alone;
    // the mesh case below passes the signed scale on.
    const glm::vec3 s = glm::abs(scale);
    switch (d.kind) {
        case ColliderShape::Kind::Box: {
            // Size is a full extent, Bullet wants half. Size (2, 0, 1) at scale (1, 1, -3) gives
            // (1, 0.001, 1.5), the flat axis being raised to the minimum; the margin then becomes
            // 0.0005.
            const glm::vec3 half = glm::max(glm::abs(d.size) * s * 0.5f, glm::vec3(kMinExtent));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // The margin lies inside the box; keep it small against thin boxes.
            box->setMargin(std::min(kBoxMargin, MinOf(half) * 0.5f));
            return box;
        }
        case ColliderShape::Kind::Sphere:
            // A sphere cannot become an ellipsoid, so the largest scale axis sets the radius.
            return std::make_unique<btSphereShape>(std::max(std::abs(d.radius) * MaxOf(s), kMinExtent));
        case ColliderShape::Kind::Capsule: {
            const int axis = std::clamp(d.direction, 0, 2);
            // The radius follows the larger scale of the two axes across the capsule, and the
            // height follows the axis along it.
            const float radial = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float radius = std::max(std::abs(d.radius) * radial, kMinExtent);
            // Height includes both caps, while Bullet wants the straight part between them. Radius
            // 0.5 and height 2 leave 1; height 0.5 would be negative and is held at 0, which makes
            // a sphere.
            const float straight = std::max(std::abs(d.height) * s[axis] - 2.0f * radius, 0.0f);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, straight);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, straight);
            return std::make_unique<btCapsuleShape>(radius, straight);
        }
        case ColliderShape::Kind::Mesh:
            return d.mesh ? BuildMeshShape(*d.mesh, scale, mesh) : nullptr;
    }
    return nullptr;
}

// Volume of a convex shape, to share a body's mass among its colliders.
float ShapeVolume(const btCollisionShape* shape) {
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            // Bullet keeps the margin inside the box, so the extents with margin are the box's
            // true size.
            const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            return 8.0f * h.x() * h.y() * h.z();
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const float r = static_cast<const btSphereShape*>(shape)->getRadius();
            return 4.0f / 3.0f * kPi * r * r * r;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            // The X and Z capsules derive from this class and share its type, and its getters
            // respect the axis.
            const auto* capsule = static_cast<const btCapsuleShape*>(shape);
            const float r = capsule->getRadius();
            // A cylinder of twice the half height plus one full sphere for the two caps: radius
            // 0.5 and half height 0.5 give 0.785 + 0.524 = 1.309.
            return kPi * r * r * 2.0f * capsule->getHalfHeight() + 4.0f / 3.0f * kPi * r * r * r;
        }
        default:
            // Meshes end here. They become children of kinematic bodies alone, where the mass
            // shares are not used.
            return 0.0f;
    }
}

// Takes a snapshot of what a body depends on, so that Refresh can find changes by comparing it
// with the applied one.
BodySettings ReadSettings(const Rigidbody& rb) {
    BodySettings s;
    s.mass = rb.mass;
    s.drag = rb.drag;
    s.angularDrag = rb.angularDrag;
    s.maxAngularVelocity = rb.maxAngularVelocity;
    // The fixed step is part of the snapshot because damping is derived from it; a changed step
    // thus counts as a changed setting. Without a world it is 0, which means no damping.
    s.step = rb.GetWorld() ? rb.GetWorld()->GetClock().FixedDeltaTime() : 0.0f;
    s.constraints = rb.constraints;
    s.useGravity = rb.useGravity;
    s.isKinematic = rb.isKinematic;
    return s;
}

// Turns freeze flags into Bullet's factors: 0 for a frozen axis and 1 for a free one, so freezing
// x alone gives (0, 1, 1).
btVector3 AxisFactors(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y,
                      RigidbodyConstraints z) {
    return btVector3(HasConstraints(c, x) ? 0.0f : 1.0f, HasConstraints(c, y) ? 0.0f : 1.0f,
                     HasConstraints(c, z) ? 0.0f : 1.0f);
}

// Collects wireframe segments from Bullet's shape drawing, in one colour per call.
class LineCollector final : public btIDebugDraw {
public:
    explicit LineCollector(std::vector<DebugLine>& out) : out_(out) {}
    glm::vec4 color{1.0f};

    void drawLine(const btVector3& from, const btVector3& to, const btVector3& /*color*/) override {
        // Bullet's own colour is ignored in favour of the field, which also carries alpha.
        out_.push_back({ToGlm(from), ToGlm(to), color});
    }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char* warning) override { Log::Warning(warning); }
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int /*mode*/) override {}
    int getDebugMode() const override { return DBG_DrawWireframe; }

private:
    std::vector<DebugLine>& out_;
};

}  // namespace

// ---- the backend ----

struct PhysicsWorld::Impl {
    // Two touching colliders, keyed by serial with lo below hi. Comparison uses the serials and
    // not the pointers, so the order follows registration and does not vary with memory addresses.
    struct Pair {
        uint64_t lo = 0;
        uint64_t hi = 0;
        ColliderSlot* a = nullptr;  // the slot with serial lo
        ColliderSlot* b = nullptr;
        bool operator<(const Pair& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
        bool operator==(const Pair& o) const { return lo == o.lo && hi == o.hi; }
    };
    enum class EventKind { Enter, Stay, Exit };
    // Keeps references and serials rather than slots, as a collider may leave, die or register
    // anew before its event is delivered.
    struct Event {
        EventKind kind;
        Ref<Collider> a;
        Ref<Collider> b;
        uint64_t serialA;
        uint64_t serialB;
    };

    explicit Impl(PhysicsWorld& owner_) : owner(owner_) {
        // A box on a triangle gets several contact points from the first touch, so that it lands
        // flat instead of rocking on one point at a time (box on box has its own full contact;
        // rounded shapes are left alone, as sampling makes them creep and roll).
        boxOnTriangle.m_numPerturbationIterations = 3;
        // Extra points are sought by slightly turned tests while a manifold has fewer than three.
        boxOnTriangle.m_minimumPointsPerturbationThreshold = 3;
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE, &boxOnTriangle);
        // Bullet looks algorithms up by the ordered pair of shape types, so both orders have to be
        // registered.
        dispatcher.registerCollisionCreateFunc(TRIANGLE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &boxOnTriangle);
        // This is a global of Bullet, shared by all its worlds in the process. It fires for
        // objects that carry the custom material flag.
        gContactAddedCallback = AdjustMeshContact;
        world.setGravity(ToBt(gravity));
        // Statics sleep; only what moves gets its bounds refreshed each step.
        world.setForceUpdateAllAabbs(false);
        world.getPairCache()->setOverlapFilterCallback(&filter);
    }

    // The slots live on in their components, so the links back must be cleared here, or a
    // component would go on using a world that is gone. Bullet objects are taken out while the
    // broadphase and dispatcher still exist.
    ~Impl() {
        for (auto& c : colliders) {
            if (c->object) world.removeCollisionObject(c->object.get());
            if (c->collider) {
                c->collider->slot_ = nullptr;
                c->collider->physics_ = nullptr;
            }
        }
        for (auto& b : bodies) {
            RemoveFromWorld(*b);
            if (b->rigidbody) {
                b->rigidbody->slot_ = nullptr;
                b->rigidbody->physics_ = nullptr;
            }
        }
    }

    PhysicsWorld& owner;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    PairFilter filter;
    // Stands in as the shape of a body without solid colliders, since a Bullet body needs one.
    btEmptyShape emptyShape;
    btDefaultCollisionConfiguration config;
    btGjkEpaPenetrationDepthSolver penetration;
    btConvexConvexAlgorithm::CreateFunc boxOnTriangle{&penetration};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Declared after everything it points to, so it is built last and destroyed first.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    // Records are owned by their components and kept while they are out of the world.
    std::vector<ColliderSlot*> colliders;  // by serial
    std::vector<BodySlot*> bodies;         // by serial
    static constexpr size_t kPairsReserved = 512;
    // The pairs of the last step. Being sorted is a requirement, since BuildEvents searches it by
    // bisection.
    std::vector<Pair> touching;  // sorted
    // Swapped with touching after each comparison, so both keep their storage from step to step.
    std::vector<Pair> scratchPairs;
    std::vector<Event> events;
    // Used as a stack by CallObject: a call appends its own range at the end and cuts it off
    // again.
    std::vector<Ref<Component>> receivers;
    std::vector<BodySlot*> written;
    std::vector<Collider*> scratchColliders;  // a body's colliders as it comes in
    std::vector<btScalar> scratchMasses;      // a rebuilt body's shares of its mass
    // Shared by colliders and bodies and counted up at each registration, so a serial is not
    // reused in this world.
    uint64_t nextSerial = 1;
    int64_t steps = 0;
    // Flush does nothing while this is false, so code that flags a slot for resolving or
    // rebuilding has to set it too.
    bool dirty = false;

    // ---- structure ----

    void MarkDirty(ColliderSlot& c) {
        c.dirty = true;
        dirty = true;
    }

    void RemoveFromWorld(BodySlot& b) {
        if (b.inWorld) {
            world.removeRigidBody(b.body.get());
            b.inWorld = false;
        }
    }

    void AddToWorld(BodySlot& b) {
        const bool dynamic = !b.applied.isKinematic;
        const int group = dynamic ? kDynamicSolid : kKinematicSolid;
        // A body without solid children gets an empty mask: it still moves and falls but collides
        // with nothing.
        world.addRigidBody(b.body.get(), group, b.children.empty() ? 0 : MaskOf(group));
        b.inWorld = true;
        if (dynamic) {
            // Forced, because the plain setter does not leave the state that disables
            // deactivation, which a formerly kinematic body has. The sleep timer restarts as well.
            b.body->forceActivationState(ACTIVE_TAG);
            b.body->setDeactivationTime(0.0f);
        } else {
            // Bounds are refreshed for active objects alone, so a kinematic body must not fall
            // asleep.
            b.body->forceActivationState(DISABLE_DEACTIVATION);
        }
    }

    // Takes a collider out of Bullet and off its body; the slot stays registered.
    void Detach(ColliderSlot& c) {
        if (c.object) {
            world.removeCollisionObject(c.object.get());
            c.object.reset();
        }
        if (BodySlot* b = c.body) {
            std::erase(b->members, &c);
            if (c.childIndex >= 0) {
                // The entry is emptied, not erased, so that the child indices of the other
                // colliders stay right until the rebuild.
                b->children[static_cast<size_t>(c.childIndex)] = nullptr;
                b->rebuild = true;
                dirty = true;
                // The Bullet body still points at a shape that the caller may be about to destroy,
                // so it has to leave the world now and returns in Rebuild.
                RemoveFromWorld(*b);
            }
        }
        c.body = nullptr;
        c.childIndex = -1;
        c.links.clear();
        c.wokenForMove = false;
    }

    // Stores the chain of objects from the collider's own up to the root, to notice reparenting at
    // any level later.
    static void RecordAncestors(ColliderSlot& c) {
        c.ancestors.clear();
        for (const SceneObject* o = c.collider->GetSceneObject(); o != nullptr; o = o->GetParent()) {
            c.ancestors.push_back(o);
        }
    }

    static bool AncestorsUnchanged(const ColliderSlot& c) {
        size_t i = 0;
        for (const SceneObject* o = c.collider->GetSceneObject(); o != nullptr; o = o->GetParent(), ++i) {
            if (i >= c.ancestors.size() || c.ancestors[i] != o) return false;
        }
        // The loop finds replaced or added ancestors; this finds missing ones. Three recorded and
        // two left end at i = 2, which is not 3.
        return i == c.ancestors.size();
    }

    // Records the local transforms from the collider's object up to, but not including, the
    // body's. Moving the body itself therefore changes no link, while moving a part between them
    // does. A collider on the body's own object has no links.
    static void RecordLinks(ColliderSlot& c, const SceneObject* bodyObject) {
        c.links.clear();
        for (const SceneObject* o = c.collider->GetSceneObject(); o != nullptr && o != bodyObject;
             o = o->GetParent()) {
            const Transform& t = o->GetTransform();
            c.links.push_back({&t, t.GetLocalPosition(), t.GetLocalRotation(), t.GetLocalScale()});
        }
    }

    static bool LinksUnchanged(const ColliderSlot& c) {
        for (const ChainLink& link : c.links) {
            // An exact comparison is meant here: the recorded values are copies, so untouched
            // transforms compare equal.
            if (link.transform->GetLocalPosition() != link.position ||
                link.transform->GetLocalRotation() != link.rotation ||
                link.transform->GetLocalScale() != link.scale) {
                return false;
            }
        }
        return true;
    }

    // Gives a collider a Bullet object of its own: a static, or a trigger with or without a body.
    // Solids of a body live in the body's shape instead.
    void CreateOwnObject(ColliderSlot& c) {
        const Transform& t = c.collider->GetTransform();
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(c.shape.get());
        object->setUserPointer(&c);
        object->setUserIndex(kColliderObject);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        // Bullet still finds contacts for such an object but does not push anything apart, and
        // CollectTouching reads those contacts.
        if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (c.mesh) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        object->setCollisionFlags(flags);
        object->setWorldTransform(ShapePose(t, c.shapeDesc.center));
        // SyncBeforeStep compares against this matrix to see whether the object moved.
        c.placedMatrix = t.LocalToWorldMatrix();
        const int group = c.body ? kBodyTrigger : (c.trigger ? kStaticTrigger : kStaticSolid);
        world.addCollisionObject(object.get(), group, MaskOf(group));
        if (c.body) {
            // A trigger riding a body moves every step.
            object->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            // Awake for the first step so that sleeping bodies under it are tested once.
            object->forceActivationState(ACTIVE_TAG);
            // Tells WriteBack to put the object to sleep once the step is over.
            c.wokenForMove = true;
        }
        c.object = std::move(object);
    }

    // Rebuilds what is derived from the collider: its body, ancestors, shape and trigger flag.
    // Detaching comes first, because a Bullet object or a body's compound may still use the old
    // shape.
    void Resolve(ColliderSlot& c) {
        c.dirty = false;
        Detach(c);
        Collider& collider = *c.collider;
        const Transform& t = collider.GetTransform();
        Rigidbody* rb = collider.GetAttachedBody();
        // A rigidbody counts only when registered in this same world; otherwise the collider is
        // treated as static.
        BodySlot* b = (rb != nullptr && rb->physics_ == &owner) ? rb->slot_ : nullptr;
        RecordAncestors(c);
        c.shapeDesc = collider.DescribeShape();
        c.shapeScale = t.GetLossyScale();
        c.trigger = collider.isTrigger;
        // The shape goes before the mesh data, whose buffers it points into.
        c.shape.reset();
        c.mesh.reset();
        c.shape = BuildShape(c.shapeDesc, c.shapeScale, c.mesh);
        c.body = b;
        if (b != nullptr) {
            // Members stay sorted by serial, so the order of children depends on registration and
            // not on which collider was resolved first.
            auto at = std::lower_bound(
                b->members.begin(), b->members.end(), &c,
                [](const ColliderSlot* x, const ColliderSlot* y) { return x->serial < y->serial; });
            b->members.insert(at, &c);
        }
        // A collider without a shape remains a member of its body but takes no part until a change
        // has it resolved again.
        if (!c.shape) return;
        if (b != nullptr && !c.trigger) {
            b->rebuild = true;
            dirty = true;
            // The body is out of the world until its rebuild, which the same Flush runs after the
            // colliders are done.
            RemoveFromWorld(*b);
        } else {
            CreateOwnObject(c);
        }
    }

    // A solid's placement in its body's frame (before the centre-of-mass shift).
    static btTransform RelativePose(const ColliderSlot& c, const Rigidbody& rb) {
        const Transform& t = c.collider->GetTransform();
        if (c.collider->GetSceneObject() == rb.GetSceneObject()) {
            // On the body's own object the offset is just the scaled centre. Taking it directly
            // avoids rounding through world space.
            return btTransform(btQuaternion::getIdentity(), ToBt(c.shapeDesc.center * c.shapeScale));
        }
        // Body at (10, 0, 0) and shape at (10, 2, 0), both unrotated, give an offset of (0, 2, 0).
        return ObjectPose(rb.GetTransform()).inverse() * ShapePose(t, c.shapeDesc.center);
    }

    // Builds the body's shape, mass frame and Bullet body anew from its current members. It relies
    // on their shapes being resolved, so Flush runs it after the colliders. Velocity survives
    // unless the body is new or changed between kinematic and dynamic.
    void Rebuild(BodySlot& b) {
        b.rebuild = false;
        Rigidbody& rb = *b.rigidbody;
        const Transform& t = rb.GetTransform();
        const BodySettings s = ReadSettings(rb);
        const bool dynamic = !s.isKinematic;
        // A simulated body keeps the pose the simulation gave it; others start from the transform.
        const bool fromTransform = !(b.built && b.builtDynamic);
        // Principal still holds the old mass frame at this point, so the object's pose must be
        // read before it is recomputed below.
        const btTransform pose =
            fromTransform ? ObjectPose(t) : b.body->getWorldTransform() * b.principal.inverse();
        const bool switched = b.built && b.builtDynamic != dynamic;
        RemoveFromWorld(b);

        auto compound = std::make_unique<btCompoundShape>();
        for (ColliderSlot* c : b.children) {
            // Former children are unmarked first; members that are skipped below then keep -1 and
            // count as not in the body.
            if (c != nullptr) c->childIndex = -1;
        }
        b.children.clear();
        std::vector<btScalar>& masses = scratchMasses;
        masses.clear();
        for (ColliderSlot* c : b.members) {
            if (c->trigger || !c->shape) continue;
            if (dynamic && c->shapeDesc.kind == ColliderShape::Kind::Mesh) {
                if (!c->warnedMeshOnDynamic) {
                    Log::Warning("A MeshCollider on a dynamic body takes no part in it", c->collider);
                    // Warns once per registration, since a body can be rebuilt many times.
                    c->warnedMeshOnDynamic = true;
                }
                continue;
            }
            // Recorded along with the offset, so a later change of a link means that the offset is
            // out of date.
            RecordLinks(*c, rb.GetSceneObject());
            compound->addChildShape(RelativePose(*c, rb), c->shape.get());
            c->childIndex = static_cast<int>(b.children.size());
            b.children.push_back(c);
            masses.push_back(ShapeVolume(c->shape.get()));
        }

        const float mass = std::max(s.mass, kMinMass);
        btVector3 inertia(0, 0, 0);
        b.principal.setIdentity();
        btCollisionShape* shape = &emptyShape;
        if (b.children.size() == 1) {
            // One collider: the body is that shape, its frame on the shape (cheaper than a compound).
            b.principal = compound->getChildTransform(0);
            shape = b.children[0]->shape.get();
            if (dynamic) shape->calculateLocalInertia(mass, inertia);
            // A null compound is how ChildPose recognises a body of a single shape.
            compound.reset();
        } else if (!b.children.empty()) {
            if (dynamic) {
                btScalar total = 0;
                for (btScalar m : masses) total += m;
                for (btScalar& m : masses) {
                    // Volumes 1 and 3 in a body of mass 8 get 2 and 6. If the volumes add up to
                    // nothing, the mass is split evenly.
                    m = total > 0 ? m / total * mass : mass / static_cast<btScalar>(masses.size());
                }
                // Finds the centre of mass and the axes in which the inertia is diagonal, as
                // Bullet wants a body's origin and axes there.
                compound->calculatePrincipalAxisTransform(masses.data(), b.principal, inertia);
                const btTransform toPrincipal = b.principal.inverse();
                for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                    // Moving the children by the inverse keeps them in place in the world, as pose
                    // * principal * inverse(principal) * child is pose * child. The bounds are
                    // recomputed once after the loop instead of per child.
                    compound->updateChildTransform(i, toPrincipal * compound->getChildTransform(i), false);
                }
                compound->recalculateLocalAabb();
            }
            shape = compound.get();
        } else if (dynamic) {
            // A solid ball has 2/5 * m * r * r, which is 0.1 * m for r = 0.5; mass 2 gives 0.2 per
            // axis.
            inertia = btVector3(1, 1, 1) * (0.1f * mass);  // no collider: a ball of diameter 1
        }
        // Kept per unit of mass, so that ApplySettings can follow a changed mass without a
        // rebuild.
        b.unitInertia = inertia / mass;

        if (!b.body) {
            // Made with zero mass; ApplySettings below gives the real values.
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape, btVector3(0, 0, 0));
            b.body = std::make_unique<btRigidBody>(info);
            b.body->setUserPointer(&b);
            b.body->setUserIndex(kBodyObject);
        } else {
            b.body->setCollisionShape(shape);
        }
        // Releases the previous compound, so it must come after the body has been given its new
        // shape.
        b.compound = std::move(compound);

        const btTransform placed = pose * b.principal;
        b.body->setWorldTransform(placed);
        // The interpolation pose must jump too, or Bullet would read the difference as motion.
        b.body->setInterpolationWorldTransform(placed);
        // Velocity from the other mode means nothing in the new one. In other rebuilds it is kept,
        // so adding a collider in flight does not stop the body.
        if (!b.built || switched) {
            b.body->setLinearVelocity(btVector3(0, 0, 0));
            b.body->setAngularVelocity(btVector3(0, 0, 0));
            b.body->clearForces();
        }
        b.built = true;
        b.builtDynamic = dynamic;
        // Must come before AddToWorld, which picks the group from the applied settings, while
        // Bullet looks at the flags to decide on gravity.
        ApplySettings(b, s);

        // Sweep fast bodies so that a knocked object does not tunnel through thin ground.
        float ccd = 0.0f;
        if (dynamic && !b.children.empty()) {
            btVector3 lo, hi;
            shape->getAabb(btTransform::getIdentity(), lo, hi);
            // Bounds 0.2 thin give a threshold of 0.1: sweeping starts when one step moves the
            // body farther than that, with a sphere of radius 0.08. Zero turns sweeping off.
            ccd = MinOf(ToGlm(hi - lo)) * 0.5f;
        }
        b.body->setCcdMotionThreshold(ccd);
        b.body->setCcdSweptSphereRadius(ccd * 0.8f);

        AddToWorld(b);
        // When the simulated pose was kept, the old record stays, so that a transform moved by
        // code in the meantime is still noticed before the step.
        if (fromTransform) b.writtenMatrix = t.LocalToWorldMatrix();
    }

    // Writes a snapshot into the Bullet body. The order matters: gravity is stored as a force, so
    // it needs the mass set before it, and the velocities are trimmed with the new axis factors.
    void ApplySettings(BodySlot& b, const BodySettings& s) {
        btRigidBody& body = *b.body;
        const bool dynamic = !s.isKinematic;
        // Both mode flags are cleared first, so that none is left from the previous mode.
        int flags = body.getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (!dynamic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(flags);
        const float mass = std::max(s.mass, kMinMass);
        if (dynamic) {
            body.setMassProps(mass, b.unitInertia * mass);
        } else {
            body.setMassProps(0, btVector3(0, 0, 0));
        }
        using C = RigidbodyConstraints;
        const btVector3 linear =
            AxisFactors(s.constraints, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ);
        const btVector3 angular =
            AxisFactors(s.constraints, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ);
        body.setLinearFactor(linear);
        body.setAngularFactor(angular);
        body.setDamping(DragToDamping(s.drag, s.step), DragToDamping(s.angularDrag, s.step));
        int bodyFlags = 0;
        if (!s.useGravity) bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
        // The implicit gyroscopic term ignores the angular factor; frozen axes must stay still.
        if ((s.constraints & C::FreezeRotation) == C::None)
            bodyFlags |= BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
        body.setFlags(bodyFlags);
        body.setGravity(s.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
        body.setSleepingThresholds(kSleepLinear, kSleepAngular);
        // Refreshes the world-space inertia, which depends on the mass properties set above and on
        // the rotation.
        body.updateInertiaTensor();
        if (dynamic) {
            // The factors hold back new impulses but not existing motion, so speed along a newly
            // frozen axis is removed here.
            body.setLinearVelocity(body.getLinearVelocity() * linear);
            body.setAngularVelocity(body.getAngularVelocity() * angular);
        }
        b.applied = s;
    }

    // Applies changed settings of one body; a kinematic switch rebuilds it.
    void Refresh(BodySlot& b) {
        // Not built yet: the pending Rebuild will read the settings itself.
        if (!b.body) return;
        const BodySettings s = ReadSettings(*b.rigidbody);
        if (s == b.applied) return;
        if (s.isKinematic != b.applied.isKinematic) {
            // A switch alters more than settings: which meshes take part, where the mass frame
            // lies and whether the pose comes from the transform.
            Rebuild(b);
        } else {
            ApplySettings(b, s);
        }
    }

    void Flush() {
        if (!dirty) return;
        // Cleared before the loops, because Resolve may set it again.
        dirty = false;
        for (auto& c : colliders) {
            // Colliders come first, as resolving them fills the bodies' members and flags the
            // bodies that need a rebuild.
            if (c->dirty) Resolve(*c);
        }
        for (auto& b : bodies) {
            if (b->rebuild) Rebuild(*b);
        }
    }

    // ---- the step ----

    void Teleport(BodySlot& b, const btTransform& objectPose) {
        const btTransform placed = objectPose * b.principal;
        b.body->setWorldTransform(placed);
        b.body->setInterpolationWorldTransform(placed);
        b.body->activate(true);
    }

    // Brings Bullet in line with the scene. Structure is settled before settings and settings
    // before poses, because placing a body needs its final principal frame.
    void SyncBeforeStep() {
        // Newly registered slots need their recorded ancestors and shape before the comparisons
        // below mean anything.
        Flush();
        // Colliders whose hierarchy, shape, scale or trigger flag changed are rebuilt.
        for (auto& up : colliders) {
            ColliderSlot& c = *up;
            const Collider& collider = *c.collider;
            if (!AncestorsUnchanged(c) || collider.isTrigger != c.trigger ||
                !(collider.DescribeShape() == c.shapeDesc) ||
                collider.GetTransform().GetLossyScale() != c.shapeScale) {
                MarkDirty(c);
            } else if (c.childIndex >= 0 && !LinksUnchanged(c)) {
                // A part moved within the body, but its shape is unchanged, so rebuilding the body
                // is enough.
                c.body->rebuild = true;
                dirty = true;
            }
        }
        Flush();
        for (auto& b : bodies) Refresh(*b);

        // Statics and triggers that moved.
        for (auto& up : colliders) {
            ColliderSlot& c = *up;
            if (!c.object) continue;
            const Transform& t = c.collider->GetTransform();
            const glm::mat4& m = t.LocalToWorldMatrix();
            if (m == c.placedMatrix) continue;
            c.object->setWorldTransform(ShapePose(t, c.shapeDesc.center));
            c.placedMatrix = m;
            if (c.body == nullptr) {
                // A sleeping static would not get its bounds refreshed after the move, so it is
                // awake for this one step.
                c.object->forceActivationState(ACTIVE_TAG);
                c.wokenForMove = true;
            }
        }

        // Kinematic bodies follow their transform; dynamic ones jump where code put them.
        for (auto& up : bodies) {
            BodySlot& b = *up;
            if (!b.inWorld) continue;
            const Transform& t = b.rigidbody->GetTransform();
            btRigidBody& body = *b.body;
            if (b.applied.isKinematic) {
                const glm::vec3 p = b.movePosition.value_or(t.GetPosition());
                const glm::quat q = b.moveRotation.value_or(t.GetRotation());
                // The interpolation pose is left alone here, unlike in Teleport: Bullet derives a
                // kinematic body's velocity from the difference, and that lets it push and carry
                // others.
                body.setWorldTransform(MakePose(p, q) * b.principal);
            } else {
                if (b.movePosition || b.moveRotation) {
                    // A request may set just the position or just the rotation; the other half
                    // comes from the simulated pose.
                    const btTransform current = body.getWorldTransform() * b.principal.inverse();
                    const glm::vec3 p = b.movePosition.value_or(ToGlm(current.getOrigin()));
                    const glm::quat q = b.moveRotation.value_or(ToGlm(current.getRotation()));
                    Teleport(b, MakePose(p, q));
                } else if (t.LocalToWorldMatrix() != b.writtenMatrix) {
                    Teleport(b, ObjectPose(t));
                }
                const float cap = std::max(b.applied.maxAngularVelocity, 0.0f);
                const btVector3 w = body.getAngularVelocity();
                // Cap 7 and speed 14 halve the vector. A zero or negative cap stops rotation, and
                // the test rules out a division by zero length.
                if (w.length2() > cap * cap) body.setAngularVelocity(w * (cap / w.length()));
            }
            // Remembered so that a body which falls asleep during the step still has its last pose
            // written.
            b.wasActive = body.isActive();
        }
    }

    void WriteBack() {
        written.clear();
        if (written.capacity() < bodies.size()) written.reserve(bodies.size() * 2);
        for (auto& up : bodies) {
            BodySlot& b = *up;
            if (!b.inWorld) continue;
            Transform& t = b.rigidbody->GetTransform();
            if (b.applied.isKinematic) {
                // Without a request the transform was the source of the pose, so there is nothing
                // to write.
                if (b.movePosition || b.moveRotation) {
                    t.SetPositionAndRotation(b.movePosition.value_or(t.GetPosition()),
                                             b.moveRotation.value_or(t.GetRotation()));
                }
            } else if (b.wasActive || b.body->isActive()) {
                const btTransform pose = b.body->getWorldTransform() * b.principal.inverse();
                t.SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
                written.push_back(&b);
            }
            // Move requests last for one step.
            b.movePosition.reset();
            b.moveRotation.reset();
        }
        // Recorded after every write, so that a body written under another reads as unmoved.
        for (BodySlot* b : written) b->writtenMatrix = b->rigidbody->GetTransform().LocalToWorldMatrix();

        for (auto& c : colliders) {
            if (c->wokenForMove && c->object) {
                // The step has refreshed its bounds and tested its pairs, so it can rest until it
                // moves again.
                c->object->forceActivationState(ISLAND_SLEEPING);
                c->wokenForMove = false;
            }
        }
    }

    // Trigger pairs touching now, from the contact manifolds, each once, sorted.
    void CollectTouching(std::vector<Pair>& out) {
        out.clear();
        // Room for a busy scene from the start: new peaks of contacts would otherwise grow the
        // lists in the middle of a run.
        if (out.capacity() < kPairsReserved) out.reserve(kPairsReserved);
        if (touching.capacity() < kPairsReserved) touching.reserve(kPairsReserved);
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            if (o0->hasContactResponse() && o1->hasContactResponse()) continue;  // solids only
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& p = m->getContactPoint(j);
                // Bullet keeps points that are slightly apart in a manifold; these do not count as
                // touching, while a distance of exactly zero does.
                if (p.getDistance() > 0) continue;
                ColliderSlot* a = ColliderAt(o0, p.m_partId0, p.m_index0);
                ColliderSlot* b = ColliderAt(o1, p.m_partId1, p.m_index1);
                if (a == nullptr || b == nullptr || a == b) continue;
                // Bullet may report the two in either order; sorting by serial turns (9, 4) and
                // (4, 9) into the same pair.
                if (a->serial > b->serial) std::swap(a, b);
                out.push_back({a->serial, b->serial, a, b});
            }
        }
        std::sort(out.begin(), out.end());
        // Several contact points of two colliders collapse into one pair here, which works because
        // equal pairs are neighbours after the sort.
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }

    // Compares the pairs of this step with the last ones. With A and B touching before and B and C
    // now, the list is enter C, stay B, exit A, so enters precede stays and stays precede exits.
    void BuildEvents() {
        CollectTouching(scratchPairs);
        events.clear();
        if (events.capacity() < kPairsReserved) events.reserve(kPairsReserved);
        auto add = [&](EventKind kind, const Pair& p) {
            events.push_back({kind, Ref<Collider>(p.a->collider), Ref<Collider>(p.b->collider), p.lo, p.hi});
        };
        for (const Pair& p : scratchPairs) {
            if (!std::binary_search(touching.begin(), touching.end(), p)) add(EventKind::Enter, p);
        }
        for (const Pair& p : scratchPairs) {
            if (std::binary_search(touching.begin(), touching.end(), p)) add(EventKind::Stay, p);
        }
        // The slots in old pairs are still valid, because colliders that leave have their pairs
        // dropped at once.
        for (const Pair& p : touching) {
            if (!std::binary_search(scratchPairs.begin(), scratchPairs.end(), p)) add(EventKind::Exit, p);
        }
        touching.swap(scratchPairs);
    }

    bool Registered(const Ref<Collider>& ref, uint64_t serial) const {
        const Collider* c = ref.Get();
        // The serial check rejects a collider that left and came back since the event was made.
        return c != nullptr && c->physics_ == &owner && c->slot_ != nullptr && c->slot_->serial == serial;
    }

    // Calls every active and enabled component of an object while both colliders stay in.
    void CallObject(SceneObject& object, EventKind kind, const Event& e, bool sideA) {
        const size_t base = receivers.size();
        for (const auto& c : object.Components()) {
            // References are gathered before the first call, because a handler may add or remove
            // components of this object.
            if (!c->IsBeingDestroyed() && c.get() != &object.GetTransform()) receivers.emplace_back(c.get());
        }
        const Ref<Collider>& other = sideA ? e.b : e.a;
        for (size_t i = base; i < receivers.size(); ++i) {
            // Checked again before each call: a previous handler may have removed one of the
            // colliders, which ends the event for the rest.
            if (!Registered(e.a, e.serialA) || !Registered(e.b, e.serialB)) break;
            Component* c = receivers[i].Get();
            if (c == nullptr || !c->IsActiveAndEnabled()) continue;
            switch (kind) {
                case EventKind::Enter:
                    c->SendTriggerEnter(*other);
                    break;
                case EventKind::Stay:
                    c->SendTriggerStay(*other);
                    break;
                case EventKind::Exit:
                    c->SendTriggerExit(*other);
                    break;
            }
        }
        receivers.resize(base);
    }

    // Tells one side of the event: the collider's own object, then the object of its body if that
    // is another one. A collider on the body's object is thus told once.
    void CallSide(const Event& e, bool sideA) {
        if (!Registered(e.a, e.serialA) || !Registered(e.b, e.serialB)) return;
        Collider& self = sideA ? *e.a : *e.b;
        // Resolve the body's object first: calls on the own object may change it.
        Ref<SceneObject> bodyObject;
        if (BodySlot* b = self.slot_->body) bodyObject = b->rigidbody->GetSceneObject();
        Ref<SceneObject> ownObject(self.GetSceneObject());
        CallObject(*ownObject, e.kind, e, sideA);
        // Tested again because the calls above may have destroyed the body's object.
        if (bodyObject && bodyObject != ownObject) CallObject(*bodyObject, e.kind, e, sideA);
    }

    void Deliver() {
        // The list is ours for this step: calls may register or remove colliders freely.
        std::vector<Event> pending;
        pending.swap(events);
        for (const Event& e : pending) {
            CallSide(e, true);
            CallSide(e, false);
        }
        pending.clear();
        // Hands the storage back for the next step, unless a call has put new events in the list.
        if (events.empty()) events.swap(pending);
    }

    void DropPairs(uint64_t serial) {
        // Erasing keeps the remaining order, so touching stays sorted.
        std::erase_if(touching, [serial](const Pair& p) { return p.lo == serial || p.hi == serial; });
    }
};

// ---- PhysicsWorld ----

void RegisterPhysicsTypes() {
    RegisterType<Collider>();
    RegisterType<BoxCollider>();
    RegisterType<SphereCollider>();
    RegisterType<CapsuleCollider>();
    RegisterType<MeshCollider>();
    RegisterType<Rigidbody>();
}

// Takes in components that were active before the system existed. Bodies and colliders may come in
// any order, since they are matched up at the first flush.
PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(*this)) {
    for (const auto& root : world.Roots()) {
        root->VisitHierarchy([this](SceneObject& o) {
            for (const auto& c : o.Components()) {
                if (!c->IsActiveAndEnabled()) continue;
                if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) AddBody(*rb);
                if (auto* collider = dynamic_cast<Collider*>(c.get())) AddCollider(*collider);
            }
        });
    }
}

// Defined here because destroying the unique_ptr needs the complete Impl.
PhysicsWorld::~PhysicsWorld() = default;

// Calling it again returns the system already in the world.
PhysicsWorld& PhysicsWorld::Install(World& world) {
    if (PhysicsWorld* existing = world.GetSystem<PhysicsWorld>()) return *existing;
    return *world.AddSystem(std::make_unique<PhysicsWorld>(world));
}

PhysicsWorld* PhysicsWorld::Get(const World* world) {
    return world != nullptr ? world->GetSystem<PhysicsWorld>() : nullptr;
}

glm::vec3 PhysicsWorld::GetGravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    impl_->gravity = gravity;
    impl_->world.setGravity(ToBt(gravity));
    // Bullet passes it on to awake bodies only.
    for (auto& b : impl_->bodies) {
        // Bodies not built yet pick the value up in ApplySettings. Setting it does not wake a
        // sleeping body.
        if (b->body && b->applied.useGravity) b->body->setGravity(ToBt(gravity));
    }
}

// Runs one fixed step. Poses are written back before events go out, so handlers see where things
// ended up; the step counter has already been raised by then.
void PhysicsWorld::PhysicsStep(World& /*world*/, float step) {
    if (!(step > 0.0f)) return;
    Impl& m = *impl_;
    m.SyncBeforeStep();
    // One step of exactly the fixed length (a zero maximum of sub-steps means no accumulator).
    m.world.stepSimulation(step, 0, step);
    m.WriteBack();
    ++m.steps;
    m.BuildEvents();
    m.Deliver();
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, bool hitTriggers) {
    const float length = glm::length(direction);
    // A zero direction or a distance that is not positive hits nothing; the negated form also
    // turns NaN away.
    if (!(length > 0.0f) || !(maxDistance > 0.0f)) return false;
    // Keeps the end point finite when the caller passes an infinite distance.
    const float distance = std::min(maxDistance, 1e6f);
    const glm::vec3 to = origin + direction / length * distance;
    // Builds what is pending so that new colliders can be hit. Transforms changed since the last
    // step are not read here; the step does that.
    impl_->Flush();

    struct Callback final : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& from, const btVector3& to_, bool triggers_)
            : ClosestRayResultCallback(from, to_), triggers(triggers_) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            // Replaces Bullet's group and mask test, so the ray reaches solids of every group, and
            // triggers on request.
            return triggers ||
                   static_cast<const btCollisionObject*>(proxy->m_clientObject)->hasContactResponse();
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
            // Bullet's base class keeps the object but not which part was hit. It reports ever
            // closer hits, so the values left at the end belong to the closest one.
            const auto* info = result.m_localShapeInfo;
            part = info != nullptr ? info->m_shapePart : -1;
            child = info != nullptr ? info->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
        }
        bool triggers;
        int part = -1;
        int child = -1;
    };
    Callback callback(ToBt(origin), ToBt(to), hitTriggers);
    impl_->world.rayTest(ToBt(origin), ToBt(to), callback);
    if (!callback.hasHit()) return false;

    ColliderSlot* slot = ColliderAt(callback.m_collisionObject, callback.part, callback.child);
    hit.point = ToGlm(callback.m_hitPointWorld);
    const glm::vec3 normal = ToGlm(callback.m_hitNormalWorld);
    // A zero normal cannot be normalised and is passed on as it is.
    hit.normal = glm::length(normal) > 0.0f ? glm::normalize(normal) : normal;
    // The fraction is of the limited length: 0.25 of 100 is 25, whatever the length of the
    // direction given.
    hit.distance = callback.m_closestHitFraction * distance;
    // May be null even though something was hit, if the part could not be traced to a collider.
    hit.collider = slot ? slot->collider : nullptr;
    hit.rigidbody = (slot && slot->body) ? slot->body->rigidbody : nullptr;
    return true;
}

void PhysicsWorld::CollectDebugLines(std::vector<DebugLine>& out) {
    Impl& m = *impl_;
    m.Flush();
    LineCollector drawer(out);
    m.world.setDebugDrawer(&drawer);
    for (const auto& up : m.colliders) {
        const ColliderSlot& c = *up;
        if (!c.shape) continue;
        if (c.object) {
            drawer.color = c.trigger ? kDebugTrigger : kDebugStatic;
            m.world.debugDrawObject(c.object->getWorldTransform(), c.shape.get(),
                                    ToBt(glm::vec3(drawer.color)));
        } else if (c.childIndex >= 0 && c.body != nullptr && c.body->inWorld) {
            const btRigidBody& body = *c.body->body;
            drawer.color = c.body->applied.isKinematic ? kDebugKinematic
                           : body.isActive()           ? kDebugDynamic
                                                       : kDebugSleeping;
            // A solid in a body has no Bullet object, so its place is the body's pose times its
            // own within the body.
            const btTransform pose = body.getWorldTransform() * ChildPose(*c.body, c.childIndex);
            m.world.debugDrawObject(pose, c.shape.get(), ToBt(glm::vec3(drawer.color)));
        }
    }
    // The drawer is a local object, so the world must not keep its address.
    m.world.setDebugDrawer(nullptr);
}

size_t PhysicsWorld::ColliderCount() const {
    return impl_->colliders.size();
}
size_t PhysicsWorld::BodyCount() const {
    return impl_->bodies.size();
}
size_t PhysicsWorld::TouchingPairCount() const {
    return impl_->touching.size();
}
int64_t PhysicsWorld::StepCount() const {
    return impl_->steps;
}

// ---- registration ----

namespace {

// Back to a fresh record, keeping the storage of its lists.
void Recycle(ColliderSlot& c) {
    std::vector<const SceneObject*> ancestors = std::move(c.ancestors);
    std::vector<ChainLink> links = std::move(c.links);
    ancestors.clear();
    links.clear();
    // The Bullet object goes before the shape it points to. It must already be out of the world.
    c.object.reset();
    c = ColliderSlot{};
    c.ancestors = std::move(ancestors);
    c.links = std::move(links);
}

void Recycle(BodySlot& b) {
    std::vector<ColliderSlot*> members = std::move(b.members);
    std::vector<ColliderSlot*> children = std::move(b.children);
    members.clear();
    children.clear();
    b.body.reset();  // before the compound it points to
    b = BodySlot{};
    b.members = std::move(members);
    b.children = std::move(children);
}

}  // namespace

void PhysicsInternal::DeleteColliderSlot::operator()(ColliderSlot* slot) const noexcept {
    delete slot;
}
void PhysicsInternal::DeleteBodySlot::operator()(BodySlot* slot) const noexcept {
    delete slot;
}

// Allocates the slot once and reuses it across registrations. A collider counts as registered when
// slot_ is set, not when storage_ is.
ColliderSlot& PhysicsWorld::ColliderStorage(Collider& collider) {
    if (!collider.storage_) {
        collider.storage_.reset(new ColliderSlot());
        collider.storage_->ancestors.reserve(kReservedDepth);
        collider.storage_->links.reserve(kReservedDepth);
    }
    return *collider.storage_;
}

BodySlot& PhysicsWorld::BodyStorage(Rigidbody& body) {
    if (!body.storage_) {
        body.storage_.reset(new BodySlot());
        body.storage_->members.reserve(kReservedMembers);
        body.storage_->children.reserve(kReservedMembers);
    }
    return *body.storage_;
}

// Just records the collider; its shape and Bullet object are made at the next flush. A second call
// while registered does nothing.
void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider.slot_ != nullptr) return;
    ColliderSlot& slot = ColliderStorage(collider);
    Recycle(slot);
    slot.collider = &collider;
    // A new number each time keeps events of an earlier registration from matching this one, and
    // appending keeps the list in serial order.
    slot.serial = impl_->nextSerial++;
    collider.slot_ = &slot;
    collider.physics_ = this;
    impl_->MarkDirty(slot);
    impl_->colliders.push_back(&slot);
}

// Detaching and dropping pairs both read the slot, so they come before Recycle wipes it. No exit
// event is sent for the dropped pairs.
void PhysicsWorld::RemoveCollider(Collider& collider) {
    ColliderSlot* slot = collider.slot_;
    if (slot == nullptr) return;
    Impl& m = *impl_;
    m.Detach(*slot);
    m.DropPairs(slot->serial);
    collider.slot_ = nullptr;
    collider.physics_ = nullptr;
    std::erase(m.colliders, slot);
    Recycle(*slot);
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    if (body.slot_ != nullptr) return;
    Impl& m = *impl_;
    BodySlot& slot = BodyStorage(body);
    Recycle(slot);
    slot.rigidbody = &body;
    slot.serial = m.nextSerial++;
    body.slot_ = &slot;
    body.physics_ = this;
    m.bodies.push_back(&slot);
    m.dirty = true;
    // Colliders already in below the body now belong to it.
    if (SceneObject* object = body.GetSceneObject())
        object->GetComponentsInChildren<Collider>(m.scratchColliders);
    for (Collider* c : m.scratchColliders) {
        // Resolving them again looks up their nearest body, so those below another body in between
        // stay with that one.
        if (c->physics_ == this && c->slot_ != nullptr) m.MarkDirty(*c->slot_);
    }
    m.scratchColliders.clear();
}

// Takes a body out and releases its colliders, which stay registered themselves.
void PhysicsWorld::RemoveBody(Rigidbody& body) {
    BodySlot* slot = body.slot_;
    if (slot == nullptr) return;
    Impl& m = *impl_;
    m.RemoveFromWorld(*slot);
    // Its colliders fall to the next body up or become static at the next flush; their pairs
    // end without an exit, like those of a collider that leaves.
    for (ColliderSlot* c : slot->members) {
        m.DropPairs(c->serial);
        if (c->object) {
            m.world.removeCollisionObject(c->object.get());
            c->object.reset();
        }
        c->body = nullptr;
        c->childIndex = -1;
        c->links.clear();
        m.MarkDirty(*c);
    }
    // Cleared before the next flush, so that Resolve no longer accepts this body for its former
    // colliders.
    body.slot_ = nullptr;
    body.physics_ = nullptr;
    std::erase(m.bodies, slot);
    Recycle(*slot);
}

// Grows the lists ahead of time to fit the live components, so that registering them and stepping
// need fewer allocations later.
void PhysicsWorld::ReserveForWorld() {
    // Counted as they are made rather than found by a walk of every object, pooled copies
    // included, at each warm-up.
    Impl& m = *impl_;
    const size_t colliders = liveColliders_;
    const size_t bodies = liveBodies_;
    if (m.colliders.capacity() < colliders) m.colliders.reserve(colliders);
    if (m.bodies.capacity() < bodies) m.bodies.reserve(bodies);
    if (m.written.capacity() < bodies) m.written.reserve(bodies * 2);
    if (m.scratchMasses.capacity() < kReservedMembers) m.scratchMasses.reserve(kReservedMembers);
    if (m.scratchColliders.capacity() < kReservedMembers) m.scratchColliders.reserve(kReservedMembers);
}

// Readies a body for direct access to its Bullet object: pending structure and changed settings
// are applied first. Returns null if the body is not registered or not in the world.
PhysicsInternal::BodySlot* PhysicsWorld::PrepareBody(const Rigidbody& body) {
    BodySlot* slot = body.slot_;
    if (slot == nullptr) return nullptr;
    impl_->Flush();
    impl_->Refresh(*slot);
    return slot->inWorld ? slot : nullptr;
}

}  // namespace Engine
