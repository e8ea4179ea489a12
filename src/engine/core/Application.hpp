// Application facts: the platform identifier, the system language, the development-build flag,
// the persistent data folder and its preference store, and requests to open a URL. One per
// process; the platform layer fills in what it knows at start.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class Preferences;

enum class RuntimePlatform { Desktop, Android, IPhone };

class Application {
public:
    static Application& Get();

    RuntimePlatform GetPlatform() const { return platform_; }
    void SetPlatform(RuntimePlatform platform) { platform_ = platform; }
    static const char* PlatformName(RuntimePlatform platform);

    // The device's language as an English name ("English", "French", ...); "English" when the
    // system reports none.
    const std::string& SystemLanguage() const { return systemLanguage_; }
    void SetSystemLanguage(std::string language);

    // A development build: the debug keys and tools that a shipped build leaves out.
    bool IsDevelopmentBuild() const { return developmentBuild_; }
    void SetDevelopmentBuild(bool development) { developmentBuild_ = development; }

    // The persistent data folder: an explicit override (command line), else the
    // WRECKWAY_DATA_DIR environment variable, else the platform's folder.
    static std::filesystem::path ResolveDataFolder(const std::optional<std::filesystem::path>& override,
                                                   const std::filesystem::path& platformDefault);
    const std::filesystem::path& PersistentDataPath() const { return dataPath_; }
    // Changing the folder drops the loaded preferences; they are read again from the new folder.
    void SetPersistentDataPath(std::filesystem::path path);
    // The preference store, kept in the data folder; loaded on first use.
    Preferences& GetPreferences();

    // Records the request and hands it to the platform when one is installed.
    void OpenURL(const std::string& url);
    const std::vector<std::string>& OpenedURLs() const { return openedUrls_; }
    void SetURLOpener(std::function<void(const std::string&)> opener) { urlOpener_ = std::move(opener); }

    static constexpr const char* kPreferencesFile = "preferences.json";

private:
    Application();
    ~Application();

    RuntimePlatform platform_ = RuntimePlatform::Desktop;
    std::string systemLanguage_ = "English";
    bool developmentBuild_;
    std::filesystem::path dataPath_;
    std::unique_ptr<Preferences> preferences_;
    std::vector<std::string> openedUrls_;
    std::function<void(const std::string&)> urlOpener_;
};

}  // namespace Engine
