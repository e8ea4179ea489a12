/*
 * Registers four component classes, one call each; UITeaser is a plain component, while
 * UITeaserPopup is shown and hidden as a menu.
 */
#include "game/ui/UIPopupsRegistration.hpp"

#include "game/ui/UIIdleRewardPopup.hpp"
#include "game/ui/UITeaser.hpp"
#include "game/ui/UITeaserPopup.hpp"
#include "game/ui/UIUnlockReward.hpp"

void RegisterPopupTypes() {
    Engine::RegisterType<UIUnlockReward>();
    Engine::RegisterType<UITeaserPopup>();
    Engine::RegisterType<UIIdleRewardPopup>();
    Engine::RegisterType<UITeaser>();
}
