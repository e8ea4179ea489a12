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
    ApplyLocalization();
    // Never removed: the owner check skips it once this component is gone.
    if (LocalizationManager* manager = LocalizationManager::Instance())
        manager->OnLangChanged.Add([this] { ApplyLocalization(); }, this);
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
