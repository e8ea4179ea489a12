// The interface root: sets up every game menu below it with the application controller, and
// switches the four main screens when the application and the run raise their events (each
// handler shows its screen, then hides every other menu). Sits next to the UIMenusController.
#pragma once

#include "engine/data/Reflection.hpp"
#include "game/ui/UIMenu.hpp"

class UIRootController : public Engine::Component {
public:
    // The screens; any may be empty (a handler then only hides the other menus). Typed as the
    // menu base until each screen has its own class.
    Engine::Ref<UIMenu> mainMenu;
    Engine::Ref<UIMenu> coreGame;
    Engine::Ref<UIMenu> gameOver;
    Engine::Ref<UIMenu> victory;
    // The always-present overlay with the coin counter; not a menu.
    Engine::Ref<Engine::SceneObject> hud;

    void OnGameExited();
    void OnCoreGameStarted();
    void OnGameOver();
    // On the application's onLevelCleared: after the won level is booked.
    void OnGameWon();

    static void DeclareFields(Engine::FieldDeclarer<UIRootController>& f);

protected:
    void Awake() override;
    void Start() override;

private:
    void OnRevive();
    void ShowOnly(UIMenu* screen);

    Engine::Ref<AppController> appController;
};
ENGINE_REGISTER_COMPONENT(UIRootController, Engine::Component);
