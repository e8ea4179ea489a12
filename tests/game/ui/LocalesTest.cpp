// The shipped locales: English (the default), French, Spanish and German, each holding every key
// that the code and the content look up (vehicles' names, upgrade captions, localized labels and
// counters, the screens' keys) with the same placeholders, in characters the shipped font has.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/AssetDatabase.hpp"
#include "engine/ui/Font.hpp"
#include "engine/ui/Utf8.hpp"
#include "game/GameTypeRegistration.hpp"
#include "toolkit/localization/LocaleDef.hpp"

namespace {

namespace fs = std::filesystem;
using QEL::Toolkit::Localization::LocaleDef;
using QEL::Toolkit::Localization::LocalesList;
using QEL::Toolkit::Localization::SystemLanguage;

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string, not an error.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Keys the later screens' code looks up (their own code adds to the scan below when it lands).
const char* const kScreenKeys[] = {"next_unlock", "next_weapon_level_to_unlock", "new_vehicule",
                                   "new_vehicle_chance"};

// Literal keys passed to the lookups in the code.
void AddCodeKeys(const fs::path& src, std::map<std::string, std::string>& keys) {
    // Matches a string literal given as the first argument, also across a line break. A key built
    // at run time is not seen and has to be listed in kScreenKeys. The backslash before the last
    // quote keeps the raw string from ending there; to the regex it is still a plain quote.
    const std::regex call(R"((Localize|LocalizeFormat|ChangeKey|GetLocalizedName)\(\s*"([^"]+)\")");
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".hpp") continue;
        // The iterators below point into this text, so it must be a named variable that lives
        // through the loop.
        const std::string text = ReadFile(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator();
             ++it) {
            std::string key = (*it)[2];
            // This lookup is given a vehicle's id and not the full key: "buggy" stands for
            // "vehicle_buggy".
            if ((*it)[1] == "GetLocalizedName") key = "vehicle_" + key;
            // emplace keeps the first file found for a key, so a failure names one place of use
            // even if there are more.
            keys.emplace(key, fs::relative(entry.path(), src).string());
        }
    }
}

// Keys the content names: localized labels and counters, upgrade captions, vehicles' names.
void AddContentKeys(const nlohmann::json& j, const std::string& file,
                    std::map<std::string, std::string>& keys) {
    // Reading a field with a default works on objects alone and throws on other values, hence the
    // check. Strings, numbers and nulls fall through both branches and add nothing.
    if (j.is_object()) {
        const std::string type = j.value("type", "");
        // A label with an empty key is allowed and asks for no translation.
        if (type == "LocalizedText" && j.contains("key") && j["key"].is_string() &&
            !j["key"].get<std::string>().empty())
            keys.emplace(j["key"].get<std::string>(), file);
        // A localized counter uses its format string as the key. A counter that isn't localized
        // holds a literal format there, which must not be looked up.
        if (type == "UIIncrementableCounter" && j.value("localized", false))
            keys.emplace(j.value("strFormat", ""), file);
        if (type == "UpgradableDef" && j.contains("upgradableList"))
            for (const auto& upgrade : j["upgradableList"]) keys.emplace(upgrade.value("caption", ""), file);
        // The walk goes on below an object that has already given a key, because components and
        // definitions can be nested at any depth.
        for (const auto& [name, value] : j.items()) AddContentKeys(value, file, keys);
    } else if (j.is_array()) {
        for (const auto& value : j) AddContentKeys(value, file, keys);
    }
}

// Returns a set, so a translation may reorder or repeat its placeholders: "{1} of {0}" and "{0}:
// {1}, {0}" both give {0} and {1}. Dropping one or adding a new one changes the set.
std::set<std::string> Placeholders(const std::string& text) {
    std::set<std::string> out;
    const std::regex placeholder(R"(\{[0-9]+\})");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator();
         ++it)
        out.insert(it->str());
    return out;
}

// Types are registered once for the suite, while each test loads the list afresh. A failed load
// leaves list null, so the tests assert on it first.
struct ShippedLocales : ::testing::Test {
    static void SetUpTestSuite() { RegisterGameTypes(); }
    ShippedLocales() : db(WRECKWAY_ASSETS_DIR) { list = db.Load<LocalesList>("locales/LocalesList"); }
    Engine::AssetDatabase db;
    LocalesList* list = nullptr;
};

TEST_F(ShippedLocales, AreEnglishFirstThenFrenchSpanishAndGermanWithoutProblems) {
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(db.Problems().empty()) << db.Problems().front().Line();
    std::vector<SystemLanguage> languages;
    // An empty entry is listed as Unknown, so it shows up as a difference in the comparison and is
    // not dereferenced.
    for (const auto& locale : list->locales)
        languages.push_back(locale ? locale->language : SystemLanguage::Unknown);
    // The order is part of the check: the next test takes the first locale as the one the others
    // are measured against.
    EXPECT_EQ(languages, (std::vector<SystemLanguage>{SystemLanguage::English, SystemLanguage::French,
                                                      SystemLanguage::Spanish, SystemLanguage::German}));
}

