/*
 * Translates languages to and from their enumerator names and checks locale data for mistakes.
 * Both translations use the enum's reflection table and fall back to Unknown when it has no match.
 * The two Validate methods report each mistake under the path of the element concerned.
 */
#include "toolkit/localization/LocaleDef.hpp"

#include <unordered_set>

#include "engine/core/Application.hpp"
#include "engine/data/DataContext.hpp"
#include "toolkit/localization/LocalizationManager.hpp"

namespace QEL::Toolkit::Localization {

std::string LanguageName(SystemLanguage language) {
    const std::string* name =
        EngineEnumInfo(Engine::TypeTag<SystemLanguage>{}).NameOf(static_cast<int64_t>(language));
    return name ? *name : std::string("Unknown");
}

SystemLanguage DeviceLanguage() {
    const int64_t* value = EngineEnumInfo(Engine::TypeTag<SystemLanguage>{})
                               .ValueOf(Engine::Application::Get().SystemLanguage());
    return value ? static_cast<SystemLanguage>(*value) : SystemLanguage::Unknown;
}

void LocaleDef::Test() {
    if (LocalizationManager* manager = LocalizationManager::Instance()) manager->TestLocale(this);
}

void LocaleDef::Validate(Engine::ReadContext& context) const {
    if (language == SystemLanguage::Unknown)
        context.ErrorAt("/language", "a locale must serve a determined language");
    // The position is counted by hand, as the pairs carry no index: an empty key in the third
    // entry is reported at /keys/keys/2.
    size_t i = 0;
    for (const auto& [key, text] : keys) {
        if (key.empty())
            context.ErrorAt("/keys/keys/" + std::to_string(i), "an empty key can never be looked up");
        ++i;
    }
}

void LocaleDef::DeclareFields(Engine::FieldDeclarer<LocaleDef>& f) {
    f.Field("language", &LocaleDef::language)
        .Field("languageCode", &LocaleDef::languageCode)
        .Field("keys", &LocaleDef::keys)
        .Operation("Test", &LocaleDef::Test);
}

void LocalesList::Validate(Engine::ReadContext& context) const {
    if (locales.empty())
        context.ErrorAt("/locales", "the list has no locale: every text would show \"#####\"");
    // Languages met so far. Inserting one again fails, which marks the later locale: for English,
    // French, English the error is at /locales/2. SetLanguage stops at the first match, so it
    // would not reach that one.
    std::unordered_set<int> languages;
    for (size_t i = 0; i < locales.size(); ++i) {
        const std::string at = "/locales/" + std::to_string(i);
        // Tested before the language is read, which needs a locale to read from.
        if (!locales[i]) {
            context.ErrorAt(at, "the list names no locale here");
        } else if (!languages.insert(static_cast<int>(locales[i]->language)).second) {
            context.ErrorAt(at,
                            "a second locale for " + LanguageName(locales[i]->language) + " is never chosen");
        }
    }
}

void LocalesList::DeclareFields(Engine::FieldDeclarer<LocalesList>& f) {
    f.Field("locales", &LocalesList::locales);
}

}  // namespace QEL::Toolkit::Localization
