/*
 * Runs the virtual Apply at start unless autoApply is off.
 */
#include "game/ambiance/AmbianceSpecialBase.hpp"

namespace Ambiance {

void AmbianceSpecialBase::OnStart() {
    if (autoApply) Apply();
}

}  // namespace Ambiance
