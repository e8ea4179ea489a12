// The application's persistent data folder pointed at a scratch folder for one test, and put back
// when the test ends: save-store tests never touch the player's data or each other's.
#pragma once

#include <filesystem>

#include "engine/core/Application.hpp"
#include "support/TempFolder.hpp"

class ScratchDataFolder {
public:
    ScratchDataFolder() : previous_(Engine::Application::Get().PersistentDataPath()) {
        Engine::Application::Get().SetPersistentDataPath(temp_.Path());
    }
    ~ScratchDataFolder() { Engine::Application::Get().SetPersistentDataPath(previous_); }
    ScratchDataFolder(const ScratchDataFolder&) = delete;
    ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;

    const std::filesystem::path& Path() const { return temp_.Path(); }

private:
    std::filesystem::path previous_;
    TempFolder temp_;
};
