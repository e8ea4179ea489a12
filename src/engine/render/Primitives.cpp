/*
 * Builds triangle meshes for the basic shapes in code and hands out one cached mesh per type. Each
 * Create function fills a Builder with vertices and indices, either itself, through Face for flat
 * polygons, or through Lathe, which spins a profile around y. Build then moves those arrays into a
 * Mesh, so a Builder serves for one shape. Get makes a shape on first request, links coarser
 * versions to the round ones and the rounded box, and keeps the result in a static map. A name
 * table serves the lookups in both directions.
 */
#include "engine/render/Primitives.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace Engine::Primitives {

namespace {

constexpr float kPi = 3.14159265358979f;

// Collects triangles; faces are given with their outward normal and wound to match.
struct Builder {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    uint32_t Add(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
        Vertex v;
        v.position = p;
        v.normal = n;
        v.uv = uv;
        vertices.push_back(v);
        return static_cast<uint32_t>(vertices.size() - 1);
    }
    // Swaps two corners when the cross product of the edges points away from outward, so callers
    // may list corners in either order. Only the sign of the dot product counts, so outward need
    // not be a unit vector. A triangle without area gives zero and is stored as it came.
    void Triangle(uint32_t a, uint32_t b, uint32_t c, const glm::vec3& outward) {
        glm::vec3 n = glm::cross(vertices[b].position - vertices[a].position,
                                 vertices[c].position - vertices[a].position);
        if (glm::dot(n, outward) < 0.0f) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    // A convex planar polygon; texture coordinates span its extent along the face's right and up.
    void Face(const std::vector<glm::vec3>& points, const glm::vec3& normal) {
        // The cross product with a hint parallel to the normal would be zero and could not be
        // normalised, so faces looking along y take z as their hint. For the normal (0, 0, -1)
        // this gives right = (1, 0, 0) and up = (0, 1, 0).
        glm::vec3 upHint = std::abs(normal.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
        glm::vec3 right = glm::normalize(glm::cross(normal, upHint));
        glm::vec3 up = glm::cross(right, normal);
        // Starts the bounds inside out, so the first point sets both of them.
        glm::vec2 lo(1e9f);
        glm::vec2 hi(-1e9f);
        for (const glm::vec3& p : points) {
            glm::vec2 q(glm::dot(p, right), glm::dot(p, up));
            lo = glm::min(lo, q);
            hi = glm::max(hi, q);
        }
        // Keeps the division below away from zero when the polygon has no extent along an axis, as
        // on a box with one side of zero.
        glm::vec2 span = glm::max(hi - lo, glm::vec2(1e-6f));
        std::vector<uint32_t> ids;
        for (const glm::vec3& p : points) {
            ids.push_back(Add(p, normal, (glm::vec2(glm::dot(p, right), glm::dot(p, up)) - lo) / span));
        }
        // A fan around the first point, which covers the polygon only while it is convex: four
        // points give (0, 1, 2) and (0, 2, 3). Fewer than three points add no triangle.
        for (size_t i = 1; i + 1 < ids.size(); ++i) Triangle(ids[0], ids[i], ids[i + 1], normal);
    }
    // Moves the arrays out, which leaves the builder spent. With flat set, MakeFlat runs after the
    // geometry is in place; without it, the normals given to Add stay in use.
    std::shared_ptr<Mesh> Build(std::string name, bool flat) {
        auto mesh = std::make_shared<Mesh>(std::move(name));
        mesh->SetGeometry(std::move(vertices), std::move(indices));
        if (flat) mesh->MakeFlat();
        return mesh;
    }
};

// A convex solid of revolution around y containing the origin, given by its rings from the top
// down as (height, radius) pairs: bands between consecutive rings, caps where an end ring has a
// radius.
std::shared_ptr<Mesh> Lathe(std::string name, const std::vector<glm::vec2>& rings, int segments) {
    Builder b;
    segments = std::max(3, segments);
    // A point of a ring: x holds the ring's height and y its radius. Segment 0 lies towards +z and
    // the angle grows towards +x.
    auto at = [&](int ring, int seg) {
        float theta = 2.0f * kPi * static_cast<float>(seg) / static_cast<float>(segments);
        return glm::vec3(rings[ring].y * std::sin(theta), rings[ring].x, rings[ring].y * std::cos(theta));
    };
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        for (int s = 0; s < segments; ++s) {
            int ri = static_cast<int>(r);
            glm::vec3 p00 = at(ri, s), p01 = at(ri, s + 1), p10 = at(ri + 1, s), p11 = at(ri + 1, s + 1);
            // The solids are convex around the origin: the band's centre points outward.
            glm::vec3 outward = (p00 + p01 + p10 + p11) * 0.25f;
            float u0 = static_cast<float>(s) / static_cast<float>(segments);
            float u1 = static_cast<float>(s + 1) / static_cast<float>(segments);
            float v0 = 1.0f - static_cast<float>(r) / static_cast<float>(rings.size() - 1);
            float v1 = 1.0f - static_cast<float>(r + 1) / static_cast<float>(rings.size() - 1);
            // Each cell gets four vertices of its own, so the last one can end at u = 1 where the
            // first began at u = 0. Their normals stay empty, which is why Lathe builds with flat
            // set.
            uint32_t a = b.Add(p00, {}, {u0, v0});
            uint32_t c = b.Add(p01, {}, {u1, v0});
            uint32_t d = b.Add(p10, {}, {u0, v1});
            uint32_t e = b.Add(p11, {}, {u1, v1});
            // A ring of no radius is a single point, so the triangle with two corners on it would
            // have no area. At a cone's tip only the second triangle remains, and at a sphere's
            // bottom pole only the first.
            if (rings[r].y > 1e-6f) b.Triangle(a, c, e, outward);
            if (rings[r + 1].y > 1e-6f) b.Triangle(a, e, d, outward);
        }
    }
    // Closes an end with a fan around its centre, unless the ring has shrunk to a point. The
    // texture coordinates lay the disc inside the unit square: a point at x = radius gets 0.5 +
    // 0.5 = 1.
    auto cap = [&](int ring, const glm::vec3& normal) {
        if (rings[ring].y <= 1e-6f) return;
        uint32_t centre = b.Add({0.0f, rings[ring].x, 0.0f}, normal, {0.5f, 0.5f});
        for (int s = 0; s < segments; ++s) {
            glm::vec3 p0 = at(ring, s), p1 = at(ring, s + 1);
            uint32_t i0 = b.Add(p0, normal, glm::vec2(p0.x, p0.z) / (2.0f * rings[ring].y) + 0.5f);
            uint32_t i1 = b.Add(p1, normal, glm::vec2(p1.x, p1.z) / (2.0f * rings[ring].y) + 0.5f);
            b.Triangle(centre, i0, i1, normal);
        }
    };
    cap(0, {0, 1, 0});
    cap(static_cast<int>(rings.size()) - 1, {0, -1, 0});
    return b.Build(std::move(name), true);
}

}  // namespace

std::shared_ptr<Mesh> CreateBox(const glm::vec3& size) {
    Builder b;
    glm::vec3 h = size * 0.5f;
    // Takes signs rather than lengths: corner(-1, 1, 1) is the corner at -h.x, h.y, h.z.
    auto corner = [&](float x, float y, float z) { return glm::vec3(x * h.x, y * h.y, z * h.z); };
    b.Face({corner(-1, -1, -1), corner(1, -1, -1), corner(1, 1, -1), corner(-1, 1, -1)}, {0, 0, -1});
    b.Face({corner(1, -1, 1), corner(-1, -1, 1), corner(-1, 1, 1), corner(1, 1, 1)}, {0, 0, 1});
    b.Face({corner(1, -1, -1), corner(1, -1, 1), corner(1, 1, 1), corner(1, 1, -1)}, {1, 0, 0});
    b.Face({corner(-1, -1, 1), corner(-1, -1, -1), corner(-1, 1, -1), corner(-1, 1, 1)}, {-1, 0, 0});
    b.Face({corner(-1, 1, -1), corner(1, 1, -1), corner(1, 1, 1), corner(-1, 1, 1)}, {0, 1, 0});
    b.Face({corner(-1, -1, 1), corner(1, -1, 1), corner(1, -1, -1), corner(-1, -1, -1)}, {0, -1, 0});
    return b.Build("Box", false);
}

// Lays a grid over each side of the sharp box, then pulls every grid point onto the rounded
// surface around a smaller inner box. The normals follow the rounding, so the mesh is built
// without flattening.
std::shared_ptr<Mesh> CreateRoundedBox(const glm::vec3& size, float radius, int segments) {
    Builder b;
    glm::vec3 h = size * 0.5f;
    // A radius beyond half the shortest side would turn the inner box inside out. At the limit,
    // that box has no thickness along the shortest axis.
    float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    segments = std::max(1, segments);
    glm::vec3 inner = h - glm::vec3(r);
    // Grid coordinates along one axis: dense across the bevels, one span over the flat middle.
    auto coords = [&](float half) {
        std::vector<float> c;
        for (int k = 0; k <= segments; ++k)
            c.push_back(-half + r * static_cast<float>(k) / static_cast<float>(segments));
        for (int k = 0; k <= segments; ++k)
            c.push_back(half - r + r * static_cast<float>(k) / static_cast<float>(segments));
        return c;
    };
    struct FaceAxes {
        glm::vec3 n, right, up;
    };
    // The axes equal those that Face works out for the same normals, except on the underside,
    // where right and up are both reversed.
    const std::array<FaceAxes, 6> faces{{{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
                                         {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                                         {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                         {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                                         {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
                                         {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}}};
    for (const FaceAxes& f : faces) {
        // The axes are signed unit vectors, so the dot product with the absolute axis picks out
        // one half size.
        float hr = glm::dot(glm::abs(f.right), h);
        float hu = glm::dot(glm::abs(f.up), h);
        float hn = glm::dot(glm::abs(f.n), h);
        std::vector<float> cr = coords(hr);
        std::vector<float> cu = coords(hu);
        const size_t base = b.vertices.size();
        for (float u : cu) {
            for (float x : cr) {
                glm::vec3 p = f.n * hn + f.right * x + f.up * u;
                // The nearest point of the inner box. For a unit box with r = 0.1, the corner
                // (0.5, 0.5, -0.5) gives q = (0.4, 0.4, -0.4), a diagonal normal, and a final
                // position of about 0.458 along each axis. Over the flat middle only the face's
                // own axis differs, so the point stays where it was.
                glm::vec3 q = glm::clamp(p, -inner, inner);
                glm::vec3 d = p - q;
                // With a radius of zero p equals q and there is no direction to normalise, so the
                // face's normal stands in.
                glm::vec3 n = glm::length(d) > 1e-6f ? glm::normalize(d) : f.n;
                b.Add(q + n * r, n, {(x + hr) / (2.0f * hr), (u + hu) / (2.0f * hu)});
            }
        }
        const auto w = static_cast<uint32_t>(cr.size());
        for (uint32_t j = 0; j + 1 < cu.size(); ++j) {
            for (uint32_t i = 0; i + 1 < w; ++i) {
                // Vertices were added row by row, w to a row, after those of the earlier faces;
                // hence the offset by base.
                auto id = [&](uint32_t x, uint32_t y) { return static_cast<uint32_t>(base) + y * w + x; };
                uint32_t a = id(i, j), bb = id(i + 1, j), c = id(i + 1, j + 1), d = id(i, j + 1);
                if (b.vertices[a].position == b.vertices[bb].position &&
                    b.vertices[a].position == b.vertices[d].position)
                    continue;
                // The face's normal is enough to settle the winding, since the rounding leans no
                // more than halfway towards a neighbouring face.
                b.Triangle(a, d, c, f.n);
                b.Triangle(a, c, bb, f.n);
            }
        }
    }
    // Drop the degenerate triangles of the collapsed grid cells.
    std::vector<uint32_t> kept;
    // The cell test above skips only cells whose first corner coincides with both neighbours;
    // cells squeezed to a line still get here. The length of the cross product is twice the area.
    // Only indices are dropped, so some vertices may be left without a triangle.
    for (size_t i = 0; i + 2 < b.indices.size(); i += 3) {
        const glm::vec3& p0 = b.vertices[b.indices[i]].position;
        const glm::vec3& p1 = b.vertices[b.indices[i + 1]].position;
        const glm::vec3& p2 = b.vertices[b.indices[i + 2]].position;
        if (glm::length(glm::cross(p1 - p0, p2 - p0)) > 1e-10f)
            kept.insert(kept.end(), {b.indices[i], b.indices[i + 1], b.indices[i + 2]});
    }
    b.indices = std::move(kept);
    return b.Build("RoundedBox", false);
}

std::shared_ptr<Mesh> CreateCylinder(float radius, float height, int segments) {
    return Lathe("Cylinder", {{height * 0.5f, radius}, {-height * 0.5f, radius}}, segments);
}

// The top ring has no radius, so Lathe makes the tip from single triangles and adds a cap at the
// bottom only.
std::shared_ptr<Mesh> CreateCone(float radius, float height, int segments) {
    return Lathe("Cone", {{height * 0.5f, 0.0f}, {-height * 0.5f, radius}}, segments);
}

std::shared_ptr<Mesh> CreateSphere(float radius, int segments, int rings) {
    rings = std::max(2, rings);
    std::vector<glm::vec2> profile;
    // Runs from the top pole to the bottom one. The sine at the last ring comes out as a tiny
    // number rather than exactly zero, which Lathe's 1e-6 threshold takes for a point.
    for (int j = 0; j <= rings; ++j) {
        float phi = kPi * static_cast<float>(j) / static_cast<float>(rings);
        profile.push_back({radius * std::cos(phi), radius * std::sin(phi)});
    }
    return Lathe("Sphere", profile, segments);
}

std::shared_ptr<Mesh> CreateCapsule(float radius, float height, int segments, int rings) {
    // An even count puts a ring exactly on the equator, where the two halves are pulled apart: 7
    // becomes 6.
    rings = std::max(2, rings / 2 * 2);
    // Half the length of the straight part. A height below twice the radius leaves none, and the
    // result is a sphere of that radius, taller than asked.
    float half = std::max(0.0f, height * 0.5f - radius);
    std::vector<glm::vec2> profile;
    for (int j = 0; j <= rings; ++j) {
        float phi = kPi * static_cast<float>(j) / static_cast<float>(rings);
        float offset = j <= rings / 2 ? half : -half;
        profile.push_back({offset + radius * std::cos(phi), radius * std::sin(phi)});
        // The equator occurs twice, once at each end of the straight part. With radius 0.5 and
        // height 2, half is 0.5, so the rings (0.5, 0.5) and (-0.5, 0.5) bound the cylinder and
        // the poles lie at 1 and -1. Without a straight part the second ring would add a band of
        // no height.
        if (j == rings / 2 && half > 0.0f) profile.push_back({-half, radius});
    }
    return Lathe("Capsule", profile, segments);
}

std::shared_ptr<Mesh> CreatePlane(float width, float depth, int subdivisions) {
    Builder b;
    subdivisions = std::max(1, subdivisions);
    const auto n = static_cast<uint32_t>(subdivisions);
    for (uint32_t j = 0; j <= n; ++j) {
        for (uint32_t i = 0; i <= n; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(n);
            float v = static_cast<float>(j) / static_cast<float>(n);
            b.Add({(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth}, {0, 1, 0}, {u, v});
        }
    }
    for (uint32_t j = 0; j < n; ++j) {
        for (uint32_t i = 0; i < n; ++i) {
            // Each row holds n + 1 vertices, so a + n + 1 is the neighbour in the next row. One
            // subdivision gives the triangles (0, 2, 3) and (0, 3, 1).
            uint32_t a = j * (n + 1) + i;
            b.Triangle(a, a + n + 1, a + n + 2, {0, 1, 0});
            b.Triangle(a, a + n + 2, a + 1, {0, 1, 0});
        }
    }
    return b.Build("Plane", false);
}

std::shared_ptr<Mesh> CreateQuad(float width, float height) {
    Builder b;
    float w = width * 0.5f;
    float h = height * 0.5f;
    b.Face({{-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}}, {0, 0, -1});
    return b.Build("Quad", false);
}

std::shared_ptr<Mesh> CreateWedge(const glm::vec3& size) {
    Builder b;
    glm::vec3 h = size * 0.5f;
    glm::vec3 bl(-h.x, -h.y, -h.z), br(h.x, -h.y, -h.z);  // the ground edge at the front
    glm::vec3 kl(-h.x, -h.y, h.z), kr(h.x, -h.y, h.z);    // the back's foot
    glm::vec3 tl(-h.x, h.y, h.z), tr(h.x, h.y, h.z);      // the back's top
    b.Face({bl, br, kr, kl}, {0, -1, 0});
    b.Face({kr, kl, tl, tr}, {0, 0, 1});
    // The slope runs along (0, size.y, size.z), and the dot product with this normal is zero. A
    // unit wedge gives about (0, 0.707, -0.707). Height and depth must not both be zero, or there
    // is nothing to normalise.
    b.Face({bl, br, tr, tl}, glm::normalize(glm::vec3(0.0f, size.z, -size.y)));
    b.Face({br, kr, tr}, {1, 0, 0});
    b.Face({kl, bl, tl}, {-1, 0, 0});
    return b.Build("Wedge", true);
}

namespace {
// Where a round shape of 16, 12, 8 and 5 segments around gives way to the next: a polygon of n
// sides strays from its circle by r (1 - cos(pi / n)), which stays within a pixel up to these
// radii (in pixels) for 12, 8 and 5 sides. The radius is the bounding sphere's, never less than
// the shape's own, and the draw list keeps full detail near the camera.
constexpr float kBelow16 = 29.0f;
// For 8 sides 1 - cos(pi / 8) is about 0.076, which reaches one pixel at a radius of about 13.1.
constexpr float kBelow12 = 13.0f;
// For 5 sides 1 - cos(pi / 5) is about 0.191, which reaches one pixel at a radius of about 5.2.
constexpr float kBelow8 = 5.0f;

// The full mesh first, then its stand-ins, coarsest last.
std::shared_ptr<Mesh> Chain(std::array<std::shared_ptr<Mesh>, 4> levels) {
    const float below[3] = {kBelow16, kBelow12, kBelow8};
    // Each level points to the next coarser one with the radius at which it gives way; the last
    // level has no successor.
    for (int i = 2; i >= 0; --i) levels[i]->SetCoarse(levels[i + 1], below[i]);
    return levels[0];
}
}  // namespace

Mesh* Get(PrimitiveType type) {
    static std::map<PrimitiveType, std::shared_ptr<Mesh>> cache;
    auto it = cache.find(type);
    if (it != cache.end()) return it->second.get();
    std::shared_ptr<Mesh> mesh;
    switch (type) {
        case PrimitiveType::None:
            return nullptr;
        case PrimitiveType::Box:
            mesh = CreateBox();
            break;
        case PrimitiveType::RoundedBox:
            mesh = CreateRoundedBox();
            // Below six pixels its bevels are lost in the corners' pixels.
            mesh->SetCoarse(CreateBox(), 6.0f);
            break;
        case PrimitiveType::Cylinder:
            mesh = Chain({CreateCylinder(), CreateCylinder(0.5f, 1.0f, 12), CreateCylinder(0.5f, 1.0f, 8),
                          CreateCylinder(0.5f, 1.0f, 5)});
            break;
        case PrimitiveType::Cone:
            mesh = Chain({CreateCone(), CreateCone(0.5f, 1.0f, 12), CreateCone(0.5f, 1.0f, 8),
                          CreateCone(0.5f, 1.0f, 5)});
            break;
        case PrimitiveType::Sphere:
            mesh = Chain({CreateSphere(), CreateSphere(0.5f, 12, 7), CreateSphere(0.5f, 8, 6),
                          CreateSphere(0.5f, 5, 3)});
            break;
        case PrimitiveType::Capsule:
            mesh = Chain({CreateCapsule(), CreateCapsule(0.5f, 2.0f, 12, 6), CreateCapsule(0.5f, 2.0f, 8, 6),
                          CreateCapsule(0.5f, 2.0f, 5, 2)});
            break;
        case PrimitiveType::Plane:
            mesh = CreatePlane();
            break;
        case PrimitiveType::Quad:
            mesh = CreateQuad();
            break;
        case PrimitiveType::Wedge:
            mesh = CreateWedge();
            break;
    }
    return cache.emplace(type, std::move(mesh)).first->second.get();
}

namespace {
constexpr std::array<std::pair<PrimitiveType, std::string_view>, 10> kNames{{
    {PrimitiveType::None, "None"},
    {PrimitiveType::Box, "Box"},
    {PrimitiveType::RoundedBox, "RoundedBox"},
    {PrimitiveType::Cylinder, "Cylinder"},
    {PrimitiveType::Cone, "Cone"},
    {PrimitiveType::Sphere, "Sphere"},
    {PrimitiveType::Capsule, "Capsule"},
    {PrimitiveType::Plane, "Plane"},
    {PrimitiveType::Quad, "Quad"},
    {PrimitiveType::Wedge, "Wedge"},
}};
}  // namespace

// The views point at string literals, so they stay valid for the whole run.
std::string_view Name(PrimitiveType type) {
    for (const auto& [t, name] : kNames) {
        if (t == type) return name;
    }
    return "None";
}

// The match is exact, including case: "box" gives nullopt, while "None" gives PrimitiveType::None.
std::optional<PrimitiveType> FromName(std::string_view name) {
    for (const auto& [t, n] : kNames) {
        if (n == name) return t;
    }
    return std::nullopt;
}

}  // namespace Engine::Primitives
