// The frame's draw list gathered from a world's lists of enabled renderers and particle systems:
// what it holds follows enabling, activation and destruction without a walk of the scene, and
// the view is cut at the fog's end.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>

#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Primitives.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/Screen.hpp"

namespace Engine {
namespace {

struct DrawListWorld : ::testing::Test {
    DrawListWorld() {
        SceneObject* eye = world.CreateObject("Camera");
        camera = eye->AddComponent<Camera>();
        camera->farClipPlane = 1000.0f;
        camera->SetAspect(1.0f);
    }
    MeshRenderer* Box(const char* name, float z, SceneObject* parent = nullptr) {
        SceneObject* box = world.CreateObject(name, parent);
        box->GetTransform().SetPosition({0, 0, z});
        box->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Get(PrimitiveType::Box));
        auto* renderer = box->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(material.get());
        return renderer;
    }
    size_t Drawn(const RenderSettings* settings = nullptr) {
        list.Clear();
        list.Collect(world, ViewSetup::FromCamera(*camera, settings));
        return list.opaque.size() + list.transparent.size();
    }
    std::shared_ptr<Material> material = Material::Create();
    World world;
    Camera* camera = nullptr;
    FrameDrawList list;
};

TEST_F(DrawListWorld, FollowsEnablingActivationAndDestruction) {
    MeshRenderer* a = Box("A", 5);
    SceneObject* group = world.CreateObject("Group");
    MeshRenderer* b = Box("B", 6, group);
    Box("C", 7, group);
    EXPECT_EQ(Drawn(), 3u);
    a->SetEnabled(false);
    EXPECT_EQ(Drawn(), 2u) << "a disabled renderer";
    group->SetActive(false);
    EXPECT_EQ(Drawn(), 0u) << "renderers under an inactive object";
    a->SetEnabled(true);
    group->SetActive(true);
    EXPECT_EQ(Drawn(), 3u);
    world.DestroyImmediate(b->GetSceneObject());
    EXPECT_EQ(Drawn(), 2u) << "a destroyed renderer";
    world.DestroyImmediate(group);
    world.DestroyImmediate(a->GetSceneObject());
    EXPECT_EQ(Drawn(), 0u);
    EXPECT_TRUE(Renderer::EnabledIn(world).empty());
}

TEST_F(DrawListWorld, ListsAreKeptPerWorld) {
    Box("Here", 5);
    World other;
    SceneObject* there = other.CreateObject("There");
    there->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Get(PrimitiveType::Box));
    there->AddComponent<MeshRenderer>();
    EXPECT_EQ(Renderer::EnabledIn(world).size(), 1u);
    EXPECT_EQ(Renderer::EnabledIn(other).size(), 1u);
    EXPECT_EQ(Drawn(), 1u);
}

TEST_F(DrawListWorld, ParticleSystemsAreListedWhileEnabled) {
    SceneObject* sparks = world.CreateObject("Sparks");
    auto* particles = sparks->AddComponent<ParticleSystem>();
    EXPECT_EQ(ParticleSystem::EnabledIn(world).size(), 1u);
    particles->SetEnabled(false);
    EXPECT_TRUE(ParticleSystem::EnabledIn(world).empty());
    particles->SetEnabled(true);
    world.DestroyImmediate(sparks);
    EXPECT_TRUE(ParticleSystem::EnabledIn(world).empty());
}

// Boxes along the view: inside the fog's range, just past its end (partly in view), wholly past it.
TEST_F(DrawListWorld, TheFarPlaneComesInToTheFogsEnd) {
    Box("Near", 100);
    Box("Edge", 500.4f);
    Box("Far", 560);
    Box("Behind", -20);
    EXPECT_EQ(Drawn(), 3u) << "without fog the camera's far plane (1000) holds";
    RenderSettings settings;
    settings.fog = true;
    settings.fogStartDistance = 240.0f;
    settings.fogEndDistance = 500.0f;
    EXPECT_EQ(Drawn(&settings), 2u) << "what lies wholly in the fog is culled";
    EXPECT_EQ(list.culled, 2);
    settings.fogEndDistance = 2000.0f;
    EXPECT_EQ(Drawn(&settings), 3u) << "a fog ending past the far plane changes nothing";
    settings.fog = false;
    settings.fogEndDistance = 50.0f;
    EXPECT_EQ(Drawn(&settings), 3u) << "fog off";
}

