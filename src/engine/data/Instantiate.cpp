/*
 * Cloning takes two passes: the first builds the objects and freshly created components and
 * records each original with its copy in a CopyMap, the second copies declared fields, using that
 * map to redirect references. Storage is prepared after both. The tree stays detached until
 * Instantiate hands it to World::Adopt, so a requested placement is set before adoption.
 */
#include "engine/data/Instantiate.hpp"

#include <vector>

#include "engine/core/Log.hpp"
#include "engine/data/TypeInfo.hpp"

namespace Engine {

namespace {

struct CopiedComponent {
    const Component* original;
    Component* copy;
    const TypeInfo* type;
};

// Recurses through the children with the same map and list. On return the components still hold
// the field values they were created with; the caller must copy the fields.
std::unique_ptr<SceneObject> CloneStructure(const SceneObject& original, CopyMap& map,
                                            std::vector<CopiedComponent>& copied) {
    std::unique_ptr<SceneObject> copy = SceneObject::CreateDetached(original.Name());
    map[&original] = copy.get();
    const Transform& from = original.GetTransform();
    Transform& to = copy->GetTransform();
    map[&from] = &to;
    to.SetLocalPositionAndRotation(from.GetLocalPosition(), from.GetLocalRotation());
    to.SetLocalScale(from.GetLocalScale());

    for (const auto& owned : original.Components()) {
        const Component& component = *owned;
        // The new object already has its transform, mapped above, so a second must not be made.
        if (&component == &from || component.IsBeingDestroyed()) continue;
        const TypeInfo* type = TypeRegistry::Get().Find(typeid(component));
        if (type == nullptr || !type->CanCreate()) {
            Log::Error(fmt::format("Cannot copy a component of type {} on \"{}\": its type is not registered",
                                   DemangledName(typeid(component)), original.Name()),
                       &original);
            // Without a map entry, the component overload of Instantiate returns nullptr for this
            // original.
            continue;
        }
        std::unique_ptr<Object> made = type->create();
        std::unique_ptr<Component> madeComponent(static_cast<Component*>(made.release()));
        madeComponent->SetEnabled(component.IsEnabled());
        Component* attached = copy->AttachComponent(std::move(madeComponent));
        map[&component] = attached;
        copied.push_back({&component, attached, type});
    }
    for (const auto& child : original.Children()) {
        if (!child->IsBeingDestroyed()) copy->AttachChild(CloneStructure(*child, map, copied));
    }
    if (!original.IsActiveSelf()) copy->SetActive(false);
    return copy;
}

}  // namespace

std::unique_ptr<SceneObject> CloneDetached(const SceneObject& original, CopyMap* map) {
    CopyMap local;
    CopyMap& objects = map ? *map : local;
    std::vector<CopiedComponent> copied;
    std::unique_ptr<SceneObject> tree = CloneStructure(original, objects, copied);
    // Fields last, when every copy exists to be pointed at.
    CopyContext context(&objects);
    for (const CopiedComponent& c : copied) {
        // fromObject takes a mutable pointer; CopyFields gets the original only as its source.
        void* source = c.type->fromObject(const_cast<Component*>(c.original));
        CopyFields(*c.type, c.type->fromObject(c.copy), source, context);
    }
    for (const CopiedComponent& c : copied) c.copy->PrepareStorage();
    return tree;
}

SceneObject* Instantiate(const SceneObject& original, SceneObject* parent, World& world) {
    return world.Adopt(CloneDetached(original), parent);
}

SceneObject* Instantiate(const SceneObject& original, const glm::vec3& position, const glm::quat& rotation,
                         SceneObject* parent, World& world) {
    std::unique_ptr<SceneObject> tree = CloneDetached(original);
    Transform& t = tree->GetTransform();
    // Converts the world placement to the parent's space: under an unrotated, unscaled parent at
    // (10, 0, 0), position (12, 0, 0) becomes local (2, 0, 0). Local scale stays the original's.
    if (parent != nullptr) {
        const Transform& p = parent->GetTransform();
        t.SetLocalPositionAndRotation(p.InverseTransformPoint(position),
                                      glm::inverse(p.GetRotation()) * rotation);
    } else {
        t.SetLocalPositionAndRotation(position, rotation);
    }
    return world.Adopt(std::move(tree), parent);
}

}  // namespace Engine
