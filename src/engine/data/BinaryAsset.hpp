// A binary asset (texture, sound, font) that no loader has claimed: its file, for the backend
// that reads it. The render and audio modules register loaders that make their own asset types.
#pragma once

#include <filesystem>

#include "engine/data/Asset.hpp"
#include "engine/data/Reflection.hpp"

namespace Engine {

class BinaryAsset : public Asset {
public:
    std::filesystem::path file;  // the full path of the file
};
ENGINE_REGISTER_ASSET(BinaryAsset, Asset);

}  // namespace Engine
