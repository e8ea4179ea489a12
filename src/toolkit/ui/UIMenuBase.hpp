// The base of every menu: shown and hidden through its animator's "Show" and "Hide" triggers (or
// switched on and off at once without them), reporting both through events, and kept on its
// controller's stack of open menus while shown.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/anim/Animator.hpp"
#include "engine/core/Event.hpp"
#include "engine/data/Reflection.hpp"

namespace QEL::Toolkit::UI {

class UIMenusController;

class UIMenuBase : public Engine::Component {
public:
    // The name of the menu's scene object.
    using UIMenuEvent = Engine::Event<std::string>;
    // The menu's scene object name and the interaction id.
    using UIMenuInteractionEvent = Engine::Event<std::string, std::string>;

    UIMenuEvent onShow;
    UIMenuEvent onHide;
    UIMenuInteractionEvent onInteraction;

    virtual void Show();
    virtual void Hide();
    // Closes the menu when hideOnBack is set; whether it did.
    virtual bool OnBack();
    // Switches the menu's object off at once (the end of a hide animation calls it).
    void DisableNow();
    void SetMenuController(UIMenusController* controller);
    UIMenusController* GetMenuController() const { return menuController.Get(); }

    static void DeclareFields(Engine::FieldDeclarer<UIMenuBase>& f);

protected:
    void ResetTrigger(std::string_view id);
    // The name hash of the animator's parameter called name; none without an animator, with its
    // object off, or without such a parameter.
    std::optional<int> GetAnimParameter(std::string_view name) const;
    void OnInteraction(const std::string& interactionId);

    Engine::Ref<Engine::Animator> animator;
    Engine::Ref<Engine::SceneObject> toEnableOnShow;
    bool hideOnBack = false;
    Engine::Ref<UIMenusController> menuController;
};
ENGINE_REGISTER_COMPONENT(UIMenuBase, Engine::Component);

}  // namespace QEL::Toolkit::UI
