/*
 * Loads every indexed asset, builds each scene and gathers what went wrong into one list. The
 * database collects problems as it indexes, loads and builds, and CheckAssets adds the type
 * registry's conflicts and the required scenes that came out empty. RunAssetCheck prints that list
 * and turns it into an exit status.
 */
#include "engine/data/AssetChecker.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.hpp"
#include "engine/data/AssetDatabase.hpp"

namespace Engine {

AssetCheckResult CheckAssets(const std::filesystem::path& root,
                             const std::vector<std::string>& requiredScenes) {
    // Made before the database, whose constructor can already log problems while it indexes the
    // folder.
    LogCapture quiet;
    AssetCheckResult result;
    AssetDatabase database(root);
    const std::vector<std::string> names = database.Names();
    for (const std::string& name : names) database.LoadAsset(name);
    std::vector<DataError> empty;
    for (const std::string& name : names) {
        if (!database.IsScene(name)) continue;
        // Only a build that adds no problem is called empty below: a scene with a misspelled
        // "objects" key has already reported the unknown field.
        const size_t before = database.Problems().size();
        bool built = !database.BuildScene(name).empty();
        bool required = std::find(requiredScenes.begin(), requiredScenes.end(), name) != requiredScenes.end();
        if (required && !built && database.Problems().size() == before)
            empty.push_back({database.PathOf(name).lexically_relative(root).generic_string(), "/",
                             "the scene has no objects"});
    }
    // Missing required scenes, or files of another kind under their names.
    for (const std::string& name : requiredScenes) {
        // Called for its report alone; a file that failed to load has been reported and gets no
        // second one.
        if (!database.IsScene(name)) database.BuildScene(name);
    }
    result.assets = names.size();
    result.problems = TypeRegistry::Get().Problems();
    for (const DataError& error : database.Problems()) result.problems.push_back(error.Line());
    for (const DataError& error : empty) result.problems.push_back(error.Line());
    return result;
}

int RunAssetCheck(const std::filesystem::path& root, std::FILE* out,
                  const std::vector<std::string>& requiredScenes) {
    AssetCheckResult result = CheckAssets(root, requiredScenes);
    for (const std::string& problem : result.problems) fmt::print(out, "{}\n", problem);
    fmt::print(out, "check-assets: {} assets, {} problem{}\n", result.assets, result.problems.size(),
               result.problems.size() == 1 ? "" : "s");
    return result.problems.empty() ? 0 : 1;
}

}  // namespace Engine
