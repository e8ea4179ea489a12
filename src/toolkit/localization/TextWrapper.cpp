#include "toolkit/localization/TextWrapper.hpp"

void TextWrapper::DeclareFields(Engine::FieldDeclarer<TextWrapper>& f) {
    f.Field("autoFind", &TextWrapper::autoFind)
        .Field("uiTexts", &TextWrapper::uiTexts)
        .Field("tmTexts", &TextWrapper::tmTexts)
        .Operation("SetText", &TextWrapper::SetText);
}

TextWrapper::TextWrapper() {
    uiTexts.reserve(kLabelsKept);
    tmTexts.reserve(kLabelsKept);
}

void TextWrapper::PrepareStorage() {
    if (!autoFind) return;
    size_t plain = 0;
    size_t rich = 0;
    GetSceneObject()->VisitHierarchy([&](Engine::SceneObject& object) {
        for (const auto& c : object.Components()) {
            if (dynamic_cast<const Engine::Text*>(c.get()) != nullptr) ++plain;
            if (dynamic_cast<const Engine::RichText*>(c.get()) != nullptr) ++rich;
        }
    });
    uiTexts.reserve(plain);
    tmTexts.reserve(rich);
}

void TextWrapper::AutoFind() {
    if (!autoFind || autoFindDone) return;
    // Before the object is active in the hierarchy its labels cannot be found yet (a parent being
    // created sets its children's texts before they are active): keep the text for creation.
    if (!GetSceneObject()->IsActiveInHierarchy()) return;
    autoFindDone = true;
    uiTexts.clear();
    tmTexts.clear();
    // Into the kept storage, in hierarchy order; an inactive object's subtree is inactive too.
    GetSceneObject()->VisitHierarchy([this](Engine::SceneObject& object) {
        if (!object.IsActiveInHierarchy()) return;
        for (const auto& c : object.Components()) {
            if (c->IsBeingDestroyed()) continue;
            if (auto* label = dynamic_cast<Engine::Text*>(c.get())) uiTexts.emplace_back(label);
            if (auto* label = dynamic_cast<Engine::RichText*>(c.get())) tmTexts.emplace_back(label);
        }
    });
}

void TextWrapper::Awake() {
    AutoFind();
    if (textSet_) WriteLabels();
}

void TextWrapper::text(std::string value) {
    _text = std::move(value);
    textSet_ = true;
    AutoFind();
    WriteLabels();
}

void TextWrapper::WriteLabels() {
    for (const Engine::Ref<Engine::RichText>& label : tmTexts) {
        if (label) label->text = _text;
    }
    for (const Engine::Ref<Engine::Text>& label : uiTexts) {
        if (label) label->text = _text;
    }
}
