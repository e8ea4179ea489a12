// The base of everything the renderer draws from a mesh: the material slots (one per sub-mesh),
// the enabled flag (the component's), sorting and bounds. Slots refer to shared materials;
// GetMaterial gives the renderer its own copy, kept by the renderer, so a change stays on it.
// An empty slot (or one whose material is gone) draws with the default material.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Bounds.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/EnabledList.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"

namespace Engine {

class Renderer : public Component {
public:
    ~Renderer() override;

    // The renderers enabled in a world (on active objects), kept as they are enabled and
    // disabled: the draw list reads these instead of walking the scene.
    static const std::vector<Renderer*>& EnabledIn(const World& world) {
        return EnabledList<Renderer>::Of(world);
    }

    // The slots as they are (shared materials, or this renderer's own copies).
    std::vector<Material*> GetSharedMaterials() const;
    // Own copies given back keep living with the renderer; others are referred to.
    void SetSharedMaterials(const std::vector<Material*>& materials);
    size_t MaterialCount() const { return materials_.size(); }
    Material* GetSharedMaterialAt(size_t slot) const {
        return slot < materials_.size() ? materials_[slot].Get() : nullptr;
    }
    // Slot 0, or nullptr when there is none.
    Material* GetSharedMaterial() const { return GetSharedMaterialAt(0); }
    // Puts a material in slot 0 (making the slot when there is none).
    void SetSharedMaterial(Material* material);
    // This renderer's own copy of slot 0, made from the shared material on the first call (named
    // "<name> (Instance)") and kept in the slot; later calls give the same copy.
    Material* GetMaterial();
    // Room for an own copy per slot, so that swapping the first slot's material allocates nothing.
    void PrepareStorage() override;
    // Own copies of every slot.
    std::vector<Material*> GetMaterials();
    void SetMaterial(Material* material) { SetSharedMaterial(material); }

    // The mesh drawn, or nullptr, and where it is drawn (the object's placement unless overridden).
    virtual const Mesh* GetDrawMesh() const = 0;
    virtual glm::mat4 GetDrawMatrix() const;
    // The world-space box around the drawn mesh (empty at the object's position without one).
    Bounds GetBounds() const;
    // The sphere around the drawn mesh's box in world space (the radius scaled by the largest
    // axis), for culling. Both are kept until the placement or the mesh changes.
    struct Sphere {
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
    };
    Sphere GetBoundingSphere() const;

    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    static void DeclareFields(FieldDeclarer<Renderer>& f) {
        f.Field("materials", &Renderer::materials_)
            .Field("sortingLayerName", &Renderer::sortingLayerName)
            .Field("sortingOrder", &Renderer::sortingOrder);
    }

protected:
    // False for renderers drawn elsewhere than their transform says (their bounds are not kept).
    virtual bool DrawsAtTransform() const { return true; }
    void OnEnable() final;
    void OnDisable() final;

private:
    friend EnabledSlot& EnabledSlotOf(Renderer& r) { return r.enabledSlot_; }
    Material* OwnCopy(size_t slot);

    EnabledSlot enabledSlot_;
    // The world bounds as last computed, and what they were computed from.
    struct BoundsCache {
        uint64_t stamp = 0;  // the transform's change stamp (0: none yet)
        const Mesh* mesh = nullptr;
        uint64_t meshVersion = 0;
        Bounds box;
        Sphere sphere;
    };
    const BoundsCache& WorldBounds() const;
    mutable BoundsCache bounds_;

    std::vector<Ref<Material>> materials_;
    std::vector<std::shared_ptr<Material>> copies_;  // this renderer's own copies, by slot
};
ENGINE_REGISTER_COMPONENT(Renderer, Component);

}  // namespace Engine
