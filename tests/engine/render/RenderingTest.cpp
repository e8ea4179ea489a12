// What the renderer draws, read back from an offscreen frame: object colours under the light,
// material properties, fog, the sky, texture placement, shared and own materials, blending order,
// particles, camera hooks, render textures, screenshots, debug lines and the UI's draw lists.
#include <cstdio>
#include <filesystem>

#include <stb_image.h>
#include <glm/gtc/matrix_transform.hpp>

#include "../GraphicsSanitizerOptions.hpp"
#include "Offscreen.hpp"
#include "engine/core/MathUtil.hpp"
#include "engine/render/Model.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "engine/render/UIDrawListRenderer.hpp"
#include "support/TempFolder.hpp"

using namespace Engine;
using RenderTest::Near;
using RenderTest::Offscreen;

namespace {
// Draws small scenes into an offscreen picture and checks the pixels. Most tests follow one path:
// add primitives with Add and Colored, change the settings or the camera, call Frame, then compare
// single pixels through Near with colours worked out by hand. Others draw the same scene in two
// ways and compare the two pictures channel by channel, allowing one step for rounding. World,
// camera and settings are shared by the steps of a test, so a change stays in force for its later
// frames. Pixel rows given to At count from the bottom.
const Color kRed(1.0f, 0.0f, 0.0f);
const Color kGreen(0.0f, 1.0f, 0.0f);
const Color kBlue(0.0f, 0.0f, 1.0f);
const Color kYellow(1.0f, 1.0f, 0.0f);
// Alpha is left alone, so a dimmed colour stays as opaque as the one it came from.
Color Scaled(const Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
}  // namespace

TEST_F(Offscreen, ObjectColourAtTheCentreFollowsTheLightAndAmbient) {
    settings->ambientLight = Color(0.25f, 0.25f, 0.25f);
    Light* light = world->CreateObject("Sun")->AddComponent<Light>();
    light->color = Color::White();
    light->intensity = 0.75f;
    // Two units wide at depth 5, the box covers the centre of the view but leaves the corners free
    // for the background check.
    MeshRenderer* box = Add(PrimitiveType::Box, {0, 0, 5}, Colored(kRed), glm::vec3(2.0f));

    struct Case {
        float yaw;  // the light's heading; 0 shines along +z onto the box's front
        float lit;  // ambient plus the diffuse share
    };
    // The lit share is ambient + intensity x cos(angle), with the cosine held at 0 or above. At 60
    // degrees that is 0.25 + 0.75 x 0.5 = 0.625. At 180 the light strikes the back, so the front
    // keeps the ambient 0.25 alone.
    for (const Case& c : {Case{0.0f, 1.0f}, Case{60.0f, 0.625f}, Case{180.0f, 0.25f}}) {
        light->GetTransform().SetEulerAngles({0.0f, c.yaw, 0.0f});
        Image frame = Frame();
        EXPECT_TRUE(Near(Centre(frame), Scaled(kRed, c.lit))) << "light heading " << c.yaw;
        EXPECT_TRUE(Near(At(frame, 1, 1), kBackground)) << "the corner shows the background";
    }

    box->SetEnabled(false);
    EXPECT_TRUE(Near(Centre(Frame()), kBackground)) << "a disabled renderer draws nothing";
    // Switched on again first, so the next check depends on the object's active state alone.
    box->SetEnabled(true);
    box->GetSceneObject()->SetActive(false);
    EXPECT_TRUE(Near(Centre(Frame()), kBackground)) << "an inactive object draws nothing";
}

TEST_F(Offscreen, MaterialPropertiesAndTheEmissionKeyword) {
    settings->ambientLight = Color(0.5f, 0.5f, 0.5f);
    // Starts without a material, since each case below sets its own before drawing.
    MeshRenderer* quad = Add(PrimitiveType::Quad, {0, 0, 3}, nullptr, glm::vec3(4.0f));
    struct Case {
        const char* what;
        // A function rather than a finished material, so each one is made only when its case is
        // reached.
        std::function<Material*()> make;
        Color expected;
    };
    // The test adds no light, so the ambient 0.5 scales whatever is lit. Tint multiplies first: 1
    // x 0.5 x 0.5 = 0.25. The added colour is lit as well: 0.5 x 0.5 = 0.25. Emission is not
    // scaled, so its green stays at 1.
    const std::vector<Case> cases = {
        {"main colour, lit by the ambient", [&] { return Colored(kRed); }, Color(0.5f, 0.0f, 0.0f)},
        {"emission without the keyword",
         [&] {
             // Black takes away the lit share, so any green in the picture could come only from
             // the emission.
             auto m = Colored(Color::Black());
             m->SetColor("_EmissionColor", kGreen);
             return m;
         },
         Color::Black()},
        {"emission with the keyword",
         [&] {
             auto m = Colored(Color::Black());
             m->SetColor("_EmissionColor", kGreen);
             m->EnableKeyword("_EMISSION");
             return m;
         },
         kGreen},
        {"tint colour",
         [&] {
             auto m = Colored(Color::White(), "Tinted");
             m->SetColor("_TintColor", Color(0.5f, 0.5f, 0.5f));
             return m;
         },
         Color(0.25f, 0.25f, 0.25f)},
        {"added colour",
         [&] {
             auto m = Colored(Color::Black(), "Tinted");
             m->SetColor("_ColorAdd", Color(0.0f, 0.0f, 0.5f));
             return m;
         },
         Color(0.0f, 0.0f, 0.25f)},
        {"unlit ignores the light", [&] { return Colored(Color(1.0f, 0.5f, 0.0f), "Unlit"); },
         Color(1.0f, 0.5f, 0.0f)},
    };
    for (const Case& c : cases) {
        quad->SetSharedMaterial(c.make());
        EXPECT_TRUE(Near(Centre(Frame()), c.expected)) << c.what;
    }
}

TEST_F(Offscreen, LinearFogBetweenItsStartAndEnd) {
    settings->fog = true;
    settings->fogColor = Color(0.2f, 0.6f, 0.9f);
    settings->fogStartDistance = 10.0f;
    settings->fogEndDistance = 20.0f;
    // Unlit, so that fog is the one thing changing the colour, and large enough to cover the
    // centre at each distance used.
    MeshRenderer* quad = Add(PrimitiveType::Quad, {0, 0, 5}, Colored(kRed, "Unlit"), glm::vec3(100.0f));
    struct Case {
        float distance;
        float visible;  // share of the object's own colour
    };
    // The visible share is (end - distance) / (end - start), held between 0 and 1: at 15 it is 5 /
    // 10 = 0.5, at 19.5 it is 0.5 / 10 = 0.05, and at 5, before the start, the object keeps its
    // full colour.
    for (const Case& c : {Case{5.0f, 1.0f}, Case{15.0f, 0.5f}, Case{19.5f, 0.05f}}) {
        quad->GetTransform().SetPosition({0.0f, 0.0f, c.distance});
        // Blends from the fog colour toward the object's own. At half visibility this gives (0.6,
        // 0.3, 0.45).
        Color expected(Math::LerpUnclamped(settings->fogColor.r, kRed.r, c.visible),
                       Math::LerpUnclamped(settings->fogColor.g, kRed.g, c.visible),
                       Math::LerpUnclamped(settings->fogColor.b, kRed.b, c.visible));
        EXPECT_TRUE(Near(Centre(Frame()), expected)) << "at " << c.distance;
    }
    // Past the fog's end: the far plane sits there, so nothing is drawn, not even in fog colour.
    quad->GetTransform().SetPosition({0.0f, 0.0f, 40.0f});
    EXPECT_TRUE(Near(Centre(Frame()), kBackground));
}

TEST_F(Offscreen, SkyGradientTopHorizonBottomAndItsPanorama) {
    auto sky = Material::Create("Sky");
    const Color top(0.9f, 0.2f, 0.1f), horizon(0.1f, 0.8f, 0.2f), bottom(0.1f, 0.2f, 0.9f);
    sky->SetColor("_SkyColor1", top);
    sky->SetColor("_SkyColor2", horizon);
    sky->SetColor("_SkyColor3", bottom);
    // The setting is given a bare pointer. The local variable holds the material and must last for
    // as long as frames are drawn with it.
    settings->skybox = sky.get();
    camera->clearFlags = CameraClearFlags::Skybox;
    struct Case {
        float pitch;  // positive looks down
        Color expected;
    };
    // Looking straight up, level and straight down puts each of the three colours at the centre.
    // The tolerance is given explicitly because the gradient changes with direction, and a picture
    // of even size has no pixel exactly on the view axis.
    for (const Case& c : {Case{-90.0f, top}, Case{0.0f, horizon}, Case{90.0f, bottom}}) {
        camera->GetTransform().SetEulerAngles({c.pitch, 0.0f, 0.0f});
        EXPECT_TRUE(Near(Centre(Frame()), c.expected, 0.04f)) << "pitch " << c.pitch;
    }
    camera->GetTransform().SetEulerAngles({0.0f, 0.0f, 0.0f});
    Image level = Frame();
    // The top row of the picture looks furthest above the horizon. Red is the channel to watch, as
    // it runs from 0.1 at the horizon to 0.9 at the top.
    Color upper = At(level, RenderTest::kSize / 2, RenderTest::kSize - 1);
    EXPECT_GT(upper.r, horizon.r + 0.1f) << "above the horizon the colour moves toward the top";

    // The panorama is tinted by the gradient.
    auto grey = Texture::SolidColor(Color(0.5f, 0.5f, 0.5f));
    sky->SetMainTexture(grey.get());
    // The grey panorama multiplies the gradient: the horizon's (0.1, 0.8, 0.2) becomes (0.05, 0.4,
    // 0.1).
    EXPECT_TRUE(Near(Centre(Frame()), Scaled(horizon, 0.5f), 0.04f));

    // The clear flags still ask for a sky, so this covers the fallback to the background colour.
    settings->skybox = nullptr;
    EXPECT_TRUE(Near(Centre(Frame()), kBackground)) << "without a sky the background colour shows";
}

// The sky is drawn after the opaque objects, at the far plane: it shows only where nothing opaque
// lies, near objects still cover far ones, and blended objects still draw over it. The picture is
// the one a background of the sky's colour gives, pixel for pixel.
TEST_F(Offscreen, SkyDrawnLastShowsOnlyWhereNothingOpaqueLies) {
    const Color green(0.0f, 1.0f, 0.0f), skyColour(0.9f, 0.7f, 0.3f);
    auto sky = Material::Create("Sky");
    // Three equal colours make the gradient flat, which lets a plain background of that colour
    // stand in for it below.
    for (const char* property : {"_SkyColor1", "_SkyColor2", "_SkyColor3"})
        sky->SetColor(property, skyColour);
    settings->skybox = sky.get();
    camera->clearFlags = CameraClearFlags::Skybox;
    // This quad spans x from -3 to 0 at depth 12 and the next one -0.5 to 0.5 at depth 5, so they
    // overlap just left of the middle. It is added first, so the depth test and not luck of order
    // must settle which one shows.
    Add(PrimitiveType::Quad, {-1.5f, 0, 12}, Colored(kRed, "Unlit"), glm::vec3(3.0f));
    Add(PrimitiveType::Quad, {0, 0, 5}, Colored(green, "Unlit"));
    Add(PrimitiveType::Quad, {2, 0, 8}, Colored(Color(0.0f, 0.0f, 1.0f, 0.5f), "Transparent"));
    const Image frame = Frame();
    EXPECT_TRUE(Near(At(frame, 8, 32), skyColour)) << "nothing there";
    EXPECT_TRUE(Near(At(frame, 21, 32), kRed)) << "the far quad alone";
    EXPECT_TRUE(Near(At(frame, 29, 32), green)) << "the near quad over the far one";
    // Half blue over the sky: 0.5 x (0, 0, 1) + 0.5 x (0.9, 0.7, 0.3) = (0.45, 0.35, 0.65). Had
    // the sky been drawn after the blended quad, without regard to it, this mix would be lost.
    EXPECT_TRUE(Near(At(frame, 46, 32), Color(0.45f, 0.35f, 0.65f))) << "blended over the sky";

    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = skyColour;
    const Image plain = Frame();
    ASSERT_EQ(plain.rgba.size(), frame.rgba.size());
    int differing = 0;
    for (size_t i = 0; i < frame.rgba.size(); ++i) {
        // Counts channels, not pixels, so one wrong pixel can add up to four. A single step of
        // difference is let through as rounding.
        if (std::abs(int(frame.rgba[i]) - int(plain.rgba[i])) > 1) ++differing;
    }
    EXPECT_EQ(differing, 0) << "channels differing by more than one step";
}

TEST_F(Offscreen, MainTextureScaleAndOffsetPlaceAndMirrorIt) {
    auto texture = Texture::Create(1, 2, "TopRedBottomBlue");
    // Point filtering keeps the two rows as flat colours. Smoothing would mix red and blue between
    // them.
    texture->filterMode = FilterMode::Point;
    texture->SetPixel(0, 0, kBlue);  // row 0 is the bottom
    texture->SetPixel(0, 1, kRed);
    Material* material = Colored(Color::White(), "Unlit");
    material->SetMainTexture(texture.get());
    // Large and close enough to fill the view, so the sampled rows 56 and 8 both lie on the quad,
    // one in its upper and one in its lower half.
    Add(PrimitiveType::Quad, {0, 0, 2}, material, glm::vec3(3.0f));
    struct Case {
        glm::vec2 scale;
        glm::vec2 offset;
        Color top;
        Color bottom;
    };
    // The texture is read at coordinate x scale + offset and repeats outside 0 to 1. A point at
    // height 0.75 reads -0.75 with scale -1, which wraps to 0.25, the blue row. With offset 0.5 it
    // reads 1.25 and wraps to 0.25 as well. Mirroring sideways changes nothing in a texture one
    // pixel wide.
    for (const Case& c : {Case{{1, 1}, {0, 0}, kRed, kBlue}, Case{{1, -1}, {0, 0}, kBlue, kRed},
                          Case{{1, 1}, {0, 0.5f}, kBlue, kRed}, Case{{-1, 1}, {0, 0}, kRed, kBlue}}) {
        material->SetMainTextureScale(c.scale);
        material->SetMainTextureOffset(c.offset);
        Image frame = Frame();
        EXPECT_TRUE(Near(At(frame, 32, 56), c.top)) << "scale " << c.scale.y << " offset " << c.offset.y;
        EXPECT_TRUE(Near(At(frame, 32, 8), c.bottom)) << "scale " << c.scale.y << " offset " << c.offset.y;
    }
}

TEST_F(Offscreen, SharedMaterialRecoloursEveryRendererAndAnOwnCopyOnlyItsOwn) {
    Material* shared = Colored(kGreen);
    MeshRenderer* left = Add(PrimitiveType::Box, {-1.5f, 0, 5}, shared);
    MeshRenderer* right = Add(PrimitiveType::Box, {1.5f, 0, 5}, shared);
    // Projects the object's centre through the camera, so the sample follows the object without
    // pixel positions worked out by hand.
    auto pixel = [&](const Image& image, MeshRenderer* r) {
        glm::vec3 p = camera->WorldToScreenPoint(r->GetTransform().GetPosition());
        return At(image, static_cast<int>(p.x), static_cast<int>(p.y));
    };

    shared->SetMainColor(kYellow);
    Image frame = Frame();
    EXPECT_TRUE(Near(pixel(frame, left), kYellow));
    EXPECT_TRUE(Near(pixel(frame, right), kYellow));

    // GetMaterial gives this renderer its own copy, which it draws with from now on. The other
    // renderer keeps the shared material and stays yellow.
    left->GetMaterial()->SetMainColor(kRed);
    frame = Frame();
    EXPECT_TRUE(Near(pixel(frame, left), kRed));
    EXPECT_TRUE(Near(pixel(frame, right), kYellow));

    shared->SetMainColor(kBlue);
    frame = Frame();
    EXPECT_TRUE(Near(pixel(frame, left), kRed)) << "the own copy no longer follows the shared material";
    EXPECT_TRUE(Near(pixel(frame, right), kBlue));
}

TEST_F(Offscreen, BlendedAndAdditiveDrawOverOpaqueWhateverTheirOrder) {
    // Made first so that drawing in hierarchy order would let the opaque quad cover it.
    MeshRenderer* front = Add(PrimitiveType::Quad, {0, 0, 4}, nullptr, glm::vec3(3.0f));
    // The opaque red backdrop lies behind the front quad, at depth 6 against 4, and is larger, so
    // the centre pixel is always a mix of the two.
    Add(PrimitiveType::Quad, {0, 0, 6}, Colored(kRed, "Unlit"), glm::vec3(10.0f));
    struct Case {
        const char* shader;
        Color color;
        Color expected;
    };
    // Alpha blending gives source x alpha + red x (1 - alpha): half white over red is (1, 0.5,
    // 0.5), and a quarter blue over red is (0.75, 0, 0.25). Additive sums instead: 0.2 + 1 is cut
    // off at 1, while green and blue come through as 0.4 and 0.2.
    for (const Case& c :
         {Case{"Transparent", Color(1.0f, 1.0f, 1.0f, 0.5f), Color(1.0f, 0.5f, 0.5f)},
          Case{"Particles/Additive", Color(0.2f, 0.4f, 0.2f, 1.0f), Color(1.0f, 0.4f, 0.2f)},
          Case{"Particles/Alpha", Color(0.0f, 0.0f, 1.0f, 0.25f), Color(0.75f, 0.0f, 0.25f)}}) {
        Material* m = Colored(c.color, c.shader);
        m->SetMainTexture(Texture::White());  // particles would show a soft disc
        front->SetSharedMaterial(m);
        EXPECT_TRUE(Near(Centre(Frame()), c.expected)) << c.shader;
    }
}

TEST_F(Offscreen, ParticlesShowOnlyWhilePlaying) {
    SceneObject* emitter = world->CreateObject("Sparks");
    emitter->GetTransform().SetPosition({0, 0, 4});
    auto* particles = emitter->AddComponent<ParticleSystem>();
    particles->main.playOnAwake = false;
    // With no speed here and no radius below, the particles all stay at the emitter, in the middle
    // of the view, where a size of 3 covers the centre.
    particles->main.startSpeed = 0.0f;
    particles->main.startSize = 3.0f;
    particles->main.startLifetime = 0.25f;
    particles->main.startColor = kGreen;
    // At 60 frames a second this is two new particles a frame.
    particles->emission.rateOverTime = 120.0f;
    particles->shape.radius = 0.0f;
    auto material = Material::Create("Particles/Alpha");
    material->SetMainTexture(Texture::White());
    particles->material = material.get();

    // Time passes before Play, so an empty picture here shows that the system waits and has not
    // merely had no chance to emit.
    world->TickFrames(5, 1.0f / 60.0f);
    EXPECT_TRUE(Near(Centre(Frame()), kBackground));
    particles->Play();
    // Five frames last about 0.083 s, less than the 0.25 s lifetime, so the first particles are
    // still alive when the frame is drawn.
    world->TickFrames(5, 1.0f / 60.0f);
    EXPECT_TRUE(Near(Centre(Frame()), kGreen));
    EXPECT_GT(render->Stats().particles, 0);
    particles->Stop();
    // Stop ends the emission but leaves the living particles. Thirty frames are 0.5 s, twice the
    // lifetime, so the last of them has gone by then.
    world->TickFrames(30, 1.0f / 60.0f);
    EXPECT_FALSE(particles->IsPlaying());
    EXPECT_TRUE(Near(Centre(Frame()), kBackground)) << "stopped particles live out their lifetime and go";
}

namespace {
// Moves its camera for the drawing only, as a camera shake does.
class DrawFromElsewhere : public Component {
public:
    glm::vec3 offset{3.0f, 0.0f, 0.0f};
    std::vector<std::string> calls;

protected:
    // The component sits on the camera's own object, so moving its transform moves the camera and
    // the argument is not needed. The position is saved first because the hook after drawing puts
    // it back.
    void OnPreRender(Camera& /*camera*/) override {
        calls.push_back("pre");
        saved_ = GetTransform().GetPosition();
        GetTransform().SetPosition(saved_ + offset);
    }
    void OnPostRender(Camera& /*camera*/) override {
        calls.push_back("post");
        GetTransform().SetPosition(saved_);
    }

private:
    // Carries the position from the hook before drawing to the one after it, so the two must run
    // as a pair.
    glm::vec3 saved_{0.0f};
};
}  // namespace

TEST_F(Offscreen, PreRenderHookPlacesTheCameraForTheDrawingOnly) {
    // The box stands 3 units to the side, the same as the hook's offset, so it is at the centre
    // only if the frame is drawn from the moved position.
    Add(PrimitiveType::Box, {3, 0, 5}, Colored(kRed));
    auto* hook = camera->GetSceneObject()->AddComponent<DrawFromElsewhere>();
    Image frame = Frame();
    EXPECT_TRUE(Near(Centre(frame), kRed)) << "drawn from where the hook put the camera";
    EXPECT_EQ(camera->GetTransform().GetPosition(), glm::vec3(0.0f));
    // Exactly one pair for one frame, in this order: a second pass or a missing restore call would
    // change the list.
    EXPECT_EQ(hook->calls, (std::vector<std::string>{"pre", "post"}));
}

TEST_F(Offscreen, CameraIntoARenderTextureAndThumbnailsOfTemplates) {
    Add(PrimitiveType::Box, {0, 0, 5}, Colored(kRed), glm::vec3(2.0f));
    auto target = RenderTexture::Create(16, 16);
    SceneObject* second = world->CreateObject("Thumbnails");
    // Placed at the origin without any rotation, this camera looks along +z at the box.
    Camera* offscreen = second->AddComponent<Camera>();
    offscreen->targetTexture = target.get();
    offscreen->clearFlags = CameraClearFlags::SolidColor;
    offscreen->backgroundColor = kBlue;
    camera->GetTransform().SetEulerAngles({0.0f, 180.0f, 0.0f});  // the screen camera looks away
    // One frame serves both cameras: the screen shows the empty view and the texture the box.
    Image screen = Frame();
    EXPECT_TRUE(Near(Centre(screen), kBackground));
    Image texture = render->ReadPixels(*target);
    ASSERT_EQ(texture.width, 16);
    EXPECT_TRUE(Near(texture.Pixel(8, 8), kRed));
    // The corner has this camera's own background, not the screen camera's.
    EXPECT_TRUE(Near(texture.Pixel(0, 0), kBlue));

    // A template outside the world, framed whole on a clear background.
    auto tree = SceneObject::CreateDetached("Vehicle");
    tree->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Get(PrimitiveType::Box));
    tree->AddComponent<MeshRenderer>()->SetSharedMaterial(Colored(kGreen));
    // Far from the origin, so the thumbnail is right only if its view is placed by where the
    // object is.
    tree->GetTransform().SetLocalPosition({100, 0, 0});
    auto thumbnail = RenderTexture::Create(32, 32);
    ASSERT_TRUE(render->RenderThumbnail(*tree, *thumbnail));
    Image picture = render->ReadPixels(*thumbnail);
    Color centre = picture.Pixel(16, 16);
    // The thumbnail's shading is not fixed by this test, so green is only required to dominate,
    // without an exact value.
    EXPECT_GT(centre.g, 0.5f);
    EXPECT_LT(centre.r, 0.1f);
    EXPECT_FLOAT_EQ(picture.Pixel(0, 0).a, 0.0f) << "the background stays clear";
}

