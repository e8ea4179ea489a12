// The asset checker behind `wreckway --check-assets`: loads every asset and template under a
// folder, builds every scene once, and reports every problem.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

struct AssetCheckResult {
    size_t assets = 0;                  // files indexed
    std::vector<std::string> problems;  // "<file>: <json path>: <problem>", and type registry conflicts
};

// Checks quietly: problems are returned, not logged.
AssetCheckResult CheckAssets(const std::filesystem::path& root);
// Prints each problem on a line and a summary line to out; returns the exit status: 0 when
// there is no problem, 1 otherwise.
int RunAssetCheck(const std::filesystem::path& root, std::FILE* out);

}  // namespace Engine
