/*
 * Maps the system's first preferred locale to an English language name. QuerySystemLanguage
 * fetches the locale from SDL and LanguageNameForLocale does the lookup, which needs no SDL and
 * can be called alone.
 */
#include "engine/platform/SystemLanguage.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include <SDL.h>

namespace Engine {

std::string LanguageNameForLocale(std::string_view language, std::string_view country) {
    // Drops anything after the language part, so "pt-BR" becomes "pt"; without a separator the
    // whole code is kept.
    std::string code(language.substr(0, language.find_first_of("-_")));
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
    if (code == "zh") {
        std::string region(country);
        std::transform(region.begin(), region.end(), region.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        // Only the country argument decides the script, and an empty one gives ChineseSimplified.
        return (region == "TW" || region == "HK" || region == "MO") ? "ChineseTraditional"
                                                                    : "ChineseSimplified";
    }
    // Keep the size equal to the number of entries: a larger one would add empty pairs, and an
    // empty code would match them. "iw" and "in" are older codes for Hebrew and Indonesian.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 42> kNames{{
        {"af", "Afrikaans"},  {"ar", "Arabic"},     {"eu", "Basque"},     {"be", "Belarusian"},
        {"bg", "Bulgarian"},  {"ca", "Catalan"},    {"cs", "Czech"},      {"da", "Danish"},
        {"nl", "Dutch"},      {"en", "English"},    {"et", "Estonian"},   {"fo", "Faroese"},
        {"fi", "Finnish"},    {"fr", "French"},     {"de", "German"},     {"el", "Greek"},
        {"he", "Hebrew"},     {"iw", "Hebrew"},     {"hi", "Hindi"},      {"hu", "Hungarian"},
        {"is", "Icelandic"},  {"id", "Indonesian"}, {"in", "Indonesian"}, {"it", "Italian"},
        {"ja", "Japanese"},   {"ko", "Korean"},     {"lv", "Latvian"},    {"lt", "Lithuanian"},
        {"nb", "Norwegian"},  {"nn", "Norwegian"},  {"no", "Norwegian"},  {"pl", "Polish"},
        {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},    {"sk", "Slovak"},
        {"sl", "Slovenian"},  {"es", "Spanish"},    {"sv", "Swedish"},    {"th", "Thai"},
        {"tr", "Turkish"},    {"uk", "Ukrainian"},
    }};
    for (const auto& [iso, name] : kNames) {
        if (code == iso) return std::string(name);
    }
    if (code == "vi") return "Vietnamese";
    if (code == "sr" || code == "hr" || code == "bs") return "SerboCroatian";
    return "Unknown";
}

std::string QuerySystemLanguage() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (locales == nullptr) return "English";
    std::string name = "English";
    // SDL ends the list with an entry whose language is null, so a null here means an empty list
    // and English stays.
    if (locales[0].language != nullptr) {
        name = LanguageNameForLocale(locales[0].language, locales[0].country ? locales[0].country : "");
    }
    // The list belongs to the caller; name holds its own copy, so it outlives the release.
    SDL_free(locales);
    return name;
}

}  // namespace Engine
