// The base of gameplay components: finds the gameplay configuration through the nearest
// CoreDefProvider on its object or an ancestor, lazily, on first use.
#pragma once

#include <stdexcept>
#include <string>

#include "engine/data/Reflection.hpp"
#include "game/core/CoreDef.hpp"

// Raised by a CoreBehaviour that lies outside every provider's sub-tree.
class MissingCoreDefProvider : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CoreBehaviour : public Engine::Component {
protected:
    // The configuration; throws MissingCoreDefProvider (after logging it) when no provider is
    // found, which abandons the operation that asked.
    CoreDef* GetCoreDef();

private:
    Engine::Ref<CoreDef> coreDef;
};
ENGINE_REGISTER_COMPONENT(CoreBehaviour, Engine::Component);
