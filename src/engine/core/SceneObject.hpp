// A scene object: a name, an own active flag, a transform, ordered children and ordered
// components. It owns its children and components. Objects in a world run the lifecycle;
// objects outside every world (templates) are inert.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Transform.hpp"

namespace Engine {

class SceneObject final : public Object {
public:
    // An object outside every world, e.g. a template tree. Use World::CreateObject for scene objects.
    static std::unique_ptr<SceneObject> CreateDetached(std::string name);
    ~SceneObject() override;

    std::string GetName() const override { return name_; }
    const std::string& Name() const { return name_; }
    // Into the kept name: a name no longer than one held before allocates nothing.
    void SetName(std::string_view name) { name_.assign(name); }
    World* GetWorld() const { return world_; }

    Transform& GetTransform() const { return *transform_; }
    SceneObject* GetParent() const { return parent_; }
    size_t ChildCount() const { return children_.size(); }
    SceneObject* GetChild(size_t index) const { return children_.at(index).get(); }
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }
    // A child by name (first match), or nullptr.
    SceneObject* FindChild(std::string_view name) const;

    bool IsActiveSelf() const { return activeSelf_; }
    // Active itself, every ancestor active, and in a world.
    bool IsActiveInHierarchy() const { return activeInHierarchy_; }
    // Whether the own flags up to the root are all set, whether or not the tree is in a world.
    bool IsActiveInTree() const;
    void SetActive(bool active);

    bool IsBeingDestroyed() const { return destroying_; }

    // Components in order; the transform is always the first.
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        AttachComponent(std::move(component));
        return raw;
    }
    // Attaches a component built elsewhere (the data layer's factory); returns it.
    Component* AttachComponent(std::unique_ptr<Component> component);
    // Makes a detached root the last child of this object at its local placement (template trees
    // are built this way outside every world); in a world this is World::Adopt. Returns the child.
    SceneObject* AttachChild(std::unique_ptr<SceneObject> child);

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = Cast<T>(c.get())) return t;
        }
        return nullptr;
    }
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (auto* t = Cast<T>(c.get())) out.push_back(t);
        }
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // This object and its descendants, depth first in hierarchy order.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !IsActiveInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !IsActiveInHierarchy()) return;
        GetComponents(out);
        for (const auto& child : children_) child->GetComponentsInChildren(out, includeInactive);
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    // This object and its ancestors, nearest first.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
            if (!includeInactive && !o->IsActiveInHierarchy()) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
            if (!includeInactive && !o->IsActiveInHierarchy()) continue;
            o->GetComponents(out);
        }
        return out;
    }

    // Calls fn on this object and every descendant, depth first, parent before children.
    template <typename Fn>
    void VisitHierarchy(Fn&& fn) {
        fn(*this);
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->VisitHierarchy(fn);
    }

private:
    friend class World;
    friend class Transform;

    SceneObject(std::string name, World* world);

    static constexpr size_t kCastVerdicts = 1024;

    template <typename T>
    static T* Cast(Component* c) {
        if (c->IsBeingDestroyed()) return nullptr;
        if constexpr (std::is_same_v<T, Component>) {
            return c;
        } else if constexpr (std::is_final_v<T> && requires { T::kKind; }) {
            // No class derives from T: its kind alone tells, without a cast.
            return c->Kind() == T::kKind ? static_cast<T*>(c) : nullptr;
        } else {
            // Whether a class is a T is the same for all its instances: once a class is known not
            // to be one, its components are passed over without a cast (a failed cast compares
            // type names all along the hierarchy). Lookups run on the world's thread.
            // By class index: 0 unknown, 1 a T, 2 not. Fixed storage, so that the first lookup of a
            // type in a running frame allocates nothing; classes past it are cast every time.
            static std::array<uint8_t, kCastVerdicts> verdicts{};
            const uint32_t index = c->ClassIndex();
            if (index < verdicts.size() && verdicts[index] == 2) return nullptr;
            T* t = dynamic_cast<T*>(c);
            if (index < verdicts.size()) verdicts[index] = t != nullptr ? 1 : 2;
            return t;
        }
    }

    // Recomputes activeInHierarchy for this subtree and runs the enable/disable calls.
    void RefreshActivation();
    void SetWorldRecursive(World* world);
    void MarkTransformsDirty();

    std::string name_;
    World* world_ = nullptr;
    SceneObject* parent_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
};

// Component lookups forward to the scene object.
template <typename T>
T* Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_ ? owner_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <typename T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return owner_ ? owner_->GetComponentInParent<T>(includeInactive) : nullptr;
}
template <typename T>
std::vector<T*> Component::GetComponents() const {
    return owner_ ? owner_->GetComponents<T>() : std::vector<T*>{};
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return owner_ ? owner_->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}

}  // namespace Engine
