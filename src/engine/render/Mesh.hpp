// Meshes: vertices (position, normal, texture coordinate, colour), triangles split into sub-meshes
// (one per material slot) and bounds. Front faces wind so that cross(b - a, c - a) points out.
// An asset type; the meshes of the game are primitives and models (see Model) made in code or data.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Bounds.hpp"
#include "engine/core/Color.hpp"
#include "engine/data/Asset.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/render/GpuObject.hpp"

namespace Engine {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    uint32_t color = 0xffffffffu;  // RGBA8, red in the lowest byte
};

uint32_t PackColor(const Color& color);
Color UnpackColor(uint32_t packed);

struct SubMesh {
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
};

class Mesh : public Asset {
public:
    explicit Mesh(std::string name = "Mesh") { SetName(std::move(name)); }

    // Replaces the geometry; no sub-meshes means one over every index.
    void SetGeometry(std::vector<Vertex> vertices, std::vector<uint32_t> indices,
                     std::vector<SubMesh> subMeshes = {});
    const std::vector<Vertex>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    size_t SubMeshCount() const { return subMeshes_.size(); }
    const SubMesh& GetSubMesh(size_t index) const { return subMeshes_.at(index); }
    size_t TriangleCount() const { return indices_.size() / 3; }
    const Bounds& GetBounds() const { return bounds_; }

    // Flat shading: every triangle gets its own three vertices carrying its face normal.
    void MakeFlat();
    // Multiplies every vertex colour.
    void Tint(const Color& color);
    std::shared_ptr<Mesh> Clone() const;

    // A cheaper stand-in with the same sub-meshes that the renderer draws instead when the mesh's
    // bounding sphere spans less than CoarseBelowPixels in radius on screen (see FrameDrawList),
    // or nullptr; it may carry a coarser one of its own for fewer pixels still. New geometry or
    // a tint drops it.
    const Mesh* Coarse() const { return coarse_.get(); }
    float CoarseBelowPixels() const { return coarseBelowPixels_; }
    // Walks of the chain stop after this many links, should a mesh ever be made its own stand-in.
    static constexpr int kMaxCoarseLinks = 8;
    void SetCoarse(std::shared_ptr<const Mesh> coarse, float belowPixels = 6.0f) {
        coarse_ = std::move(coarse);
        coarseBelowPixels_ = belowPixels;
    }

    uint64_t Version() const { return version_; }
    const GpuSlot& Gpu() const { return gpu_; }

private:
    void RecalculateBounds();

    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<SubMesh> subMeshes_;
    Bounds bounds_;
    uint64_t version_ = 1;
    GpuSlot gpu_;
    std::shared_ptr<const Mesh> coarse_;
    float coarseBelowPixels_ = 0.0f;
};

ENGINE_REGISTER_ASSET(Mesh, Asset);

}  // namespace Engine
