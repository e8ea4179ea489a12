// Hot reload of content files: what AssetDatabase::ReloadChanged did, and the content hash that
// tells a changed file from an unchanged one (modification times are coarse and copies keep them).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct AssetReloadResult {
    // Assets read again, in name order: the changed files and the templates nesting one of them.
    std::vector<std::string> reloaded;
    // "<file>: <json path>: <problem>", as the asset checker prints them; any refuses the reload.
    std::vector<std::string> problems;

    bool Refused() const { return !problems.empty(); }
    bool Applied() const { return problems.empty() && !reloaded.empty(); }
};

// FNV-1a over the bytes, with the length folded in.
uint64_t ContentHash(std::string_view text);

}  // namespace Engine
