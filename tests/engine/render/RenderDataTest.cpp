// The render types in data: materials with their properties, textures from image files, models,
// and a scene of cameras, lights, renderers, particles and render settings read from JSON.
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/data/DataLayer.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Model.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/RenderTypes.hpp"
#include "support/TempFolder.hpp"

using namespace Engine;

namespace {

// Each test gets its own temporary folder holding one small PNG and a database opened on that
// folder. A test adds JSON texts under asset ids, loads them by type or as a scene, and compares
// the resulting objects with the values written in the JSON. Pointer comparisons show that an id
// leads to one shared object rather than to copies. Problems() turns the errors the database has
// gathered into text lines, so a test can demand an empty list or an exact one.
class RenderData : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs before each test, so both registrations repeat within one process. They come
        // before the database is used, because the JSON names its types by strings such as
        // "Material".
        RegisterDataTypes();
        RegisterRenderTypes();
        // A 2 x 2 image: the top row red, the bottom row blue.
        Image image;
        image.width = 2;
        image.height = 2;
        // Four bytes per pixel, top row first: 2 x 2 x 4 = 16 values.
        image.rgba = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
        // A fatal failure here makes GoogleTest skip the test body, so no test goes on with a null
        // db. TearDown still runs, and resetting a null pointer does nothing.
        ASSERT_TRUE(image.WritePng(root / "textures" / "flag.png"));
        db = std::make_unique<AssetDatabase>(root);
    }
    void TearDown() override { db.reset(); }
    std::vector<std::string> Problems() const {
        std::vector<std::string> lines;
        for (const DataError& e : db->Problems()) lines.push_back(e.Line());
        return lines;
    }

    // The order of these three members matters: root is initialised from scratch, and destruction
    // runs in reverse, so the folder outlives the database.
    TempFolder scratch;
    const std::filesystem::path root = scratch.Path();
    std::unique_ptr<AssetDatabase> db;
};

}  // namespace

TEST_F(RenderData, MaterialPropertiesKeywordsAndTextures) {
    // The shape of a value decides how it is read: three numbers or a hex string give a colour, a
    // single number a float, and an object a texture, either as a plain asset reference or with
    // scale and offset around it.
    db->AddFromText("materials/road", R"({"type": "Material", "shader": "Tinted", "keywords": ["_EMISSION"],
        "properties": {"_Color": [1, 0.5, 0.25], "_TintColor": "#FF000080", "_RimPower": 2,
                       "_MainTex": {"texture": {"asset": "textures/flag"}, "scale": [1, -1], "offset": [0.5, 0]},
                       "_EmissionMap": {"asset": "textures/flag"}}})");
    auto* m = db->Load<Material>("materials/road");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Problems(), std::vector<std::string>{});
    EXPECT_EQ(m->ShaderName(), "Tinted");
    EXPECT_TRUE(m->HasProperty("_ColorAdd")) << "the shader is resolved from the name read";
    EXPECT_EQ(m->GetMainColor(), Color(1, 0.5f, 0.25f, 1));
    // The last hex pair is alpha: 0x80 is 128, so 128 / 255, about 0.502.
    EXPECT_NEAR(m->GetColor("_TintColor").a, 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(m->GetFloat("_RimPower"), 2.0f);
    EXPECT_TRUE(m->IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(m->GetMainTextureScale(), glm::vec2(1, -1));
    EXPECT_EQ(m->GetMainTextureOffset(), glm::vec2(0.5f, 0));
    Texture* flag = m->GetMainTexture();
    ASSERT_NE(flag, nullptr);
    // Both properties name the same asset, so they must hold the same texture object, not two
    // loads of it.
    EXPECT_EQ(flag, m->GetTexture("_EmissionMap"));
    EXPECT_EQ(flag->Width(), 2);
    EXPECT_EQ(flag->GetPixel(0, 1), Color(1, 0, 0, 1)) << "the image's top row is the texture's last";
    EXPECT_EQ(flag->GetPixel(0, 0), Color(0, 0, 1, 1));
}

TEST_F(RenderData, BrokenMaterialValuesAreReportedWithTheirPath) {
    LogCapture quiet;
    // Three separate mistakes: a boolean for a colour, a reference to an asset that does not
    // exist, and a setting name that is not known.
    db->AddFromText("materials/broken", R"({"type": "Material", "properties": {"_Color": true,
        "_MainTex": {"texture": {"asset": "textures/nope"}, "tiling": [2, 2]}}})");
    // Bad values do not fail the load: the material still comes back and the mistakes are only
    // listed.
    ASSERT_NE(db->Load<Material>("materials/broken"), nullptr);
    // The order is compared too. The missing asset comes last although its key stands before
    // "tiling" in the JSON.
    EXPECT_EQ(
        Problems(),
        (std::vector<std::string>{
            "materials/broken.json: /properties/_Color: expected a number, a colour or a texture, got true",
            R"(materials/broken.json: /properties/_MainTex/tiling: unknown texture setting "tiling" (texture, scale, offset))",
            R"(materials/broken.json: /properties/_MainTex/texture: asset "textures/nope" not found)"}));
}

