#include "engine/render/Mesh.hpp"

#include <algorithm>
#include <cmath>

namespace Engine {

uint32_t PackColor(const Color& c) {
    auto byte = [](float v) {
        // Clamping first keeps a channel from spilling into its neighbour's bits. Rounding makes
        // 0.5 into 127.5 and then 128, which unpacks as about 0.502.
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

Color UnpackColor(uint32_t p) {
    return {(p & 0xff) / 255.0f, ((p >> 8) & 0xff) / 255.0f, ((p >> 16) & 0xff) / 255.0f,
            ((p >> 24) & 0xff) / 255.0f};
}

void Mesh::SetGeometry(std::vector<Vertex> vertices, std::vector<uint32_t> indices,
                       std::vector<SubMesh> subMeshes) {
    coarse_.reset();  // it stood in for the old geometry
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    subMeshes_ = std::move(subMeshes);
    if (subMeshes_.empty()) subMeshes_.push_back({0, static_cast<uint32_t>(indices_.size())});
    RecalculateBounds();
    ++version_;
}

void Mesh::RecalculateBounds() {
    // The scan below starts from the first vertex, so it needs at least one.
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    glm::vec3 lo = vertices_[0].position;
    glm::vec3 hi = lo;
    for (const Vertex& v : vertices_) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::MakeFlat() {
    std::vector<Vertex> flat;
    std::vector<uint32_t> indices;
    flat.reserve(indices_.size());
    indices.reserve(indices_.size());
    for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
        // Copies, since a vertex shared by several triangles needs a different normal in each.
        Vertex a = vertices_[indices_[i]];
        Vertex b = vertices_[indices_[i + 1]];
        Vertex c = vertices_[indices_[i + 2]];
        glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        float length = glm::length(n);
        // A triangle with almost no area has no usable direction, and dividing would give NaN, so
        // its first corner's normal stands in.
        n = length > 1e-12f ? n / length : a.normal;
        for (Vertex* v : {&a, &b, &c}) {
            v->normal = n;
            indices.push_back(static_cast<uint32_t>(flat.size()));
            flat.push_back(*v);
        }
    }
    // Sub-mesh ranges keep their place: triangles were copied in order.
    vertices_ = std::move(flat);
    indices_ = std::move(indices);
    ++version_;
}

void Mesh::Tint(const Color& color) {
    coarse_.reset();
    for (Vertex& v : vertices_) {
        Color c = UnpackColor(v.color);
        // Each tint rounds to 8 bits again: 128 tinted by 0.5 is stored as 64. Products above 1
        // clamp to 255.
        v.color = PackColor({c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a});
    }
    ++version_;
}

std::shared_ptr<Mesh> Mesh::Clone() const {
    auto copy = std::make_shared<Mesh>(GetName());
    copy->SetGeometry(vertices_, indices_, subMeshes_);
    return copy;
}

}  // namespace Engine
