// Ambiance themes and their appliers: which ambiance a level gets, when it is applied again, the
// special material copies and their mirrored variants, what the fire variant supplies, the sky and
// fog, forcing an ambiance, and the per-object appliers (material slots, meshes, hidden elements,
// decorations, particle colours).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/render/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Primitives.hpp"
#include "engine/render/RenderSettings.hpp"
#include "game/ambiance/AmbianceController.hpp"
#include "game/ambiance/AmbianceHide.hpp"
#include "game/ambiance/AmbiancePrefabSpawner.hpp"
#include "game/ambiance/AmbianceSpecialColor.hpp"
#include "game/ambiance/AmbianceSpecialColorArray.hpp"
#include "game/ambiance/AmbianceSpecialMesh.hpp"
#include "game/ambiance/AmbiantParticleColor.hpp"
#include "support/FieldOf.hpp"

namespace {

using namespace Ambiance;
using Engine::Color;
using Engine::Material;
using Engine::SceneObject;

// Exact float equality, alpha included, is enough here because the colours under test are handed
// over and read back, not blended. A check on a computed colour would need a tolerance instead.
bool Same(const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

const Color kRed(1, 0, 0), kGreen(0, 1, 0), kBlue(0, 0, 1), kOrange(1, 0.5f, 0), kGrey(0.5f, 0.5f, 0.5f);

// A theme controller over ambiances and special materials made in code; the controller is
// created (and makes its copies) on Start().
struct Themes {
    Themes() { defs->SetName("themes"); }
    // The destructor body runs before the members go, so this last frame lets end-of-frame work,
    // such as removing copies given back, finish while the materials, textures and definitions
    // still exist.
    ~Themes() { world.Tick(0.0f); }

    // The order of calls fixes the place in the cycle: with one section per ambiance, the first
    // one added serves level 0, the second level 1, and so on round. The fixture keeps ownership
    // in the ambiances vector, and the whole list is handed to the definitions again after each
    // addition.
    AmbianceDef* AddAmbiance(const std::string& name) {
        auto a = std::make_shared<AmbianceDef>();
        a->SetName(name);
        ambiances.push_back(a);
        list.emplace_back(a.get());
        defs->SetAmbiancesList(list);
        return a.get();
    }
    // Makes an ambiance that is owned by the fixture but left out of the list, so the level cycle
    // can't choose it. Tests reach it by setting it as the fireAmbiance of a listed one.
    AmbianceDef* Variant(const std::string& name) {
        auto a = std::make_shared<AmbianceDef>();
        a->SetName(name);
        ambiances.push_back(a);
        return a.get();
    }
    // Returns the reference material, not the copy the controller works on; Special() gives the
    // copy. It has to be called before Start(), because the copies are made when the controller
    // comes up. The "_ref" suffix also ends up in the copy's name: "road" gives "road_ref", and
    // its copy is "road_ref_road".
    Material* AddSpecial(const std::string& id, bool flippable, const char* shader = "Standard") {
        auto m = Material::Create(shader, id + "_ref");
        materials.push_back(m);
        defs->specialsMatRef.push_back({id, m.get(), flippable});
        return m.get();
    }
    // The pixels are never looked at: tests compare texture pointers, so a tiny texture will do.
    // The fixture holds the owning pointer and the caller gets a plain one.
    Engine::Texture* NewTexture(const std::string& name) {
        textures.push_back(Engine::Texture::Create(2, 2, name));
        return textures.back().get();
    }
    FogDistance* NewFog(float start, float end) {
        auto f = std::make_shared<FogDistance>();
        f->start = start;
        f->end = end;
        fogs.push_back(f);
        return f.get();
    }
    AmbianceController* Start(int sectionCount = 1) {
        SceneObject* o = world.CreateObject("Ambiance");
        // The object stays inactive until the definitions, the section count, the sky reference
        // and the listener are in place, so the controller finds them all set when activation
        // starts it. Activating earlier would start it with empty fields.
        o->SetActive(false);
        controller = o->AddComponent<AmbianceController>();
        controller->ambiancesDef = defs.get();
        controller->changeAmbianceSectionCount = sectionCount;
        skyRef = Material::Create("Sky", "sky_ref");
        // FieldOf takes the field's name as a string and its type as the template argument, so the
        // compiler won't notice if the field is renamed; the text here has to change with it.
        FieldOf<Engine::Ref<Material>>(*controller, "skyMatRef") = skyRef.get();
        // The lambda keeps a pointer to this fixture, so a Themes object must not be moved or
        // copied once it has been started. It is attached before activation, so a change raised
        // during start-up would be counted too.
        controller->OnAmbianceChange.AddListener([this] { ++changes; });
        o->SetActive(true);
        return controller;
    }
    Engine::RenderSettings& Settings() { return Engine::RenderSettings::Of(world); }
    // Asks without flipping, so the id is taken literally whatever SetFlip() was given: "road" is
    // the plain copy and "road_f" the mirrored one. Needs Start() first, since the controller
    // pointer is null until then.
    Material* Special(const std::string& id) { return controller->GetSpecialMat(id, false); }

    // An object with a renderer of `slots` slots holding a placeholder material.
    Engine::MeshRenderer* Renderer(const std::string& name, size_t slots = 1, SceneObject* parent = nullptr) {
        SceneObject* o = world.CreateObject(name, parent);
        o->AddComponent<Engine::MeshFilter>()->SetPrimitive(Engine::PrimitiveType::Box);
        auto* r = o->AddComponent<Engine::MeshRenderer>();
        // Filling the slots with one shared placeholder lets a test recognise a slot that no
        // applier touched by comparing pointers.
        r->SetSharedMaterials(std::vector<Material*>(slots, placeholder.get()));
        return r;
    }

    // Members are destroyed in reverse order: the assets below go first, then the world, then this
    // capture. Messages logged while the world is torn down are therefore still caught. Keep it
    // declared ahead of the world.
    Engine::LogCapture log;
    Engine::World world;
    std::shared_ptr<AmbiancesDef> defs = std::make_shared<AmbiancesDef>();
    // These vectors keep alive what the builder functions return as plain pointers, so those
    // pointers stay good for as long as the fixture does.
    std::vector<std::shared_ptr<AmbianceDef>> ambiances;
    std::vector<Engine::Ref<AmbianceDef>> list;
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<std::shared_ptr<Engine::Texture>> textures;
    std::vector<std::shared_ptr<FogDistance>> fogs;
    std::shared_ptr<Material> skyRef;
    std::shared_ptr<Material> placeholder = Material::Create("Standard", "placeholder");
    AmbianceController* controller = nullptr;
    // How many times OnAmbianceChange has been raised. Tests use it to tell a real application
    // from a call that was skipped.
    int changes = 0;
};

// ---- choosing and applying ---------------------------------------------------------------------

TEST(AmbianceController, LevelsShareAnAmbianceByTwosAndTheCycleStartsAgain) {
    Themes t;
    AmbianceDef* a = t.AddAmbiance("a");
    AmbianceDef* b = t.AddAmbiance("b");
    AmbianceDef* c = t.AddAmbiance("c");
    // Two levels per ambiance: the level is divided by 2 with the remainder dropped, and the
    // result wraps over the three ambiances.
    AmbianceController* ctl = t.Start(2);
    struct Case {
        int level;
        AmbianceDef* expected;
        int cycleIdx;
        int realIdx;
    };
    // Level 5 gives 5 / 2 = 2, so ambiance c. Level 6 gives 3, which wraps to 0 and so to a again.
    // Level 13 gives 6, also wrapping to 0. The cycle index keeps growing (3, 6) while the real
    // index stays within the list.
    for (const Case& k : {Case{0, a, 0, 0}, Case{1, a, 0, 0}, Case{2, b, 1, 1}, Case{3, b, 1, 1},
                          Case{4, c, 2, 2}, Case{5, c, 2, 2}, Case{6, a, 3, 0}, Case{13, a, 6, 0}}) {
        ctl->SetLevelIdx(k.level, false, true);
        EXPECT_EQ(ctl->CurrentAmbiance(), k.expected) << "level " << k.level;
        EXPECT_EQ(ctl->CurrentAmbianceToUse(), k.expected) << "level " << k.level;
        EXPECT_EQ(ctl->CurrentAmbianceIdx(), k.cycleIdx) << "level " << k.level;
        EXPECT_EQ(ctl->CurrentAmbianceRealIdx(), k.realIdx) << "level " << k.level;
        EXPECT_EQ(ctl->CurrentLevelIdx(), k.level);
    }
}

TEST(AmbianceController, AppliesAgainOnlyWhenForcedOrTheLevelOrFireChanged) {
    Themes t;
    t.AddAmbiance("a");
    t.AddAmbiance("b");
    AmbianceController* ctl = t.Start();
    EXPECT_EQ(ctl->CurrentAmbiance(), nullptr) << "nothing is applied before the first warm-up";
    struct Step {
        int level;
        bool fire;
        bool force;
        int changesAfter;
    };
    // The steps build on one another, as each call is judged against the level and fire state left
    // by the one before. Repeating level 5 leaves the count at 1, forcing it gives 2, turning fire
    // on gives 3, and moving to level 6 with fire still on gives 4.
    for (const Step& s : {Step{5, false, true, 1}, Step{5, false, false, 1}, Step{5, false, true, 2},
                          Step{5, true, false, 3}, Step{5, true, false, 3}, Step{6, true, false, 4}}) {
        ctl->SetLevelIdx(s.level, s.fire, s.force);
        EXPECT_EQ(t.changes, s.changesAfter)
            << "level " << s.level << " fire " << s.fire << " force " << s.force;
    }
}

TEST(AmbianceController, AForcedAmbianceServesEveryLaterLevel) {
    Themes t;
    t.AddAmbiance("a");
    AmbianceDef* b = t.AddAmbiance("b");
    AmbianceDef* pinned = t.AddAmbiance("c");
    AmbianceController* ctl = t.Start();
    ctl->SetLevelIdx(1, false, true);
    ASSERT_EQ(ctl->CurrentAmbiance(), b);
    // The second change comes from this call alone, with no SetLevelIdx() in between. Level 1 was
    // the first.
    ctl->ForceAmbiance(pinned);
    EXPECT_EQ(ctl->CurrentAmbiance(), pinned) << "applied at once";
    EXPECT_EQ(t.changes, 2);
    // Without the forced ambiance, levels 0 and 3 would get a, and 1 and 7 would get b; level 2
    // would land on the third one anyway. The real index remains 1 from the level set before
    // forcing, so it no longer tells which ambiance is in use.
    for (int level : {0, 1, 2, 3, 7}) {
        ctl->SetLevelIdx(level, false, true);
        EXPECT_EQ(ctl->CurrentAmbiance(), pinned) << "level " << level;
        EXPECT_EQ(ctl->CurrentAmbianceRealIdx(), 1) << "the cycle position stays where it was";
    }
}

TEST(AmbianceController, WithoutAmbiancesItLogsAndAppliesNothing) {
    // The definitions object exists here but its list is empty, which is a different case from a
    // controller with no definitions at all.
    Themes t;
    AmbianceController* ctl = t.Start();
    ctl->SetLevelIdx(3, false, true);
    EXPECT_EQ(ctl->CurrentAmbiance(), nullptr);
    EXPECT_EQ(t.changes, 0);
    EXPECT_TRUE(t.log.Contains("AmbianceController has no ambiances", Engine::LogLevel::Error));
}

// ---- special materials -------------------------------------------------------------------------

TEST(AmbianceController, AFlippableSpecialMaterialGetsAMirroredCopy) {
    Themes t;
    Material* road = t.AddSpecial("road", true);
    road->SetMainTexture(t.NewTexture("asphalt"));
    road->SetMainTextureScale({2.0f, 3.0f});
    t.AddSpecial("lane", false);
    AmbianceController* ctl = t.Start();

    ASSERT_NE(ctl->SpecialMats(), nullptr);
    // Two definitions make three materials: "road", its mirrored "road_f", and "lane", which isn't
    // flippable and so gets no second copy.
    EXPECT_EQ(ctl->SpecialMats()->size(), 3u);
    EXPECT_EQ(AmbianceController::GetFlippedId("road"), "road_f");
    Material* plain = ctl->GetSpecialMat("road", false);
    Material* mirrored = ctl->GetSpecialMat("road_f", false);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(mirrored, nullptr);
    EXPECT_NE(plain, road) << "the controller holds copies, not the reference";
    EXPECT_EQ(plain->GetName(), "road_ref_road");
    EXPECT_EQ(mirrored->GetName(), "road_ref_road_f");
    EXPECT_EQ(plain->GetMainTextureScale(), glm::vec2(2.0f, 3.0f));
    // Mirroring is done by negating the vertical texture scale, so (2, 3) becomes (2, -3), and the
    // horizontal scale is kept.
    EXPECT_EQ(mirrored->GetMainTextureScale(), glm::vec2(2.0f, -3.0f));
    EXPECT_EQ(ctl->GetSpecialMat("lane_f", false), nullptr);

    struct Case {
        bool flip;
        const char* id;
        bool allowFlip;
        Material* expected;
    };
    Material* lane = ctl->GetSpecialMat("lane", false);
    // The mirrored copy comes back only if flipping is on, the caller allows it and the material
    // has such a copy. "lane" falls back to its plain copy when flipped, while an unknown id gives
    // null. No ambiance was added, so this lookup doesn't depend on one being applied.
    for (const Case& c : {Case{false, "road", true, plain}, Case{true, "road", true, mirrored},
                          Case{true, "road", false, plain}, Case{true, "lane", true, lane},
                          Case{true, "none", true, nullptr}}) {
        ctl->SetFlip(c.flip);
        EXPECT_EQ(ctl->GetSpecialMat(c.id, c.allowFlip), c.expected)
            << c.id << " flip " << c.flip << " allowFlip " << c.allowFlip;
    }
}

TEST(AmbianceController, ColoursReachBothCopiesAndAMissingTextureComesBackFromTheReference) {
    Themes t;
    // The three shaders differ in the properties they accept, which is what decides how much of a
    // colour entry reaches each material.
    Material* road = t.AddSpecial("road", true, "Tinted");
    Engine::Texture* asphalt = t.NewTexture("asphalt");
    road->SetMainTexture(asphalt);
    road->SetMainTextureScale({1.0f, 4.0f});
    t.AddSpecial("sign", false, "Unlit");
    t.AddSpecial("ground", false, "Standard");
    Engine::Texture* sand = t.NewTexture("sand");
    Engine::Texture* glow = t.NewTexture("glow");
    AmbianceDef* desert = t.AddAmbiance("desert");
    // An entry reads: id, main colour, added colour, main texture, emission colour, emission map.
    // The main colour also goes to the tint where the shader has one, so the orange of "road" is
    // expected in both places. Fields left off the end keep their defaults.
    desert->specialColors = {{"road", kOrange, kGrey, sand, kRed, glow},
                             {"sign", kBlue, kGrey, {}, kRed, glow},
                             {"ground", kGreen, kGrey}};
    AmbianceDef* plain = t.AddAmbiance("plain");
    plain->specialColors = {{"road", kGreen, kBlue, {}, kBlue, {}}};
    AmbianceController* ctl = t.Start();

    ctl->SetLevelIdx(0, false, true);
    for (const char* id : {"road", "road_f"}) {
        Material* m = t.Special(id);
        EXPECT_TRUE(Same(m->GetMainColor(), kOrange)) << id;
        EXPECT_TRUE(Same(m->GetColor("_TintColor"), kOrange)) << id;
        EXPECT_TRUE(Same(m->GetColor("_ColorAdd"), kGrey)) << id;
        EXPECT_TRUE(m->IsKeywordEnabled("_EMISSION")) << id;
        EXPECT_TRUE(Same(m->GetColor("_EmissionColor"), kRed)) << id;
        EXPECT_EQ(m->GetTexture("_EmissionMap"), glow) << id;
        EXPECT_EQ(m->GetMainTexture(), sand) << id;
    }
    // Setting a new main texture must leave the scale alone: the reference's (1, 4) stays (1, -4)
    // on the mirrored copy after sand has replaced asphalt.
    EXPECT_EQ(t.Special("road_f")->GetMainTextureScale(), glm::vec2(1.0f, -4.0f)) << "still mirrored";
    // Standard takes the added colour but has no tint.
    EXPECT_TRUE(Same(t.Special("ground")->GetColor("_ColorAdd"), kGrey));
    EXPECT_FALSE(t.Special("ground")->HasProperty("_TintColor"));
    // A shader without the tint, additive and emission properties gets the main colour only.
    Material* sign = t.Special("sign");
    EXPECT_TRUE(Same(sign->GetMainColor(), kBlue));
    EXPECT_FALSE(sign->IsKeywordEnabled("_EMISSION"));
    // Walking through the names that were actually set catches a write to any property outside
    // these two, even one that no other check here mentions.
    for (const std::string& name : sign->SetPropertyNames())
        EXPECT_TRUE(name == "_Color" || name == "_MainTex") << name << " set on a shader without it";

    // The second ambiance gives "road" neither a main texture nor an emission map, and the two
    // gaps are treated differently: the main texture returns to the reference's asphalt, but the
    // emission map keeps glow from the previous ambiance. What a material shows can thus depend on
    // the ambiances applied before.
    ctl->SetLevelIdx(1, false, true);
    for (const char* id : {"road", "road_f"}) {
        EXPECT_TRUE(Same(t.Special(id)->GetMainColor(), kGreen)) << id;
        EXPECT_EQ(t.Special(id)->GetMainTexture(), asphalt) << id << ": the reference's texture again";
        EXPECT_EQ(t.Special(id)->GetTexture("_EmissionMap"), glow)
            << id << ": an empty emission map keeps the last";
    }
}

TEST(AmbianceController, AnUndefinedSpecialMaterialIsReportedAndTheOthersStillApply) {
    Themes t;
    t.AddSpecial("road", false);
    t.AddSpecial("curb", false);
    AmbianceDef* a = t.AddAmbiance("canyon");
    // The undefined "bridge" sits between two defined ids, so the colour on "curb" proves that the
    // loop carries on after the error instead of stopping there.
    a->specialColors = {{"road", kRed}, {"bridge", kGreen}, {"curb", kBlue}};
    t.Start()->SetLevelIdx(0, false, true);
    EXPECT_EQ(t.log.Count("Ambiance canyon is trying to set undefined special material bridge. Please check "
                          "ambiance or define it in AmbianceController ",
                          Engine::LogLevel::Error),
              1u);
    EXPECT_TRUE(Same(t.Special("road")->GetMainColor(), kRed));
    EXPECT_TRUE(Same(t.Special("curb")->GetMainColor(), kBlue));
}

TEST(AmbianceController, ADebugColourOverridesTheAmbiancesColours) {
    Themes t;
    Material* road = t.AddSpecial("road", false, "Tinted");
    road->SetMainTexture(t.NewTexture("asphalt"));
    AmbianceDef* a = t.AddAmbiance("a");
    // Both colours differ from the green debug colour, so either of them reaching the material
    // would be noticed.
    a->specialColors = {{"road", kRed, kGrey}};
    AmbianceController* ctl = t.Start();
    // Debug colours are looked up by special material id. They must be set before the ambiance is
    // applied, since that is when they are read.
    ctl->debugColors["road"] = kGreen;
    ctl->SetLevelIdx(0, false, true);
    Material* m = t.Special("road");
    for (const char* property : {"_TintColor", "_ColorAdd", "_EmissionColor"})
        EXPECT_TRUE(Same(m->GetColor(property), kGreen)) << property;
    EXPECT_TRUE(Same(m->GetMainColor(), Color::White())) << "the main colour is left as it was";
    // The reference does have the asphalt texture, yet the copy ends up without one: under a debug
    // colour, neither the ambiance's texture nor the reference's is shown.
    EXPECT_EQ(m->GetMainTexture(), nullptr);
}

// ---- sky, fog and the fire variant -------------------------------------------------------------

TEST(AmbianceController, TheFireVariantGivesFogColourAndSpecialColoursTheBaseTheRest) {
    Themes t;
    t.AddSpecial("road", false);
    AmbianceDef* base = t.AddAmbiance("city");
    base->fogColor = kBlue;
    base->skyPano = t.NewTexture("skyline");
    base->fogDistance = t.NewFog(100, 300);
    base->specialColors = {{"road", kGrey}};
    AmbianceDef* fire = t.Variant("city_fire");
    fire->fogColor = kOrange;
    fire->skyPano = t.NewTexture("smoke");
    // The fire, base and default ranges (10 to 20, 100 to 300, 240 to 500) are all different, so
    // the fog distances checked below show which one was the source.
    fire->fogDistance = t.NewFog(10, 20);
    fire->specialColors = {{"road", kRed}};
    base->fireAmbiance = fire;
    t.defs->defaultFogDistance = t.NewFog(240, 500);
    AmbianceController* ctl = t.Start();

    struct Case {
        bool fire;
        AmbianceDef* toUse;
        Color fog;
        Color road;
    };
    // CurrentAmbiance() stays the base in both cases and only CurrentAmbianceToUse() switches to
    // the variant. Fire therefore changes the fog colour (orange, then blue) and the road colour
    // (red, then grey), while the panorama and the fog range stay those of the base.
    for (const Case& c : {Case{true, fire, kOrange, kRed}, Case{false, base, kBlue, kGrey}}) {
        ctl->SetLevelIdx(0, c.fire, true);
        EXPECT_EQ(ctl->CurrentAmbiance(), base);
        EXPECT_EQ(ctl->CurrentAmbianceToUse(), c.toUse);
        EXPECT_TRUE(Same(t.Settings().fogColor, c.fog)) << "fire " << c.fire;
        EXPECT_TRUE(Same(t.Special("road")->GetMainColor(), c.road)) << "fire " << c.fire;
        EXPECT_EQ(t.Settings().skybox.Get()->GetTexture("_MainTex"), base->skyPano.Get())
            << "fire " << c.fire;
        EXPECT_EQ(t.Settings().fogStartDistance, 100.0f) << "fire " << c.fire;
        EXPECT_EQ(t.Settings().fogEndDistance, 300.0f) << "fire " << c.fire;
    }
    // Fire asked of an ambiance without a variant: the ambiance itself.
    base->fireAmbiance = nullptr;
    ctl->SetLevelIdx(0, true, true);
    EXPECT_EQ(ctl->CurrentAmbianceToUse(), base);
}

TEST(AmbianceController, TheDefaultSkyTakesThePanoramaAndAnOwnSkyIsAFreshCopyEachTime) {
    Themes t;
    AmbianceDef* open = t.AddAmbiance("open");
    open->skyPano = t.NewTexture("clouds");
    AmbianceDef* dusk = t.AddAmbiance("dusk");
    dusk->skyPano = t.NewTexture("skyline");
    auto duskSky = Material::Create("Sky", "dusk_sky");
    duskSky->SetColor("_SkyColor1", kOrange);
    dusk->skyMat = duskSky.get();
    t.defs->defaultFogDistance = t.NewFog(200, 420);
    AmbianceController* ctl = t.Start();
    // The controller makes its sky copy during start-up and installs it at once, so the scene has
    // a skybox before any level has been set.
    ASSERT_NE(ctl->SkyMat(), nullptr);
    EXPECT_NE(ctl->SkyMat(), t.skyRef.get()) << "the controller's own copy";
    EXPECT_EQ(t.Settings().skybox.Get(), ctl->SkyMat()) << "in force from creation";

    // "open" has no sky material and no fog distance of its own, so it gets the controller's sky
    // copy with its panorama put in, and the default range of 200 to 420.
    ctl->SetLevelIdx(0, false, true);
    EXPECT_EQ(t.Settings().skybox.Get(), ctl->SkyMat());
    EXPECT_EQ(ctl->SkyMat()->GetTexture("_MainTex"), open->skyPano.Get());
    EXPECT_EQ(t.Settings().fogStartDistance, 200.0f) << "the default range";
    EXPECT_EQ(t.Settings().fogEndDistance, 420.0f);

    ctl->SetLevelIdx(1, false, true);
    Material* applied = t.Settings().skybox.Get();
    ASSERT_NE(applied, nullptr);
    EXPECT_NE(applied, duskSky.get());
    EXPECT_NE(applied, ctl->SkyMat());
    EXPECT_TRUE(Same(applied->GetColor("_SkyColor1"), kOrange));
    EXPECT_EQ(applied->GetTexture("_MainTex"), dusk->skyPano.Get());
    EXPECT_EQ(duskSky->GetTexture("_MainTex"), nullptr) << "the ambiance's material is left alone";
    // Painting the applied copy green and then applying the same ambiance again shows that a new
    // copy is taken from the ambiance's material. If the copy were kept and reused, the green
    // would still be there.
    applied->SetColor("_SkyColor1", kGreen);
    ctl->SetLevelIdx(1, false, true);
    EXPECT_TRUE(Same(t.Settings().skybox.Get()->GetColor("_SkyColor1"), kOrange)) << "a fresh copy";

    // The debug sky colour paints the whole gradient and leaves the panorama out.
    ctl->debugColors[ctl->DebugSkyColorKey()] = kRed;
    EXPECT_EQ(ctl->DebugSkyColorKey(), "debug_sky_color");
    // With two ambiances, level 2 wraps round to "open". That one has no sky material of its own,
    // so the controller's copy is the sky in use.
    ctl->SetLevelIdx(2, false, true);
    for (const char* property : {"_SkyColor1", "_SkyColor2", "_SkyColor3"})
        EXPECT_TRUE(Same(ctl->SkyMat()->GetColor(property), kRed)) << property;
}

TEST(AmbianceController, UpdateCameraAmbianceKeepsTheCameraAndAppliesAgain) {
    Themes t;
    t.AddAmbiance("a");
    AmbianceController* ctl = t.Start();
    auto* cam = t.world.CreateObject("Cam")->AddComponent<Engine::Camera>();
    // Called before any level is set, this finds no ambiance to apply and raises no change. Later
    // the same call applies the current ambiance again, which makes the count 2 after the one from
    // SetLevelIdx().
    ctl->UpdateCameraAmbiance(cam);
    EXPECT_EQ(t.changes, 0) << "nothing to apply yet";
    ctl->SetLevelIdx(0, false, true);
    ctl->UpdateCameraAmbiance(cam);
    EXPECT_EQ(t.changes, 2);
    EXPECT_EQ(ctl->LastCamera(), cam);
}

// ---- appliers ----------------------------------------------------------------------------------

TEST(AmbianceAppliers, SpecialColorPutsTheSharedCopyInItsSlotAndTheMirroredOneWhenAllowed) {
    struct Case {
        const char* id;
        bool flip;
        bool allowFlip;
        const char* expected;  // special material id, or nullptr for the placeholder
    };
    for (const Case& c : {Case{"road", false, true, "road"}, Case{"road", true, true, "road_f"},
                          Case{"road", true, false, "road"}, Case{"curb", true, true, "curb"},
                          Case{"nope", false, false, nullptr}}) {
        // Each case gets its own fixture: materials, flip state and captured log would otherwise
        // carry over, and the error check below would see messages from earlier cases.
        Themes t;
        t.AddSpecial("road", true);
        t.AddSpecial("curb", false);
        t.AddAmbiance("a");
        AmbianceController* ctl = t.Start();
        ctl->SetFlip(c.flip);
        Engine::MeshRenderer* r = t.Renderer("Road", 3);
        auto* applier = r->GetSceneObject()->AddComponent<AmbianceSpecialColor>();
        applier->id = c.id;
        // The middle one of three slots is the target, so a write to slot 0 by mistake would be
        // noticed. The fields are set after the component was added but still count, because they
        // are read during the Tick below.
        FieldOf<int>(*applier, "matIdx") = 1;
        FieldOf<bool>(*applier, "allowFlip") = c.allowFlip;
        t.world.Tick(0.0f);
        Material* expected = c.expected ? t.Special(c.expected) : t.placeholder.get();
        EXPECT_EQ(r->GetSharedMaterialAt(1), expected) << c.id << " flip " << c.flip;
        EXPECT_EQ(r->GetSharedMaterialAt(0), t.placeholder.get());
        // The condition works both ways: the unknown id must log this error, and the other cases
        // must not.
        EXPECT_EQ(t.log.Contains("AmbianceSpecialColor failed to find special material id nope",
                                 Engine::LogLevel::Error),
                  c.expected == nullptr);
    }
}

TEST(AmbianceAppliers, SpecialColorArrayFillsSlotsAndReportsTheTwoErrors) {
    using Override = AmbianceSpecialColorArray::MaterialOverride;
    struct Case {
        const char* what;
        std::vector<Override> overrides;
        std::vector<const char*> expected;  // per slot: special id or nullptr for the placeholder
        const char* error;
    };
    // The two errors have different reach. A slot beyond the list costs only that override, so "A"
    // still lands in slot 0. An undefined id stops the whole set: slot 0 keeps the placeholder
    // although "A" is defined. The last case lists its slots out of order to show that the index
    // counts, not the position in the list.
    const std::vector<Case> cases = {
        {"a slot beyond the list",
         {{0, "A"}, {5, "B"}},
         {"A", nullptr},
         "AmbianceSpecialColorArray failed to set material at index 5, renderer max index is 1"},
        {"an undefined id",
         {{0, "A"}, {1, "missing"}},
         {nullptr, nullptr},
         "AmbianceSpecialColorArray failed to find special material id missing"},
        {"both defined", {{1, "A"}, {0, "B"}}, {"B", "A"}, nullptr},
    };
    for (const Case& c : cases) {
        Themes t;
        t.AddSpecial("A", true);
        t.AddSpecial("B", false);
        t.AddAmbiance("a");
        // Flipping is on and "A" has a mirrored copy, but the plain copy is expected below: this
        // applier doesn't follow the flip state.
        t.Start()->SetFlip(true);
        Engine::MeshRenderer* r = t.Renderer("Prop", 2);
        auto* applier = r->GetSceneObject()->AddComponent<AmbianceSpecialColorArray>();
        FieldOf<std::vector<Override>>(*applier, "ids") = c.overrides;
        t.world.Tick(0.0f);
        for (size_t slot = 0; slot < c.expected.size(); ++slot) {
            Material* expected = c.expected[slot] ? t.Special(c.expected[slot]) : t.placeholder.get();
            EXPECT_EQ(r->GetSharedMaterialAt(slot), expected) << c.what << ", slot " << slot;
        }
        const size_t errors = c.error ? t.log.Count(c.error, Engine::LogLevel::Error) : 0u;
        EXPECT_EQ(errors, c.error ? 1u : 0u) << c.what;
        // Comparing with the total number of errors makes sure that nothing besides the expected
        // message was logged.
        EXPECT_EQ(t.log.CountLevel(Engine::LogLevel::Error), errors) << c.what;
    }
}

TEST(AmbianceAppliers, AutoApplyOffLeavesTheRendererAlone) {
    Themes t;
    t.AddSpecial("road", false);
    t.AddAmbiance("a");
    t.Start();
    Engine::MeshRenderer* r = t.Renderer("Road");
    SceneObject* o = r->GetSceneObject();
    // Keeps the applier from starting until autoApply has been turned off. The direct Apply() at
    // the end then shows that the flag stops only the automatic run.
    o->SetActive(false);
    auto* applier = o->AddComponent<AmbianceSpecialColor>();
    applier->id = "road";
    FieldOf<bool>(*applier, "autoApply") = false;
    o->SetActive(true);
    t.world.Tick(0.0f);
    EXPECT_EQ(r->GetSharedMaterial(), t.placeholder.get());
    applier->Apply();
    EXPECT_EQ(r->GetSharedMaterial(), t.Special("road"));
}

TEST(AmbianceAppliers, SpecialMeshTakesTheBaseAmbiancesMeshElseTheDefault) {
    Themes t;
    auto rock = Engine::Primitives::CreateSphere();
    auto cactus = Engine::Primitives::CreateCylinder();
    auto burnt = Engine::Primitives::CreateCone();
    t.defs->defaultMeshes = {{"landmark", rock.get()}};
    AmbianceDef* desert = t.AddAmbiance("desert");
    desert->specialMeshes = {{"landmark", cactus.get()}};
    AmbianceDef* fire = t.Variant("desert_fire");
    // This mesh is expected nowhere: even with fire on, the applier reads the base ambiance. The
    // variant defines it so that a wrong lookup would show up as the cone.
    fire->specialMeshes = {{"landmark", burnt.get()}};
    desert->fireAmbiance = fire;
    t.AddAmbiance("plain");
    AmbianceController* ctl = t.Start();

    struct Case {
        int level;
        bool fire;
        const char* id;
        Engine::Mesh* expected;
    };
    // Level 0 with fire gives the desert's cactus. Level 1 has no entry for "landmark", so the
    // default rock is used. "other" is in neither table, which leaves the filter with no mesh at
    // all instead of its starting box.
    for (const Case& c : {Case{0, true, "landmark", cactus.get()}, Case{1, false, "landmark", rock.get()},
                          Case{1, false, "other", nullptr}}) {
        ctl->SetLevelIdx(c.level, c.fire, true);
        SceneObject* o = t.world.CreateObject("Landmark");
        o->SetActive(false);
        auto* filter = o->AddComponent<Engine::MeshFilter>();
        filter->SetPrimitive(Engine::PrimitiveType::Box);
        auto* collider = o->AddComponent<Engine::MeshCollider>();
        auto* applier = o->AddComponent<AmbianceSpecialMesh>();
        applier->id = c.id;
        // The field called meshFilter holds the collider, and optionalCollider holds the mesh
        // filter. The template arguments have to follow the types of the fields, not their names.
        FieldOf<Engine::Ref<Engine::MeshCollider>>(*applier, "meshFilter") = collider;
        FieldOf<Engine::Ref<Engine::MeshFilter>>(*applier, "optionalCollider") = filter;
        o->SetActive(true);
        t.world.Tick(0.0f);
        EXPECT_EQ(filter->GetSharedMesh(), c.expected) << "level " << c.level << " " << c.id;
        // The meshes are compared by number of indices, and an unknown id must leave the collider
        // with none.
        EXPECT_EQ(collider->Indices().size(), c.expected ? c.expected->Indices().size() : 0u)
            << "the collider's shape is the same mesh";
    }
}

TEST(AmbianceAppliers, HideHidesInOneAmbianceAndShowsAgainInTheNext) {
    Themes t;
    AmbianceDef* snow = t.AddAmbiance("snow");
    snow->hiddenElementsIds = {"flowers", "trees"};
    AmbianceDef* fire = t.Variant("snow_fire");
    snow->fireAmbiance = fire;  // hides nothing
    t.AddAmbiance("meadow");
    AmbianceController* ctl = t.Start();
    Engine::MeshRenderer* trees = t.Renderer("Trees");
    Engine::MeshRenderer* rocks = t.Renderer("Rocks");
    trees->GetSceneObject()->AddComponent<AmbianceHide>();
    FieldOf<std::string>(*trees->GetSceneObject()->GetComponent<AmbianceHide>(), "id") = "trees";
    FieldOf<std::string>(*rocks->GetSceneObject()->AddComponent<AmbianceHide>(), "id") = "rocks";
    t.world.Tick(0.0f);
    EXPECT_TRUE(trees->IsEnabled()) << "no ambiance yet: left as it is";

    struct Step {
        int level;
        bool fire;
        bool treesShown;
    };
    // The same two objects live through all the steps, so each change has to undo or repeat the
    // last one. In the final step the fire variant hides nothing and the trees show: hiding
    // follows the ambiance in use, unlike meshes and particle colours, which follow the base.
    for (const Step& s :
         {Step{0, false, false}, Step{1, false, true}, Step{0, false, false}, Step{0, true, true}}) {
        ctl->SetLevelIdx(s.level, s.fire, true);
        EXPECT_EQ(trees->IsEnabled(), s.treesShown) << "level " << s.level << " fire " << s.fire;
        EXPECT_TRUE(rocks->IsEnabled());
    }
}

// Decorations under a spawner, made from detached templates.
struct Decorations : Themes {
    Decorations() {
        cactus = SceneObject::CreateDetached("Cactus");
        pine = SceneObject::CreateDetached("Pine");
        desert = AddAmbiance("desert");
        // An entry gives the id, the template's transform and the two ends of the segment on which
        // the copy is placed.
        desert->specialPrefabs = {{"side", &cactus->GetTransform(), {1, 0, 2}, {3, 0, 6}}};
        canyon = AddAmbiance("canyon");
        // The same template as the desert, on a segment with negative coordinates, so that placing
        // the decoration anew would visibly move it.
        canyon->specialPrefabs = {{"side", &cactus->GetTransform(), {-5, 0, -5}, {-4, 0, -4}}};
        snow = AddAmbiance("snow");
        snow->specialPrefabs = {{"side", &pine->GetTransform(), {0, 0, 0}, {0, 0, 10}}};
        city = AddAmbiance("city");  // names no decoration for "side"
        Start();
        controller->SetLevelIdx(0, false, true);
        SceneObject* o = world.CreateObject("Spawner");
        o->SetActive(false);
        spawner = o->AddComponent<AmbiancePrefabSpawner>();
        FieldOf<std::string>(*spawner, "prefabId") = "side";
        o->SetActive(true);
    }
    Engine::Transform* Held() const { return spawner->Instance(); }

    // The templates live outside the world and are owned here; the ambiances hold only the address
    // of their transforms. What appears in the world is a copy made by the spawner.
    std::unique_ptr<SceneObject> cactus, pine;
    AmbianceDef *desert, *canyon, *snow, *city;
    AmbiancePrefabSpawner* spawner = nullptr;
};

TEST(AmbianceAppliers, PrefabSpawnerTakesTheDecorationAtAnOffsetOnTheSegment) {
    Decorations d;
    Engine::Transform* held = d.Held();
    ASSERT_NE(held, nullptr) << "spawned when created";
    EXPECT_EQ(held->GetSceneObject()->Name(), "Cactus");
    EXPECT_EQ(d.spawner->prefab.Get(), &d.cactus->GetTransform());
    const glm::vec3 p = held->GetLocalPosition();
    // Works back from x to the random draw: x runs from 1 to 3, so s = (x - 1) / 2, and z must
    // then be 2 + 4s. For example, x = 2 gives s = 0.5 and z = 4. Separate draws for each axis
    // would break that relation.
    const float s = (p.x - 1.0f) / 2.0f;
    EXPECT_GE(s, 0.0f);
    EXPECT_LE(s, 1.0f);
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);
    EXPECT_NEAR(p.z, 2.0f + s * 4.0f, 1e-4f) << "one draw for every axis";

    d.controller->SetLevelIdx(2, false, true);
    ASSERT_NE(d.Held(), nullptr);
    EXPECT_EQ(d.Held()->GetSceneObject()->Name(), "Pine");
    d.world.Tick(0.0f);  // a copy given back without pools goes at the end of the frame
    EXPECT_EQ(d.spawner->GetSceneObject()->Children().size(), 1u) << "the cactus went back";
}

TEST(AmbianceAppliers, PrefabSpawnerKeepsItsDecorationWhenTheNextAmbianceNamesTheSameOrNone) {
    Decorations d;
    Engine::Transform* held = d.Held();
    ASSERT_NE(held, nullptr);
    const glm::vec3 placed = held->GetLocalPosition();
    // The pointer, the position and the child count together rule out a copy that was moved,
    // replaced or doubled. A missing entry counts as "keep what is there", not as "remove it".
    for (int level : {1, 3}) {  // canyon: the same template elsewhere; city: no entry
        d.controller->SetLevelIdx(level, false, true);
        EXPECT_EQ(d.Held(), held) << "level " << level;
        EXPECT_EQ(d.Held()->GetLocalPosition(), placed) << "level " << level;
        EXPECT_EQ(d.spawner->GetSceneObject()->Children().size(), 1u);
    }
}

TEST(AmbianceAppliers, PrefabSpawnerWithoutControllerDoesNothing) {
    Engine::World world;
    auto templ = SceneObject::CreateDetached("Tree");
    SceneObject* o = world.CreateObject("Spawner");
    o->SetActive(false);
    auto* spawner = o->AddComponent<AmbiancePrefabSpawner>();
    // The template is set directly, so the missing controller is the only reason left for nothing
    // to appear.
    spawner->prefab = &templ->GetTransform();
    o->SetActive(true);
    world.Tick(0.0f);
    EXPECT_EQ(spawner->Instance(), nullptr) << "not even its own template";
    EXPECT_TRUE(o->Children().empty());
}

TEST(AmbianceAppliers, ParticleColourFollowsTheBaseAmbianceAtEveryChange) {
    Themes t;
    AmbianceDef* desert = t.AddAmbiance("desert");
    // "dust" is used here only as a key for the particle colour; no special material is defined
    // under that id.
    desert->specialColors = {{"dust", kOrange}};
    AmbianceDef* fire = t.Variant("desert_fire");
    fire->specialColors = {{"dust", kRed}};
    desert->fireAmbiance = fire;
    AmbianceDef* snow = t.AddAmbiance("snow");
    snow->specialColors = {{"dust", kBlue}};
    t.AddAmbiance("none");
    AmbianceController* ctl = t.Start();
    ctl->SetLevelIdx(0, true, true);
    SceneObject* o = t.world.CreateObject("Dust");
    auto* system = o->AddComponent<Engine::ParticleSystem>();
    FieldOf<std::string>(*o->AddComponent<AmbiantParticleColor>(), "id") = "dust";
    t.world.Tick(0.0f);
    EXPECT_TRUE(Same(system->main.startColor, kOrange)) << "the base ambiance's colour, not the fire's";
    // No Tick follows this call, so the new colour must arrive through the change notification
    // itself and not in a later frame.
    ctl->SetLevelIdx(1, false, true);
    EXPECT_TRUE(Same(system->main.startColor, kBlue));
    ctl->SetLevelIdx(2, false, true);
    EXPECT_TRUE(Same(system->main.startColor, kBlue)) << "no entry: left as it was";
}

}  // namespace
