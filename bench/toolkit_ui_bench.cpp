// The interface's text per frame: a canvas of 200 labels and 50 counters counting, laid out and
// written into its draw list, as a share of a 16.7 ms frame. Counters change their text every
// frame while they count; the other labels keep their layout.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../tests/support/FieldOf.hpp"
#include "FrameBudget.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Screen.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UISystem.hpp"
#include "toolkit/localization/TextWrapper.hpp"
#include "toolkit/ui/UIIncrementableCounter.hpp"

namespace {

using namespace Engine;
using QEL::Toolkit::UI::UIIncrementableCounter;

struct CounterScreen {
    CounterScreen() {
        Screen::SetSize(1080, 1920);
        SceneObject* root = CreateUIObject(world, "Canvas");
        root->AddComponent<Canvas>();
        for (int i = 0; i < 250; ++i) {
            SceneObject* o = CreateUIObject(world, "Label", root);
            auto* rt = o->GetComponent<RectTransform>();
            const float col = static_cast<float>(i % 5);
            const float row = static_cast<float>(i / 5);
            rt->SetAnchors({0.2f * col, 0.02f * row}, {0.2f * col + 0.19f, 0.02f * row + 0.018f});
            rt->SetSizeDelta({0, 0});
            auto* text = o->AddComponent<Text>();
            text->fontSize = 30.0f;
            text->autoSize = true;
            text->text = "Label " + std::to_string(i);
            if (i % 5 == 0) {
                auto* counter = o->AddComponent<UIIncrementableCounter>();
                FieldOf<Ref<TextWrapper>>(*counter, "text") = o->AddComponent<TextWrapper>();
                FieldOf<float>(*counter, "incDuration") = 10.0f;
                counters.push_back(counter);
            }
        }
    }
    World world;
    std::vector<UIIncrementableCounter*> counters;
};

void BM_LabelsAndCountersCounting(benchmark::State& state) {
    CounterScreen screen;
    UIFrame frame;
    // Counts of a million over 10 s, a new one every 600 frames: each counter shows a new number
    // every frame.
    int64_t target = 0;
    int frames = 0;
    const uint64_t layoutsBefore = TextGraphic::LayoutsMade();
    UISystem::BuildFrame(screen.world, frame);
    Bench::FrameBudget budget(state);
    for (auto _ : state) {
        if (frames % 600 == 0) {
            target += 1'000'000;
            for (UIIncrementableCounter* c : screen.counters) c->SetTargetValue(target);
        }
        screen.world.Tick(1.0f / 60.0f);
        UISystem::BuildFrame(screen.world, frame);
        benchmark::DoNotOptimize(frame.lists[0].vertices.data());
        ++frames;
    }
    state.counters["layouts_per_frame"] =
        static_cast<double>(TextGraphic::LayoutsMade() - layoutsBefore) / static_cast<double>(frames + 1);
}
BENCHMARK(BM_LabelsAndCountersCounting)->Unit(benchmark::kMicrosecond);

}  // namespace
