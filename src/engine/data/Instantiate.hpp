// Copies of object trees, of templates and of live objects alike, with every declared field of
// their components: references that point inside the copied tree point at the copies, references
// to assets and to objects outside stay. The copy keeps the original's names, local placement,
// own active flags and components' enabled flags. It is built detached and then adopted into
// the world, so creation-time calls run at once only where the copy is active in the hierarchy;
// an inactive copy runs none until it is activated. Only declared fields are copied; a component
// whose type is not registered cannot be made again: it is reported and left out.
#pragma once

#include <memory>
#include <type_traits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.hpp"
#include "engine/data/DataContext.hpp"

namespace Engine {

// A detached copy of the tree; map, when given, receives original -> copy for every object and
// component.
std::unique_ptr<SceneObject> CloneDetached(const SceneObject& original, CopyMap* map = nullptr);

// A copy under parent (nullptr: a root of the world) at the original's local placement.
SceneObject* Instantiate(const SceneObject& original, SceneObject* parent, World& world);
// A copy placed at a world position and rotation, under parent.
SceneObject* Instantiate(const SceneObject& original, const glm::vec3& position, const glm::quat& rotation,
                         SceneObject* parent, World& world);

// A copy of the component's object tree; returns the copy of the component.
template <typename T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T& original, SceneObject* parent,
                                                        World& world) {
    CopyMap map;
    std::unique_ptr<SceneObject> tree = CloneDetached(*original.GetSceneObject(), &map);
    auto it = map.find(&original);
    T* copy = it == map.end() ? nullptr : dynamic_cast<T*>(it->second);
    world.Adopt(std::move(tree), parent);
    return copy;
}

}  // namespace Engine
