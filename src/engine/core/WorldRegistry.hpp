// Enabled components of one type, per world, in the order they were enabled: lookups that would
// otherwise walk the whole scene (the main camera, the sun) read these instead. A component adds
// itself when enabled and leaves when disabled, and its destructor makes sure it has left.
#pragma once

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"

namespace Engine {

class World;

template <typename T>
class WorldRegistry {
public:
    static void Add(T& item) {
        World* world = item.GetWorld();
        if (world == nullptr) return;
        std::vector<T*>& items = Map()[world];
        if (std::find(items.begin(), items.end(), &item) == items.end()) items.push_back(&item);
    }

    // From whichever world it is in (its object may already be leaving its world).
    static void Remove(T& item) {
        auto& map = Map();
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (std::erase(it->second, &item) == 0) continue;
            if (it->second.empty()) map.erase(it);
            return;
        }
    }

    static const std::vector<T*>& Of(const World& world) {
        static const std::vector<T*> none;
        const auto& map = Map();
        const auto it = map.find(&world);
        return it == map.end() ? none : it->second;
    }

private:
    // Never destroyed: components held by statics (loaded templates) leave it at exit.
    static std::unordered_map<const World*, std::vector<T*>>& Map() {
        static auto* map = new std::unordered_map<const World*, std::vector<T*>>();
        return *map;
    }
};

// Sibling indexes from the scene's roots down to the object; hierarchy order compares these.
inline std::vector<size_t> HierarchyIndexPath(const SceneObject& object) {
    std::vector<size_t> path;
    for (const SceneObject* o = &object; o != nullptr; o = o->GetParent()) {
        path.push_back(o->GetTransform().GetSiblingIndex());
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// a comes before b depth-first, parent before children; compares the paths without building them.
inline bool ComesBeforeInHierarchy(const SceneObject& a, const SceneObject& b) {
    auto depth = [](const SceneObject* o) {
        size_t d = 0;
        for (; o->GetParent() != nullptr; o = o->GetParent()) ++d;
        return d;
    };
    const SceneObject* x = &a;
    const SceneObject* y = &b;
    size_t dx = depth(x);
    size_t dy = depth(y);
    // An ancestor comes before its descendants.
    const bool bDeeper = dy > dx;
    while (dx > dy) {
        x = x->GetParent();
        --dx;
    }
    while (dy > dx) {
        y = y->GetParent();
        --dy;
    }
    if (x == y) return bDeeper;
    while (x->GetParent() != y->GetParent()) {
        x = x->GetParent();
        y = y->GetParent();
    }
    return x->GetTransform().GetSiblingIndex() < y->GetTransform().GetSiblingIndex();
}

}  // namespace Engine
