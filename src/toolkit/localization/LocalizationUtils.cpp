/*
 * Turns a key into display text, testing the empty key before the locale, so that it gives empty
 * text even without one.
 */
#include "toolkit/localization/LocalizationUtils.hpp"

#include "toolkit/localization/LocaleDef.hpp"

namespace QEL::Toolkit::Localization {

std::string LocalizationUtils::Localize(const LocaleDef* locale, std::string_view key) {
    if (key.empty()) return empty;
    if (locale == nullptr) return noLocale;
    const std::string k(key);
    if (const std::string* text = locale->keys.Find(k)) return *text;
    return "#" + k + "#";
}

}  // namespace QEL::Toolkit::Localization
