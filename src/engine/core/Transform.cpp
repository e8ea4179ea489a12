/*
 * Keeps an object's local placement and works out its world placement on demand. Setters store
 * local values and mark the subtree dirty; LocalToWorldMatrix and GetRotation refill their caches
 * from the parent's when next read. World-space setters convert into the parent's space and then
 * use the local setters. The tree itself lives in the scene objects, so reparenting and reordering
 * move owning pointers between their lists and raise a shared generation counter.
 */
#include "engine/core/Transform.hpp"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/MathUtil.hpp"
#include "engine/core/World.hpp"

namespace Engine {

namespace {

// Room for children that come and go by reparenting.
constexpr size_t kChildRoom = 16;

// One counter for all transforms in the process. It goes up when SetParent or SetSiblingIndex
// changes the tree, so a value kept from earlier shows whether the tree has changed since.
uint64_t gHierarchyGeneration = 0;

// Divides axis by axis and gives 0 where the divisor is 0, so no infinity gets into a scale: (2,
// 3, 4) by (2, 0, 8) is (1, 0, 0.5).
glm::vec3 SafeDivide(const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 r;
    for (int i = 0; i < 3; ++i) r[i] = b[i] != 0.0f ? a[i] / b[i] : 0.0f;
    return r;
}
}  // namespace

// Both flags must be set to skip the walk: if only the matrix was read since the last mark,
// descendants may have clean matrices again. Two changes with no read between them raise the stamp
// once.
void Transform::MarkDirty() {
    // Descendants of a transform whose caches are both dirty are dirty already: a cache is
    // filled only after the parent's.
    if (dirty_ && rotationDirty_) return;
    dirty_ = true;
    rotationDirty_ = true;
    ++changeStamp_;
    for (const auto& child : GetSceneObject()->Children()) child->GetTransform().MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& position) {
    localPosition_ = position;
    MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& rotation) {
    localRotation_ = glm::normalize(rotation);
    MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& scale) {
    localScale_ = scale;
    MarkDirty();
}

void Transform::SetLocalPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
    localPosition_ = position;
    localRotation_ = glm::normalize(rotation);
    MarkDirty();
}

glm::vec3 Transform::GetLocalEulerAngles() const {
    return Math::EulerAngles(localRotation_);
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(Math::Euler(degrees));
}

const glm::mat4& Transform::LocalToWorldMatrix() const {
    if (dirty_) {
        // Applied right to left: scale, then rotation, then translation. With scale 2, a quarter
        // turn about z and position (5, 0, 0), the local point (1, 0, 0) goes to (2, 0, 0), (0, 2,
        // 0) and finally (5, 2, 0).
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
        Transform* parent = GetParent();
        // The recursion fills the parent's cache before this one, which is the rule MarkDirty's
        // early return depends on.
        worldMatrix_ = parent ? parent->LocalToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return worldMatrix_;
}

glm::vec3 Transform::GetPosition() const {
    return glm::vec3(LocalToWorldMatrix()[3]);
}

void Transform::SetPosition(const glm::vec3& position) {
    Transform* parent = GetParent();
    SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
}

glm::quat Transform::GetRotation() const {
    if (rotationDirty_) {
        Transform* parent = GetParent();
        // Built from rotations alone, since the world matrix has scale mixed in. Normalising keeps
        // rounding errors from growing down a deep chain.
        worldRotation_ = parent ? glm::normalize(parent->GetRotation() * localRotation_) : localRotation_;
        rotationDirty_ = false;
    }
    return worldRotation_;
}

void Transform::SetRotation(const glm::quat& rotation) {
    Transform* parent = GetParent();
    // World rotation is parent * local, so the local one is the parent's inverse * world.
    SetLocalRotation(parent ? glm::inverse(parent->GetRotation()) * rotation : rotation);
}

glm::vec3 Transform::GetEulerAngles() const {
    return Math::EulerAngles(GetRotation());
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(Math::Euler(degrees));
}

void Transform::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

// Multiplies the local scales axis by axis and ignores rotation: (1, 3, 1) under (2, 1, 1) gives
// (2, 3, 1) however either is turned.
glm::vec3 Transform::GetLossyScale() const {
    Transform* parent = GetParent();
    return parent ? parent->GetLossyScale() * localScale_ : localScale_;
}

void Transform::SetForward(const glm::vec3& direction) {
    // A squared length below 1e-12, a vector shorter than about 1e-6, gives no usable direction,
    // so the rotation stays.
    if (glm::dot(direction, direction) < 1e-12f) return;
    SetRotation(Math::LookRotation(direction));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    // The inverse is computed anew on each call. It exists only while no scale on the way to the
    // root has a zero axis.
    return glm::vec3(glm::inverse(LocalToWorldMatrix()) * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformVector(const glm::vec3& local) const {
    // With w = 0 the translation drops out, while rotation and scale still apply.
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 0.0f));
}

glm::vec3 Transform::InverseTransformVector(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(LocalToWorldMatrix()) * glm::vec4(world, 0.0f));
}

