// The procedural primitives and models: sizes, outward faces, and baked model parts.
#include <gtest/gtest.h>

#include "engine/render/Model.hpp"
#include "engine/render/Primitives.hpp"

using namespace Engine;

namespace {
// Every triangle of a convex mesh faces away from a point inside it (the mean of its vertices),
// with unit normals.
void ExpectOutwardFaces(const Mesh& mesh, const char* name) {
    const auto& v = mesh.Vertices();
    const auto& idx = mesh.Indices();
    ASSERT_GT(idx.size(), 0u) << name;
    // The mean of the vertices lies inside any convex shape, so the test needs no centre passed
    // in. For a concave mesh it could fall outside and the checks below would mean nothing.
    glm::vec3 inside(0.0f);
    for (const Vertex& vertex : v) inside += vertex.position;
    inside /= static_cast<float>(v.size());
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        glm::vec3 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        // The cross product follows the winding order, and only its sign is used, so it is not
        // normalised. A triangle without area gives zero and fails the strict comparison.
        glm::vec3 n = glm::cross(b - a, c - a);
        glm::vec3 out = (a + b + c) / 3.0f - inside;
        EXPECT_GT(glm::dot(n, out), 0.0f) << name << " triangle " << i / 3;
        // The stored normal is checked apart from the winding, because one can be right while the
        // other is flipped. Only the first corner of each triangle is looked at.
        EXPECT_NEAR(glm::length(v[idx[i]].normal), 1.0f, 1e-4f) << name;
        EXPECT_GT(glm::dot(v[idx[i]].normal, out), 0.0f) << name << " normal of triangle " << i / 3;
    }
}
}  // namespace

TEST(Primitives, SizesAndOutwardFaces) {
    struct Case {
        PrimitiveType type;
        glm::vec3 size;
        bool convex;
    };
    for (const Case& c :
         {Case{PrimitiveType::Box, {1, 1, 1}, true}, Case{PrimitiveType::RoundedBox, {1, 1, 1}, true},
          Case{PrimitiveType::Cylinder, {1, 1, 1}, true}, Case{PrimitiveType::Cone, {1, 1, 1}, true},
          Case{PrimitiveType::Sphere, {1, 1, 1}, true}, Case{PrimitiveType::Capsule, {1, 2, 1}, true},
          Case{PrimitiveType::Wedge, {1, 1, 1}, true}, Case{PrimitiveType::Plane, {1, 0, 1}, false},
          Case{PrimitiveType::Quad, {1, 1, 0}, false}}) {
        const Mesh& mesh = *Primitives::Get(c.type);
        std::string name(Primitives::Name(c.type));
        EXPECT_EQ(Primitives::FromName(name), c.type);
        glm::vec3 size = mesh.GetBounds().Size();
        EXPECT_NEAR(size.x, c.size.x, 1e-4f) << name;
        EXPECT_NEAR(size.y, c.size.y, 1e-4f) << name;
        EXPECT_NEAR(size.z, c.size.z, 1e-4f) << name;
        EXPECT_EQ(mesh.GetBounds().center, glm::vec3(0.0f)) << name;
        // The flat shapes are left out because their mean lies in their own plane: the outward
        // vector would be at right angles to the face normal and the dot product zero.
        if (c.convex) ExpectOutwardFaces(mesh, name.c_str());
    }
    // The flat shapes face their viewer: the plane up, the quad toward -z.
    const Mesh& plane = *Primitives::Get(PrimitiveType::Plane);
    EXPECT_EQ(plane.Vertices()[0].normal, glm::vec3(0, 1, 0));
    const Mesh& quad = *Primitives::Get(PrimitiveType::Quad);
    glm::vec3 a = quad.Vertices()[quad.Indices()[0]].position,
              b = quad.Vertices()[quad.Indices()[1]].position,
              c = quad.Vertices()[quad.Indices()[2]].position;
    // This tests the winding of the quad's first triangle, while the plane above is tested by its
    // stored normal.
    EXPECT_LT(glm::cross(b - a, c - a).z, 0.0f);
    EXPECT_FALSE(Primitives::FromName("Teapot").has_value());
}

TEST(Model, PartsAreBakedWithTheirPlacementAndColour) {
    Model model("Car");
    ModelPart body;
    body.scale = {2, 1, 4};
    body.color = Color(1, 0, 0);
    ModelPart wheel;
    wheel.primitive = PrimitiveType::Cylinder;
    wheel.position = {1.2f, -0.5f, 1.0f};
    // The quarter turn about z lays the cylinder's height along x. Its 0.3 height then reaches
    // 0.15 to each side, so the wheel ends at x = 1.2 + 0.15 = 1.35, beyond the body's 1.0. Its
    // 0.8 diameter reaches down to y = -0.5 - 0.4 = -0.9.
    wheel.rotation = {0, 0, 90};
    wheel.scale = {0.8f, 0.3f, 0.8f};
    wheel.color = Color(0, 0, 0);
    ModelPart mirrored = body;  // a mirrored part must still face outward
    // One negative scale axis reverses the winding of each triangle, so baking has to swap it
    // back. The unit box standing at y = 3 also sets the top of the bounds, 3.5.
    mirrored.scale = {-1, 1, 1};
    mirrored.position = {0, 3, 0};
    model.SetParts({body, wheel, mirrored});
    const Mesh& mesh = model;
    const size_t bodyVerts = Primitives::Get(PrimitiveType::Box)->Vertices().size();
    EXPECT_EQ(UnpackColor(mesh.Vertices()[0].color), Color(1, 0, 0));
    // Parts are baked in list order, so the wheel's vertices start right after those of the body.
    EXPECT_EQ(UnpackColor(mesh.Vertices()[bodyVerts].color), Color(0, 0, 0));
    EXPECT_NEAR(mesh.GetBounds().Max().x, 1.35f, 1e-4f);  // the wheel, turned on its side, sticks out
    EXPECT_NEAR(mesh.GetBounds().Min().y, -0.9f, 1e-4f);
    EXPECT_NEAR(mesh.GetBounds().Max().y, 3.5f, 1e-4f);
    // The mirrored box's triangles face away from its centre.
    const auto& v = mesh.Vertices();
    const auto& idx = mesh.Indices();
    // The mirrored part is last in the list, so its triangles are the final box's worth of
    // indices. Changing the order of the parts would make this loop test another one.
    const size_t firstMirrored = idx.size() - Primitives::Get(PrimitiveType::Box)->Indices().size();
    for (size_t i = firstMirrored; i + 2 < idx.size(); i += 3) {
        glm::vec3 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - glm::vec3(0, 3, 0)), 0.0f);
    }
    const uint64_t version = model.Version();
    model.AddPart(body);
    EXPECT_GT(model.Version(), version) << "baked again after a change";
    // The model now has four parts, three boxes and one cylinder, and their vertices are joined
    // without merging.
    EXPECT_EQ(model.Vertices().size(),
              3 * bodyVerts + Primitives::Get(PrimitiveType::Cylinder)->Vertices().size());
}
