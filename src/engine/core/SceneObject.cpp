/*
 * Builds the nodes of a scene tree, tears them down, and keeps each node's cached activity in step
 * with its own flag, its parent and its world. A change of flag ends in RefreshActivation, which
 * walks the subtree and makes the Awake, enable and disable calls that have come due.
 * AttachComponent makes the same calls at once for a component added to an active object.
 */
#include "engine/core/SceneObject.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace Engine {

SceneObject::SceneObject(std::string name, World* world) : name_(std::move(name)), world_(world) {
    auto transform = std::make_unique<Transform>();
    transform_ = transform.get();
    transform->owner_ = this;
    components_.push_back(std::move(transform));
}

std::unique_ptr<SceneObject> SceneObject::CreateDetached(std::string name) {
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<SceneObject>(new SceneObject(std::move(name), nullptr));
}

SceneObject::~SceneObject() {
    // References read as empty while the tree is torn down.
    ClearLife();
    for (auto& c : components_) c->ClearLife();
    // Children go before this object's own components, so the parent's transform still exists
    // while they are destroyed.
    children_.clear();
    components_.clear();
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name_ == name) return child.get();
    }
    return nullptr;
}

// Reads the own flags rather than activeInHierarchy_, which RefreshActivation keeps false outside
// a world.
bool SceneObject::IsActiveInTree() const {
    for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
        if (!o->activeSelf_) return false;
    }
    return true;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActivation();
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner_ = this;
    components_.push_back(std::move(component));
    // On an inactive object the component only waits in the list; RefreshActivation awakens it
    // later.
    if (activeInHierarchy_ && !destroying_) {
        if (!raw->awoken_) {
            raw->awoken_ = true;
            raw->Guard("Awake", [raw] { raw->Awake(); });
        }
        // Tested again because Awake may have switched the object off, or disabled, enabled or
        // destroyed the component.
        if (raw->enabled_ && activeInHierarchy_ && !raw->enableCalled_ && !raw->destroying_) {
            world_->EnableComponent(*raw);
        }
    }
    return raw;
}

SceneObject* SceneObject::AttachChild(std::unique_ptr<SceneObject> child) {
    if (!child) return nullptr;
    if (child->parent_ != nullptr || child->world_ != nullptr) {
        Log::Error("Only a detached root can be attached as a child", child.get());
        return nullptr;
    }
    if (world_ != nullptr) return world_->Adopt(std::move(child), this);
    SceneObject* raw = child.get();
    raw->parent_ = this;
    // A tree built detached (a template's copy) keeps room for a few children more: pooled copies
    // and effect voices pass under its objects while the copy runs.
    constexpr size_t kChildRoom = 8;
    // With 3 children and room for 4, only 1 place is spare, so the list grows to 3 * 2 + 8 = 14.
    if (children_.capacity() - children_.size() < kChildRoom)
        children_.reserve(children_.size() * 2 + kChildRoom);
    children_.push_back(std::move(child));
    // MarkDirty returns early when both flags are set; clearing one makes the attachment raise the
    // change stamp even then.
    raw->GetTransform().dirty_ = false;
    raw->GetTransform().MarkDirty();
    return raw;
}

void SceneObject::RefreshActivation() {
    bool should = activeSelf_ && world_ != nullptr && !destroying_ &&
                  (parent_ == nullptr || parent_->activeInHierarchy_);
    if (should != activeInHierarchy_) {
        activeInHierarchy_ = should;
        // Indexes, not iterators: a call may add components.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (c.destroying_) continue;
            if (activeInHierarchy_) {
                if (!c.awoken_) {
                    c.awoken_ = true;
                    c.Guard("Awake", [&c] { c.Awake(); });
                }
                if (c.enabled_ && activeInHierarchy_ && !c.enableCalled_ && !c.destroying_) {
                    world_->EnableComponent(c);
                }
            } else if (c.enableCalled_) {
                world_->DisableComponent(c);
            }
        }
    }
    // Runs even when this object's value stayed the same, and must come last: each child reads its
    // parent's stored value.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActivation();
}

// Changes the pointers only; the lifecycle calls are left to a later RefreshActivation.
void SceneObject::SetWorldRecursive(World* world) {
    world_ = world;
    for (auto& child : children_) child->SetWorldRecursive(world);
}

void SceneObject::MarkTransformsDirty() {
    transform_->MarkDirty();
}

}  // namespace Engine