void Transform::Translate(const glm::vec3& delta, Space relativeTo) {
    if (relativeTo == Space::World) {
        SetPosition(GetPosition() + delta);
    } else {
        SetPosition(GetPosition() + TransformDirection(delta));
    }
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space relativeTo) {
    glm::quat r = Math::Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the object's own axes; on the left, as below, about
        // the world's.
        SetLocalRotation(localRotation_ * r);
    } else {
        SetRotation(r * GetRotation());
    }
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    glm::quat r = Math::AngleAxis(degrees, axis);
    // Turns the offset from the point, then the object itself by the same rotation. Half a turn
    // about z around (1, 0, 0) takes (3, 0, 0) to (-1, 0, 0).
    SetPosition(point + r * (GetPosition() - point));
    SetRotation(r * GetRotation());
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    glm::vec3 dir = worldTarget - GetPosition();
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(Math::LookRotation(dir, worldUp));
}

Transform* Transform::GetParent() const {
    SceneObject* parent = GetSceneObject()->GetParent();
    return parent ? &parent->GetTransform() : nullptr;
}

size_t Transform::ChildCount() const {
    return GetSceneObject()->ChildCount();
}

Transform* Transform::GetChild(size_t index) const {
    return &GetSceneObject()->GetChild(index)->GetTransform();
}

// Goes down one child name per step: "arm/hand" looks for arm here, then for hand under it. An
// empty path gives this transform, and a missing step gives nullptr.
Transform* Transform::Find(std::string_view path) const {
    const SceneObject* current = GetSceneObject();
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        current = current->FindChild(part);
        if (current == nullptr) return nullptr;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return &current->GetTransform();
}

// A transform counts as a child of itself; SetParent relies on that to refuse an object as its own
// parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->GetParent()) {
        if (t == &ancestor) return true;
    }
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (Transform* p = t->GetParent()) t = p;
    return *t;
}

// The list that holds the object: its parent's children or its world's roots.
std::vector<std::unique_ptr<SceneObject>>* Transform::SiblingList() const {
    SceneObject& object = *GetSceneObject();
    if (object.parent_ != nullptr) return &object.parent_->children_;
    if (object.world_ != nullptr) return &object.world_->roots_;
    // A detached root is in no list, so its sibling index reads 0 and reordering it does nothing.
    return nullptr;
}

uint64_t Transform::HierarchyGeneration() {
    return gHierarchyGeneration;
}

void Transform::NoteHierarchyChange() {
    ++gHierarchyGeneration;
}

size_t Transform::GetSiblingIndex() const {
    auto* list = SiblingList();
    if (list == nullptr) return 0;
    for (size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i].get() == GetSceneObject()) return i;
    }
    return 0;
}

