// The lookup of a key in a locale, with visible markers for missing data: "#####" without a
// locale, the key framed by number signs when the locale lacks it.
#pragma once

#include <string>
#include <string_view>

namespace QEL::Toolkit::Localization {

class LocaleDef;

class LocalizationUtils {
public:
    static constexpr const char* noLocale = "#####";
    static constexpr const char* empty = "";

    static std::string Localize(const LocaleDef* locale, std::string_view key);
};

}  // namespace QEL::Toolkit::Localization
