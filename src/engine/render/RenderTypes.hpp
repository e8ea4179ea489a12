// Start-up of the render module for the data layer: its asset and component types, and the loader
// that makes textures of image files.
#pragma once

namespace Engine {

// Registers Texture, RenderTexture, Mesh, Model, Material, MeshFilter, MeshRenderer,
// SkinnedMeshRenderer, Camera, Light, ParticleSystem and SceneRenderSettings, and the .png, .jpg,
// .jpeg, .tga and .bmp loader. Safe to call again.
void RegisterRenderTypes();

}  // namespace Engine
