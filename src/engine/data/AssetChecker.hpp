// The asset checker behind `wreckway --check-assets`: loads every asset and template under a
// folder, builds every scene once, makes sure the scenes the game needs are there, and reports
// every problem.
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

// Checks quietly: problems are returned, not logged. Each of the required scenes must exist and
// build at least one object.
AssetCheckResult CheckAssets(const std::filesystem::path& root,
                             const std::vector<std::string>& requiredScenes = {});
// Prints each problem on a line and a summary line to out; returns the exit status: 0 when
// there is no problem, 1 otherwise.
int RunAssetCheck(const std::filesystem::path& root, std::FILE* out,
                  const std::vector<std::string>& requiredScenes = {});

}  // namespace Engine
