/*
 * Stores the controller before calling OnSetup, so overrides can already read it.
 */
#include "game/ui/UIMenu.hpp"

#include "game/core/AppController.hpp"

void UIMenu::Setup(AppController* controller) {
    appController = controller;
    OnSetup();
}