void Transform::SetSiblingIndex(size_t index) {
    auto* list = SiblingList();
    if (list == nullptr) return;
    size_t from = GetSiblingIndex();
    // The list holds at least this object, so size() - 1 cannot wrap around.
    index = std::min(index, list->size() - 1);
    if (from == index) return;
    NoteHierarchyChange();
    auto moving = std::move((*list)[from]);
    // Erasing before inserting makes index the final position: moving A from 0 to 2 in A B C D
    // leaves B C D, then B C A D.
    list->erase(list->begin() + static_cast<std::ptrdiff_t>(from));
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), std::move(moving));
}

void Transform::SetAsLastSibling() {
    auto* list = SiblingList();
    if (list != nullptr && !list->empty()) SetSiblingIndex(list->size() - 1);
}

void Transform::SetParent(Transform* parentTransform, bool worldPositionStays) {
    SceneObject& self = *GetSceneObject();
    SceneObject* newParent = parentTransform ? parentTransform->GetSceneObject() : nullptr;
    if (newParent == self.GetParent()) return;
    if (parentTransform != nullptr && parentTransform->IsChildOf(*this)) {
        Log::Error("Cannot parent an object under itself or one of its descendants", &self);
        return;
    }
    // A new parent brings its own world, which may be none; without a parent the object becomes a
    // root of the world it is in.
    World* targetWorld = newParent ? newParent->GetWorld() : self.GetWorld();
    if (self.GetParent() == nullptr && self.GetWorld() == nullptr) {
        Log::Error("A detached root is owned by its holder: take it into a world with World::Adopt", &self);
        return;
    }
    if (targetWorld == nullptr && newParent == nullptr) {
        Log::Error("An object outside every world cannot become a root", &self);
        return;
    }

    // Read before the tree changes, because afterwards these getters would work through the new
    // parent.
    glm::vec3 position = GetPosition();
    glm::quat rotation = GetRotation();
    glm::vec3 lossy = GetLossyScale();

    NoteHierarchyChange();
    std::unique_ptr<SceneObject> owned;
    if (SceneObject* oldParent = self.GetParent()) {
        auto& siblings = oldParent->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == &self; });
        // The owning pointer is held here between the two lists; erasing the slot with the pointer
        // still in it would destroy the object.
        owned = std::move(*it);
        siblings.erase(it);
    } else {
        owned = self.GetWorld()->Detach(self);
    }
    self.parent_ = newParent;
    if (newParent != nullptr) {
        auto& children = newParent->children_;
        // A parent that takes children by reparenting takes pooled copies, some only passing (hit
        // effects under a section): it grows with room for as many again and a few more, so that a
        // run's passing copies fit in what its warm-up made.
        if (children.size() == children.capacity()) children.reserve(children.size() * 2 + kChildRoom);
        children.push_back(std::move(owned));
    } else {
        targetWorld->roots_.push_back(std::move(owned));
    }
    // Must precede RefreshActivation, which reads the world of each object in the subtree.
    if (self.GetWorld() != targetWorld) self.SetWorldRecursive(targetWorld);
    // The same local values mean another world placement under the new parent, so the subtree's
    // caches are dropped.
    dirty_ = false;
    MarkDirty();

    if (worldPositionStays) {
        Transform* p = GetParent();
        // Solves for the local values that give the old world placement. At world x = 10, under an
        // unrotated parent at x = 4 with scale 2, the local x is 3.
        localPosition_ = p ? p->InverseTransformPoint(position) : position;
        localRotation_ = p ? glm::normalize(glm::inverse(p->GetRotation()) * rotation) : rotation;
        localScale_ = p ? SafeDivide(lossy, p->GetLossyScale()) : lossy;
        // Both flags are still set from the call above; clearing one gets MarkDirty past its early
        // return, so the new local values raise the stamp as well.
        dirty_ = false;
        MarkDirty();
    }
    // Comes last because it can run component code, which should find the tree and the placement
    // finished.
    self.RefreshActivation();
}

}  // namespace Engine
