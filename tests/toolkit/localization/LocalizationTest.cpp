// Localization: the lookup order with its markers, choosing the locale for a language (the
// device's, the default one and its log line, an empty list), formats and their warning, labels
// kept translated, and the text wrapper's one-time collection of labels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RichText.hpp"
#include "engine/ui/Text.hpp"
#include "support/TempFolder.hpp"
#include "toolkit/localization/LocaleDef.hpp"
#include "toolkit/localization/LocalizationManager.hpp"
#include "toolkit/localization/LocalizationUtils.hpp"
#include "toolkit/localization/LocalizedText.hpp"
#include "toolkit/localization/TextWrapper.hpp"

namespace {

using Engine::LogLevel;
using Engine::SceneObject;
using namespace QEL::Toolkit::Localization;

// The device language for one test.
struct DeviceLanguageScope {
    // The initializer reads the current language before the body overwrites it, so `previous`
    // holds what the process had before this scope began.
    explicit DeviceLanguageScope(const std::string& language)
        : previous(Engine::Application::Get().SystemLanguage()) {
        Engine::Application::Get().SetSystemLanguage(language);
    }
    // The language belongs to the one process-wide Application, so it is put back here, also when
    // a failed ASSERT leaves the test early. Without that, the next test would start with this
    // one's device language.
    ~DeviceLanguageScope() { Engine::Application::Get().SetSystemLanguage(previous); }
    std::string previous;
};

// The caller owns the result. A LocalesList and a manager get only the raw pointer, so the
// unique_ptr has to be kept for as long as they look texts up.
std::unique_ptr<LocaleDef> Locale(SystemLanguage language, const std::string& code,
                                  std::vector<std::pair<std::string, std::string>> texts) {
    auto locale = std::make_unique<LocaleDef>();
    locale->language = language;
    locale->languageCode = code;
    for (auto& [k, v] : texts) locale->keys.Set(k, v);
    return locale;
}

// English (the default), French and German, and a manager over them.
struct LocaleScene {
    // With `withLocales` false the three locales are still built but stay out of the list, so a
    // test can hand one to the manager directly while the list is empty.
    explicit LocaleScene(bool withLocales = true) {
        english = Locale(SystemLanguage::English, "EN", {{"play", "Play"}, {"level", "Level {0}"}});
        french = Locale(SystemLanguage::French, "FR", {{"play", "Jouer"}, {"level", "Niveau {0}"}});
        german = Locale(SystemLanguage::German, "DE", {{"play", "Spielen"}});
        if (withLocales) list.locales = {english.get(), french.get(), german.get()};
        manager = world.CreateObject("Localization")->AddComponent<LocalizationManager>();
        // The list is assigned after the component was added to an active object. A test that
        // depends on what the manager does at creation has to set the fields on an inactive object
        // first, as the autoSetLang test does.
        manager->localesList = &list;
        // The handler captures `this`, so a LocaleScene must stay where it was built: a moved or
        // copied one would leave the manager counting into the old object.
        manager->OnLangChanged.Add([this] { ++changes; });
    }
    // Declared before the world, so it is built first and destroyed last, and messages logged
    // while the world is set up or torn down still find it in place.
    Engine::LogCapture log;
    Engine::World world;
    std::unique_ptr<LocaleDef> english, french, german;
    LocalesList list;
    LocalizationManager* manager = nullptr;
    int changes = 0;
};

// The rows pin the order of the checks. An empty key gives an empty text even with no locale, then
// a null locale gives the fixed marker, and only then is the key looked up, a missing one coming
// back framed by # signs. The last row shows that case matters: the locale holds "Case", so "case"
// is missing and becomes "#case#".
TEST(LocalizationUtils, LooksUpKeysWithMarkersForAnEmptyKeyNoLocaleAndAMissingKey) {
    auto locale = Locale(SystemLanguage::English, "EN", {{"next_unlock", "Next unlock"}, {"Case", "upper"}});
    struct Case {
        const LocaleDef* locale;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {nullptr, "", ""},
        {locale.get(), "", ""},
        {nullptr, "next_unlock", "#####"},
        {locale.get(), "next_unlock", "Next unlock"},
        {locale.get(), "next_weapon_level_to_unlock", "#next_weapon_level_to_unlock#"},
        {locale.get(), "case", "#case#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(LocalizationUtils::Localize(c.locale, c.key), c.text);
    }
}

// Unknown stands for undetermined and falls back to the device's language: with a German device it
// picks DE and logs nothing. Klingon matches no listed locale, so that row ends at the default,
// EN, with the log line.
TEST(LocalizationManager, ChoosesTheLocaleOfTheLanguageTheDevicesOrTheDefaultOne) {
    struct Case {
        const char* name;
        SystemLanguage asked;
        const char* device;
        const char* code;
        bool logged;
    };
    const Case cases[] = {
        {"a listed language", SystemLanguage::French, "German", "FR", false},
        {"undetermined: the device's", SystemLanguage::Unknown, "German", "DE", false},
        {"not listed: the default", SystemLanguage::Japanese, "German", "EN", true},
        {"undetermined on a device of an unlisted language", SystemLanguage::Unknown, "Klingon", "EN", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the scene is built, so the manager sees this device language from its
        // creation on. Being declared first, it is also restored only after the scene is gone.
        DeviceLanguageScope device(c.device);
        LocaleScene s;
        s.manager->SetLanguage(c.asked);
        // An ASSERT rather than an EXPECT, because the next line dereferences the locale.
        ASSERT_NE(s.manager->CurrentLocale(), nullptr);
        EXPECT_EQ(s.manager->CurrentLocale()->languageCode, c.code);
        // Falling back to the default still counts as one language change, not one for the failed
        // choice and another for the default.
        EXPECT_EQ(s.changes, 1);
        // The line names the language that was asked for, not the device's: on the Klingon device
        // it reads languageUnknown. It is built for each row but compared only where a log line is
        // expected.
        const std::string line = c.asked == SystemLanguage::Unknown
                                     ? "No specific locale found for languageUnknown. "
                                       "Using default : English"
                                     : "No specific locale found for languageJapanese. "
                                       "Using default : English";
        EXPECT_EQ(s.log.Count("No specific locale found for language", LogLevel::Info), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_TRUE(s.log.Contains(line, LogLevel::Info));
        }
    }
}

TEST(LocalizationManager, AnEmptyListLeavesNoLocaleRaisesNothingAndLooksUpTheMarker) {
    LocaleScene s(false);
    // Gives the manager a current locale that is not in the list, so the null check below proves
    // that SetLanguage clears it and not merely that none was ever set.
    s.manager->TestLocale(s.english.get());
    // Restarts the count, so that only what SetLanguage raises is measured and not the switch made
    // by TestLocale.
    s.changes = 0;
    s.manager->SetLanguage(SystemLanguage::English);
    EXPECT_EQ(s.manager->CurrentLocale(), nullptr);
    EXPECT_EQ(s.changes, 0);
    EXPECT_EQ(s.log.Count("No locale defined", LogLevel::Error), 1u);
    EXPECT_EQ(s.manager->Localize("play"), "#####");
    EXPECT_EQ(s.manager->Localize(""), "");
}

// The locale is chosen during creation, without a call to SetLanguage. With autoSetLang off
// nothing chooses one, and the lookup gives the marker for no locale.
TEST(LocalizationManager, CreatedWithAutoSetLangItTakesTheDeviceLanguage) {
    DeviceLanguageScope device("French");
    for (bool autoSet : {true, false}) {
        Engine::World world;
        LocalesList list;
        auto french = Locale(SystemLanguage::French, "FR", {{"play", "Jouer"}});
        list.locales = {french.get()};
        SceneObject* o = world.CreateObject("Localization");
        // Kept inactive while the fields are filled in, because the manager's creation-time code
        // waits for the activation below. On an active object it could run before the list and
        // autoSetLang are set.
        o->SetActive(false);
        auto* manager = o->AddComponent<LocalizationManager>();
        manager->localesList = &list;
        manager->autoSetLang = autoSet;
        o->SetActive(true);
        EXPECT_EQ(manager->Localize("play"), autoSet ? "Jouer" : "#####");
    }
}

// A text that cannot be formatted is returned untouched with a warning that names its key, so a
// bad translation shows its raw placeholders instead of failing.
TEST(LocalizationManager, FormatsPlaceholdersAndWarnsWhenTheTextDoesNotFitTheArguments) {
    LocaleScene s;
    s.english->keys.Set("two", "{0} of {1}");
    // An opening brace with no end makes the text itself malformed, whatever arguments are passed.
    s.english->keys.Set("brace", "{0} {");
    s.manager->TestLocale(s.english.get());
    EXPECT_EQ(s.manager->LocalizeFormat("level", 7), "Level 7");
    EXPECT_EQ(s.manager->LocalizeFormat("two", int64_t{3}, std::string("five")), "3 of five");
    EXPECT_EQ(s.manager->LocalizeFormat("missing", 1), "#missing#") << "a framed key formats as it is";
    // Checked before the broken texts are used, since the capture keeps adding up: the calls so
    // far, the missing key among them, must have warned about nothing.
    EXPECT_EQ(s.log.CountLevel(LogLevel::Warning), 0u);

    struct Case {
        const char* key;
        const char* text;
    };
    // Both texts get a single argument. "{0} of {1}" lacks its second one and comes back whole,
    // not half filled as "1 of {1}"; "{0} {" fails on its stray brace although {0} could be
    // filled.
    for (const Case& c : {Case{"two", "{0} of {1}"}, Case{"brace", "{0} {"}}) {
        EXPECT_EQ(s.manager->LocalizeFormat(c.key, 1), c.text);
        EXPECT_TRUE(s.log.Contains(std::string("Locale key ") + c.key + " does not match the required format",
                                   LogLevel::Warning));
    }
}

TEST(LocalizedText, TranslatesWhenItFirstRunsAndOnEveryLanguageChangeEvenWhenHidden) {
    LocaleScene s;
    s.manager->SetLanguage(SystemLanguage::English);
    // Builds a label that shows "designer" until something writes to it. The key is set after the
    // component is added, which is early enough because the translation waits for the first Tick.
    auto label = [&](const std::string& name, const std::string& key, bool wrapper) {
        SceneObject* o = Engine::CreateUIObject(s.world, name);
        auto* text = o->AddComponent<Engine::Text>();
        text->text = "designer";
        if (wrapper) o->AddComponent<TextWrapper>();
        o->AddComponent<LocalizedText>()->key = key;
        return std::pair(o, text);
    };
    auto [playObject, play] = label("Play", "play", true);
    auto [emptyObject, empty] = label("Empty", "", true);
    auto [bareObject, bare] = label("Bare", "play", false);
    EXPECT_EQ(play->text, "designer") << "applied when it first runs";
    // The first Tick runs the components for the first time. The empty key then overwrites the
    // designer's text with an empty one, while the label without a wrapper keeps its own.
    s.world.Tick(0.02f);
    EXPECT_EQ(play->text, "Play");
    EXPECT_EQ(empty->text, "");
    EXPECT_EQ(bare->text, "designer") << "no wrapper: nothing written, no error";

    // Hidden on purpose: the three checks that follow expect the label to change at once, without
    // a Tick and while its object is inactive.
    playObject->SetActive(false);
    s.manager->SetLanguage(SystemLanguage::German);
    EXPECT_EQ(play->text, "Spielen");
    s.manager->TestLocale(s.french.get());
    EXPECT_EQ(play->text, "Jouer");
    // A new key is applied within the call itself, using the locale chosen last.
    playObject->GetComponent<LocalizedText>()->ChangeKey("missing_title");
    EXPECT_EQ(play->text, "#missing_title#");
    // Covers the label without a wrapper too, which has been through each of the language changes
    // above.
    EXPECT_EQ(s.log.CountLevel(LogLevel::Error), 0u);
}

TEST(TextWrapper, CollectsItsActiveLabelsOnceAndWritesRichThenPlain) {
    Engine::World world;
    SceneObject* root = Engine::CreateUIObject(world, "Title");
    auto* plain = root->AddComponent<Engine::Text>();
    SceneObject* richChild = Engine::CreateUIObject(world, "Rich", root);
    auto* rich = richChild->AddComponent<Engine::RichText>();
    SceneObject* offChild = Engine::CreateUIObject(world, "Off", root);
    auto* off = offChild->AddComponent<Engine::Text>();
    // Switched off before the wrapper first looks for labels, which is what keeps it out of the
    // collection for good.
    offChild->SetActive(false);
    off->text = "off";
    plain->text = "shown";

    auto* wrapper = root->AddComponent<TextWrapper>();
    // The wrapper reports the text last written through it, not what a label holds. Nothing has
    // been written yet, so it is empty although `plain` shows "shown". This first use also fixes
    // the set of labels.
    EXPECT_EQ(wrapper->text(), "") << "whatever the labels show";
    offChild->SetActive(true);  // after the collection: never picked up
    // Added once the set of labels is fixed, so the write below does not reach it, although it is
    // active and under the same root.
    SceneObject* late = Engine::CreateUIObject(world, "Late", root);
    auto* lateLabel = late->AddComponent<Engine::Text>();

    wrapper->text("Score 12");
    EXPECT_EQ(wrapper->text(), "Score 12");
    EXPECT_EQ(plain->text, "Score 12");
    EXPECT_EQ(rich->text, "Score 12");
    EXPECT_EQ(off->text, "off");
    EXPECT_EQ(lateLabel->text, "");
    // The plain label lands in uiTexts and the rich one in tmTexts. A count of 2 in either list
    // would mean that the switched-off or the late label got in.
    EXPECT_EQ(wrapper->uiTexts.size(), 1u);
    EXPECT_EQ(wrapper->tmTexts.size(), 1u);
}

// The keys and values are paired by position, so uneven lists or a repeated key are reported as
// problems of the asset, as is a language name that is not known.
TEST(LocaleDef, ReadsItsKeysAsTwoParallelListsAndReportsBrokenLists) {
    TempFolder folder;
    Engine::AssetDatabase db(folder.Path());
    struct Case {
        const char* name;
        const char* json;
        bool ok;
    };
    const Case cases[] = {
        {"good", R"({"type": "LocaleDef", "language": "German", "languageCode": "DE",
                     "keys": {"keys": ["play", "quit"], "values": ["Spielen", "Beenden"]}})",
         true},
        {"uneven", R"({"type": "LocaleDef", "language": "German", "keys": {"keys": ["play"], "values": []}})",
         false},
        {"repeated key", R"({"type": "LocaleDef", "language": "German",
                             "keys": {"keys": ["play", "play"], "values": ["a", "b"]}})",
         false},
        {"unknown language",
         R"({"type": "LocaleDef", "language": "Elvish", "keys": {"keys": [], "values": []}})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::LogCapture log;
        // The database is shared by the rows, so each asset gets its own name. The cast gives null
        // when no LocaleDef comes back, and the pointer is used only in the good row.
        auto* locale = dynamic_cast<LocaleDef*>(db.AddFromText(std::string("locales/") + c.name, c.json));
        EXPECT_EQ(db.Problems().empty(), c.ok) << (db.Problems().empty() ? "" : db.Problems()[0].Line());
        // Problems pile up in the shared database. Without this the next row would also see the
        // ones reported here.
        db.ClearProblems();
        if (c.ok) {
            ASSERT_NE(locale, nullptr);
            EXPECT_EQ(LocalizationUtils::Localize(locale, "quit"), "Beenden");
            EXPECT_EQ(locale->language, SystemLanguage::German);
        }
    }
}

}  // namespace
