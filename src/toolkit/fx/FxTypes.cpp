/*
 * Passes the effect components, the shake asset and both nested TriggerData records to the
 * engine's type registration in one call; a further effect type needs its own line to be included.
 */
#include "toolkit/fx/FxTypes.hpp"

#include "toolkit/fx/FX.hpp"
#include "toolkit/fx/FXAnimatorTrigger.hpp"
#include "toolkit/fx/FXCamShake.hpp"
#include "toolkit/fx/FXCamShakeDef.hpp"
#include "toolkit/fx/FacingCamera.hpp"

namespace QEL::Toolkit {

void RegisterFxTypes() {
    Engine::RegisterType<FX>();
    Engine::RegisterType<FXAnimatorTrigger>();
    Engine::RegisterType<FXAnimatorTrigger::TriggerData>();
    Engine::RegisterType<FXCamShake>();
    Engine::RegisterType<FXCamShake::TriggerData>();
    Engine::RegisterType<FXCamShakeDef>();
    Engine::RegisterType<FacingCamera>();
}

}  // namespace QEL::Toolkit