TEST_F(RenderData, ModelPartsBakeOnLoad) {
    db->AddFromText("models/post", R"({"type": "Model", "parts": [
        {"primitive": "Cylinder", "scale": [0.2, 3, 0.2], "position": [0, 1.5, 0], "color": "#808080"},
        {"primitive": "Box", "position": [0, 3, 0], "scale": [1, 0.5, 0.1], "color": [1, 0, 0]}]})");
    auto* model = db->Load<Model>("models/post");
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->Parts().size(), 2u);
    EXPECT_EQ(model->Parts()[0].primitive, PrimitiveType::Cylinder);
    // The box is the highest part: its centre at 3 plus half its height of 0.5 gives 3.25.
    EXPECT_NEAR(model->GetBounds().Max().y, 3.25f, 1e-4f);
    // The cylinder is one unit tall before scaling, so it reaches from 1.5 - 1.5 = 0 up to 3.
    EXPECT_NEAR(model->GetBounds().Min().y, 0.0f, 1e-4f);
    EXPECT_EQ(db->Load<Mesh>("models/post"), model) << "a model is a mesh";
}

TEST_F(RenderData, SceneComponentsAndRenderSettings) {
    db->AddFromText("materials/sky", R"({"type": "Material", "shader": "Sky"})");
    db->AddFromText("materials/paint", R"({"type": "Material"})");
    db->AddFromText("scenes/test", R"({"type": "Scene", "objects": [
        {"name": "Camera", "components": [{"type": "Camera", "fieldOfView": 40, "clearFlags": "SolidColor",
                                           "backgroundColor": "#102030", "isMain": true}]},
        {"name": "Sun", "components": [{"type": "Light", "lightType": "Directional", "intensity": 0.5}]},
        {"name": "Env", "components": [{"type": "SceneRenderSettings", "fogStartDistance": 10, "fogEndDistance": 30,
                                        "skybox": {"asset": "materials/sky"}}]},
        {"name": "Prop", "components": [{"type": "MeshFilter", "primitive": "Cone"},
                                        {"type": "MeshRenderer", "materials": [{"asset": "materials/paint"}, null],
                                         "sortingOrder": 3}]},
        {"name": "Sparks", "components": [{"type": "ParticleSystem", "randomSeed": 9, "useAutoRandomSeed": false,
            "main": {"startSpeed": [2, 4], "startSize": 0.5, "simulationSpace": "World", "playOnAwake": false},
            "emission": {"rateOverTime": 0, "bursts": [{"time": 0.1, "count": 12}]},
            "shape": {"shapeType": "Sphere", "radius": 2}}]}]})");
    World world;
    std::vector<SceneObject*> roots = db->LoadScene("scenes/test", world);
    ASSERT_EQ(roots.size(), 5u);
    EXPECT_EQ(Problems(), std::vector<std::string>{});

    // The camera is found as the main one through "isMain" in its JSON.
    Camera* camera = Camera::Main(world);
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40.0f);
    EXPECT_EQ(camera->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_FLOAT_EQ(world.FindObjectOfType<Light>()->intensity, 0.5f);

    // The settings belong to the world, and the component in the scene has already filled them in
    // before the test's first tick.
    RenderSettings& settings = RenderSettings::Of(world);
    EXPECT_FLOAT_EQ(settings.fogStartDistance, 10.0f);
    EXPECT_FLOAT_EQ(settings.fogEndDistance, 30.0f);
    EXPECT_EQ(settings.skybox.Get(), db->Load<Material>("materials/sky"));

    auto* renderer = world.Find("Prop")->GetComponent<MeshRenderer>();
    // The renderer has no mesh of its own in the JSON; it draws the one from the MeshFilter on the
    // same object.
    EXPECT_EQ(renderer->GetDrawMesh(), Primitives::Get(PrimitiveType::Cone));
    // The null entry keeps its slot, so later materials would not move to a lower index.
    ASSERT_EQ(renderer->MaterialCount(), 2u);
    EXPECT_EQ(renderer->GetSharedMaterial(), db->Load<Material>("materials/paint"));
    EXPECT_EQ(renderer->GetSharedMaterialAt(1), nullptr);
    EXPECT_EQ(renderer->sortingOrder, 3);

    auto* sparks = world.Find("Sparks")->GetComponent<ParticleSystem>();
    // A pair of numbers becomes the two ends of a range, while startSize above is given as a
    // single number.
    EXPECT_EQ(sparks->main.startSpeed, ParticleRange(2, 4));
    EXPECT_EQ(sparks->main.simulationSpace, ParticleSystemSimulationSpace::World);
    EXPECT_EQ(sparks->shape.shapeType, ParticleSystemShapeType::Sphere);
    world.Tick(0.05f);
    EXPECT_FALSE(sparks->IsPlaying());
    sparks->Play();
    // Three steps of 0.05 s reach 0.15 s and pass the burst at 0.1 s. The steady rate is 0, so the
    // count is the burst's 12 alone.
    world.TickFrames(3, 0.05f);
    EXPECT_EQ(sparks->ParticleCount(), 12);
}