TEST_F(Offscreen, ModelPartsKeepTheirColoursAndASkinnedRendererDrawsThem) {
    Model model("TwoTone");
    ModelPart left;
    // The two parts sit side by side, centred half a unit to each side of the model's middle.
    left.position = {-0.5f, 0, 0};
    left.color = kRed;
    // A copy of the first part, so that only position and colour differ between them.
    ModelPart right = left;
    right.position = {0.5f, 0, 0};
    right.color = kBlue;
    model.SetParts({left, right});
    SceneObject* o = world->CreateObject("Model");
    o->GetTransform().SetPosition({0, 0, 3});
    auto* skinned = o->AddComponent<SkinnedMeshRenderer>();
    // The renderer is handed the address of a local model, which therefore has to exist while the
    // frame is drawn.
    skinned->SetSharedMesh(&model);
    // White and unlit, so the material adds nothing and the pixels show the parts' own colours.
    skinned->SetSharedMaterial(Colored(Color::White(), "Unlit"));
    Image frame = Frame();
    glm::vec3 l = camera->WorldToScreenPoint({-0.5f, 0, 3});
    glm::vec3 r = camera->WorldToScreenPoint({0.5f, 0, 3});
    EXPECT_TRUE(Near(At(frame, static_cast<int>(l.x), static_cast<int>(l.y)), kRed));
    EXPECT_TRUE(Near(At(frame, static_cast<int>(r.x), static_cast<int>(r.y)), kBlue));
}

