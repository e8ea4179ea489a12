#include "engine/core/Component.hpp"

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
