#include "toolkit/localization/LocalizedText.hpp"

#include "toolkit/localization/LocalizationManager.hpp"
#include "toolkit/localization/LocalizationUtils.hpp"

namespace QEL::Toolkit::Localization {

void LocalizedText::DeclareFields(Engine::FieldDeclarer<LocalizedText>& f) {
    f.Field("key", &LocalizedText::key)
        .Operation("ChangeKey", &LocalizedText::ChangeKey)
        .Operation("ApplyLocalization", &LocalizedText::ApplyLocalization);
}

void LocalizedText::Awake() {
    text = GetComponent<TextWrapper>();
}

void LocalizedText::Start() {
    // A language change reaches every label through the manager (no listener of its own to add,
    // which allocated when a label first ran in a running frame).
    ApplyLocalization();
}

void LocalizedText::ChangeKey(std::string newKey) {
    key = std::move(newKey);
    ApplyLocalization();
}

void LocalizedText::ApplyLocalization() {
    if (!text) return;
    if (key.empty()) {
        text->text(LocalizationUtils::empty);
        return;
    }
    const LocalizationManager* manager = LocalizationManager::Instance();
    text->text(LocalizationUtils::Localize(manager ? manager->CurrentLocale() : nullptr, key));
}

}  // namespace QEL::Toolkit::Localization