TEST_F(Offscreen, DebugLinesLastOneFrame) {
    render->DrawLine({-10, 0, 5}, {10, 0, 5}, kYellow);
    Image frame = Frame();
    // A line at height 0 falls on the border between rows 31 and 32 of the picture, and
    // rasterisation may choose either one.
    EXPECT_TRUE(Near(At(frame, 20, 32), kYellow) || Near(At(frame, 20, 31), kYellow));
    // Drawing empties the queue, so a line that should stay visible has to be requested again for
    // each frame.
    EXPECT_EQ(render->PendingLineCount(), 0u);
    EXPECT_TRUE(Near(At(Frame(), 20, 32), kBackground));
}

// A driver that runs ahead of the GPU may queue at most two frames; the pixels stay right.
TEST_F(Offscreen, AtMostTwoFramesAreQueued) {
    Material* red = Colored(kRed);
    // Forty overlapping spheres at depths from 5 to 12.8 give the GPU some work per frame. The
    // sideways shift stays within 0.4, so they keep covering the centre.
    for (int i = 0; i < 40; ++i)
        Add(PrimitiveType::Sphere, {0.1f * static_cast<float>(i % 5), 0, 5.0f + static_cast<float>(i) * 0.2f},
            red);
    // The limit is checked after each of the 30 frames, since a queue that grows slowly would pass
    // a check made early. The picture itself is compared on the last frame only.
    for (int i = 0; i < 30; ++i) {
        Image frame = Frame();
        ASSERT_LE(render->FramesInFlight(), 2) << "frame " << i;
        ASSERT_GE(render->FramesInFlight(), 0);
        if (i == 29) {
            EXPECT_TRUE(Near(Centre(frame), kRed));
        }
    }
}