TEST_F(ShippedLocales, HoldEveryKeyTheCodeAndTheContentLookUpWithTheSamePlaceholders) {
    ASSERT_NE(list, nullptr);
    std::map<std::string, std::string> keys;  // key -> where it is looked up
    for (const char* k : kScreenKeys) keys.emplace(k, "the screens");
    // The sources are found from the test data folder, so this test needs the source tree beside
    // it and not just the built program.
    AddCodeKeys(fs::path(WRECKWAY_TEST_DATA_DIR) / ".." / "src", keys);
    for (const auto& entry : fs::recursive_directory_iterator(WRECKWAY_ASSETS_DIR)) {
        if (entry.path().extension() != ".json") continue;
        const std::string file = fs::relative(entry.path(), WRECKWAY_ASSETS_DIR).string();
        // The last two arguments turn exceptions off and allow comments in the JSON. A broken file
        // then gives a discarded value, which the next line reports with the file's name.
        const nlohmann::json j = nlohmann::json::parse(ReadFile(entry.path()), nullptr, false, true);
        ASSERT_FALSE(j.is_discarded()) << file;
        AddContentKeys(j, file, keys);
        if (j.is_object() && j.value("type", "") == "VehicleDataDef") {
            // A vehicle's key comes from its file name and not from a field inside: Buggy.json
            // gives "vehicle_buggy". Renaming the file therefore changes the key that the locales
            // must hold.
            std::string id = entry.path().stem().string();
            // The cast to unsigned char is needed because tolower is undefined for negative
            // values, which a plain char can hold.
            for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            keys.emplace("vehicle_" + id, file);
        }
    }
    // These two guard the scan itself: if it found nothing, the loops below would have little to
    // check and would pass.
    EXPECT_TRUE(keys.count("vehicle_buggy")) << "the vehicles' names are looked up";
    EXPECT_TRUE(keys.count("upgrade_jump")) << "the upgrade captions are looked up";

    const LocaleDef* english = list->locales.front().Get();
    for (const auto& locale : list->locales) {
        ASSERT_TRUE(locale);
        SCOPED_TRACE(locale->Name());
        for (const auto& [key, where] : keys) {
            EXPECT_TRUE(locale->keys.ContainsKey(key)) << "'" << key << "' (looked up in " << where << ")";
        }
        // Together with the loop below, equal counts mean equal sets of keys: all of the English
        // keys are found and there is no room for an extra one.
        EXPECT_EQ(locale->keys.Count(), english->keys.Count()) << "every locale has the default one's keys";
        for (const auto& [key, text] : english->keys) {
            const std::string* translated = locale->keys.Find(key);
            // Reported without stopping, so one run lists all the gaps. The continue keeps the
            // null pointer from being used below.
            if (translated == nullptr) {
                ADD_FAILURE() << "'" << key << "' missing";
                continue;
            }
            EXPECT_FALSE(translated->empty()) << key;
            EXPECT_EQ(Placeholders(*translated), Placeholders(text)) << key;
        }
    }
}

TEST_F(ShippedLocales, UseOnlyCharactersTheShippedFontHas) {
    ASSERT_NE(list, nullptr);
    auto font = Engine::Font::Load(fs::path(WRECKWAY_ASSETS_DIR) / Engine::Font::kShippedPath);
    ASSERT_NE(font, nullptr);
    // Every letter the four languages write, whether or not today's texts use it.
    const std::string alphabets = "ÀÂÄÆÇÈÉÊËÎÏÔŒÙÛÜŸàâäæçèéêëîïôœùûüÿ«»€ ÁÉÍÑÓÚÜáéíñóúü¡¿ ÄÖÜäöüß„“";
    std::string all = alphabets;
    // The texts are added as well because they may hold signs outside the alphabets, such as
    // punctuation. Repeats don't matter, as the result is a set.
    for (const auto& locale : list->locales)
        for (const auto& [key, text] : locale->keys) all += text;
    std::set<char32_t> missing;
    // The loop has no step of its own: Decode moves i past the bytes of the character it reads,
    // one or several in UTF-8.
    for (size_t i = 0; i < all.size();) {
        const char32_t c = Engine::Utf8::Decode(all, i);
        // Spaces and line breaks draw nothing, so they are accepted without a glyph.
        if (c != ' ' && c != '\n' && !font->HasGlyph(c)) missing.insert(c);
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " characters without a glyph, the first U+" << std::hex
                                 << static_cast<uint32_t>(missing.empty() ? 0 : *missing.begin());
    EXPECT_FALSE(font->HasGlyph(0x4E2D)) << "the check can fail: the face has no CJK";
}

}  // namespace
