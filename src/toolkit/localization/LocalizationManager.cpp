/*
 * Holds the current locale and raises OnLangChanged after a new one is put in place, which makes
 * the labels in the scene apply their keys again. Lookups pass the current locale to
 * LocalizationUtils, and formatted ones then run the text through fmt. The debug row changes
 * language by the same SetLanguage as other callers.
 */
#include "toolkit/localization/LocalizationManager.hpp"

#include <imgui.h>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "toolkit/localization/LocalizationUtils.hpp"
#include "toolkit/localization/LocalizedText.hpp"

namespace QEL::Toolkit::Localization {

std::string FormatComposite(std::string_view format, const LocalizationManager::FormatArgs& args) {
    return fmt::vformat(fmt::string_view(format.data(), format.size()), args);
}

void LocalizationManager::DeclareFields(Engine::FieldDeclarer<LocalizationManager>& f) {
    f.Field("localesList", &LocalizationManager::localesList)
        .Field("autoSetLang", &LocalizationManager::autoSetLang);
}

void LocalizationManager::AwakeInstance() {
    // Every label, shown or not, takes the new language; one that has not run yet applies its key
    // when it does. A walk over the scene, as languages change rarely.
    OnLangChanged.Add(
        [this] {
            if (Engine::World* world = GetWorld()) {
                for (LocalizedText* label : world->FindObjectsOfType<LocalizedText>(true))
                    label->ApplyLocalization();
            }
        },
        this);
    // Comes after the listener is added, because SetLanguage raises the event before it returns.
    if (autoSetLang) SetLanguage(DeviceLanguage());
}

void LocalizationManager::SetLanguage(SystemLanguage lang) {
    // Cleared first, so a missing or empty list leaves no locale and later lookups give "#####".
    // That path returns without raising OnLangChanged.
    currentLocale_ = nullptr;
    const LocalesList* list = localesList.Get();
    if (list == nullptr || list->locales.empty()) {
        Engine::Log::Error("No locale defined", this);
        return;
    }
    if (lang == SystemLanguage::Unknown) lang = DeviceLanguage();
    for (const Engine::Ref<LocaleDef>& locale : list->locales) {
        if (locale && locale->language == lang) {
            currentLocale_ = locale;
            break;
        }
    }
    // The device language may be Unknown too, and then normally ends here. The first entry can be
    // an empty reference: the log then says "none" and the event is still raised.
    if (!currentLocale_) {
        currentLocale_ = list->locales.front();
        const LocaleDef* fallback = currentLocale_.Get();
        Engine::Log::Info(
            "No specific locale found for language" + LanguageName(lang) +
                ". Using default : " + (fallback ? LanguageName(fallback->language) : std::string("none")),
            this);
    }
    OnLangChanged.Invoke();
}

void LocalizationManager::TestLocale(LocaleDef* locale) {
    currentLocale_ = locale;
    OnLangChanged.Invoke();
}

std::string LocalizationManager::Localize(std::string_view key) const {
    return LocalizationUtils::Localize(CurrentLocale(), key);
}

std::string LocalizationManager::LocalizeFormat(std::string_view key, const FormatArgs& args) const {
    // A missing key "greet" gives "#greet#", which has no placeholder and passes through
    // unchanged. A text "{0} of {1}" with a single argument makes fmt throw, and is returned with
    // its braces.
    std::string format = Localize(key);
    try {
        return FormatComposite(format, args);
    } catch (const fmt::format_error&) {
        Engine::Log::Warning("Locale key " + std::string(key) + " does not match the required format", this);
        return format;
    }
}

void LocalizationManager::DrawDebug() {
    const LocalesList* list = localesList.Get();
    ImGui::BeginGroup();
    ImGui::TextUnformatted("Lang :");
    if (list != nullptr) {
        for (size_t i = 0; i < list->locales.size(); ++i) {
            const LocaleDef* locale = list->locales[i].Get();
            if (locale == nullptr) continue;
            ImGui::SameLine();
            // Read again for each button, since a press earlier in the row may just have changed
            // it.
            const bool current = locale == CurrentLocale();
            ImGui::PushStyleColor(ImGuiCol_Text,
                                  current ? ImVec4(0.0f, 1.0f, 0.0f, 1.0f) : ImVec4(1, 1, 1, 1));
            // The index keeps the buttons apart for ImGui when two locales share a languageCode.
            ImGui::PushID(static_cast<int>(i));
            const bool pressed = ImGui::Button(locale->languageCode.c_str());
            ImGui::PopID();
            ImGui::PopStyleColor();
            if (pressed) SetLanguage(locale->language);
        }
    }
    ImGui::EndGroup();
}

}  // namespace QEL::Toolkit::Localization
