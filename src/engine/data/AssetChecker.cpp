#include "engine/data/AssetChecker.hpp"

#include <fmt/format.h>

#include "engine/core/Log.hpp"
#include "engine/data/AssetDatabase.hpp"

namespace Engine {

AssetCheckResult CheckAssets(const std::filesystem::path& root) {
    LogCapture quiet;
    AssetCheckResult result;
    AssetDatabase database(root);
    database.LoadAll();
    result.assets = database.Names().size();
    result.problems = TypeRegistry::Get().Problems();
    for (const DataError& error : database.Problems()) result.problems.push_back(error.Line());
    return result;
}

int RunAssetCheck(const std::filesystem::path& root, std::FILE* out) {
    AssetCheckResult result = CheckAssets(root);
    for (const std::string& problem : result.problems) fmt::print(out, "{}\n", problem);
    fmt::print(out, "check-assets: {} assets, {} problem{}\n", result.assets, result.problems.size(),
               result.problems.size() == 1 ? "" : "s");
    return result.problems.empty() ? 0 : 1;
}

}  // namespace Engine