// Repeated props drawn instanced give the very picture of drawing each on its own: lit and rotated
// (the normal matrix per instance), mirrored (faces turned round), scaled, and see-through ones
// blended far to near, with a particle system in between; only the number of calls falls.
TEST_F(Offscreen, InstancedDrawsPaintWhatSeparateDrawsPaint) {
    settings->ambientLight = Color(0.3f, 0.3f, 0.3f);
    Light* light = world->CreateObject("Sun")->AddComponent<Light>();
    light->intensity = 0.8f;
    light->GetTransform().SetEulerAngles({40.0f, 30.0f, 0.0f});
    Material* red = Colored(kRed);
    Material* green = Colored(kGreen);
    Material* glass = Colored(Color(0.2f, 0.4f, 1.0f, 0.5f), "Transparent");
    // Sixteen props in a 4 x 4 grid, with x and y each running over -3, -1, 1 and 3.
    for (int i = 0; i < 16; ++i) {
        const float x = -3.0f + 2.0f * static_cast<float>(i % 4);
        const float y = -3.0f + 2.0f * static_cast<float>(i / 4);
        // The different divisors mix mesh, material and mirroring: spheres at multiples of 5,
        // green at multiples of 3, and a negative z scale wherever i % 4 is 1. The x scale grows
        // with i, so normals cannot simply be rotated along with the object but need the proper
        // normal matrix.
        MeshRenderer* r =
            Add(i % 5 == 0 ? PrimitiveType::Sphere : PrimitiveType::Box, {x, y, 9.0f + 0.1f * i},
                i % 3 == 0 ? green : red, glm::vec3(1.0f + 0.05f * i, 1.0f, i % 4 == 1 ? -1.0f : 1.0f));
        r->GetTransform().SetEulerAngles({10.0f * i, 25.0f * i, 0.0f});
    }
    // The glass boxes stand at depths 5, 5.8, 6.6 and 7.4, and the particles below at 6.5. Correct
    // blending therefore has to break the run of boxes, drawing the particles after the one at 6.6
    // and before the one at 5.8.
    for (int i = 0; i < 4; ++i) Add(PrimitiveType::Box, {-1.0f + 0.6f * i, 0.3f * i, 5.0f + 0.8f * i}, glass);
    SceneObject* emitter = world->CreateObject("Sparks");
    emitter->GetTransform().SetPosition({0, 0, 6.5f});
    auto* particles = emitter->AddComponent<ParticleSystem>();
    // Still particles that outlive the test, so both frames hold the same quads.
    particles->main.startSize = 0.8f;
    particles->main.startSpeed = 0.0f;
    particles->main.startLifetime = 100.0f;
    particles->shape.radius = 0.0f;
    particles->emission.rateOverTime = 100.0f;
    // These frames also move time on, which lets the system emit the particles that the comparison
    // needs.
    for (int i = 0; i < 10; ++i) Frame();
    // Stopped before the first compared frame, so no particle is born between the two pictures.
    // The lifetime of 100 s sees to it that none dies.
    particles->Stop();

    Image instanced = Frame();
    // Read before the next frame is drawn, because the statistics then describe that frame.
    const int instancedCalls = render->Stats().drawCalls;
    const int triangles = render->Stats().triangles;
    render->SetBatching(false);
    Image separate = Frame();
    ASSERT_EQ(instanced.rgba.size(), separate.rgba.size());
    int differing = 0;
    for (size_t i = 0; i < instanced.rgba.size(); ++i) {
        if (std::abs(int(instanced.rgba[i]) - int(separate.rgba[i])) > 1) ++differing;
    }
    EXPECT_EQ(differing, 0);
    // Sharing calls must not drop or repeat geometry, so the triangle total stays equal.
    EXPECT_EQ(render->Stats().triangles, triangles);
    // At least six calls fewer are required, so a chance saving of one or two would not pass.
    EXPECT_LT(instancedCalls + 5, render->Stats().drawCalls) << "repeated props share calls";
    // Two empty pictures would also be equal. This makes sure there was something to compare.
    EXPECT_FALSE(Near(Centre(instanced), kBackground)) << "the scene is in view";
}

