// A one-line text input field: a press on it focuses it (through the event system's selection)
// and typing edits its text from the input model's typed text ('\b' deletes a character,
// '\n' submits); a press elsewhere, a submit or Escape ends the editing. Escape restores the
// text the editing started with. Its text label shows the text and a caret while focused; the
// placeholder shows while the text is empty. Disabling the field drops the focus without events.
#pragma once

#include <string>

#include "engine/core/Event.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/TextGraphic.hpp"

namespace Engine {

class InputField final : public Selectable,
                         public IPointerClickHandler,
                         public ISelectHandler,
                         public IDeselectHandler {
public:
    Ref<TextGraphic> textComponent;
    Ref<Graphic> placeholder;
    // Most characters the text holds; 0 for no limit.
    int characterLimit = 0;
    // After every change of the text while editing or from SetText.
    Event<std::string> onValueChanged;
    // When editing ends by a submit, Escape, a press elsewhere or DeactivateInputField.
    Event<std::string> onEndEdit;
    // Return pressed while editing (before onEndEdit).
    Event<std::string> onSubmit;

    const std::string& GetText() const { return text_; }
    void SetText(std::string value) { Set(std::move(value), true); }
    void SetTextWithoutNotify(std::string value) { Set(std::move(value), false); }

    bool IsFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnSelect() override;
    void OnDeselect() override;
    void OnPointerClick(PointerEventData& eventData) override;

    static void DeclareFields(FieldDeclarer<InputField>& f) {
        f.Field("text", &InputField::text_)
            .Field("textComponent", &InputField::textComponent)
            .Field("placeholder", &InputField::placeholder)
            .Field("characterLimit", &InputField::characterLimit)
            .Field("onValueChanged", &InputField::onValueChanged)
            .Field("onEndEdit", &InputField::onEndEdit)
            .Field("onSubmit", &InputField::onSubmit)
            .Operation("SetText", &InputField::SetText)
            .Operation("ActivateInputField", &InputField::ActivateInputField)
            .Operation("DeactivateInputField", &InputField::DeactivateInputField);
    }

protected:
    void OnDisable() override;
    void Update() override;

private:
    void Set(std::string value, bool notify);
    void Type(const std::string& typed);
    void EndEditing();
    void Show();

    std::string text_;
    std::string originalText_;
    bool focused_ = false;
};
ENGINE_REGISTER_COMPONENT(InputField, Selectable);

}  // namespace Engine
