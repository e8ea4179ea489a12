// Audio costs: a frame of the audio system keeping many voices in step with their sources and
// mixer groups, and mixing one 60 Hz frame of those voices on the loopback device.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "FrameBudget.hpp"
#include "engine/audio/AudioSystem.hpp"

namespace {

struct AudioScene {
    explicit AudioScene(Engine::AudioBackendKind kind, int64_t voices) {
        system = &Engine::AudioSystem::Install(world, kind, 44100);
        world.CreateObject("Ears")->AddComponent<Engine::AudioListener>();
        Engine::AudioMixerGroup& effects = mixer.AddGroup("Effects");
        std::vector<float> samples(22050);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.3f * std::sin(static_cast<float>(i) * 0.07f);
        clip = Engine::AudioClip::Create("tone", 1, 22050, std::move(samples));
        for (int64_t i = 0; i < voices; ++i) {
            auto* source = world.CreateObject("Sfx")->AddComponent<Engine::AudioSource>();
            source->clip = clip.get();
            source->loop = true;
            source->outputAudioMixerGroup = &effects;
            source->spatialBlend = i % 2 == 0 ? 0.0f : 1.0f;
            source->Play();
        }
    }
    Engine::AudioMixer mixer;
    std::unique_ptr<Engine::AudioClip> clip;
    Engine::World world;
    Engine::AudioSystem* system = nullptr;
};

void BM_AudioSyncNull(benchmark::State& state) {
    AudioScene scene(Engine::AudioBackendKind::Null, state.range(0));
    Bench::FrameBudget budget(state);
    for (auto _ : state) scene.system->Sync();
}
BENCHMARK(BM_AudioSyncNull)->Arg(64)->Unit(benchmark::kMicrosecond);

// frame_fraction here is the share of real time the mixing takes.
void BM_AudioMixFrameLoopback(benchmark::State& state) {
    AudioScene scene(Engine::AudioBackendKind::Loopback, state.range(0));
    if (scene.system->BackendKind() != Engine::AudioBackendKind::Loopback) {
        state.SkipWithError("no OpenAL loopback device");
        return;
    }
    scene.system->Sync();
    Bench::FrameBudget budget(state);
    for (auto _ : state) benchmark::DoNotOptimize(scene.system->RenderFrames(735));
}
BENCHMARK(BM_AudioMixFrameLoopback)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
