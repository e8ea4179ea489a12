#include "engine/core/Component.hpp"

#include <array>
#include <functional>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace Engine {

Transform& Component::GetTransform() const {
    return owner_->GetTransform();
}

World* Component::GetWorld() const {
    return owner_ ? owner_->GetWorld() : nullptr;
}

std::string Component::GetName() const {
    return owner_ ? owner_->GetName() : std::string();
}

namespace {
// Indexes by the type's name, given at registration (one class may have records in two modules),
// and a fixed table by the type's record in front, which hashes cheaply (every copy of a pooled
// template asks once) and takes a class in without allocating. Never destroyed: components of
// statics may ask at exit.
struct ClassIndexes {
    static constexpr size_t kRecordSlots = 2048;  // a power of two, well past the classes there are
    struct RecordSlot {
        const std::type_info* type = nullptr;
        uint32_t index = 0;
    };
    std::unordered_map<std::type_index, uint32_t> byName;
    std::array<RecordSlot, kRecordSlots> byRecord{};
    size_t recordsUsed = 0;

    uint32_t Named(std::type_index type) {
        if (const auto known = byName.find(type); known != byName.end()) return known->second;
        return byName.emplace(type, static_cast<uint32_t>(byName.size() + 1)).first->second;
    }
    // The slot of the record, or the empty one where it would go.
    RecordSlot& SlotOf(const std::type_info& type) {
        size_t at = (std::hash<const void*>{}(&type) >> 4) & (kRecordSlots - 1);
        while (byRecord[at].type != nullptr && byRecord[at].type != &type) at = (at + 1) & (kRecordSlots - 1);
        return byRecord[at];
    }
};
ClassIndexes& Indexes() {
    static auto* indexes = new ClassIndexes();
    return *indexes;
}
}  // namespace

uint32_t Component::IndexClass(std::type_index type) {
    return Indexes().Named(type);
}

uint32_t Component::IndexOfClass() const {
    ClassIndexes& indexes = Indexes();
    const std::type_info& type = typeid(*this);
    // The table is kept at most three quarters full, so a probe always ends at an empty slot.
    if (indexes.recordsUsed >= ClassIndexes::kRecordSlots * 3 / 4) return indexes.Named(type);
    ClassIndexes::RecordSlot& slot = indexes.SlotOf(type);
    if (slot.type == nullptr) {
        slot = {&type, indexes.Named(type)};
        ++indexes.recordsUsed;
    }
    return slot.index;
}

void Component::ReportFailure(const char* call, const char* what) {
    Log::Error(fmt::format("{} of {} failed: {}", call, GetName(), what), this);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_ == nullptr || destroying_ || !owner_->IsActiveInHierarchy()) return;
    World* world = owner_->GetWorld();
    if (enabled && !enableCalled_) {
        world->EnableComponent(*this);
    } else if (!enabled && enableCalled_) {
        world->DisableComponent(*this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    World* world = GetWorld();
    if (world == nullptr || !enableCalled_) {
        Log::Warning("Cannot start a routine on an inactive component", this);
        return {};
    }
    return world->StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (World* world = GetWorld()) world->StopRoutine(handle);
}

void Component::StopAllRoutines() {
    if (World* world = GetWorld()) world->StopAllRoutines(*this);
}

}  // namespace Engine
