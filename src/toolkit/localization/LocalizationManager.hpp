// The localization service: picks the locale for a language (the device's when created with
// autoSetLang), looks keys up in it, fills format placeholders, and announces language changes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/args.h>
#include <fmt/format.h>

#include "engine/core/Event.hpp"
#include "engine/data/Reflection.hpp"
#include "toolkit/core/UniqueInstance.hpp"
#include "toolkit/localization/LocaleDef.hpp"

namespace QEL::Toolkit::Localization {

class LocalizationManager : public UniqueInstance<LocalizationManager> {
public:
    // Arguments of a format, filled into {0}, {1}, ... in order.
    using FormatArgs = fmt::dynamic_format_arg_store<fmt::format_context>;

    Engine::Ref<LocalesList> localesList;
    bool autoSetLang = false;
    Engine::Action<> OnLangChanged;

    LocaleDef* CurrentLocale() const { return currentLocale_.Get(); }

    // Chooses the first locale of lang (the device's for Unknown), else the default one.
    void SetLanguage(SystemLanguage lang);
    // Makes locale current without any check.
    void TestLocale(LocaleDef* locale);

    std::string Localize(std::string_view key) const;
    // The text of key with its placeholders filled from args; the text unformatted, and a
    // warning, when it does not fit them.
    std::string LocalizeFormat(std::string_view key, const FormatArgs& args) const;
    template <typename... Args>
    std::string LocalizeFormat(std::string_view key, const Args&... args) const {
        FormatArgs store;
        (store.push_back(args), ...);
        return LocalizeFormat(key, store);
    }

    // The debug row: one button per locale, the current one in green.
    void DrawDebug();

    static void DeclareFields(Engine::FieldDeclarer<LocalizationManager>& f);

protected:
    void AwakeInstance() override;

private:
    Engine::Ref<LocaleDef> currentLocale_;
};
ENGINE_REGISTER_COMPONENT(LocalizationManager, Engine::Component);

// Composite formatting of a text: {0} is the first argument. Throws fmt::format_error when the
// text does not fit the arguments.
std::string FormatComposite(std::string_view format, const LocalizationManager::FormatArgs& args);

}  // namespace QEL::Toolkit::Localization
