/*
 * Manages a renderer's material slots, its entry in the world's list of enabled renderers and its
 * cached world bounds. materials_ says what each slot draws with, while copies_ owns this
 * renderer's private clones under the same indices and may be shorter until a method resizes it.
 * Bounds are worked out when asked for and reused while the transform stamp, the mesh and the mesh
 * version still match.
 */
#include "engine/render/Renderer.hpp"

#include <algorithm>

#include "engine/core/Transform.hpp"

namespace Engine {

// The list holds plain pointers, so the renderer has to leave it before its memory goes.
Renderer::~Renderer() {
    EnabledList<Renderer>::Remove(*this);
}

void Renderer::OnEnable() {
    EnabledList<Renderer>::Add(*this, GetWorld());
}

void Renderer::OnDisable() {
    EnabledList<Renderer>::Remove(*this);
}

std::vector<Material*> Renderer::GetSharedMaterials() const {
    std::vector<Material*> out;
    out.reserve(materials_.size());
    for (const Ref<Material>& m : materials_) out.push_back(m.Get());
    return out;
}

void Renderer::SetSharedMaterials(const std::vector<Material*>& materials) {
    // Finds own copies by pointer, so one keeps its owner even when it moves to another slot. With
    // copies {A, B}, setting {B, X} gives {B, null}, and the renderer lets go of A.
    std::vector<std::shared_ptr<Material>> copies(materials.size());
    for (size_t i = 0; i < materials.size(); ++i) {
        auto it = std::find_if(copies_.begin(), copies_.end(), [&](const std::shared_ptr<Material>& c) {
            return c && c.get() == materials[i];
        });
        if (it != copies_.end()) copies[i] = *it;
    }
    materials_.assign(materials.begin(), materials.end());
    copies_ = std::move(copies);
}

void Renderer::SetSharedMaterial(Material* material) {
    if (materials_.empty()) {
        SetSharedMaterials({material});
        return;
    }
    // In place (a blink swaps materials every few frames): the first slot keeps an own copy only
    // when it is given that copy back.
    std::shared_ptr<Material> own;
    // The local pointer holds the copy while slot 0 is overwritten below. A null material matches
    // nothing, which leaves the slot without an own copy.
    for (const std::shared_ptr<Material>& c : copies_) {
        if (c && c.get() == material) own = c;
    }
    if (copies_.size() < materials_.size()) copies_.resize(materials_.size());
    materials_[0] = Ref<Material>(material);
    copies_[0] = std::move(own);
}

void Renderer::PrepareStorage() {
    if (copies_.size() < materials_.size()) copies_.resize(materials_.size());
}

// The slot must be below materials_.size(), as it is not checked here. An own copy is reused only
// while the slot still refers to it; if the slot now names another material, that one is cloned
// and replaces the old copy.
Material* Renderer::OwnCopy(size_t slot) {
    if (copies_.size() < materials_.size()) copies_.resize(materials_.size());
    Material* current = materials_[slot].Get();
    if (copies_[slot] && copies_[slot].get() == current) return current;
    // An empty slot clones the default material, so the shared default is not changed through the
    // result.
    const Material* source = current ? current : Material::Default();
    std::shared_ptr<Material> copy = source->Clone();
    copy->SetName(source->GetName() + " (Instance)");
    copies_[slot] = copy;
    materials_[slot] = copy.get();
    return copy.get();
}

Material* Renderer::GetMaterial() {
    // With no slots, one empty slot is added, so the call still returns a copy.
    if (materials_.empty()) materials_.emplace_back();
    return OwnCopy(0);
}

std::vector<Material*> Renderer::GetMaterials() {
    for (size_t i = 0; i < materials_.size(); ++i) OwnCopy(i);
    return GetSharedMaterials();
}

glm::mat4 Renderer::GetDrawMatrix() const {
    return GetTransform().LocalToWorldMatrix();
}

const Renderer::BoundsCache& Renderer::WorldBounds() const {
    const Mesh* mesh = GetDrawMesh();
    const Transform& t = GetTransform();
    // Stamp 0 marks a cache that was never filled or must not be kept, so it forces a new
    // computation.
    const bool kept = DrawsAtTransform() && bounds_.stamp != 0;
    if (kept && bounds_.stamp == t.ChangeStamp() && bounds_.mesh == mesh &&
        (mesh == nullptr || bounds_.meshVersion == mesh->Version()))
        return bounds_;
    if (mesh == nullptr) {
        bounds_.box = Bounds(t.GetPosition(), glm::vec3(0.0f));
        bounds_.sphere = {t.GetPosition(), 0.0f};
    } else {
        const glm::mat4 model = GetDrawMatrix();
        const Bounds& b = mesh->GetBounds();
        bounds_.box = b.Transformed(model);
        // The first three columns' lengths are the axis scales. Extents (1, 2, 2) have length 3,
        // so a scale of (1, 2, 3) gives a radius of 9.
        const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                      glm::length(glm::vec3(model[2]))});
        bounds_.sphere = {glm::vec3(model * glm::vec4(b.center, 1.0f)), glm::length(b.extents) * scale};
    }
    // Read after the matrix: computing it does not change the stamp.
    bounds_.stamp = DrawsAtTransform() ? t.ChangeStamp() : 0;
    bounds_.mesh = mesh;
    bounds_.meshVersion = mesh ? mesh->Version() : 0;
    return bounds_;
}

Bounds Renderer::GetBounds() const {
    // WorldBounds reads the transform, so a renderer on no object returns default bounds first.
    if (GetSceneObject() == nullptr) return {};
    return WorldBounds().box;
}

Renderer::Sphere Renderer::GetBoundingSphere() const {
    if (GetSceneObject() == nullptr) return {};
    return WorldBounds().sphere;
}

}  // namespace Engine
