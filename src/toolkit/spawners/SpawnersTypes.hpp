// Registers the template spawners.
#pragma once

namespace QEL::Toolkit {
void RegisterSpawnersTypes();
}  // namespace QEL::Toolkit
