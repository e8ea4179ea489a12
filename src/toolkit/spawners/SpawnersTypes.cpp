#include "toolkit/spawners/SpawnersTypes.hpp"

namespace QEL::Toolkit {
void RegisterSpawnersTypes() {}
}  // namespace QEL::Toolkit
