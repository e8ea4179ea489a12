/*
 * Polls the pointer each frame, moves this object to it while the run configuration shows the
 * hand, and drives the animator's visibility flag from whether it is pressed.
 */
#include "game/ui/UIDisplayOnTouch.hpp"

#include "engine/core/World.hpp"
#include "engine/ui/RectTransform.hpp"

void UIDisplayOnTouch::DeclareFields(Engine::FieldDeclarer<UIDisplayOnTouch>& f) {
    f.Field("CoreDef", &UIDisplayOnTouch::CoreDef).Field("humanHandAnim", &UIDisplayOnTouch::humanHandAnim);
}

void UIDisplayOnTouch::Start() {
    isShown = false;
    if (humanHandAnim) humanHandAnim->SetBool("IsVisible", false);
}

void UIDisplayOnTouch::Update() {
    bool pressed = false;
    // With the option off, pressed stays false, so a hand still visible is hidden by the test
    // below.
    if (CoreDef && CoreDef->showHumanHand) {
        const Engine::Input& input = GetWorld()->GetInput();
        // The primary pointer: the first finger, else the left mouse button.
        glm::vec2 at = input.MousePosition();
        if (input.TouchCount() > 0) {
            pressed = true;
            at = input.GetTouch(0).position;
        } else {
            pressed = input.GetMouseButton(0);
        }
        // The hand sits at the pointer in screen pixels.
        GetTransform().SetPosition(glm::vec3(at, 0.0f));
    }
    // The animator is told only when the state changes, not every frame.
    if (pressed != isShown) {
        if (humanHandAnim) humanHandAnim->SetBool("IsVisible", pressed);
        isShown = pressed;
    }
}
