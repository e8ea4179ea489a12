// Finds every menu below it, keeps the stack of open menus (last shown on top), and routes the
// device's back key to the topmost menu that accepts it.
#pragma once

#include <vector>

#include "engine/data/Reflection.hpp"
#include "toolkit/ui/UIMenuBase.hpp"

namespace QEL::Toolkit::UI {

class UIMenusController : public Engine::Component {
public:
    // Shown when the controller is created; without one every menu is hidden.
    Engine::Ref<UIMenuBase> defaultMenu;
    // The open menus in the order shown; a menu shown twice is on it twice.
    std::vector<Engine::Ref<UIMenuBase>> popupStack;

    // Every menu below the controller (inactive ones and its own object's included), in
    // hierarchy order; filled at creation.
    const std::vector<Engine::Ref<UIMenuBase>>& AllSubMenus() const { return allSubMenus_; }

    void HideAll();
    // Hides every menu but except (all of them when except is empty), hidden ones again.
    void HideAllExcept(UIMenuBase* except);
    void PushPopup(UIMenuBase* popup);
    // Removes every occurrence of popup.
    void PopPopup(UIMenuBase* popup);

    static void DeclareFields(Engine::FieldDeclarer<UIMenusController>& f);

protected:
    void Awake() override;
    void Update() override;
    virtual void InitSubMenu(UIMenuBase& menu);

private:
    std::vector<Engine::Ref<UIMenuBase>> allSubMenus_;
    std::vector<Engine::Ref<UIMenuBase>> backWalk_;  // the stack's copy for the back key, reused
};
ENGINE_REGISTER_COMPONENT(UIMenusController, Engine::Component);

}  // namespace QEL::Toolkit::UI
