// Registration of the pool service's component types with the data layer, for executables whose
// content names them (a type only named in data would otherwise not be linked in).
#pragma once

namespace QEL::Toolkit::Pooling {

void RegisterPoolingTypes();

}  // namespace QEL::Toolkit::Pooling
