// The toolkit's ad service: requests without a provider or with one not ready, the fake video
// overlay over real time, skipping, the engine provider that never has an ad, and the
// development key.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/UIImage.hpp"
#include "support/FieldOf.hpp"
#include "toolkit/ads/AdsController.hpp"
#include "toolkit/ads/AdsDebugKey.hpp"
#include "toolkit/ads/EngineAdsProvider.hpp"
#include "toolkit/ads/FakeAdsProvider.hpp"
#include "toolkit/ads/UIFakeVideoAd.hpp"

using namespace QEL::Toolkit::Ads;

namespace {

// Keeps the outcomes in order of arrival, so a test can check what was reported and also how
// often.
struct Results {
    std::vector<AdResult> got;
    // The callback holds this, so the Results must outlive each request it is passed to. Callbacks
    // taken from the same Results add to one list.
    AdCallback Callback() {
        return [this](AdResult r) { got.push_back(r); };
    }
};

// An ads controller with a fake provider and its overlays (inactive until shown).
struct AdsScene {
    AdsScene() {
        Engine::SceneObject* ads = world.CreateObject("Ads");
        controller = ads->AddComponent<AdsController>();
        fake = ads->AddComponent<FakeAdsProvider>();
        // Only the provider is wired here. Each test links the overlays it needs to the fake
        // provider, and one left unlinked makes that kind of ad not ready.
        controller->provider = fake;
    }
    // Empties the world while results still exists, because a video that was never finished may
    // still hold a callback into it.
    ~AdsScene() { world.Clear(); }

    // Builds the panel with its gauge and buttons and fills the overlay's fields by their data
    // names, as a template would. The panel is hidden at the end, so a test that finds it shown
    // knows that a request opened it.
    UIFakeVideoAd* Overlay(const char* name, float duration, bool canSkip) {
        Engine::SceneObject* panel = world.CreateObject(name);
        Engine::SceneObject* bar = world.CreateObject("Bar", panel);
        Engine::SceneObject* finish = world.CreateObject("Finish", panel);
        Engine::SceneObject* skip = world.CreateObject("Skip", panel);
        auto* gauge = bar->AddComponent<Engine::UIImage>();
        auto* overlay = panel->AddComponent<UIFakeVideoAd>();
        FieldOf<float>(*overlay, "duration") = duration;
        FieldOf<bool>(*overlay, "canSkip") = canSkip;
        // FieldOf compares type names, so the Ref type has to be spelled out. Asking for a plain
        // UIImage pointer would throw.
        FieldOf<Engine::Ref<Engine::UIImage>>(*overlay, "gaugeImage") = gauge;
        FieldOf<Engine::Ref<Engine::SceneObject>>(*overlay, "finishButton") = finish;
        FieldOf<Engine::Ref<Engine::SceneObject>>(*overlay, "skipButton") = skip;
        panel->SetActive(false);
        return overlay;
    }
    static Engine::UIImage* Gauge(UIFakeVideoAd* o) {
        return FieldOf<Engine::Ref<Engine::UIImage>>(*o, "gaugeImage").Get();
    }
    static Engine::SceneObject* FinishButton(UIFakeVideoAd* o) {
        return FieldOf<Engine::Ref<Engine::SceneObject>>(*o, "finishButton").Get();
    }
    // Reads the panel's own flag, which is the one Overlay switches off.
    static bool Shown(UIFakeVideoAd* o) { return o->GetSceneObject()->IsActiveSelf(); }

