// The game's menu base: a menu that knows the application controller and wires itself to it
// when the interface root sets it up.
#pragma once

#include "engine/data/Reflection.hpp"
#include "toolkit/ui/UIMenuBase.hpp"

class AppController;

class UIMenu : public QEL::Toolkit::UI::UIMenuBase {
public:
    // Stores the controller, then lets the screen wire itself (OnSetup).
    void Setup(AppController* controller);
    AppController* GetAppController() const { return appController.Get(); }

    static void DeclareFields(Engine::FieldDeclarer<UIMenu>& /*f*/) {}

protected:
    virtual void OnSetup() {}

    Engine::Ref<AppController> appController;
};
ENGINE_REGISTER_COMPONENT(UIMenu, QEL::Toolkit::UI::UIMenuBase);
