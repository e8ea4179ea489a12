/*
 * Keeps one process-wide set of facts and a preference store built lazily from the current data
 * folder. ResolveDataFolder only picks a path and stores nothing, so its result takes effect once
 * passed to SetPersistentDataPath. That setter discards the store, and the next GetPreferences
 * builds another at the new path.
 */
#include "engine/core/Application.hpp"

#include <cstdlib>

#include "engine/core/Log.hpp"
#include "engine/core/Preferences.hpp"

#ifndef WRECKWAY_DEVELOPMENT_BUILD
#define WRECKWAY_DEVELOPMENT_BUILD 1
#endif

namespace Engine {

Application& Application::Get() {
    static Application application;
    return application;
}

Application::Application()
    : developmentBuild_(WRECKWAY_DEVELOPMENT_BUILD != 0),
      dataPath_(std::filesystem::temp_directory_path() / "wreckway-data") {}

// Defined here because destroying the unique_ptr needs the full Preferences type, which the header
// only forward-declares.
Application::~Application() = default;

const char* Application::PlatformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::Desktop:
            return "Desktop";
        case RuntimePlatform::Android:
            return "Android";
        case RuntimePlatform::IPhone:
            return "IPhone";
    }
    return "Desktop";
}

void Application::SetSystemLanguage(std::string language) {
    systemLanguage_ = language.empty() ? std::string("English") : std::move(language);
}

std::filesystem::path Application::ResolveDataFolder(const std::optional<std::filesystem::path>& override,
                                                     const std::filesystem::path& platformDefault) {
    if (override && !override->empty()) return *override;
    // A variable set to an empty string counts as unset.
    if (const char* env = std::getenv("WRECKWAY_DATA_DIR"); env != nullptr && *env != '\0') {
        return std::filesystem::path(env);
    }
    return platformDefault;
}

void Application::SetPersistentDataPath(std::filesystem::path path) {
    dataPath_ = std::move(path);
    // References handed out earlier by GetPreferences dangle once the store is destroyed here, so
    // callers must fetch it again.
    preferences_.reset();
}

Preferences& Application::GetPreferences() {
    if (!preferences_) preferences_ = std::make_unique<Preferences>(dataPath_ / kPreferencesFile);
    return *preferences_;
}

void Application::OpenURL(const std::string& url) {
    openedUrls_.push_back(url);
    Log::Info(fmt::format("Open URL {}", url));
    if (urlOpener_) urlOpener_(url);
}

}  // namespace Engine