// The view's sides cut by bounds, not centres: a box whose centre lies outside but which reaches
// into the view is drawn; the sphere grows with the object's scale. The camera sees 30 degrees to
// each side, so at 10 ahead the view is 5.77 wide either way.
TEST_F(DrawListWorld, RenderersOutsideTheViewAreCulledAndThoseReachingIntoItAreNot) {
    struct Case {
        const char* what;
        glm::vec3 position;
        float scale;
        bool drawn;
    };
    const Case cases[] = {
        {"ahead", {0, 0, 10}, 1, true},
        {"wholly right of the view", {8, 0, 10}, 1, false},
        {"straddling the right edge", {6.2f, 0, 10}, 1, true},
        {"straddling the left edge", {-6.2f, 0, 10}, 1, true},
        {"wholly above", {0, 8, 10}, 1, false},
        {"straddling the bottom edge", {0, -6.2f, 10}, 1, true},
        {"off to the side but large enough to reach in", {9, 0, 10}, 6, true},
        {"the same off to the side at its own size", {9, 0, 10}, 1, false},
        {"behind the camera", {0, 0, -3}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshRenderer* box = Box(c.what, 0);
        box->GetTransform().SetPosition(c.position);
        box->GetTransform().SetLocalScale(glm::vec3(c.scale));
        EXPECT_EQ(Drawn(), c.drawn ? 1u : 0u);
        EXPECT_EQ(list.culled, c.drawn ? 0 : 1);
        world.DestroyImmediate(box->GetSceneObject());
    }
}

// Repeated props of one mesh part and material make one batch wherever they stand in the scene;
// another material, another mesh or a mirrored copy (its faces turn the other way) start their own.
// Transparent items keep their far-to-near order, so only neighbours in that order join.
TEST_F(DrawListWorld, RepeatedPropsOfOneMeshAndMaterialAreBatched) {
    for (int i = 0; i < 6; ++i) Box("Crate", 5.0f + static_cast<float>(i));
    std::shared_ptr<Material> other = Material::Create();
    MeshRenderer* odd = Box("Other material", 8.5f);
    odd->SetSharedMaterial(other.get());
    MeshRenderer* mirrored = Box("Mirrored", 9.5f);
    mirrored->GetTransform().SetLocalScale({-1, 1, 1});
    MeshRenderer* sphere = Box("Sphere", 10.5f);
    sphere->GetSceneObject()->GetComponent<MeshFilter>()->SetSharedMesh(
        Primitives::Get(PrimitiveType::Sphere));
    ASSERT_EQ(Drawn(), 9u);
    auto sizes = [](const std::vector<DrawBatch>& batches) {
        std::multiset<uint32_t> s;
        for (const DrawBatch& b : batches) s.insert(b.count);
        return s;
    };
    EXPECT_EQ(sizes(list.opaqueBatches), (std::multiset<uint32_t>{6, 1, 1, 1}));
    uint32_t covered = 0;
    for (const DrawBatch& b : list.opaqueBatches) {
        EXPECT_EQ(b.first, covered) << "batches cover the list in order";
        for (uint32_t i = b.first + 1; i < b.first + b.count; ++i) {
            EXPECT_EQ(list.opaque[i].mesh, list.opaque[b.first].mesh);
            EXPECT_EQ(list.opaque[i].material, list.opaque[b.first].material);
        }
        covered += b.count;
    }
    EXPECT_EQ(covered, 9u);
    list.Batch(false);
    EXPECT_EQ(list.opaqueBatches.size(), 9u) << "batching off: one item a batch";

    // Transparent: two glass boxes, a smoke box between them, then two more glass boxes.
    world.DestroyImmediate(odd->GetSceneObject());
    world.DestroyImmediate(mirrored->GetSceneObject());
    world.DestroyImmediate(sphere->GetSceneObject());
    std::shared_ptr<Material> glass = Material::Create("Particles/Alpha");
    std::shared_ptr<Material> smoke = Material::Create("Particles/Alpha");
    for (float z : {20.0f, 21.0f, 22.0f, 23.0f, 24.0f})
        Box("Glass", z)->SetSharedMaterial(z == 22.0f ? smoke.get() : glass.get());
    ASSERT_EQ(Drawn(), 11u);
    ASSERT_EQ(list.transparent.size(), 5u);
    ASSERT_EQ(list.transparentBatches.size(), 3u);
    EXPECT_EQ(list.transparentBatches[0].count, 2u);
    EXPECT_EQ(list.transparent[list.transparentBatches[1].first].material, smoke.get());
    EXPECT_GT(list.transparent[0].depth, list.transparent[4].depth) << "still far to near";
}

// Opaque batches go near to far by their nearest item, each batch near to far inside, so that near
// objects fill the depth buffer first; the sky of a view clearing to one comes after them all.
TEST_F(DrawListWorld, OpaqueBatchesGoNearToFarAndTheSkyLast) {
    std::shared_ptr<Material> other = Material::Create();
    Box("A far", 40);
    Box("A near", 10);
    Box("B near", 5)->SetSharedMaterial(other.get());
    Box("B far", 30)->SetSharedMaterial(other.get());
    Box("A middle", 20);
    std::shared_ptr<Material> sky = Material::Create("Sky");
    RenderSettings settings;
    settings.fog = false;
    settings.skybox = sky.get();
    ASSERT_EQ(Drawn(&settings), 6u);
    std::vector<float> depths;
    for (const DrawItem& item : list.opaque) {
        if (!item.sky) depths.push_back(item.depth);
    }
    EXPECT_EQ(depths, (std::vector<float>{5, 30, 10, 20, 40}));
    ASSERT_EQ(list.opaqueBatches.size(), 3u);
    EXPECT_EQ(list.opaqueBatches[0].count, 2u);
    EXPECT_EQ(list.opaqueBatches[1].count, 3u) << "one material and mesh still make one batch";
    EXPECT_TRUE(list.opaque.back().sky);
    EXPECT_EQ(list.opaque.back().material, sky.get());

    camera->clearFlags = CameraClearFlags::SolidColor;
    EXPECT_EQ(Drawn(&settings), 5u) << "a view clearing to a colour draws no sky";
    settings.skybox = Material::Create().get();
    camera->clearFlags = CameraClearFlags::Skybox;
    EXPECT_EQ(Drawn(&settings), 5u) << "a sky material of another shader is left out";
}

// A renderer's world bounds are kept between frames and follow every change that moves them: its
// own placement, a parent's, a new parent, another mesh and new geometry of the same mesh.
TEST_F(DrawListWorld, KeptBoundsFollowPlacementParentsAndMeshes) {
    SceneObject* parent = world.CreateObject("Parent");
    MeshRenderer* box = Box("Box", 10, parent);
    auto sphere = [&] { return box->GetBoundingSphere(); };
    EXPECT_EQ(sphere().centre, glm::vec3(0, 0, 10));
    EXPECT_NEAR(sphere().radius, 0.866f, 1e-3f);
    std::shared_ptr<Mesh> own = Primitives::CreateBox(glm::vec3(2.0f));
    SceneObject* elsewhere = world.CreateObject("Elsewhere");
    elsewhere->GetTransform().SetPosition({0, 5, 0});
    struct Case {
        const char* change;
        std::function<void()> apply;
        glm::vec3 centre;
        float radius;
    };
    const Case cases[] = {
        {"moved",
         [&] {
             box->GetTransform().SetPosition({1, 0, 10});
         },
         {1, 0, 10},
         0.866f},
        {"the parent moved",
         [&] {
             parent->GetTransform().SetPosition({0, 0, 5});
         },
         {1, 0, 15},
         0.866f},
        {"the parent scaled",
         [&] { parent->GetTransform().SetLocalScale(glm::vec3(2)); },
         {2, 0, 25},
         1.732f},
        {"a new parent",
         [&] { box->GetTransform().SetParent(&elsewhere->GetTransform(), false); },
         {1, 5, 10},
         0.866f},
        {"another mesh",
         [&] { box->GetSceneObject()->GetComponent<MeshFilter>()->SetSharedMesh(own.get()); },
         {1, 5, 10},
         1.732f},
        {"new geometry",
         [&] {
             own->SetGeometry(Primitives::CreateBox(glm::vec3(4.0f))->Vertices(),
                              Primitives::CreateBox()->Indices());
         },
         {1, 5, 10},
         3.464f},
    };
    for (const Case& c : cases) {
        c.apply();
        const Renderer::Sphere s = sphere();
        EXPECT_NEAR(glm::distance(s.centre, c.centre), 0.0f, 1e-4f) << c.change;
        EXPECT_NEAR(s.radius, c.radius, 1e-3f) << c.change;
        EXPECT_NEAR(box->GetBounds().center.y, c.centre.y, 1e-4f) << c.change;
        EXPECT_EQ(Drawn(), 1u) << c.change;
    }
}

// The detail of a round primitive falls with its distance and never changes up close. The camera
// sees 60 degrees over a 600 pixel high view, so a unit sphere (radius 0.87 by its box) spans 6
// pixels at about 75 ahead.
TEST_F(DrawListWorld, DetailFallsWithDistanceAndNeverChangesUpClose) {
    Screen::SetSize(600, 600);
    for (PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder,
                               PrimitiveType::Cone, PrimitiveType::RoundedBox, PrimitiveType::Box}) {
        SCOPED_TRACE(std::string(Primitives::Name(type)));
        const Mesh* full = Primitives::Get(type);
        MeshRenderer* r = Box("Prop", 1);
        r->GetSceneObject()->GetComponent<MeshFilter>()->SetPrimitive(type);
        // Small, as a zombie's eye, so that it spans a few pixels well inside the near range.
        r->GetTransform().SetLocalScale(glm::vec3(0.1f));
        size_t last = full->TriangleCount();
        const Mesh* farthest = nullptr;
        for (float z = 1; z <= 900; z *= 1.1f) {
            r->GetTransform().SetPosition({0, 0, z});
            ASSERT_EQ(Drawn(), 1u) << z;
            const Mesh* drawn = list.opaque[0].mesh;
            if (z <= FrameDrawList::kFullDetailWithin) {
                EXPECT_EQ(drawn, full) << "at " << z;
            }
            EXPECT_LE(drawn->TriangleCount(), last) << "at " << z;
            last = drawn->TriangleCount();
            farthest = drawn;
        }
        // Every stand-in is reached, down to the coarsest.
        const Mesh* coarsest = full;
        while (coarsest->Coarse() != nullptr) coarsest = coarsest->Coarse();
        EXPECT_EQ(farthest, coarsest);
        world.DestroyImmediate(r->GetSceneObject());
    }
    Screen::Reset();
}

