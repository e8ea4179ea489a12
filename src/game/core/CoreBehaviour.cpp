/*
 * Finds the CoreDef through the parents and keeps it; a provider whose own reference is empty
 * gives null and no exception, so the result still needs a test.
 */
#include "game/core/CoreBehaviour.hpp"

#include "engine/core/Log.hpp"
#include "game/core/CoreDefProvider.hpp"

CoreDef* CoreBehaviour::GetCoreDef() {
    // Cached once found; an empty or vanished asset is searched again.
    if (coreDef) return coreDef.Get();
    if (auto* provider = GetComponentInParent<CoreDefProvider>(true)) {
        coreDef = provider->coreDef;
        return coreDef.Get();
    }
    std::string message =
        "Object " + GetName() +
        " is a CoreBehaviour but not a child of a CoreDefProvider and cannot get a CoreDef reference";
    Engine::Log::Error(message, this);
    throw MissingCoreDefProvider(message);
}
