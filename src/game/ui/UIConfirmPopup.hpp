// A yes/no popup: runs the caller's confirm or cancel action, then hides. The back key always
// closes it as a cancel, also when it was shown without a cancel button.
#pragma once

#include <functional>

#include "engine/data/Reflection.hpp"
#include "engine/ui/Button.hpp"
#include "game/ui/UIMenu.hpp"

class UIConfirmPopup : public UIMenu {
public:
    Engine::Ref<Engine::Button> confirmButton;
    // Hidden when the caller gives no cancel action.
    Engine::Ref<Engine::Button> cancelButton;
    std::function<void()> onConfirm;
    std::function<void()> onCancel;

    using UIMenu::Show;
    void Show(std::function<void()> confirm, std::function<void()> cancel);
    void Confirm();
    void Cancel();
    bool OnBack() override;

    static void DeclareFields(Engine::FieldDeclarer<UIConfirmPopup>& f);

protected:
    void Awake() override;
};
ENGINE_REGISTER_COMPONENT(UIConfirmPopup, UIMenu);
