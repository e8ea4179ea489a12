// The device's language as the engine names it: English names from ISO 639 language codes.
#pragma once

#include <string>
#include <string_view>

namespace Engine {

// The English name of a language code ("fr" -> "French"); the country tells the Chinese scripts
// apart ("zh" with "TW" or "HK" -> "ChineseTraditional"). An unknown code gives "Unknown".
std::string LanguageNameForLocale(std::string_view language, std::string_view country = {});

// The first preferred locale of the system, named as above; "English" when the system reports
// none (for example under LANG=C.UTF-8).
std::string QuerySystemLanguage();

}  // namespace Engine
