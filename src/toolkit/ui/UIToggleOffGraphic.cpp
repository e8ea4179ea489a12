/*
 * Keeps offGraphic's object active only while the toggle is off.
 */
#include "toolkit/ui/UIToggleOffGraphic.hpp"

#include "engine/core/SceneObject.hpp"

namespace QEL::Toolkit::UI {

void UIToggleOffGraphic::Awake() {
    if (!toggle) toggle = GetSceneObject()->GetComponent<Engine::Toggle>();
    if (!toggle) return;
    toggle->onValueChanged.AddListener([this](bool on) { Show(on); }, this);
    // The listener hears only later changes, so the present state is applied here.
    Show(toggle->GetIsOn());
}

void UIToggleOffGraphic::Show(bool on) {
    if (offGraphic) offGraphic->GetSceneObject()->SetActive(!on);
}

}  // namespace QEL::Toolkit::UI
