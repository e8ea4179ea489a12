/*
 * Registers the three pooling component types with the engine one by one, so that content can name
 * them.
 */
#include "toolkit/pooling/PoolingTypes.hpp"

#include "toolkit/pooling/DelayedDestroy.hpp"
#include "toolkit/pooling/PooledObject.hpp"
#include "toolkit/pooling/PoolsManager.hpp"

namespace QEL::Toolkit::Pooling {

void RegisterPoolingTypes() {
    Engine::RegisterType<PooledObject>();
    Engine::RegisterType<PoolsManager>();
    Engine::RegisterType<DelayedDestroy>();
}

}  // namespace QEL::Toolkit::Pooling
