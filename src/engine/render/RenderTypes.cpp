/*
 * Connects the render module to the data layer. It registers the module's asset and component
 * types, then ties five image extensions to one loader that reads a file's bytes and decodes them
 * into a Texture. The types are registered on each call, the loaders once per process.
 */
#include "engine/render/RenderTypes.hpp"

#include "engine/data/AssetDatabase.hpp"
#include "engine/render/BlobShadow.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Model.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/RenderTexture.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"

namespace Engine {

namespace {
std::unique_ptr<Asset> LoadImageFile(const std::filesystem::path& file, ReadContext& context) {
    std::vector<uint8_t> bytes;
    std::string problem;
    auto texture = std::make_unique<Texture>();
    // The || stops at the first failure, so problem holds the message of the step that failed and
    // Decode never runs on a file that could not be opened.
    if (!Texture::ReadFile(file, bytes, &problem) || !texture->Decode(bytes.data(), bytes.size(), &problem)) {
        context.Error("not a readable image: " + problem);
        return nullptr;
    }
    return texture;
}
}  // namespace

void RegisterRenderTypes() {
    RegisterType<Texture>();
    RegisterType<RenderTexture>();
    RegisterType<Mesh>();
    RegisterType<Model>();
    RegisterType<Material>();
    RegisterType<MeshFilter>();
    RegisterType<Renderer>();
    RegisterType<MeshRenderer>();
    RegisterType<SkinnedMeshRenderer>();
    RegisterType<Camera>();
    RegisterType<Light>();
    RegisterType<ParticleSystem>();
    RegisterType<SceneRenderSettings>();
    RegisterType<BlobShadow>();
    // A function-local static runs its initialiser once, so later calls skip the loop.
    static const bool loaders = [] {
        for (const char* extension : {".png", ".jpg", ".jpeg", ".tga", ".bmp"}) {
            RegisterBinaryAssetLoader(extension, LoadImageFile);
        }
        return true;
    }();
    (void)loaders;
}

}  // namespace Engine
