// A renderer for characters; it holds its own mesh and otherwise draws as a MeshRenderer does
// (the models are rigid parts moved by their transforms, so there is no skinning).
#pragma once

#include "engine/render/Renderer.hpp"

namespace Engine {

class SkinnedMeshRenderer final : public Renderer {
public:
    const Mesh* GetDrawMesh() const override { return sharedMesh_.Get(); }
    Mesh* GetSharedMesh() const { return sharedMesh_.Get(); }
    void SetSharedMesh(Mesh* mesh) { sharedMesh_ = mesh; }

    static void DeclareFields(FieldDeclarer<SkinnedMeshRenderer>& f) {
        f.Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh_);
    }

private:
    Ref<Mesh> sharedMesh_;
};
ENGINE_REGISTER_COMPONENT(SkinnedMeshRenderer, Renderer);

}  // namespace Engine