// Spheres and boxes are flat-shaded, so light worked out at their corners paints what light
// worked out per pixel paints, through colour, tint, added colour, texture, rim, blending and fog.
TEST_F(Offscreen, FlatMeshesLitAtTheirCornersPaintWhatPerPixelLightingPaints) {
    settings->ambientLight = Color(0.3f, 0.3f, 0.3f);
    settings->fog = true;
    settings->fogColor = Color(0.6f, 0.7f, 0.8f);
    // The fog runs from 4 to 14 while the objects stand at depths 5 to 16, so they meet it at many
    // different strengths.
    settings->fogStartDistance = 4.0f;
    settings->fogEndDistance = 14.0f;
    Light* light = world->CreateObject("Sun")->AddComponent<Light>();
    light->intensity = 0.8f;
    light->GetTransform().SetEulerAngles({40.0f, 30.0f, 0.0f});
    auto checker = Texture::Create(2, 2, "Checker");
    checker->filterMode = FilterMode::Point;
    // Only one diagonal of the checker is set. The other two pixels keep what Create gave them,
    // which does not matter because the two pictures are compared with each other, not with fixed
    // colours.
    checker->SetPixel(0, 0, kYellow);
    checker->SetPixel(1, 1, kGreen);
    Material* tinted = Colored(Color(0.9f, 0.8f, 0.7f), "Tinted");
    tinted->SetColor("_TintColor", Color(0.5f, 0.9f, 0.7f));
    tinted->SetColor("_ColorAdd", Color(0.0f, 0.1f, 0.3f));
    Material* textured = Colored(Color(1.0f, 0.6f, 0.9f), "Tinted");
    textured->SetMainTexture(checker.get());
    textured->SetColor("_ColorAdd", Color(0.2f, 0.0f, 0.1f));
    Material* glass = Colored(Color(0.2f, 0.4f, 1.0f, 0.5f), "Transparent");
    Material* unlit = Colored(Color(1.0f, 0.5f, 0.0f), "Unlit");
    Material* rimmed = Colored(Color(0.3f, 0.6f, 0.2f));
    rimmed->SetColor("_RimColor", Color(0.9f, 1.0f, 0.8f, 0.6f));
    rimmed->SetFloat("_RimPower", 2.0f);
    // The order counts: the loop picks i % 6 for the material and i % 2 for the shape, so the
    // entries at 0, 2 and 4 land on spheres and those at 1, 3 and 5 on boxes. The first entry,
    // plain lit red, is used again for the smooth mesh.
    Material* const palette[] = {Colored(kRed), tinted, rimmed, textured, glass, unlit};
    for (int i = 0; i < 12; ++i) {
        const PrimitiveType type = i % 2 == 0 ? PrimitiveType::Sphere : PrimitiveType::Box;
        MeshRenderer* r =
            Add(type, {-2.0f + 1.0f * static_cast<float>(i % 5), i < 5 ? -1.0f : 1.0f, 5.0f + i},
                palette[i % 6], glm::vec3(1.6f));
        r->GetTransform().SetEulerAngles({20.0f * i, 35.0f * i, 0.0f});
    }
    Image corners = Frame();
    // The only change between the two pictures, so any difference comes from where the light is
    // worked out.
    settings->pixelLighting = true;
    Image pixels = Frame();
    ASSERT_EQ(corners.rgba.size(), pixels.rgba.size());
    int differing = 0;
    for (size_t i = 0; i < corners.rgba.size(); ++i) {
        if (std::abs(int(corners.rgba[i]) - int(pixels.rgba[i])) > 1) ++differing;
    }
    EXPECT_EQ(differing, 0);
    // Counts the pixels that differ from the background. More than an eighth of the view must be
    // covered, or the equality above would prove little.
    int covered = 0;
    for (int y = 0; y < RenderTest::kSize; ++y) {
        for (int x = 0; x < RenderTest::kSize; ++x) covered += Near(At(corners, x, y), kBackground) ? 0 : 1;
    }
    EXPECT_GT(covered, RenderTest::kSize * RenderTest::kSize / 8) << "the objects fill the view";

    // A smooth mesh shows which path drew: its light is interpolated between the corners.
    MeshRenderer* round = Add(PrimitiveType::RoundedBox, {0.0f, 0.0f, 3.0f}, palette[0], glm::vec3(1.5f));
    round->GetTransform().SetEulerAngles({30.0f, 40.0f, 0.0f});
    // The setting is still on from before, so this picture is the per-pixel one. It is switched
    // off for the next.
    Image perPixel = Frame();
    settings->pixelLighting = false;
    Image perCorner = Frame();
    int smoothDiffering = 0;
    for (size_t i = 0; i < perPixel.rgba.size(); ++i) {
        if (std::abs(int(perPixel.rgba[i]) - int(perCorner.rgba[i])) > 1) ++smoothDiffering;
    }
    EXPECT_GT(smoothDiffering, 0) << "the setting lights per pixel";
}

