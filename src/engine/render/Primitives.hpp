// The procedural primitives that everything visible is built from: box, rounded box, cylinder,
// cone, sphere, capsule, plane, quad and wedge. Each fits a 1 x 1 x 1 box centred on the origin,
// except the capsule (1 x 2 x 1), the plane (1 x 1 on the ground, facing +y) and the quad (1 x 1,
// facing -z). Shapes are flat-shaded (low poly) except the rounded box's bevels.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/Mesh.hpp"

namespace Engine {

enum class PrimitiveType { None, Box, RoundedBox, Cylinder, Cone, Sphere, Capsule, Plane, Quad, Wedge };
ENGINE_ENUM(PrimitiveType, None, Box, RoundedBox, Cylinder, Cone, Sphere, Capsule, Plane, Quad, Wedge);

namespace Primitives {

std::shared_ptr<Mesh> CreateBox(const glm::vec3& size = glm::vec3(1.0f));
std::shared_ptr<Mesh> CreateRoundedBox(const glm::vec3& size = glm::vec3(1.0f), float radius = 0.1f,
                                       int segments = 2);
std::shared_ptr<Mesh> CreateCylinder(float radius = 0.5f, float height = 1.0f, int segments = 16);
std::shared_ptr<Mesh> CreateCone(float radius = 0.5f, float height = 1.0f, int segments = 16);
std::shared_ptr<Mesh> CreateSphere(float radius = 0.5f, int segments = 16, int rings = 10);
// Along y; height includes both caps.
std::shared_ptr<Mesh> CreateCapsule(float radius = 0.5f, float height = 2.0f, int segments = 16,
                                    int rings = 10);
std::shared_ptr<Mesh> CreatePlane(float width = 1.0f, float depth = 1.0f, int subdivisions = 1);
std::shared_ptr<Mesh> CreateQuad(float width = 1.0f, float height = 1.0f);
// A ramp: full height at +z, rising from the ground edge at -z.
std::shared_ptr<Mesh> CreateWedge(const glm::vec3& size = glm::vec3(1.0f));

// One shared mesh per type, made on first use and alive for the whole run; never modify it
// (Clone first). None gives nullptr. The round ones carry coarse stand-ins for when they cover
// fewer pixels: 12, 8 and 5 segments around instead of 16 (a plain box for the rounded box).
Mesh* Get(PrimitiveType type);
std::string_view Name(PrimitiveType type);
std::optional<PrimitiveType> FromName(std::string_view name);

}  // namespace Primitives
}  // namespace Engine
