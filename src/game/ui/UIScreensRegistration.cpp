/*
 * Registers the components used around a run: the play, victory and game-over screens, the confirm
 * popup, the section strip with its markers, and smaller pieces such as the coins, combo and
 * gauge. UIRunPause is registered here too, though it is a plain component. Each call names one
 * class, so a new component needs its header and a call of its own.
 */
#include "game/ui/UIScreensRegistration.hpp"

#include "game/ui/UICoins.hpp"
#include "game/ui/UICombo.hpp"
#include "game/ui/UIConfirmPopup.hpp"
#include "game/ui/UICoreGame.hpp"
#include "game/ui/UIDisplayOnTouch.hpp"
#include "game/ui/UIGameOver.hpp"
#include "game/ui/UIGaugeMultiply.hpp"
#include "game/ui/UIHud.hpp"
#include "game/ui/UILevelSectionsProgression.hpp"
#include "game/ui/UIRunPause.hpp"
#include "game/ui/UISection.hpp"
#include "game/ui/UIValueForGaugeMultiply.hpp"
#include "game/ui/UIVictory.hpp"

void RegisterScreenTypes() {
    Engine::RegisterType<UIConfirmPopup>();
    Engine::RegisterType<UISection>();
    Engine::RegisterType<UILevelSectionsProgression>();
    Engine::RegisterType<UICoreGame>();
    Engine::RegisterType<UICombo>();
    Engine::RegisterType<UICoins>();
    Engine::RegisterType<UIHud>();
    Engine::RegisterType<UIDisplayOnTouch>();
    Engine::RegisterType<UIGaugeMultiply>();
    Engine::RegisterType<UIValueForGaugeMultiply>();
    Engine::RegisterType<UIVictory>();
    Engine::RegisterType<UIGameOver>();
    Engine::RegisterType<UIRunPause>();
}