// Which link of a mesh's chain of stand-ins draws: by the pixels it spans, past the near range,
// stopping at a stand-in that would not fill the same material slots.
TEST(LevelsOfDetail, ChoiceFollowsTheThresholdsOfTheChain) {
    auto full = Primitives::CreateSphere();
    auto coarse = Primitives::CreateSphere(0.5f, 8, 6);
    auto coarser = Primitives::CreateSphere(0.5f, 5, 3);
    coarse->SetCoarse(coarser, 3.0f);
    full->SetCoarse(coarse, 10.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float near = FrameDrawList::kFullDetailWithin;
    struct Case {
        float depth;
        float pixels;
        const Mesh* drawn;
    };
    const Case cases[] = {
        {near, 1, full.get()},       {near + 1, 20, full.get()}, {near + 1, 10, full.get()},
        {near + 1, 9, coarse.get()}, {300, 3, coarse.get()},     {300, 2.9f, coarser.get()},
        {300, 0, coarser.get()},     {nan, 1, full.get()},       {300, nan, full.get()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrameDrawList::DetailFor(*full, c.depth, c.pixels), c.drawn)
            << "at " << c.depth << " spanning " << c.pixels;
    }
    // A stand-in with other sub-meshes than the full mesh would leave a material slot empty.
    auto parts = Primitives::CreateSphere();
    parts->SetGeometry(std::vector<Vertex>(full->Vertices()), std::vector<uint32_t>(full->Indices()),
                       {{0, 3}, {3, static_cast<uint32_t>(full->Indices().size()) - 3}});
    parts->SetCoarse(coarse, 10.0f);
    EXPECT_EQ(FrameDrawList::DetailFor(*parts, 300, 1), parts.get());
}

}  // namespace
}  // namespace Engine
