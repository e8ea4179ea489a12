// A scene for the run's screens: the publisher facade (with an adapter whose videos a test
// decides), the feature switches, and the run and application controllers on an inactive object
// (only their events and fields are used).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../services/SdkRecorder.hpp"
#include "engine/core/World.hpp"
#include "game/GameTypeRegistration.hpp"
#include "game/core/AppController.hpp"
#include "game/core/CoreController.hpp"
#include "game/core/CoreDef.hpp"
#include "game/core/ScoreController.hpp"
#include "game/services/ABFeatures.hpp"
#include "game/services/MetaVesk.hpp"
#include "support/FieldOf.hpp"
#include "support/ScratchDataFolder.hpp"
#include "toolkit/abtests/ABFeaturesController.hpp"
#include "toolkit/abtests/ToolkitABCohortProvider.hpp"

namespace ScreensTesting {

// An adapter with videos: availability is set by the test, interstitials and rewarded videos
// wait until the test finishes them.
class VideoAdapter : public QEL::PlovixAdapter {
public:
    // Built without real SDK objects: the overrides below answer for the videos and never call the
    // base class.
    VideoAdapter() : PlovixAdapter(nullptr, {}) {}
    bool videoReady = true;
    // The callbacks wait here in the order of the requests. Their number also tells a test how
    // many ads were asked for.
    std::vector<std::function<void()>> interstitials;
    std::vector<std::function<void(bool)>> rewarded;
    std::vector<std::string> placements;

    bool IsRewardedVideoAvailable() override { return videoReady; }
    void ShowRewardedVideo(std::function<void(bool)> callback, const std::string& placement) override {
        placements.push_back(placement);
        rewarded.push_back(std::move(callback));
    }
    void ShowInterstitial(std::function<void()> onComplete) override {
        interstitials.push_back(std::move(onComplete));
    }
    // Needs a waiting interstitial, since front() is undefined on an empty list. The callback is
    // copied out and removed before it runs, so it may ask for another ad, which adds to this same
    // list, without disturbing the one in progress.
    void FinishInterstitial() {
        auto done = interstitials.front();
        interstitials.erase(interstitials.begin());
        done();
    }
    // Same order as above; seen is passed on as whether the reward was earned.
    void FinishVideo(bool seen) {
        auto done = rewarded.front();
        rewarded.erase(rewarded.begin());
        done(seen);
    }
};

struct ScreensScene {
    // As the services start on SetActive(true), the provider and both definitions are wired first.
    // The features and the adapter can follow later, because the first clears the controller's
    // cache and the second replaces the one the facade made.
    ScreensScene() {
        RegisterGameTypes();
        using namespace QEL::Toolkit::ABTests;
        Engine::SceneObject* services = world.CreateObject("Services");
        services->SetActive(false);
        auto* provider = services->AddComponent<ToolkitABCohortProvider>();
        provider->SetCohortsDef(cohorts.get());
        features = services->AddComponent<ABFeaturesController>();
        features->cohortProvider = provider;
        features->def = featureDefs.get();
        facade = services->AddComponent<QEL::MetaVesk>();
        FieldOf<Engine::Ref<ToolkitABCohortProvider>>(*facade, "cohortProvider") = provider;
        services->SetActive(true);
        for (const std::string* id : {&ABFeatures::Ads_Rewarded, &ABFeatures::Ads_Interstitials,
                                      &ABFeatures::Multiply_Currencies_Gauge_On_Victory}) {
            Feature(*id, true);
        }
        // The raw pointer is taken before ownership moves to the facade. It stays valid as long as
        // the facade keeps this adapter, so a test that replaces the source must stop using ads.
        auto owned = std::make_unique<VideoAdapter>();
        ads = owned.get();
        facade->ReplaceSource(std::move(owned));

        // The parent is inactive, so the controllers created below it don't start or update by
        // themselves. Tests raise their events and call their methods directly.
        controllers = world.CreateObject("Controllers");
        controllers->SetActive(false);
        core = world.CreateObject("Core", controllers)->AddComponent<CoreController>();
        core->def = def.get();
        core->scoreController = world.CreateObject("Score", controllers)->AddComponent<ScoreController>();
        app = world.CreateObject("App", controllers)->AddComponent<AppController>();
        app->coreGame = core;
        // The listener captures this, so the scene must stay where it was built and not be copied
        // or moved.
        app->onGameExited.AddListener([this] { ++exits; });
    }
    // Cleared while the definitions declared after the world still exist, as the components point
    // at them.
    ~ScreensScene() { world.Clear(); }

    void Feature(const std::string& id, bool on) {
        // The old entry is removed first, so a test can switch a feature back and forth and the
        // newest value is the one found.
        std::erase_if(featureDefs->features, [&](const auto& f) { return f.id == id; });
        featureDefs->features.push_back({id, on, {}});
        features->ClearCache();
    }
    // Runs the frames of seconds of real time at 60 frames a second.
    void Run(float seconds) {
        // Adding a half rounds to the nearest frame: 0.3 seconds gives 18 frames even if the
        // product lands just under 18. Less than half a frame runs nothing.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) world.Tick(1.0f / 60.0f);
    }

    // The scratch folder and the recorder come before the world, so they are ready when the
    // services start and are removed after it.
    ScratchDataFolder data;
    InstalledRecorder sdks;
    Engine::World world;
    std::unique_ptr<QEL::Toolkit::ABTests::ABCohortsDef> cohorts =
        std::make_unique<QEL::Toolkit::ABTests::ABCohortsDef>();
    std::unique_ptr<QEL::Toolkit::ABTests::ABFeaturesDef> featureDefs =
        std::make_unique<QEL::Toolkit::ABTests::ABFeaturesDef>();
    std::unique_ptr<CoreDef> def = std::make_unique<CoreDef>();
    QEL::Toolkit::ABTests::ABFeaturesController* features = nullptr;
    QEL::MetaVesk* facade = nullptr;
    VideoAdapter* ads = nullptr;
    Engine::SceneObject* controllers = nullptr;
    CoreController* core = nullptr;
    AppController* app = nullptr;
    int exits = 0;
};

}  // namespace ScreensTesting
