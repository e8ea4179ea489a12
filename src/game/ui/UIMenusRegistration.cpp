/*
 * Registers the menu components with the engine, one call per class; UIDebugSeed and UIDebugUpdate
 * have no include of their own and come in through the headers below.
 */
#include "game/ui/UIMenusRegistration.hpp"

#include "game/ui/UIDebug.hpp"
#include "game/ui/UIMainMenu.hpp"
#include "game/ui/UISettings.hpp"
#include "game/ui/UIUpgradeButton.hpp"
#include "game/ui/UIUpgradeMenu.hpp"

void RegisterMenuTypes() {
    Engine::RegisterType<UIDebug>();
    Engine::RegisterType<UIDebugSeed>();
    Engine::RegisterType<UIDebugUpdate>();
    Engine::RegisterType<UISettings>();
    Engine::RegisterType<UIUpgradeButton>();
    Engine::RegisterType<UIUpgradeMenu>();
    Engine::RegisterType<UIMainMenu>();
}
