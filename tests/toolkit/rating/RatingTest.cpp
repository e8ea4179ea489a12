// Store rating: the entry for the running platform, the first of two, none, and the manager
// missing from the scene.
#include <gtest/gtest.h>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "toolkit/ToolkitTypeRegistration.hpp"
#include "toolkit/rating/RatingManager.hpp"

using namespace QEL::Toolkit;
using Engine::RuntimePlatform;

namespace {

// The platform and the recorded URL requests, put back afterwards.
struct PlatformScope {
    // Only remembers the platform. Tests call SetPlatform themselves, as often as they like, and
    // the destructor brings back the value found here.
    PlatformScope() : previous(Engine::Application::Get().GetPlatform()) {}
    ~PlatformScope() { Engine::Application::Get().SetPlatform(previous); }
    // The recorded list grows over the whole run, so tests compare this count with one taken just
    // before the call, not with a fixed number.
    size_t Opened() const { return Engine::Application::Get().OpenedURLs().size(); }
    RuntimePlatform previous;
};

TEST(RatingManager, OpensTheFirstEntryOfTheRunningPlatform) {
    RatingConf conf;
    // Android appears twice with different addresses so that order matters: a lookup that kept the
    // last match would open "second" and fail the first case. IPhone is left out on purpose to
    // give the case without an entry.
    conf.platformsConf = {{RuntimePlatform::Android, "market://details?id=first"},
                          {RuntimePlatform::Desktop, "https://example.org/rate"},
                          {RuntimePlatform::Android, "market://details?id=second"}};
    struct Case {
        RuntimePlatform platform;
        const char* url;  // nullptr: nothing opens
    };
    const Case cases[] = {{RuntimePlatform::Android, "market://details?id=first"},
                          {RuntimePlatform::Desktop, "https://example.org/rate"},
                          {RuntimePlatform::IPhone, nullptr}};
    PlatformScope scope;
    // Declared after conf and scope, so it is destroyed before them. The manager holds a pointer
    // to conf, which must outlive it.
    Engine::World world;
    auto* manager = world.CreateObject("Rating")->AddComponent<RatingManager>();
    manager->SetConf(&conf);
    for (const Case& c : cases) {
        Engine::Application::Get().SetPlatform(c.platform);
        // A new capture for each case, so the error expected for IPhone cannot have been logged
        // during an earlier one.
        Engine::LogCapture log;
        const size_t before = scope.Opened();
        EXPECT_EQ(manager->OpenRating(), c.url != nullptr);
        if (c.url != nullptr) {
            // A hard stop, because back() on the next line needs at least one recorded URL.
            ASSERT_EQ(scope.Opened(), before + 1);
            EXPECT_EQ(Engine::Application::Get().OpenedURLs().back(), c.url);
        } else {
            EXPECT_EQ(scope.Opened(), before);
            EXPECT_TRUE(log.Contains("OpenRating called but no conf defined for current platform.",
                                     Engine::LogLevel::Error));
        }
    }
    // TryOpenRating goes through the scene's manager.
    Engine::Application::Get().SetPlatform(RuntimePlatform::Desktop);
    RatingManager::TryOpenRating();
    EXPECT_EQ(Engine::Application::Get().OpenedURLs().back(), "https://example.org/rate");
    world.Clear();
}

TEST(RatingManager, TryOpenRatingWithoutAManagerOnlyLogs) {
    PlatformScope scope;
    // A manager left over from another test would send TryOpenRating down its normal path, so its
    // absence is checked first.
    ASSERT_EQ(RatingManager::Instance(), nullptr);
    Engine::LogCapture log;
    const size_t before = scope.Opened();
    RatingManager::TryOpenRating();
    EXPECT_TRUE(log.Contains("TryOpenRating but there is not RatingManager instance in the scene.",
                             Engine::LogLevel::Error));
    EXPECT_EQ(scope.Opened(), before);
}

TEST(RatingConf, ReadsPlatformNamesAndRefusesAnEntryWithoutAddress) {
    // The texts below name their type as a string, "RatingConf", so the toolkit's types are
    // registered before the database parses anything.
    RegisterToolkitTypes();
    Engine::LogCapture quiet;
    Engine::AssetDatabase database;
    auto* conf = dynamic_cast<RatingConf*>(database.AddFromText("rating/Conf", R"({"type": "RatingConf",
        "platformsConf": [{"platform": "IPhone", "ratingUrl": "itms-apps://x"}, {"platform": "Desktop"}]})"));
    ASSERT_NE(conf, nullptr);
    // The entry without an address is reported but not dropped: both entries are in the list, and
    // the asset itself is still created.
    ASSERT_EQ(conf->platformsConf.size(), 2u);
    EXPECT_EQ(conf->platformsConf[0].platform, RuntimePlatform::IPhone);
    ASSERT_EQ(database.Problems().size(), 1u);
    // The path in the message counts entries from zero, so /platformsConf/1 is the second one, the
    // Desktop entry without ratingUrl.
    EXPECT_EQ(database.Problems()[0].Line(),
              "rating/Conf.json: /platformsConf/1/ratingUrl: a rating entry needs an address");
    database.AddFromText(
        "rating/Bad",
        R"({"type": "RatingConf", "platformsConf": [{"platform": "Switch", "ratingUrl": "x"}]})");
    // Problems add up over the database's life: one from rating/Conf and one from this text, whose
    // platform name is not accepted.
    ASSERT_EQ(database.Problems().size(), 2u);
    EXPECT_NE(database.Problems()[1].Line().find("rating/Bad.json: /platformsConf/0/platform"),
              std::string::npos)
        << database.Problems()[1].Line();
}

}  // namespace
