/*
 * Carries out the calls game code makes on a body by passing them to its Bullet body. Each call
 * first asks the physics world to apply pending settings and hand back the body's record, so a
 * value changed a moment before already counts. Without a record, reads return a neutral value and
 * writes do nothing. Enabling hands the body to the world; disabling, destroying and destruction
 * take it out.
 */
#include "engine/physics/Rigidbody.hpp"

#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/PhysicsInternal.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace Engine {

using namespace PhysicsInternal;

namespace {

// The Bullet body of a registered dynamic body, with pending changes applied.
btRigidBody* DynamicBody(PhysicsWorld* physics, BodySlot* slot) {
    // The kinematic test reads the settings last applied, so callers must run PrepareBody first,
    // as they all do in the argument.
    if (physics == nullptr || slot == nullptr || slot->applied.isKinematic) return nullptr;
    return slot->body.get();
}

}  // namespace

Rigidbody::Rigidbody() {
    // Making the record now means that enabling the body later has it ready. The live count beside
    // it must stay paired with the destructor's decrement, since list reservation relies on it.
    PhysicsWorld::BodyStorage(*this);
    ++PhysicsWorld::liveBodies_;
}

Rigidbody::~Rigidbody() {
    --PhysicsWorld::liveBodies_;
    if (physics_ != nullptr) physics_->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* physics = PhysicsWorld::Get(GetWorld())) physics->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (physics_ != nullptr) physics_->RemoveBody(*this);
}

void Rigidbody::OnDestroy() {
    if (physics_ != nullptr) physics_->RemoveBody(*this);
}

glm::vec3 Rigidbody::GetVelocity() const {
    BodySlot* slot = physics_ ? physics_->PrepareBody(*this) : nullptr;
    return slot ? ToGlm(slot->body->getLinearVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    btRigidBody* body = DynamicBody(physics_, physics_ ? physics_->PrepareBody(*this) : nullptr);
    if (body == nullptr) return;
    // The factor is 0 on a frozen axis, so (3, 4, 5) with Y frozen becomes (3, 0, 5).
    body->setLinearVelocity(ToBt(velocity) * body->getLinearFactor());
    // Bullet does not move a sleeping body, so without the forced wake the new velocity would have
    // no effect yet.
    body->activate(true);
}

glm::vec3 Rigidbody::GetAngularVelocity() const {
    BodySlot* slot = physics_ ? physics_->PrepareBody(*this) : nullptr;
    return slot ? ToGlm(slot->body->getAngularVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& angularVelocity) {
    btRigidBody* body = DynamicBody(physics_, physics_ ? physics_->PrepareBody(*this) : nullptr);
    if (body == nullptr) return;
    body->setAngularVelocity(ToBt(angularVelocity) * body->getAngularFactor());
    body->activate(true);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    btRigidBody* body = DynamicBody(physics_, physics_ ? physics_->PrepareBody(*this) : nullptr);
    if (body == nullptr) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides force by mass, so multiplying first cancels it: 3 on a body of mass 2
            // is applied as 6 and accelerates it by 3.
            body->applyCentralForce(f * body->getMass());
            break;
        case ForceMode::Impulse:
            body->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Setting a velocity bypasses the factor that Bullet applies to forces and impulses,
            // so frozen axes are masked by hand.
            body->setLinearVelocity(body->getLinearVelocity() + f * body->getLinearFactor());
            break;
    }
    body->activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    btRigidBody* body = DynamicBody(physics_, physics_ ? physics_->PrepareBody(*this) : nullptr);
    if (body == nullptr) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body->applyTorque(t);
            break;
        case ForceMode::Acceleration: {
            // The torque that gives this angular acceleration: I = R diag(I_local) R^T.
            const btVector3 inv = body->getInvInertiaDiagLocal();
            // Bullet stores inverse inertia, with 0 for an axis that cannot turn. Such an axis
            // stays 0 instead of dividing by zero: (0.5, 0.25, 0) gives (2, 4, 0).
            const btVector3 local(inv.x() != 0 ? 1 / inv.x() : 0, inv.y() != 0 ? 1 / inv.y() : 0,
                                  inv.z() != 0 ? 1 / inv.z() : 0);
            const btMatrix3x3& r = body->getWorldTransform().getBasis();
            // Read from the right: turn the vector into body axes, scale by inertia there, and
            // turn it back to world axes.
            body->applyTorque(r * (local * (r.transpose() * t)));
            break;
        }
        case ForceMode::Impulse:
            body->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor());
            break;
    }
    body->activate(true);
}

void Rigidbody::MovePosition(const glm::vec3& position) {
    // Only the target is stored here; a second call before the step replaces the first.
    if (BodySlot* slot = physics_ ? physics_->PrepareBody(*this) : nullptr) slot->movePosition = position;
}

void Rigidbody::MoveRotation(const glm::quat& rotation) {
    if (BodySlot* slot = physics_ ? physics_->PrepareBody(*this) : nullptr) {
        slot->moveRotation = glm::normalize(rotation);
    }
}

glm::vec3 Rigidbody::GetWorldCenterOfMass() const {
    BodySlot* slot = physics_ ? physics_->PrepareBody(*this) : nullptr;
    // Outside the world there is no computed centre of mass, so the transform's position stands
    // in.
    return slot ? ToGlm(slot->body->getCenterOfMassPosition()) : GetTransform().GetPosition();
}

bool Rigidbody::IsSleeping() const {
    BodySlot* slot = physics_ ? physics_->PrepareBody(*this) : nullptr;
    return slot != nullptr && !slot->applied.isKinematic &&
           slot->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (btRigidBody* body = DynamicBody(physics_, physics_ ? physics_->PrepareBody(*this) : nullptr)) {
        body->activate(true);
    }
}

}  // namespace Engine