TEST_F(Offscreen, ScreenshotIsThePngOfTheFrame) {
    Add(PrimitiveType::Box, {0, 0, 5}, Colored(kGreen), glm::vec3(2.0f));
    TempFolder scratch;
    const std::filesystem::path file = scratch.Path() / "shots" / "shot.png";  // the folder is made too
    // A request only: the file is written by the frame that follows, so it has to come before the
    // tick.
    render->RequestScreenshot(file);
    world->Tick(1.0f / 60.0f);
    // The count is checked before the file is opened, so a failed write is reported with its own
    // error text.
    ASSERT_EQ(render->ScreenshotsWritten(), 1) << render->ScreenshotError();
    int w = 0, h = 0, n = 0;
    // The last argument makes stb_image return four channels whatever the file holds, and the step
    // of 4 bytes below relies on it. n receives the file's own channel count and is not used.
    unsigned char* png = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, RenderTest::kSize);
    EXPECT_EQ(h, RenderTest::kSize);
    // Row h / 2 times the width, plus half a row, times 4 bytes per pixel.
    const unsigned char* centre = png + ((h / 2) * w + w / 2) * 4;
    EXPECT_LT(centre[0], 10);
    EXPECT_GT(centre[1], 245);
    const unsigned char* corner = png;  // top left
    // The background's red is about 0.1, and 0.1 x 255 is 25.5, hence 26 with a little room.
    EXPECT_NEAR(corner[0], 26, 3);
    stbi_image_free(png);
}

