#include "game/ui/UIRootController.hpp"

#include "engine/core/Log.hpp"
#include "game/core/AppController.hpp"
#include "game/core/CoreController.hpp"
#include "game/ui/UIHud.hpp"
#include "toolkit/ui/UIMenusController.hpp"

void UIRootController::DeclareFields(Engine::FieldDeclarer<UIRootController>& f) {
    f.Field("appController", &UIRootController::appController)
        .Field("mainMenu", &UIRootController::mainMenu)
        .Field("coreGame", &UIRootController::coreGame)
        .Field("gameOver", &UIRootController::gameOver)
        .Field("victory", &UIRootController::victory)
        .Field("hud", &UIRootController::hud)
        .Operation("OnGameExited", &UIRootController::OnGameExited)
        .Operation("OnCoreGameStarted", &UIRootController::OnCoreGameStarted)
        .Operation("OnGameOver", &UIRootController::OnGameOver)
        .Operation("OnGameWon", &UIRootController::OnGameWon);
}

void UIRootController::Awake() {
    for (UIMenu* menu : GetComponentsInChildren<UIMenu>(true)) menu->Setup(appController.Get());
    // One log line per screen or popup shown, so a run's log tells what the player saw.
    for (QEL::Toolkit::UI::UIMenuBase* menu : GetComponentsInChildren<QEL::Toolkit::UI::UIMenuBase>(true)) {
        menu->onShow.AddListener(
            [this](const std::string& name) { Engine::Log::Info("Menu shown: " + name, this); }, this);
    }
    AppController* app = appController.Get();
    if (app == nullptr) return;
    if (UIHud* coins = hud ? hud->GetComponent<UIHud>() : nullptr) coins->Setup(app);
    app->onGameExited.AddListener([this] { OnGameExited(); }, this);
    app->onLevelCleared.AddListener([this] { OnGameWon(); }, this);
    if (CoreController* core = app->coreGame.Get()) {
        core->onGameStarted.AddListener([this] { OnCoreGameStarted(); }, this);
        core->onGameOver.AddListener([this] { OnGameOver(); }, this);
        core->onRevive.AddListener([this] { OnRevive(); }, this);
    }
}

void UIRootController::Start() {
    // The application controller's first run raises onGameExited, which shows the main menu:
    // showing it here too would open it twice, whichever of the two runs first.
    if (const AppController* app = appController.Get(); app != nullptr && app->IsActiveAndEnabled()) return;
    if (mainMenu) mainMenu->Show();
}

void UIRootController::ShowOnly(UIMenu* screen) {
    // Shown first, so the new screen is on the stack when the others leave it.
    if (screen != nullptr) screen->Show();
    if (auto* menus = GetComponent<QEL::Toolkit::UI::UIMenusController>()) menus->HideAllExcept(screen);
}

void UIRootController::OnGameExited() {
    ShowOnly(mainMenu.Get());
}

void UIRootController::OnCoreGameStarted() {
    ShowOnly(coreGame.Get());
}

void UIRootController::OnGameOver() {
    ShowOnly(gameOver.Get());
}

void UIRootController::OnGameWon() {
    ShowOnly(victory.Get());
}

void UIRootController::OnRevive() {
    ShowOnly(coreGame.Get());
}
