// The publisher facade and its adapter: registration, the build name, the cohort in the
// preference store, the feature gates, the adapter's answers and the level reports.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SdkRecorder.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Preferences.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "game/GameTypeRegistration.hpp"
#include "game/core/ScoreController.hpp"
#include "game/services/ABFeatures.hpp"
#include "game/services/AnalyticsController.hpp"
#include "game/services/MetaVesk.hpp"
#include "support/FieldOf.hpp"
#include "support/ScratchDataFolder.hpp"
#include "support/ShippedGame.hpp"
#include "toolkit/abtests/ABFeaturesController.hpp"
#include "toolkit/rating/RatingManager.hpp"
#include "toolkit/save/VersionUtils.hpp"

using QEL::MetaVesk;
using QEL::PlovixAdapter;
using namespace QEL::Toolkit::ABTests;

namespace QEL::Testing {
// An adapter that also notes which calls reached it.
class WatchedAdapter : public PlovixAdapter {
public:
    // The list is held by reference and belongs to the test, so it must be alive whenever a call
    // arrives. The adapter is handed over to the facade, and the test reads the calls from its own
    // list.
    explicit WatchedAdapter(std::vector<std::string>& seen) : PlovixAdapter(nullptr, {}), seen_(seen) {}
    void ShowInterstitial(std::function<void()> onComplete) override {
        // The note is taken before the base class runs, and the base still gets the callback,
        // which is what makes onComplete arrive when the gate is open.
        seen_.push_back("interstitial");
        PlovixAdapter::ShowInterstitial(std::move(onComplete));
    }
    bool IsRewardedVideoAvailable() override {
        seen_.push_back("rewarded?");
        return PlovixAdapter::IsRewardedVideoAvailable();
    }
    // These three note the call and stop there: the tests check that the request arrived, and
    // there is no answer or callback to pass on.
    void ShowBanner() override { seen_.push_back("banner"); }
    void ShowCrossPromo() override { seen_.push_back("cross promo"); }
    void HideCrossPromo() override { seen_.push_back("hide cross promo"); }

private:
    std::vector<std::string>& seen_;
};
}  // namespace QEL::Testing

namespace {

// A scene's services: the cohort provider, the feature controller and the facade, created in the
// scene's order (the facade sets the provider up with the preference store).
struct Services {
    // The object is kept inactive while its components are added, so their references are in place
    // by the time SetActive(true) starts them. Activating earlier would start the facade before it
    // has its cohort provider.
    Services() {
        RegisterGameTypes();
        // Two named cohorts at a third each leave the last third of the players to "Control",
        // which GetAbTests lists in front of them.
        cohorts->cohorts = {"A", "B"};
        cohorts->cohortPercentageChance = 1.0f / 3.0f;
        Engine::SceneObject* o = world.CreateObject("Services");
        o->SetActive(false);
        provider = o->AddComponent<ToolkitABCohortProvider>();
        provider->SetCohortsDef(cohorts.get());
        features = o->AddComponent<ABFeaturesController>();
        features->cohortProvider = provider;
        features->def = featureDefs.get();
        facade = o->AddComponent<MetaVesk>();
        // FieldOf reaches the facade's field by its name, so renaming that field in MetaVesk
        // breaks this line and not the compiler's view of the class.
        FieldOf<Engine::Ref<ToolkitABCohortProvider>>(*facade, "cohortProvider") = provider;
        o->SetActive(true);
    }
    // The destructor's body runs before the members are destroyed. Without Clear, the two
    // definitions, declared after the world, would be freed while components in the world still
    // point at them.
    ~Services() { world.Clear(); }

    // Adds an entry without looking for an earlier one of the same id, so a test calls it once per
    // feature. ClearCache makes the controller drop answers it worked out from the old list.
    void Feature(const std::string& id, bool on) {
        featureDefs->features.push_back({id, on, {}});
        features->ClearCache();
    }

