// A locale: the device language it serves, the short code the debug row shows and the map of
// localization keys to texts, stored as two parallel lists. LocalesList holds the available
// locales, the first one being the default.
#pragma once

#include <string>
#include <vector>

#include "engine/data/Asset.hpp"
#include "engine/data/Reflection.hpp"
#include "toolkit/inventory/SerializableDictionary.hpp"

namespace QEL::Toolkit::Localization {

// The device languages as the platform names them; Unknown stands for an undetermined language.
enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    ChineseSimplified,
    ChineseTraditional,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hindi,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    Unknown,
};
ENGINE_ENUM(SystemLanguage, Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, ChineseSimplified,
            ChineseTraditional, Czech, Danish, Dutch, English, Estonian, Faroese, Finnish, French, German,
            Greek, Hebrew, Hindi, Hungarian, Icelandic, Indonesian, Italian, Japanese, Korean, Latvian,
            Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian, Slovak, Slovenian,
            Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese, Unknown);

// The language's name ("German"); "Unknown" for a value outside the list.
std::string LanguageName(SystemLanguage language);
// The language the platform reports for the device (Unknown for a name outside the list).
SystemLanguage DeviceLanguage();

class LocaleDef : public Engine::Asset {
public:
    // Keys to texts, compared exactly; texts may hold {0}, {1}, ... and rich-text markup.
    struct KeysDic : SerializableDictionary<std::string, std::string> {};

    SystemLanguage language = SystemLanguage::English;
    std::string languageCode;
    KeysDic keys;

    // Makes this locale the manager's current one (a designer's test action).
    void Test();

    void Validate(Engine::ReadContext& context) const override;

    static void DeclareFields(Engine::FieldDeclarer<LocaleDef>& f);
};
ENGINE_REGISTER_RECORD(LocaleDef::KeysDic);
ENGINE_REGISTER_ASSET(LocaleDef, Engine::Asset);

class LocalesList : public Engine::Asset {
public:
    // The first one is the default locale.
    std::vector<Engine::Ref<LocaleDef>> locales;

    void Validate(Engine::ReadContext& context) const override;

    static void DeclareFields(Engine::FieldDeclarer<LocalesList>& f);
};
ENGINE_REGISTER_ASSET(LocalesList, Engine::Asset);

}  // namespace QEL::Toolkit::Localization
