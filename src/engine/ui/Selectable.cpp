/*
 * Turns pointer flags, selection and interactability into one tint for the target graphic. The
 * pointer handlers only record flags; Update later derives the state from them, restarts the fade
 * when the wanted tint changes, and pushes the blended colour to the graphic. Enabling jumps
 * straight to the current tint, and disabling forgets the flags and puts the graphic back to
 * white.
 */
#include "engine/ui/Selectable.hpp"

#include <algorithm>

#include "engine/core/World.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"

namespace Engine {

namespace {
Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::StateAt(*GetSceneObject()).interactable;
}

// The order of the tests is the priority: a selected control under a held pointer is Pressed, and
// Disabled beats everything. Dragging a held pointer off the control ends Pressed, and dragging it
// back restores it, because pointerDown_ survives the exit.
SelectionState Selectable::GetState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (IsPressed()) return SelectionState::Pressed;
    if (selected_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::TargetTint() const {
    if (transition != SelectableTransition::ColorTint) return Color::White();
    Color c;
    switch (GetState()) {
        case SelectionState::Normal:
            c = colors.normalColor;
            break;
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
    }
    const float m = colors.colorMultiplier;
    // The multiplier scales alpha too: with 2, a disabled alpha of 0.5 becomes 1.
    return {std::min(c.r * m, 1.0f), std::min(c.g * m, 1.0f), std::min(c.b * m, 1.0f),
            std::min(c.a * m, 1.0f)};
}

void Selectable::ApplyTint(const Color& tint) {
    tint_ = tint;
    if (Graphic* g = targetGraphic.Get()) g->SetRendererColor(tint);
}

void Selectable::OnEnable() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    fadeTo_ = fadeFrom_ = TargetTint();
    fadeProgress_ = 1.0f;
    ApplyTint(fadeTo_);
}

void Selectable::OnDisable() {
    pointerInside_ = pointerDown_ = selected_ = false;
    ApplyTint(Color::White());
}

void Selectable::Update() {
    Color target = TargetTint();
    if (!(target == fadeTo_)) {
        // Starting from the tint now shown, not the old target, keeps a change in mid-fade from
        // jumping.
        fadeFrom_ = tint_;
        fadeTo_ = target;
        fadeProgress_ = 0.0f;
    }
    if (fadeProgress_ < 1.0f) {
        const float dt = GetWorld()->GetClock().UnscaledDeltaTime();
        // The test also avoids dividing by a zero duration.
        fadeProgress_ =
            colors.fadeDuration > 0.0f ? std::min(1.0f, fadeProgress_ + dt / colors.fadeDuration) : 1.0f;
    }
    ApplyTint(Lerp(fadeFrom_, fadeTo_, fadeProgress_));
}

void Selectable::OnPointerDown(PointerEventData& /*eventData*/) {
    pointerDown_ = true;
}
void Selectable::OnPointerUp(PointerEventData& /*eventData*/) {
    pointerDown_ = false;
}
void Selectable::OnPointerEnter(PointerEventData& /*eventData*/) {
    pointerInside_ = true;
}
void Selectable::OnPointerExit(PointerEventData& /*eventData*/) {
    pointerInside_ = false;
}

}  // namespace Engine