    // Order matters: the data folder and the recorder are set up before the world and outlive it,
    // so the facade finds the recorder installed when it starts and scratch preferences instead of
    // the player's own.
    ScratchDataFolder data;
    InstalledRecorder sdks;
    Engine::World world;
    std::unique_ptr<ABCohortsDef> cohorts = std::make_unique<ABCohortsDef>();
    std::unique_ptr<ABFeaturesDef> featureDefs = std::make_unique<ABFeaturesDef>();
    ToolkitABCohortProvider* provider = nullptr;
    ABFeaturesController* features = nullptr;
    MetaVesk* facade = nullptr;
};

TEST(MetaVesk, CreationRegistersInitialisesTheSdksAndReportsTheBuild) {
    Services s;
    EXPECT_EQ(MetaVesk::Instance(), s.facade);
    ASSERT_NE(s.facade->Source(), nullptr);
    const std::string build = QEL::Toolkit::VersionUtils::GetVersionData()->GetVersionName();
    // The whole list is compared, so the order counts: the social SDK is initialised before the
    // build is reported, and nothing else is sent on creation.
    EXPECT_EQ(s.sdks.Calls(), (std::vector<std::string>{"social init", "build " + build}));

    // A second facade warns and leaves the first registered, but makes its own adapter.
    Engine::LogCapture log;
    // This object is never made inactive, so the component starts inside AddComponent and its
    // warning is already in the log when the next lines look.
    auto* second = s.world.CreateObject("Second")->AddComponent<MetaVesk>();
    EXPECT_EQ(MetaVesk::Instance(), s.facade);
    EXPECT_EQ(log.Count("There is more than one instance of type QEL.MetaVesk", Engine::LogLevel::Warning),
              1u);
    EXPECT_NE(second->Source(), nullptr);
}

TEST(MetaVesk, TheCohortLivesUnderItsPreferenceKey) {
    Services s;
    Engine::LogCapture quiet;
    Engine::Preferences& preferences = Engine::Application::Get().GetPreferences();
    // The key is spelled out here while the later lines use the constant. Changing the constant's
    // value would fail this test, as it would cut players off from the cohort they have stored.
    preferences.SetString("Qel_PlovixAdapter_Current_Cohort", "B");
    EXPECT_EQ(s.facade->GetPlayerCohort(), "B") << "a stored cohort is read, not drawn";
    EXPECT_EQ(s.facade->GetAbTests(), (std::vector<std::string>{"Control", "A", "B"}));

    s.facade->SetPlayerCohort(std::string("A"));
    EXPECT_EQ(s.facade->GetPlayerCohort(), "A");
    // Written through to the file, so the next start of the application reads it.
    Engine::Preferences reread(s.data.Path() / Engine::Application::kPreferencesFile);
    // A second Preferences object opened on the same file sees what was written to disk, whereas
    // the application's own object would also answer from memory.
    EXPECT_EQ(reread.GetString(PlovixAdapter::CURRENT_COHORT_SAVE_KEY), "A");

    // No cohort and no stored one: the next read draws one of the three cohorts and stores it.
    s.facade->SetPlayerCohort(std::nullopt);
    // The draw is random, so the test accepts any of the three names. What it can pin down is that
    // the stored value equals the returned one; otherwise a player could change cohort between two
    // reads.
    const std::string drawn = s.facade->GetPlayerCohort();
    EXPECT_TRUE(drawn == "Control" || drawn == "A" || drawn == "B") << drawn;
    EXPECT_EQ(preferences.GetString(PlovixAdapter::CURRENT_COHORT_SAVE_KEY), drawn);
}

TEST(MetaVesk, FeatureGatesDecideWhatReachesTheAdapter) {
    // Each feature is tried on and off, with the calls that should reach the adapter. An empty
    // list means the facade stopped the request itself.
    struct Case {
        const std::string& feature;
        bool on;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {ABFeatures::Ads_Interstitials, true, {"interstitial"}},
        {ABFeatures::Ads_Interstitials, false, {}},
        {ABFeatures::Ads_Rewarded, true, {"rewarded?"}},
        {ABFeatures::Ads_Rewarded, false, {}},
        {ABFeatures::Ads_Banner, true, {"banner"}},
        {ABFeatures::Ads_Banner, false, {}},
        {ABFeatures::Ads_Cross_Promotion, true, {"cross promo"}},
        {ABFeatures::Ads_Cross_Promotion, false, {}},
    };
    for (const Case& c : cases) {
        // A new scene per case keeps the feature list to one entry and the adapter's notes to one
        // request.
        Services s;
        s.Feature(c.feature, c.on);
        std::vector<std::string> seen;
        // The facade has made its own adapter by now, on activation, and this replaces it.
        s.facade->ReplaceSource(std::make_unique<QEL::Testing::WatchedAdapter>(seen));
        int completed = 0;
        if (c.feature == ABFeatures::Ads_Interstitials) s.facade->ShowInterstitial([&] { ++completed; });
        if (c.feature == ABFeatures::Ads_Rewarded) {
            // The answer is false with the gate open or closed, so it can't tell the two apart.
            // The note in seen does that below.
            EXPECT_FALSE(s.facade->IsRewardedVideoAvailable()) << "this adapter never has a rewarded video";
        }
        if (c.feature == ABFeatures::Ads_Banner) s.facade->ShowBanner();
        if (c.feature == ABFeatures::Ads_Cross_Promotion) s.facade->ShowCrossPromo();
        EXPECT_EQ(seen, c.seen) << c.feature << " " << c.on;
        if (c.feature == ABFeatures::Ads_Interstitials) {
            // This holds for the closed gate too: the adapter is then never called, so the facade
            // has to run the callback itself, or a caller waiting for the ad to end would hang.
            EXPECT_EQ(completed, 1) << "onComplete always comes, once";
        }
        // Hiding cross promotion is never gated.
        seen.clear();
        s.facade->HideCrossPromo();
        EXPECT_EQ(seen, std::vector<std::string>{"hide cross promo"});
    }
    // No feature controller in the scene: every gated request stays off.
    Services s;
    // From here s.features points at a destroyed component, so Feature must not be called on this
    // scene again.
    s.world.DestroyImmediate(s.features);
    std::vector<std::string> seen;
    s.facade->ReplaceSource(std::make_unique<QEL::Testing::WatchedAdapter>(seen));
    int completed = 0;
    s.facade->ShowInterstitial([&] { ++completed; });
    s.facade->ShowBanner();
    EXPECT_TRUE(seen.empty());
    // As with a closed gate, the caller still gets its callback, although nothing reached the
    // adapter.
    EXPECT_EQ(completed, 1);
}

TEST(PlovixAdapter, AnswersOfAnAdapterWithoutAdFormats) {
    Services s;
    // With the gate open, the false below comes from the adapter and not from the gate.
    s.Feature(ABFeatures::Ads_Rewarded, true);
    EXPECT_FALSE(s.facade->IsRewardedVideoAvailable());

    Engine::LogCapture log;
    std::vector<bool> rewards;
    // The callback runs before ShowRewardedVideo returns, since no frame passes before the check.
    // The player gets the reward although no video was shown, and an error is logged beside it.
    s.facade->ShowRewardedVideo([&](bool earned) { rewards.push_back(earned); }, "Revive");
    EXPECT_EQ(rewards, std::vector<bool>{true}) << "reported as earned, at once";
    EXPECT_TRUE(
        log.Contains("QEL.PlovixAdapter : ShowRewardedVideo is not supported", Engine::LogLevel::Error));

    std::vector<bool> applies;
    s.facade->RequestGdprApplicability([&](bool a) { applies.push_back(a); });
    // One answer, given at once: an empty list here would mean that a caller waits for a reply
    // which never comes.
    EXPECT_EQ(applies, std::vector<bool>{false});
    s.facade->ShowGDPRSettings();
    EXPECT_TRUE(log.Contains("Trying to show GDPR settings is not supported."));

    // The error line names the adapter actually in place.
    std::vector<std::string> seen;
    s.facade->ReplaceSource(std::make_unique<QEL::Testing::WatchedAdapter>(seen));
    // LogError is static and finds the adapter through the registered facade. The name is that of
    // the adapter's actual class with dots for the scopes, which is why WatchedAdapter sits in a
    // named namespace and not in the anonymous one below it.
    MetaVesk::LogError("boom");
    EXPECT_TRUE(log.Contains("QEL.Testing.WatchedAdapter : boom", Engine::LogLevel::Error));
}

TEST(MetaVesk, LevelReportsGoToThePublisherAndAnalytics) {
    Services s;
    // Drops the two calls made on creation, so the list below holds the level reports alone.
    s.sdks.Calls().clear();
    s.facade->OnGameStarted(AnalyticsController::LevelName(2));
    s.facade->OnGameFinished(true, AnalyticsController::ReportedScore(250),
                             AnalyticsController::LevelName(2));
    // The publisher gets the score as a float, 37.9, and analytics gets a whole number cut down to
    // 37, not rounded to 38. For each report the publisher comes first.
    s.facade->OnGameFinished(false, 37.9f, AnalyticsController::LevelName(0));
    EXPECT_EQ(s.sdks.Calls(),
              (std::vector<std::string>{"level start level_3", "progression start game",
                                        "level end true 250 level_3", "progression complete game 250",
                                        "level end false 37.9 level_1", "progression fail game 37"}));
}

TEST(AnalyticsController, LevelNamesAndReportedScores) {
    EXPECT_EQ(AnalyticsController::LevelName(0), "level_1");
    EXPECT_EQ(AnalyticsController::LevelName(2), "level_3");
    EXPECT_EQ(AnalyticsController::LevelName(99), "level_100");
    struct Case {
        int64_t score;
        float reported;
    };
    // The score is cut to its low 32 bits, read as a signed int, then turned into a float. So 2^32
    // gives 0, 2^32 + 7 gives 7, and 2147483648 wraps to -2147483648. A float can't hold
    // 2147483647 exactly; result and expected literal both round to 2147483648.
    const Case cases[] = {{0, 0.0f},
                          {250, 250.0f},
                          {2147483647, 2147483647.0f},
                          {int64_t{1} << 32, 0.0f},
                          {(int64_t{1} << 32) + 7, 7.0f},
                          {2147483648, -2147483648.0f}};
    for (const Case& c : cases) EXPECT_EQ(AnalyticsController::ReportedScore(c.score), c.reported) << c.score;
}

}  // namespace

