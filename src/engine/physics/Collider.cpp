/*
 * Puts a collider into its world's physics when it is enabled and takes it out when it is
 * disabled, destroyed or deleted, using physics_ to tell whether there is anything to leave.
 */
#include "engine/physics/Collider.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/PhysicsInternal.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace Engine {

// An inactive or dying body does not end the search, so a collider under one can attach to a body
// further up.
Rigidbody* Collider::GetAttachedBody() const {
    for (const SceneObject* o = GetSceneObject(); o != nullptr; o = o->GetParent()) {
        for (const auto& c : o->Components()) {
            auto* body = dynamic_cast<Rigidbody*>(c.get());
            if (body != nullptr && body->IsActiveAndEnabled() && !body->IsBeingDestroyed()) return body;
        }
    }
    return nullptr;
}

Collider::Collider() {
    PhysicsWorld::ColliderStorage(*this);
    ++PhysicsWorld::liveColliders_;
}

Collider::~Collider() {
    --PhysicsWorld::liveColliders_;
    if (physics_ != nullptr) physics_->RemoveCollider(*this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* physics = PhysicsWorld::Get(GetWorld())) physics->AddCollider(*this);
}

void Collider::OnDisable() {
    if (physics_ != nullptr) physics_->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    if (physics_ != nullptr) physics_->RemoveCollider(*this);
}

}  // namespace Engine
