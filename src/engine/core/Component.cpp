#include "engine/core/Component.hpp"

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

uint32_t Component::IndexOfClass() const {
    // By the type's record first, which hashes cheaply (every copy of a pooled template asks once);
    // by the type's name where one class has records in two modules.
    static std::unordered_map<const std::type_info*, uint32_t> byRecord;
    static std::unordered_map<std::type_index, uint32_t> indexes;
    const std::type_info& type = typeid(*this);
    if (const auto known = byRecord.find(&type); known != byRecord.end()) return known->second;
    const auto [it, added] =
        indexes.try_emplace(std::type_index(type), static_cast<uint32_t>(indexes.size() + 1));
    byRecord.emplace(&type, it->second);
    return it->second;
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
