#include "game/ui/UIMenusRegistration.hpp"

#include "game/ui/UIDebug.hpp"
#include "game/ui/UISettings.hpp"

void RegisterMenuTypes() {
    Engine::RegisterType<UIDebug>();
    Engine::RegisterType<UIDebugSeed>();
    Engine::RegisterType<UIDebugUpdate>();
    Engine::RegisterType<UISettings>();
}
