// UI costs per frame: laying out and writing the draw list of a canvas of 200 elements, a UI
// raycast over it, and laying out and drawing a text of 1,000 glyphs.
#include <benchmark/benchmark.h>

#include <string>

#include "../tests/support/TestSprites.hpp"
#include "FrameBudget.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Screen.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UIImage.hpp"
#include "engine/ui/UIMeshBuilder.hpp"
#include "engine/ui/UISystem.hpp"

namespace {

using namespace Engine;

// A screen of 200 elements: 20 panels, each a sliced background, an icon, a label and six
// small images.
SceneObject* BuildCanvas(World& world) {
    SceneObject* root = CreateUIObject(world, "Canvas");
    root->AddComponent<Canvas>();
    const char* icons[] = {"coin", "star", "heart", "lock", "white", "rounded_box"};
    for (int p = 0; p < 20; ++p) {
        SceneObject* panel = CreateUIObject(world, "Panel", root);
        auto* rt = panel->GetComponent<RectTransform>();
        // Each panel spans 0.035 of the height in steps of 0.04, leaving a gap of 0.005: panel 3
        // runs from 0.12 to 0.155 and the last, panel 19, from 0.76 to 0.795. The zero size delta
        // below makes the rectangle exactly the span between its anchors.
        rt->SetAnchors({0.1f, 0.04f * static_cast<float>(p)}, {0.9f, 0.04f * static_cast<float>(p) + 0.035f});
        rt->SetSizeDelta({0, 0});
        auto* background = panel->AddComponent<UIImage>();
        background->sprite = TestSprites::Get("rounded_box");
        background->imageType = ImageType::Sliced;
        SceneObject* icon = CreateUIObject(world, "Icon", panel);
        icon->GetComponent<RectTransform>()->SetSizeDelta({60, 60});
        icon->AddComponent<UIImage>()->sprite = TestSprites::Get("coin");
        SceneObject* label = CreateUIObject(world, "Label", panel);
        label->GetComponent<RectTransform>()->SetSizeDelta({400, 60});
        label->AddComponent<Text>()->text = "Level " + std::to_string(p + 1);
        for (int i = 0; i < 6; ++i) {
            SceneObject* o = CreateUIObject(world, "Small", panel);
            auto* small = o->GetComponent<RectTransform>();
            // Both anchors are the same point, so the size delta alone gives the size, 40 by 40.
            // The images run from x = 0.5 to 0.9 of the panel's width.
            small->SetAnchors({0.5f + 0.08f * static_cast<float>(i), 0.5f},
                              {0.5f + 0.08f * static_cast<float>(i), 0.5f});
            small->SetSizeDelta({40, 40});
            // The loop index also picks the sprite, so the loop must not run past the six names in
            // icons.
            o->AddComponent<UIImage>()->sprite = TestSprites::Get(icons[i]);
        }
    }
    return root;
}

void BM_CanvasLayoutAndDrawList(benchmark::State& state) {
    Screen::SetSize(1080, 1920);
    World world;
    BuildCanvas(world);
    // Kept outside the loop and passed in again each time, so the measured calls refill a frame
    // that has already been built once.
    UIFrame frame;
    UISystem::BuildFrame(world, frame);  // glyphs rendered, caches warm
    Bench::FrameBudget budget(state);
    for (auto _ : state) {
        UISystem::BuildFrame(world, frame);
        benchmark::DoNotOptimize(frame.lists[0].vertices.data());
    }
    state.counters["triangles"] = static_cast<double>(frame.lists[0].TriangleCount());
}
BENCHMARK(BM_CanvasLayoutAndDrawList)->Unit(benchmark::kMicrosecond);

void BM_RaycastAll(benchmark::State& state) {
    Screen::SetSize(1080, 1920);
    World world;
    BuildCanvas(world);
    // Raycasting needs the rectangles in place, and this lays them out without writing a draw
    // list. It is done once, untimed, so the loop measures the hit tests alone.
    Canvas::UpdateLayouts(world);
    Bench::FrameBudget budget(state);
    // The point lies on a panel whichever edge the height is counted from: 400 of 1920 is about
    // 0.208, inside panel 5 (0.20 to 0.235), and from the other edge about 0.792, inside panel 19.
    for (auto _ : state) benchmark::DoNotOptimize(EventSystem::RaycastAll(world, {540.0f, 400.0f}));
}
BENCHMARK(BM_RaycastAll)->Unit(benchmark::kMicrosecond);

// Strings words together until the length is reached, then cuts to exactly that many characters,
// spaces included. The words are plain ASCII, so bytes and characters agree. The variant picks the
// starting word: Paragraph(10, 1) builds "vehicle zombie " and returns "vehicle zo".
std::string Paragraph(int glyphs, int variant) {
    std::string s;
    const std::string words[] = {"runner ", "vehicle ", "zombie ", "coins ", "level "};
    for (int i = 0; static_cast<int>(s.size()) < glyphs; ++i) s += words[(i + variant) % 5];
    s.resize(static_cast<size_t>(glyphs));
    return s;
}

// A label whose text changes every frame: parsing, wrapping and placing 1,000 glyphs.
void BM_TextLayout1000Glyphs(benchmark::State& state) {
    Screen::SetSize(1080, 1920);
    World world;
    SceneObject* root = CreateUIObject(world, "Canvas");
    root->AddComponent<Canvas>();
    SceneObject* o = CreateUIObject(world, "Label", root);
    o->GetComponent<RectTransform>()->SetSizeDelta({1000, 1800});
    auto* text = o->AddComponent<Text>();
    text->fontSize = 40.0f;
    // The two paragraphs start with different words, so swapping them really changes the text and
    // a layout kept from the previous frame cannot be reused.
    const std::string texts[2] = {Paragraph(1000, 0), Paragraph(1000, 1)};
    // Starts on the second text because the loop begins with the first; the opening timed
    // iteration is then a change too.
    text->text = texts[1];
    text->GetLayout();
    int frame = 0;
    Bench::FrameBudget budget(state);
    for (auto _ : state) {
        text->text = texts[frame++ % 2];
        // Asking for the layout directly leaves the draw list out of the measurement;
        // BM_TextDraw1000Glyphs covers that part.
        benchmark::DoNotOptimize(text->GetLayout().glyphs.data());
    }
}
BENCHMARK(BM_TextLayout1000Glyphs)->Unit(benchmark::kMicrosecond);

// The same label unchanged: writing its 1,000 glyph quads into a draw list.
void BM_TextDraw1000Glyphs(benchmark::State& state) {
    Screen::SetSize(1080, 1920);
    World world;
    SceneObject* root = CreateUIObject(world, "Canvas");
    root->AddComponent<Canvas>();
    SceneObject* o = CreateUIObject(world, "Label", root);
    o->GetComponent<RectTransform>()->SetSizeDelta({1000, 1800});
    auto* text = o->AddComponent<Text>();
    text->fontSize = 40.0f;
    text->text = Paragraph(1000, 0);
    UIFrame frame;
    // This untimed build does the first layout. The text is not touched again, so the loop repeats
    // only what an unchanged label costs per frame.
    UISystem::BuildFrame(world, frame);
    Bench::FrameBudget budget(state);
    for (auto _ : state) {
        UISystem::BuildFrame(world, frame);
        benchmark::DoNotOptimize(frame.lists[0].vertices.data());
    }
}
BENCHMARK(BM_TextDraw1000Glyphs)->Unit(benchmark::kMicrosecond);

}  // namespace
