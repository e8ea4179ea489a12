/*
 * Edits a line of text from the frame's typed characters while the field has focus. Selection or a
 * click starts editing; Enter, Escape, losing the selection or becoming non-interactable ends it.
 * Changes to the text go through Set, which applies the limit, refreshes the label and reports the
 * change.
 */
#include "engine/ui/InputField.hpp"

#include <cmath>

#include "engine/core/World.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/TextGraphic.hpp"
#include "engine/ui/Utf8.hpp"

namespace Engine {

namespace {
constexpr float kCaretBlinkPeriod = 1.0f;
}

// The limit counts decoded characters, not bytes, so a multi-byte character is not cut in half. An
// unchanged value returns early and raises no event.
void InputField::Set(std::string value, bool notify) {
    if (characterLimit > 0) {
        std::string limited;
        size_t count = 0;
        for (size_t i = 0; i < value.size() && count < static_cast<size_t>(characterLimit); ++count) {
            Utf8::Append(limited, Utf8::Decode(value, i));
        }
        value = std::move(limited);
    }
    if (value == text_) return;
    text_ = std::move(value);
    Show();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
    // One tap can both select and click the field; the second call stops here, so originalText_ is
    // not overwritten during an edit.
    if (focused_ || !IsActiveAndEnabled() || !IsInteractable()) return;
    focused_ = true;
    SetSelectedState(true);
    originalText_ = text_;
    GetWorld()->GetInput().SetTextInputActive(true);
    Show();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the callbacks, so a listener that ends editing again returns at once and
    // onEndEdit is not raised twice.
    focused_ = false;
    SetSelectedState(false);
    if (World* world = GetWorld()) world->GetInput().SetTextInputActive(false);
    Show();
    onEndEdit.Invoke(text_);
}

void InputField::OnSelect() {
    ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField();
}

void InputField::OnPointerClick(PointerEventData& /*eventData*/) {
    ActivateInputField();
}

void InputField::OnDisable() {
    // Hidden or torn down while editing: the focus goes quietly, with no event.
    if (focused_) {
        focused_ = false;
        if (World* world = GetWorld()) world->GetInput().SetTextInputActive(false);
    }
    Selectable::OnDisable();
}

void InputField::EndEditing() {
    // Through the event system when this field is its selection, so the selection follows.
    EventSystem* events = EventSystem::Current();
    if (events != nullptr && events->GetSelected() == GetSceneObject()) {
        events->SetSelected(nullptr);
    } else {
        DeactivateInputField();
    }
}

void InputField::Type(const std::string& typed) {
    std::string edited = text_;
    for (size_t i = 0; i < typed.size();) {
        char32_t cp = Utf8::Decode(typed, i);
        if (cp == '\b') {
            Utf8::PopBack(edited);
        } else if (cp == '\n' || cp == '\r') {
            // The text is stored before the submit and end events, so both carry what was typed
            // ahead of the line break; characters after it are dropped.
            Set(std::move(edited), true);
            onSubmit.Invoke(text_);
            EndEditing();
            return;
        } else if (cp >= 0x20 && cp != 0x7F) {
            if (characterLimit <= 0 || Utf8::Length(edited) < static_cast<size_t>(characterLimit))
                Utf8::Append(edited, cp);
        }
    }
    Set(std::move(edited), true);
}

void InputField::Update() {
    Selectable::Update();
    if (focused_ && !IsInteractable()) EndEditing();
    if (focused_) {
        const Input& input = GetWorld()->GetInput();
        if (input.GetKeyUp(KeyCode::Escape)) {
            // Restores the text from when editing began; listeners hear the change, then the end
            // of the edit.
            Set(originalText_, true);
            EndEditing();
        } else if (!input.InputString().empty()) {
            Type(input.InputString());
        }
    }
    // Refreshed every frame because the caret blinks with time even when nothing is typed.
    Show();
}

void InputField::Show() {
    if (TextGraphic* label = textComponent.Get()) {
        std::string shown = text_;
        if (focused_ && GetWorld() != nullptr) {
            float t = GetWorld()->GetClock().UnscaledTime();
            // The caret shows in the first half of each period: at 3.2 seconds the remainder 0.2
            // is below 0.5 and it shows, at 3.7 it is hidden.
            if (std::fmod(t, kCaretBlinkPeriod) < kCaretBlinkPeriod * 0.5f) shown += '|';
        }
        label->text = std::move(shown);
    }
    if (Graphic* hint = placeholder.Get()) hint->SetEnabled(text_.empty());
}

}  // namespace Engine
