/*
 * Stores a pair of actions in Show and runs one of them when a button or the back key answers.
 * Both buttons and OnBack go through Confirm or Cancel, so each answer ends in Hide, even when its
 * action is empty.
 */
#include "game/ui/UIConfirmPopup.hpp"

void UIConfirmPopup::DeclareFields(Engine::FieldDeclarer<UIConfirmPopup>& f) {
    f.Field("confirmButton", &UIConfirmPopup::confirmButton)
        .Field("cancelButton", &UIConfirmPopup::cancelButton)
        .Operation("Confirm", &UIConfirmPopup::Confirm)
        .Operation("Cancel", &UIConfirmPopup::Cancel);
}

void UIConfirmPopup::Awake() {
    if (confirmButton) confirmButton->onClick.AddListener([this] { Confirm(); }, this);
    if (cancelButton) cancelButton->onClick.AddListener([this] { Cancel(); }, this);
}

void UIConfirmPopup::Show(std::function<void()> confirm, std::function<void()> cancel) {
    onConfirm = std::move(confirm);
    onCancel = std::move(cancel);
    // Set on each Show, so a button hidden for one caller returns for the next that passes a
    // cancel action.
    if (cancelButton) cancelButton->GetSceneObject()->SetActive(static_cast<bool>(onCancel));
    UIMenu::Show();
}

void UIConfirmPopup::Confirm() {
    // Copied first: the action may show this popup again with new actions.
    if (auto action = onConfirm) action();
    Hide();
}

void UIConfirmPopup::Cancel() {
    if (auto action = onCancel) action();
    Hide();
}

bool UIConfirmPopup::OnBack() {
    Cancel();
    return true;
}
