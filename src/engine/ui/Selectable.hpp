// The base of controls: the interactable flag (combined with the canvas groups above), the
// pointer state (inside, pressed; selected for controls that keep focus) and the colour tint of the target
// graphic for the normal, highlighted, pressed, selected and disabled states, faded over real time.
#pragma once

#include "engine/core/Color.hpp"
#include "engine/core/Component.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace Engine {

enum class SelectableTransition { None, ColorTint };
ENGINE_ENUM(SelectableTransition, None, ColorTint);
enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

struct ColorBlock {
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    // Seconds of real time from one tint to the next; 0 switches at once.
    float fadeDuration = 0.1f;

    static void DeclareFields(FieldDeclarer<ColorBlock>& f) {
        f.Field("normalColor", &ColorBlock::normalColor)
            .Field("highlightedColor", &ColorBlock::highlightedColor)
            .Field("pressedColor", &ColorBlock::pressedColor)
            .Field("selectedColor", &ColorBlock::selectedColor)
            .Field("disabledColor", &ColorBlock::disabledColor)
            .Field("colorMultiplier", &ColorBlock::colorMultiplier)
            .Field("fadeDuration", &ColorBlock::fadeDuration);
    }
};
ENGINE_REGISTER_RECORD(ColorBlock);

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    bool interactable = true;
    SelectableTransition transition = SelectableTransition::ColorTint;
    ColorBlock colors;
    // The graphic tinted; none: the graphic on the same object, found when created.
    Ref<Graphic> targetGraphic;

    // interactable, and every canvas group above allows interaction.
    bool IsInteractable() const;
    SelectionState GetState() const;
    bool IsPointerInside() const { return pointerInside_; }
    bool IsPressed() const { return pointerDown_ && pointerInside_; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

    static void DeclareFields(FieldDeclarer<Selectable>& f) {
        f.Field("interactable", &Selectable::interactable)
            .Field("transition", &Selectable::transition)
            .Field("colors", &Selectable::colors)
            .Field("targetGraphic", &Selectable::targetGraphic);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Controls that keep a selection (a focused input field) show the selected tint.
    bool IsSelected() const { return selected_; }
    void SetSelectedState(bool selected) { selected_ = selected; }

private:
    Color TargetTint() const;
    void ApplyTint(const Color& tint);

    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool selected_ = false;
    Color tint_ = Color::White();
    Color fadeFrom_ = Color::White();
    Color fadeTo_ = Color::White();
    float fadeProgress_ = 1.0f;
};
ENGINE_REGISTER_COMPONENT(Selectable, Component);

}  // namespace Engine
