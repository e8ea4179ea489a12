/*
 * Carries one hot reload from the changed files to the running level. The database result decides
 * how far it goes: a refused or empty reload is logged and returned at once, otherwise labels,
 * pools and level are refreshed in that order.
 */
#include "game/core/ContentReload.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "game/core/AppController.hpp"
#include "toolkit/localization/LocaleDef.hpp"
#include "toolkit/localization/LocalizationManager.hpp"
#include "toolkit/pooling/PoolsManager.hpp"

namespace {

using QEL::Toolkit::Localization::LocaleDef;
using QEL::Toolkit::Localization::LocalesList;
using QEL::Toolkit::Localization::LocalizationManager;

// Looks each reloaded name up again and tests its type, so one locale or locale list among the
// files is enough, and a reload of other assets leaves the labels alone.
void RefreshLabels(Engine::AssetDatabase& database, const std::vector<std::string>& reloaded) {
    const bool locales = std::any_of(reloaded.begin(), reloaded.end(), [&database](const std::string& name) {
        Engine::Asset* asset = database.LoadAsset(name);
        return dynamic_cast<LocaleDef*>(asset) != nullptr || dynamic_cast<LocalesList*>(asset) != nullptr;
    });
    LocalizationManager* manager = LocalizationManager::Instance();
    if (!locales || manager == nullptr) return;
    // Choosing the language again follows an edited list and tells every label.
    if (const LocaleDef* current = manager->CurrentLocale()) {
        manager->SetLanguage(current->language);
    } else {
        // With no current locale there is no language to choose again, so the listeners are told
        // directly.
        manager->OnLangChanged.Invoke();
    }
}

}  // namespace

Engine::AssetReloadResult ReloadContent(Engine::AssetDatabase& database, Engine::World& world,
                                        AppController* app) {
    Engine::AssetReloadResult result = database.ReloadChanged(&world);
    const size_t count = result.problems.size();
    if (result.Refused()) {
        // Each problem has been logged on its own line already.
        Engine::Log::Error(fmt::format("reload: {} changed, {} problem{}; the loaded content stays",
                                       result.reloaded.size(), count, count == 1 ? "" : "s"));
        return result;
    }
    if (result.reloaded.empty()) {
        Engine::Log::Info("reload: nothing changed");
        return result;
    }
    Engine::Log::Info(fmt::format("reload: {} changed, 0 problems: {}", result.reloaded.size(),
                                  fmt::join(result.reloaded, ", ")));
    RefreshLabels(database, result.reloaded);
    // Copies of a replaced template must not come back beside the new version's.
    if (auto* pools = QEL::Toolkit::Pooling::PoolsManager::Instance()) pools->DropPoolsWithoutTemplate();
    // Comes after the pools are dropped, so that the rebuilt level cannot draw old copies from
    // them.
    if (app != nullptr) app->WarmupAgain();
    return result;
}
