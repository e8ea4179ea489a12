#pragma once

namespace QEL::Toolkit {
// Registers the template spawners.
void RegisterSpawnersTypes();
}  // namespace QEL::Toolkit
