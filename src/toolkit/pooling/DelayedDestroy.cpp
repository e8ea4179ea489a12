/*
 * Counts the remaining delay down on each update and hands the object to PoolsManager once nothing
 * is left of it.
 */
#include "toolkit/pooling/DelayedDestroy.hpp"

#include "engine/core/World.hpp"
#include "toolkit/pooling/PoolsManager.hpp"

namespace QEL::Toolkit::Pooling {

void DelayedDestroy::Update() {
    const Engine::Clock& clock = GetWorld()->GetClock();
    remainingDelay -= unscaledTime ? clock.UnscaledDeltaTime() : clock.DeltaTime();
    if (remainingDelay <= 0.0f) PoolsManager::ReleaseObject(GetSceneObject());
}

}  // namespace QEL::Toolkit::Pooling
