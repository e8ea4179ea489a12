// Fuzzes the preference store's load: the input is the file's content, served by an in-memory
// file system. Whatever it holds, the store starts (empty when the file is garbled), and what it
// read survives a save and a reload.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/FileSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Preferences.hpp"

namespace {

class MemoryFiles final : public Engine::FileSystem {
public:
    Engine::FileReadResult ReadFile(const std::filesystem::path& file) override {
        Engine::FileReadResult result;
        auto it = files.find(file);
        if (it == files.end()) return result;
        result.status = Engine::FileReadResult::Status::Read;
        result.text = it->second;
        return result;
    }
    bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view contents,
                               std::string&) override {
        files[file] = std::string(contents);
        return true;
    }
    std::map<std::filesystem::path, std::string> files;
};

std::shared_ptr<MemoryFiles> memory;
// In a folder that exists, since saving makes the file's folder on the disk.
std::filesystem::path file;

// Keys the seeds and the dictionary use.
constexpr const char* kKeys[] = {"a", "b", "volume", "level", "name", ""};

bool SameFloat(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    memory = std::make_shared<MemoryFiles>();
    Engine::FileSystem::Install(memory);
    file = std::filesystem::temp_directory_path() / "wreckway-fuzz-preferences.json";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::LogCapture quiet;
    memory->files.clear();
    memory->files[file] = std::string(reinterpret_cast<const char*>(data), size);

    Engine::Preferences loaded(file);
    loaded.SetString("fuzz", "written");
    if (!loaded.Save()) __builtin_trap();
    Engine::Preferences reloaded(file);
    if (reloaded.GetString("fuzz") != "written") __builtin_trap();
    for (const char* key : kKeys) {
        if (loaded.HasKey(key) != reloaded.HasKey(key) || loaded.GetString(key) != reloaded.GetString(key) ||
            loaded.GetInt(key, -7) != reloaded.GetInt(key, -7) ||
            !SameFloat(loaded.GetFloat(key, -7.5f), reloaded.GetFloat(key, -7.5f)))
            __builtin_trap();
    }
    return 0;
}
