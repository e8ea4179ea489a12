#include "toolkit/localization/TextWrapper.hpp"

void TextWrapper::DeclareFields(Engine::FieldDeclarer<TextWrapper>& f) {
    f.Field("autoFind", &TextWrapper::autoFind)
        .Field("uiTexts", &TextWrapper::uiTexts)
        .Field("tmTexts", &TextWrapper::tmTexts)
        .Operation("SetText", &TextWrapper::SetText);
}

void TextWrapper::AutoFind() {
    if (!autoFind || autoFindDone) return;
    // Before the object is active in the hierarchy its labels cannot be found yet (a parent being
    // created sets its children's texts before they are active): keep the text for creation.
    if (!GetSceneObject()->IsActiveInHierarchy()) return;
    autoFindDone = true;
    uiTexts.clear();
    tmTexts.clear();
    for (Engine::Text* label : GetComponentsInChildren<Engine::Text>()) uiTexts.emplace_back(label);
    for (Engine::RichText* label : GetComponentsInChildren<Engine::RichText>()) tmTexts.emplace_back(label);
}

void TextWrapper::Awake() {
    AutoFind();
    if (textSet_) text(_text);
}

void TextWrapper::text(std::string value) {
    _text = std::move(value);
    textSet_ = true;
    AutoFind();
    for (const Engine::Ref<Engine::RichText>& label : tmTexts) {
        if (label) label->text = _text;
    }
    for (const Engine::Ref<Engine::Text>& label : uiTexts) {
        if (label) label->text = _text;
    }
}
