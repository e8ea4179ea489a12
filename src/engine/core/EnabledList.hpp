// Enabled components of one kind, per world, kept as they are enabled and disabled: the walks the
// engine makes every frame (renderers, particle systems, canvases, animators) read these lists
// instead of the scene. Each item keeps its slot, so adding and removing take constant time; a
// removal moves the last item into the hole, so the order is that of enabling up to removals.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace Engine {

class World;

// Where an item sits in its world's list; held by the item.
struct EnabledSlot {
    World* world = nullptr;
    size_t index = static_cast<size_t>(-1);
    bool Listed() const { return world != nullptr; }
};

// T gives access to its slot through `EnabledSlot& EnabledSlotOf(T&)` found by argument lookup.
template <typename T>
class EnabledList {
public:
    static void Add(T& item, World* world) {
        EnabledSlot& slot = EnabledSlotOf(item);
        if (slot.Listed() || world == nullptr) return;
        std::vector<T*>& items = Map()[world];
        // Room for a level's worth from the start, so that enabling pooled copies mid-run grows
        // nothing.
        if (items.capacity() < kReserved) items.reserve(kReserved);
        slot.world = world;
        slot.index = items.size();
        items.push_back(&item);
    }

    static void Remove(T& item) {
        EnabledSlot& slot = EnabledSlotOf(item);
        if (!slot.Listed()) return;
        std::vector<T*>& items = Map()[slot.world];
        if (slot.index < items.size() && items[slot.index] == &item) {
            T* last = items.back();
            items[slot.index] = last;
            EnabledSlotOf(*last).index = slot.index;
            items.pop_back();
        }
        slot = EnabledSlot();
    }

    // The world's enabled items; the list keeps its storage when it empties (no allocation when
    // a level comes and goes).
    static const std::vector<T*>& Of(const World& world) {
        static const std::vector<T*> none;
        const auto& map = Map();
        const auto it = map.find(&world);
        return it == map.end() ? none : it->second;
    }

private:
    static constexpr size_t kReserved = 1024;
    // Never destroyed: components held by statics (loaded templates) leave it at exit.
    static std::unordered_map<const World*, std::vector<T*>>& Map() {
        static auto* map = new std::unordered_map<const World*, std::vector<T*>>();
        return *map;
    }
};

}  // namespace Engine
