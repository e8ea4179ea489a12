/*
 * Opens and closes a menu object, by animator triggers where they exist and by plain activation
 * otherwise. Show ends by pushing the menu on its controller's stack, while Hide pops it before
 * the animation starts, so a menu still fading out no longer gets the back key. Both work without
 * a controller.
 */
#include "toolkit/ui/UIMenuBase.hpp"

#include "toolkit/ui/UIMenusController.hpp"

namespace QEL::Toolkit::UI {

void UIMenuBase::DeclareFields(Engine::FieldDeclarer<UIMenuBase>& f) {
    f.Field("animator", &UIMenuBase::animator)
        .Field("toEnableOnShow", &UIMenuBase::toEnableOnShow)
        .Field("hideOnBack", &UIMenuBase::hideOnBack)
        .Field("onShow", &UIMenuBase::onShow)
        .Field("onHide", &UIMenuBase::onHide)
        .Field("onInteraction", &UIMenuBase::onInteraction)
        .Operation("Show", &UIMenuBase::Show)
        .Operation("Hide", &UIMenuBase::Hide)
        .Operation("DisableNow", &UIMenuBase::DisableNow);
}

void UIMenuBase::Show() {
    // Activation comes first because GetAnimParameter finds nothing while the animator's object is
    // off.
    GetSceneObject()->SetActive(true);
    if (toEnableOnShow) toEnableOnShow->SetActive(true);
    // A trigger stays set until a transition uses it, so a leftover "Hide" could close the menu
    // again.
    ResetTrigger("Hide");
    if (GetAnimParameter("Show")) animator->SetTrigger("Show");
    onShow.Invoke(GetSceneObject()->Name());
    if (menuController) menuController->PushPopup(this);
}

void UIMenuBase::Hide() {
    onHide.Invoke(GetSceneObject()->Name());
    if (menuController) menuController->PopPopup(this);
    ResetTrigger("Show");
    if (GetAnimParameter("Hide")) {
        // The object stays active here so that the animation can play; DisableNow switches it off
        // afterwards.
        animator->SetTrigger("Hide");
    } else {
        GetSceneObject()->SetActive(false);
    }
}

bool UIMenuBase::OnBack() {
    // False lets the controller offer the key to the next menu down the stack.
    if (!hideOnBack) return false;
    Hide();
    return true;
}

void UIMenuBase::DisableNow() {
    GetSceneObject()->SetActive(false);
}

void UIMenuBase::SetMenuController(UIMenusController* controller) {
    menuController = controller;
}

void UIMenuBase::ResetTrigger(std::string_view id) {
    if (std::optional<int> hash = GetAnimParameter(id)) animator->ResetTrigger(*hash);
}

std::optional<int> UIMenuBase::GetAnimParameter(std::string_view name) const {
    const Engine::Animator* a = animator.Get();
    if (a == nullptr || !a->GetSceneObject()->IsActiveSelf()) return std::nullopt;
    for (const Engine::AnimatorControllerParameter& p : a->Parameters()) {
        if (p.name == name) return p.nameHash;
    }
    return std::nullopt;
}

void UIMenuBase::OnInteraction(const std::string& interactionId) {
    onInteraction.Invoke(GetSceneObject()->Name(), interactionId);
}

}  // namespace QEL::Toolkit::UI
