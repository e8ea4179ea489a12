// Registers the effect and camera-shake types with the data layer.
#pragma once

namespace QEL::Toolkit {

void RegisterFxTypes();

}  // namespace QEL::Toolkit