TEST_F(Offscreen, UITrianglesOnScreenAndInTheWorld) {
    std::string error;
    std::unique_ptr<UIDrawListRenderer> ui = UIDrawListRenderer::Create(error);
    ASSERT_NE(ui, nullptr) << error;
    // A quad over the whole view, in the plane z = 0 of its list.
    auto quad = [](float size, const Color& c, const Texture* texture, UIShading shading) {
        UIDrawList list;
        // Four corners, counter-clockwise from the origin. Dividing by the size gives texture
        // coordinates from 0 to 1.
        for (glm::vec2 p : {glm::vec2(0, 0), glm::vec2(size, 0), glm::vec2(size, size), glm::vec2(0, size)}) {
            list.vertices.push_back({p, p / size, c});
        }
        // Two triangles sharing the diagonal from corner 0 to corner 2. The command below covers
        // these 6 indices, starting at 0.
        list.indices = {0, 1, 2, 0, 2, 3};
        list.commands.push_back({texture, shading, 0, 6});
        return list;
    };
    auto inside = Texture::SolidColor(Color(1, 1, 1, 1));
    // Distance-field shading takes the texture's alpha as the measure: 1 lies inside the letter
    // and 0 outside, where nothing is painted.
    auto outside = Texture::SolidColor(Color(1, 1, 1, 0));
    struct Case {
        const char* what;
        UIDrawList list;
        Color expected;
    };
    UIDrawList placed = quad(4.0f, kYellow, nullptr, UIShading::Textured);
    placed.worldSpace = true;
    // The list runs from 0 to 4 on both axes, so moving it by -2 centres it on the view axis, at
    // depth 5.
    placed.localToWorld = glm::translate(glm::mat4(1.0f), glm::vec3(-2, -2, 5));
    const std::vector<Case> cases = {
        {"screen pixels", quad(64.0f, kRed, nullptr, UIShading::Textured), kRed},
        {"half transparent", quad(64.0f, Color(0, 0, 1, 0.5f), nullptr, UIShading::Textured),
         Color(0.05f, 0.05f, 0.55f)},
        {"inside a glyph", quad(64.0f, kGreen, inside.get(), UIShading::DistanceField), kGreen},
        {"outside a glyph", quad(64.0f, kGreen, outside.get(), UIShading::DistanceField), kBackground},
        {"in the world", placed, kYellow},
    };
    for (const Case& c : cases) {
        // The tick draws the scene afresh, which wipes the previous case. The UI must come after
        // it and the read-back last, or the pixels would show the wrong stage.
        world->Tick(1.0f / 60.0f);
        ui->DrawUI({RenderTest::kSize, RenderTest::kSize, {c.list}});
        EXPECT_TRUE(Near(Centre(render->ReadScreenPixels()), c.expected)) << c.what;
    }

    // The lists of one frame go up together: each draws its own vertices, later ones on top.
    UIDrawList right = quad(32.0f, kBlue, nullptr, UIShading::Textured);
    // Moves the 32-pixel quad to x from 32 to 64 and stretches it to y from 0 to 64, which makes
    // it the right half of the view.
    for (UIVertex& v : right.vertices) v.position = {32.0f + v.position.x, v.position.y * 2.0f};
    for (int n = 0; n < 4; ++n) {  // round the buffers kept from frame to frame
        world->Tick(1.0f / 60.0f);
        // The red list covers the yellow one from the world, and the blue one covers the right
        // half of the red, so a list drawing another's vertices would show at one of the two
        // samples.
        ui->DrawUI({RenderTest::kSize,
                    RenderTest::kSize,
                    {placed, quad(64.0f, kRed, nullptr, UIShading::Textured), right}});
        const Image image = render->ReadScreenPixels();
        EXPECT_TRUE(Near(At(image, 16, 32), kRed)) << "frame " << n;
        EXPECT_TRUE(Near(At(image, 48, 32), kBlue)) << "frame " << n;
    }

    // One list switching between a plain, a textured and a text command (each shading its own
    // program), with a command of no alpha between them, which draws nothing.
    UIDrawList mixed;
    auto band = [&](float x0, float x1, const Color& c, const Texture* texture, UIShading shading) {
        // Both offsets are taken before anything is added. The second band starts at index 6 and
        // vertex 4, so its indices become 4, 5, 6, 4, 6, 7.
        const auto first = static_cast<uint32_t>(mixed.indices.size());
        const auto base = static_cast<uint32_t>(mixed.vertices.size());
        for (glm::vec2 p : {glm::vec2(x0, 0), glm::vec2(x1, 0), glm::vec2(x1, 64), glm::vec2(x0, 64)}) {
            // The textures used here are single colours, so each corner can read the same middle
            // point.
            mixed.vertices.push_back({p, {0.5f, 0.5f}, c});
        }
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mixed.indices.push_back(base + i);
        mixed.commands.push_back({texture, shading, first, 6});
    };
    auto cyan = Texture::SolidColor(Color(0, 1, 1, 1));
    band(0, 20, kRed, nullptr, UIShading::Textured);
    // White without alpha over the full width, placed between two visible commands: if it painted
    // anything, the gaps between the bands would show it.
    band(0, 64, Color(1, 1, 1, 0), nullptr, UIShading::Textured);
    band(22, 42, kYellow, cyan.get(), UIShading::Textured);
    band(44, 64, kBlue, inside.get(), UIShading::DistanceField);
    world->Tick(1.0f / 60.0f);
    ui->DrawUI({RenderTest::kSize, RenderTest::kSize, {mixed}});
    const Image image = render->ReadScreenPixels();
    EXPECT_TRUE(Near(At(image, 10, 32), kRed));
    // Pixel 21 lies in the gap between the bands that end at 20 and start at 22.
    EXPECT_TRUE(Near(At(image, 21, 32), kBackground)) << "the clear band";
    // Vertex colour and texture multiply per channel: (1, 1, 0) x (0, 1, 1) = (0, 1, 0).
    EXPECT_TRUE(Near(At(image, 32, 32), kGreen)) << "yellow times cyan";
    EXPECT_TRUE(Near(At(image, 54, 32), kBlue));
    // Four commands but three calls, since the one without alpha is skipped rather than drawn
    // invisibly.
    EXPECT_EQ(ui->DrawCalls(), 3);
}
