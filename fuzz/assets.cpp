// Fuzzes the JSON asset reader: data assets, templates and scenes read from bytes as the game reads
// its files, then checked as `--check-assets` does, copied into a headless world and ticked.
// The input may hold several documents split by lines of "---"; the first is named "fuzz/a", the
// next "fuzz/b" and so on, and they may refer to each other by those names.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "Game.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/data/Template.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace {

constexpr size_t kMaxDocuments = 4;
std::filesystem::path emptyFolder;

std::vector<std::string> SplitDocuments(std::string_view text) {
    std::vector<std::string> documents;
    while (documents.size() + 1 < kMaxDocuments) {
        const size_t split = text.find("\n---\n");
        if (split == std::string_view::npos) break;
        documents.emplace_back(text.substr(0, split));
        text.remove_prefix(split + 5);
    }
    documents.emplace_back(text);
    return documents;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    App::RegisterAllTypes();
    // An empty asset folder: the documents are the only assets, so every run reads the same.
    emptyFolder =
        std::filesystem::temp_directory_path() / ("wreckway-fuzz-assets-" + std::to_string(::getpid()));
    std::filesystem::create_directories(emptyFolder);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(emptyFolder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::LogCapture quiet;
    const std::vector<std::string> documents =
        SplitDocuments(std::string_view(reinterpret_cast<const char*>(data), size));

    // The documents are added in memory, the last first, so that earlier ones can name later ones.
    Engine::AssetDatabase database(emptyFolder);
    std::vector<std::string> names;
    for (size_t i = documents.size(); i-- > 0;) {
        names.insert(names.begin(), std::string("fuzz/") + static_cast<char>('a' + i));
        database.AddFromText(names.front(), documents[i]);
    }

    database.LoadAll();  // the asset check: every asset and template loaded, every scene built

    Engine::World world;
    Engine::PhysicsWorld::Install(world);
    Engine::AudioSystem::Install(world, Engine::AudioBackendKind::Null);
    for (const std::string& name : names) {
        if (database.IsScene(name)) {
            database.LoadScene(name, world);
        } else if (auto* tpl = dynamic_cast<Engine::Template*>(database.LoadAsset(name))) {
            Engine::Instantiate(tpl->Root(), nullptr, world);
        }
    }
    world.TickFrames(2, 0.02f);

    // Every problem names its file and says what is wrong.
    for (const Engine::DataError& error : database.Problems()) {
        if (error.file.empty() || error.message.empty()) __builtin_trap();
    }
    return 0;
}