namespace {

TEST(ShippedServices, DefinitionsNameEveryFeatureTwoCohortsAndADesktopRatingPage) {
    // The types have to be registered before the database can build definitions from the files
    // that name them.
    RegisterGameTypes();
    Engine::LogCapture quiet;
    Engine::AssetDatabase database(WRECKWAY_ASSETS_DIR);
    auto* features = database.Load<ABFeaturesDef>("services/ABFeaturesDef");
    ASSERT_NE(features, nullptr);
    // Going through the code's own list means that a feature added there without an entry in the
    // shipped definition fails here.
    for (const std::string* id : ABFeatures::All()) {
        const ABFeature* feature = features->Find(*id);
        ASSERT_NE(feature, nullptr) << *id;
        // The two offers start switched off; the other features are on by default.
        const bool offer = *id == ABFeatures::Revive_Once_Game_Over ||
                           *id == ABFeatures::Multiply_Currencies_Gauge_On_Victory;
        EXPECT_EQ(feature->defaultOn, !offer) << *id;
    }
    auto* cohorts = database.Load<ABCohortsDef>("services/ABCohortsDef");
    ASSERT_NE(cohorts, nullptr);
    EXPECT_EQ(cohorts->cohorts.size(), 2u);
    // The stored chance is a float, so it differs from the double 1/3 by a tiny amount, which the
    // tolerance allows.
    EXPECT_NEAR(cohorts->cohortPercentageChance, 1.0 / 3.0, 1e-6);
    // Every draw below 1 reaches a cohort: no player is left without one.
    EXPECT_EQ(ToolkitABCohortProvider::DrawCohortAt(0.99999999, cohorts), cohorts->cohorts.back());
    auto* rating = database.Load<QEL::Toolkit::RatingConf>("services/RatingConf");
    ASSERT_NE(rating, nullptr);
    for (auto platform : {Engine::RuntimePlatform::Desktop, Engine::RuntimePlatform::Android,
                          Engine::RuntimePlatform::IPhone})
        EXPECT_NE(rating->Find(platform), nullptr) << Engine::Application::PlatformName(platform);
    // Checked last to cover the three loads above. The message is evaluated only when the check
    // fails, so front() is never called on an empty list.
    EXPECT_TRUE(database.Problems().empty()) << database.Problems().front().Line();
}

// The shipped scene reports a run of the third level: its start when the run starts and its win
// with the run's score.
TEST(ShippedServices, TheSceneReportsTheThirdLevelsStartAndWin) {
    // Declared before the scene so that the scene's facade reports to it from the start, and so
    // that it is still installed while the scene is destroyed.
    InstalledRecorder sdks;
    ShippedGame::Scene scene;
    ASSERT_NE(scene.core, nullptr);
    ASSERT_NE(MetaVesk::Instance(), nullptr);
    ASSERT_NE(scene.world.FindObjectOfType<AnalyticsController>(), nullptr);
    ASSERT_NE(QEL::Toolkit::RatingManager::Instance(), nullptr);
    sdks.Calls().clear();
    // Levels count from 0 here, so 2 is reported as level_3.
    scene.core->Warmup(2, 7);
    scene.core->Go();
    scene.core->scoreController->IncScore(250, nullptr, ScoreController::ScoreType::DEFAULT_SCORE);
    scene.core->onGameWon.Invoke();
    // The list is exact: one win gives one end report to each SDK, and adding to the score sends
    // nothing by itself.
    EXPECT_EQ(sdks.Calls(),
              (std::vector<std::string>{"level start level_3", "progression start game",
                                        "level end true 250 level_3", "progression complete game 250"}));
    scene.world.Clear();
}

}  // namespace