    Engine::World world;
    AdsController* controller = nullptr;
    FakeAdsProvider* fake = nullptr;
    Results results;
};

TEST(AdsController, WithoutAProviderEveryVideoFailsOnceAndBannersOnlyLog) {
    Engine::World world;
    auto* controller = world.CreateObject("Ads")->AddComponent<AdsController>();
    Engine::LogCapture log;
    Results results;
    controller->ShowRewardedAd(results.Callback());
    controller->ShowVideoAd(results.Callback());
    // Both outcomes are there without a Tick in between, so the failure is reported within the
    // call itself.
    EXPECT_EQ(results.got, (std::vector<AdResult>{AdResult::Failed, AdResult::Failed}));
    EXPECT_FALSE(controller->RewardedVideoReady());
    EXPECT_FALSE(controller->BannerReady());
    controller->ShowBanner();
    controller->HideBanner();
    // Six calls are made above but the error is logged four times, so this is not one error per
    // call.
    EXPECT_EQ(log.Count("No video provider defined", Engine::LogLevel::Error), 4u);
    EXPECT_TRUE(log.Contains("ShowRewardedAd"));
    EXPECT_TRUE(log.Contains("ShowVideoAd"));
    EXPECT_TRUE(log.Contains("ShowBanner"));
    EXPECT_TRUE(log.Contains("HideBanner"));
    world.Clear();
}

TEST(AdsController, FakeProviderWithOnlyTheInterstitialOverlay) {
    AdsScene scene;
    UIFakeVideoAd* video = scene.Overlay("Video", 5.0f, true);
    // Only the interstitial overlay is linked, which leaves the rewarded ad without one and so not
    // ready.
    FieldOf<Engine::Ref<UIFakeVideoAd>>(*scene.fake, "fakeVideoAdObj") = video;
    Engine::LogCapture log;
    scene.controller->ShowRewardedAd(scene.results.Callback());
    EXPECT_TRUE(log.Contains("Rewarded ad provider not ready"));
    EXPECT_EQ(scene.results.got, std::vector<AdResult>{AdResult::Failed});
    EXPECT_FALSE(AdsScene::Shown(video));

    scene.controller->ShowVideoAd(scene.results.Callback());
    EXPECT_TRUE(AdsScene::Shown(video));
    // The one entry is the failure of the rewarded request above.
    EXPECT_EQ(scene.results.got.size(), 1u) << "no outcome until the video ends";
    // Banners keep the base behaviour: never ready.
    scene.controller->ShowBanner();
    EXPECT_TRUE(log.Contains("Banner ad provider not ready"));
}

TEST(UIFakeVideoAd, FinishesOverRealTimeEvenWhenGameTimeStands) {
    AdsScene scene;
    UIFakeVideoAd* video = scene.Overlay("Rewarded", 5.0f, false);
    FieldOf<Engine::Ref<UIFakeVideoAd>>(*scene.fake, "fakeRewardedVideoAdObj") = video;
    scene.world.GetClock().SetTimeScale(0.0f);
    // Half a second passes before the video opens. The empty gauge checked below shows that this
    // time is not counted and that the video starts from its own opening.
    scene.world.Tick(0.5f);
    scene.controller->ShowRewardedAd(scene.results.Callback());
    ASSERT_TRUE(AdsScene::Shown(video));
    EXPECT_FLOAT_EQ(AdsScene::Gauge(video)->GetFillAmount(), 0.0f);
    EXPECT_FALSE(AdsScene::FinishButton(video)->IsActiveSelf());

    for (int i = 0; i < 20; ++i) scene.world.Tick(0.2f);  // 4 s of real time
    // 20 ticks of 0.2 s make 4 s, and 4 / 5 fills the gauge to 0.8. The tolerance absorbs the
    // rounding of the summed steps.
    EXPECT_NEAR(AdsScene::Gauge(video)->GetFillAmount(), 0.8f, 1e-3f);
    EXPECT_FALSE(AdsScene::FinishButton(video)->IsActiveSelf()) << "4 s of a 5 s video";
    // Five more ticks bring the total to 25 * 0.2 = 5 s, the full duration.
    for (int i = 0; i < 5; ++i) scene.world.Tick(0.2f);
    EXPECT_TRUE(AdsScene::FinishButton(video)->IsActiveSelf()) << "shown once 5 s have passed";
    EXPECT_FLOAT_EQ(scene.world.GetClock().Time(), 0.0f) << "no game time passed";

    video->Finish();
    // The second call stands for a repeated press: it must not add another outcome to the list.
    video->Finish();
    EXPECT_EQ(scene.results.got, std::vector<AdResult>{AdResult::Finished}) << "told once";
    EXPECT_FALSE(AdsScene::Shown(video));
}

TEST(UIFakeVideoAd, SkipOnlyWhenAllowed) {
    AdsScene scene;
    UIFakeVideoAd* locked = scene.Overlay("Locked", 5.0f, false);
    UIFakeVideoAd* open = scene.Overlay("Open", 5.0f, true);
    // Kept apart from the scene's results, so the silence of the locked video is not mixed up with
    // the outcome of the open one.
    Results lockedResults;
    locked->Show(lockedResults.Callback());
    locked->Skip();
    EXPECT_TRUE(lockedResults.got.empty());
    EXPECT_TRUE(AdsScene::Shown(locked)) << "a refused skip neither calls back nor hides";
    EXPECT_FALSE(FieldOf<Engine::Ref<Engine::SceneObject>>(*locked, "skipButton")->IsActiveSelf());

    open->Show(scene.results.Callback());
    EXPECT_TRUE(FieldOf<Engine::Ref<Engine::SceneObject>>(*open, "skipButton")->IsActiveSelf());
    open->Skip();
    EXPECT_EQ(scene.results.got, std::vector<AdResult>{AdResult::Skipped});
    EXPECT_FALSE(AdsScene::Shown(open));
    // Without a callback, finishing only hides.
    locked->Show(nullptr);
    // No Tick has run since the video was shown, so Finish itself does not wait for the duration;
    // only the button's appearance does.
    locked->Finish();
    EXPECT_FALSE(AdsScene::Shown(locked));
}

TEST(EngineAdsProvider, EveryVideoRequestFailsAtOnce) {
    Engine::World world;
    Engine::SceneObject* o = world.CreateObject("Ads");
    auto* controller = o->AddComponent<AdsController>();
    auto* engineAds = o->AddComponent<EngineAdsProvider>();
    controller->provider = engineAds;
    // Nothing sets the placement ids in this test, so these are the component's defaults.
    EXPECT_EQ(engineAds->rewardedPlacementId, "rewardedVideo");
    EXPECT_EQ(engineAds->simplePlacementId, "video");
    EXPECT_EQ(engineAds->bannerPlacementId, "banner");
    Engine::LogCapture log;
    Results results;
    controller->ShowVideoAd(results.Callback());
    controller->ShowRewardedAd(results.Callback());
    EXPECT_EQ(results.got, (std::vector<AdResult>{AdResult::Failed, AdResult::Failed}));
    // A provider is present here, so the log says "not ready" and names the kind of ad, unlike the
    // message for a controller without a provider.
    EXPECT_TRUE(log.Contains("Interstitial ad provider not ready"));
    EXPECT_TRUE(log.Contains("Rewarded ad provider not ready"));
    EXPECT_FALSE(controller->RewardedVideoReady());
    EXPECT_FALSE(controller->BannerReady());
    world.Clear();
}

TEST(AdsDebugKey, TheKeyOpensTheVideoInADevelopmentBuildOnly) {
    Engine::Application& app = Engine::Application::Get();
    // The application object is shared by the whole process, so the flag is remembered here and
    // put back after the loop.
    const bool development = app.IsDevelopmentBuild();
    for (bool dev : {true, false}) {
        AdsScene scene;
        UIFakeVideoAd* video = scene.Overlay("Rewarded", 1.0f, false);
        FieldOf<Engine::Ref<UIFakeVideoAd>>(*scene.fake, "fakeRewardedVideoAdObj") = video;
        auto* key = scene.world.CreateObject("Key")->AddComponent<AdsDebugKey>();
        key->ads = scene.controller;
        // Set before the first Tick, so each frame of this scene runs with the same value.
        app.SetDevelopmentBuild(dev);
        Engine::LogCapture log;
        scene.world.Tick(0.02f);
        // The release alone is queued, without a press before it, and the next Tick delivers it.
        scene.world.GetInput().QueueKeyUp(AdsDebugKey::kKey);
        scene.world.Tick(0.02f);
        EXPECT_EQ(AdsScene::Shown(video), dev) << dev;
        if (dev) {
            video->Finish();
            // The key passes a callback of its own, so the outcome shows up in the log and not in
            // scene.results.
            EXPECT_TRUE(log.Contains("Video ad result: Finished"));
        }
    }
    app.SetDevelopmentBuild(development);
}

}  // namespace
