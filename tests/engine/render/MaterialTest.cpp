// Materials and renderers' material slots: declared properties and defaults, copies, and the
// renderer's own copy versus the shared material.
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshRenderer.hpp"

using namespace Engine;

TEST(Material, PropertiesAreThoseTheShaderDeclares) {
    struct Case {
        const char* shader;
        const char* property;
        bool has;
    };
    for (const Case& c :
         {Case{"Standard", "_Color", true}, Case{"Standard", "_MainTex", true},
          Case{"Standard", "_EmissionColor", true}, Case{"Standard", "_TintColor", false},
          Case{"Tinted", "_TintColor", true}, Case{"Tinted", "_ColorAdd", true},
          Case{"Unlit", "_EmissionColor", false}, Case{"Particles/Additive", "_TintColor", true},
          Case{"Particles/Additive", "_Color", false}, Case{"Sky", "_SkyColor3", true},
          Case{"Sky", "_MainTex", true}}) {
        // A fresh material is built for each row, so the answer comes from the shader named there
        // and not from values set earlier.
        EXPECT_EQ(Material(c.shader).HasProperty(c.property), c.has) << c.shader << " " << c.property;
    }
    Material m("Unlit");
    m.SetColor("_TintColor", Color(1, 0, 0));
    EXPECT_FALSE(m.HasProperty("_TintColor")) << "setting a value does not declare it";
}

TEST(Material, ValuesFallBackToTheShadersDefaults) {
    Material m("Standard");
    // Nothing has been set on this material, so the values read here are defaults. A colour that
    // the shader does not declare still gives an answer, transparent black with alpha 0, and is
    // not an error.
    EXPECT_EQ(m.GetMainColor(), Color::White());
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::Black());
    EXPECT_FLOAT_EQ(m.GetFloat("_RimPower"), 3.0f);
    EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);
    EXPECT_EQ(m.GetMainTextureScale(), glm::vec2(1.0f));
    EXPECT_EQ(m.GetColor("_Undeclared"), Color(0, 0, 0, 0));
    EXPECT_EQ(m.GetRenderQueue(), RenderQueue::Geometry);
    EXPECT_EQ(Material("Transparent").GetRenderQueue(), RenderQueue::Transparent);
    // The capture has to exist before the next material is built, because the warning is logged
    // while that constructor runs. Construction still succeeds and leaves a usable object that
    // declares no "_Color".
    LogCapture log;
    Material unknown("NoSuchShader");
    EXPECT_TRUE(log.Contains("Unknown shader 'NoSuchShader'", LogLevel::Warning));
    EXPECT_FALSE(unknown.HasProperty("_Color"));
}

TEST(Material, ACopyIsIndependent) {
    auto original = Material::Create("Tinted", "Road");
    // Each setting is moved off its default before the copy is taken: with a white colour or the
    // default queue, a copy that had lost the value would still compare equal.
    original->SetMainColor(Color(1, 0, 0));
    original->SetMainTexture(Texture::White());
    original->SetMainTextureScale({1, -1});
    original->EnableKeyword("_EMISSION");
    original->SetRenderQueue(2100);
    auto copy = original->Clone();
    EXPECT_EQ(copy->GetName(), "Road");
    EXPECT_EQ(copy->ShaderName(), "Tinted");
    EXPECT_EQ(copy->GetMainColor(), Color(1, 0, 0));
    EXPECT_EQ(copy->GetMainTexture(), Texture::White());
    EXPECT_EQ(copy->GetMainTextureScale(), glm::vec2(1, -1));
    EXPECT_TRUE(copy->IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(copy->GetRenderQueue(), 2100);
    // Writing to the copy and reading the original shows that neither the property values nor the
    // keywords are shared storage.
    copy->SetMainColor(Color(0, 1, 0));
    copy->DisableKeyword("_EMISSION");
    EXPECT_EQ(original->GetMainColor(), Color(1, 0, 0));
    EXPECT_TRUE(original->IsKeywordEnabled("_EMISSION"));
}

TEST(Renderer, OwnCopyOfTheMaterialVersusTheSharedOne) {
    World world;
    auto shared = Material::Create("Standard", "Paint");
    auto* a = world.CreateObject("A")->AddComponent<MeshRenderer>();
    auto* b = world.CreateObject("B")->AddComponent<MeshRenderer>();
    a->SetSharedMaterial(shared.get());
    b->SetSharedMaterial(shared.get());

    // The first call clones the shared material, adds " (Instance)" to the name and puts the clone
    // in this renderer's slot. Renderer b keeps the shared pointer, so the red set below reaches
    // only a.
    Material* own = a->GetMaterial();
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(own->GetName(), "Paint (Instance)");
    EXPECT_EQ(a->GetMaterial(), own) << "one copy, made once";
    EXPECT_EQ(a->GetSharedMaterial(), own) << "the copy sits in the slot";
    EXPECT_EQ(b->GetSharedMaterial(), shared.get());
    own->SetMainColor(Color(1, 0, 0));
    EXPECT_EQ(shared->GetMainColor(), Color::White());

    // A Ref does not keep the material alive and tests false once it is destroyed, which lets the
    // test see when the renderer lets go of its copy.
    Ref<Material> ownRef(own);
    // The list handed back already holds the own copy, so the setter must recognise it: releasing
    // the old copy first would leave the slot pointing at a destroyed material.
    a->SetSharedMaterials(a->GetSharedMaterials());
    EXPECT_EQ(a->GetMaterial(), own) << "giving the list back keeps the own copy";
    a->SetSharedMaterial(shared.get());
    EXPECT_FALSE(ownRef) << "a dropped own copy is gone";
    EXPECT_NE(a->GetMaterial(), shared.get()) << "a new shared material gets a new copy";

    auto second = Material::Create("Unlit", "Glass");
    b->SetSharedMaterials({shared.get(), second.get()});
    // The plural call copies each filled slot and stores the copies back, so the shared list read
    // afterwards returns the same pointers.
    std::vector<Material*> copies = b->GetMaterials();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[1]->GetName(), "Glass (Instance)");
    EXPECT_EQ(b->GetSharedMaterials()[1], copies[1]);

    auto* empty = world.CreateObject("C")->AddComponent<MeshRenderer>();
    EXPECT_EQ(empty->GetMaterial()->ShaderName(), "Standard")
        << "a renderer without a material gets a default copy";

    // A slot whose material is gone reads as empty; the renderer then draws the default.
    auto temporary = Material::Create();
    auto* d = world.CreateObject("D")->AddComponent<MeshRenderer>();
    d->SetSharedMaterial(temporary.get());
    // The test's shared_ptr is the only owner, since a renderer does not keep a shared material
    // alive. After the reset the slot must read as null and not as a dangling pointer.
    temporary.reset();
    EXPECT_EQ(d->GetSharedMaterial(), nullptr);
}
