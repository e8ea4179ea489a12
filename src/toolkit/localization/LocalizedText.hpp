// Keeps one label translated: applies its key when it first runs and again on every language
// change, through the TextWrapper on the same object.
#pragma once

#include <string>

#include "engine/data/Reflection.hpp"
#include "toolkit/localization/TextWrapper.hpp"

namespace QEL::Toolkit::Localization {

class LocalizedText : public Engine::Component {
public:
    std::string key;
    Engine::Ref<TextWrapper> text;

    // Stores key and applies it at once.
    void ChangeKey(std::string newKey);
    // The label gets the text of key in the current locale; an empty key the empty text.
    void ApplyLocalization();

    static void DeclareFields(Engine::FieldDeclarer<LocalizedText>& f);

protected:
    void Awake() override;
    void Start() override;
};
ENGINE_REGISTER_COMPONENT(LocalizedText, Engine::Component);

}  // namespace QEL::Toolkit::Localization
