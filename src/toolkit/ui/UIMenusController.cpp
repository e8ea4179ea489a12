/*
 * Gathers the menus once, opens the default one and turns the release of Escape into OnBack calls.
 * Menus push and pop themselves from Show and Hide through the controller pointer set in
 * InitSubMenu, so the stack follows them without further calls from here.
 */
#include "toolkit/ui/UIMenusController.hpp"

#include <algorithm>

#include "engine/core/World.hpp"

namespace QEL::Toolkit::UI {

void UIMenusController::DeclareFields(Engine::FieldDeclarer<UIMenusController>& f) {
    f.Field("defaultMenu", &UIMenusController::defaultMenu).Operation("HideAll", &UIMenusController::HideAll);
}

void UIMenusController::Awake() {
    allSubMenus_.clear();
    for (UIMenuBase* menu : GetComponentsInChildren<UIMenuBase>(true)) {
        allSubMenus_.emplace_back(menu);
        // The pointer must be set before the Show and Hide calls below, since a menu without a
        // controller skips the stack.
        InitSubMenu(*menu);
    }
    if (UIMenuBase* first = defaultMenu.Get()) {
        first->Show();
        HideAllExcept(first);
    } else {
        HideAll();
    }
}

void UIMenusController::InitSubMenu(UIMenuBase& menu) {
    menu.SetMenuController(this);
}

void UIMenusController::Update() {
    if (!GetWorld()->GetInput().GetKeyUp(Engine::KeyCode::Escape)) return;
    // A copy: menus leave the stack while the walk goes on.
    backWalk_.assign(popupStack.begin(), popupStack.end());
    for (auto it = backWalk_.rbegin(); it != backWalk_.rend(); ++it) {
        // With A, B and C on the stack and C refusing, B is asked next; if it accepts, A is not
        // asked. References that have become empty are passed over.
        if (UIMenuBase* menu = it->Get(); menu != nullptr && menu->OnBack()) break;
    }
    backWalk_.clear();
}

void UIMenusController::HideAll() {
    HideAllExcept(nullptr);
}

void UIMenusController::HideAllExcept(UIMenuBase* except) {
    // Menus are collected once; a hide may not change the list, but keep a copy anyway.
    const std::vector<Engine::Ref<UIMenuBase>> menus = allSubMenus_;
    for (const Engine::Ref<UIMenuBase>& menu : menus) {
        if (menu && menu.Get() != except) menu->Hide();
    }
}

void UIMenusController::PushPopup(UIMenuBase* popup) {
    popupStack.emplace_back(popup);
}

void UIMenusController::PopPopup(UIMenuBase* popup) {
    // All entries go at once, so a menu shown twice needs only one Hide to leave the stack.
    std::erase_if(popupStack, [popup](const Engine::Ref<UIMenuBase>& m) { return m.Get() == popup; });
}

}  // namespace QEL::Toolkit::UI
