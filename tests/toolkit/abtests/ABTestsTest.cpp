// A/B cohorts and features: the draw, the stored cohort, the setup errors, features per cohort
// and their cache, and the checks of the definitions.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "toolkit/ToolkitTypeRegistration.hpp"
#include "toolkit/abtests/ABFeaturesController.hpp"
#include "toolkit/abtests/ToolkitABCohortProvider.hpp"

using namespace QEL::Toolkit::ABTests;

namespace {

// Hands out the draws it is given.
struct FixedDraws {
    std::vector<double> values;
    size_t next = 0;
    // Throws std::out_of_range once the values run out, so code that draws more often than a test
    // planned for fails instead of repeating a number.
    double NextDouble() { return values.at(next++); }
};

// A provider over an in-memory store that counts reads and writes.
struct CohortStore {
    explicit CohortStore(std::string initial = "") : stored(std::move(initial)) {
        def->cohorts = {"A", "B"};
        // Control, A and B take a quarter each, which leaves the last quarter of the range without
        // a cohort.
        def->cohortPercentageChance = 0.25f;
        provider = world.CreateObject("Cohorts")->AddComponent<ToolkitABCohortProvider>();
        provider->SetCohortsDef(def.get());
        // Both delegates hold this, so the store has to stay where it was built. It does: the
        // unique_ptr member rules out copying and the declared destructor suppresses the implicit
        // move.
        provider->Setup(
            [this] {
                ++reads;
                return this->stored;
            },
            [this](const std::string& cohort) {
                ++writes;
                this->stored = cohort;
            });
    }
    // Empties the world while def and stored still exist. As the first member, world would
    // otherwise be destroyed after them, with the provider still referring to both.
    ~CohortStore() { world.Clear(); }
    Engine::World world;
    std::unique_ptr<ABCohortsDef> def = std::make_unique<ABCohortsDef>();
    ToolkitABCohortProvider* provider = nullptr;
    std::string stored;
    int reads = 0;
    int writes = 0;
};

// The draw is compared with a running sum of the shares, Control first and then the cohorts in
// their listed order. With a chance of 0.25 the sums are 0.25, 0.5 and 0.75: 0.3 is past the first
// but within the second and gives A, while 0.6 is past two and gives B.
TEST(CohortDraw, EachCohortTakesTheChanceInTurn) {
    ABCohortsDef def;
    def.cohorts = {"A", "B"};
    def.cohortPercentageChance = 0.25f;
    struct Case {
        double r;
        const char* cohort;
    };
    // 0.25 exactly still falls to the control cohort (r <= sum); past three shares, no cohort.
    const Case cases[] = {{0.0, "Control"}, {0.1, "Control"}, {0.25, "Control"}, {0.3, "A"},
                          {0.5, "A"},       {0.6, "B"},       {0.75, "B"},       {0.8, ""}};
    for (const Case& c : cases) {
        Engine::LogCapture log;
        // Holds a single value, so the case also fails if one cohort takes more than one draw.
        FixedDraws draws{{c.r}};
        EXPECT_EQ(ToolkitABCohortProvider::DrawRandomCohort(draws, &def), c.cohort) << c.r;
        EXPECT_TRUE(log.Contains(std::string("Draw cohort result : ") + c.cohort)) << c.r;
    }
    // Shares that cover the whole range always give a cohort; no definitions give none past 0.
    def.cohortPercentageChance = 1.0f / 3.0f;
    // Three shares of a third add up to about 1, and 0.9999 lies past the second sum of about
    // 0.667, so it lands in the last cohort.
    EXPECT_EQ(ToolkitABCohortProvider::DrawCohortAt(0.9999, &def), "B");
    EXPECT_EQ(ToolkitABCohortProvider::DrawCohortAt(0.5, nullptr), "");
    EXPECT_EQ(ToolkitABCohortProvider::GetAvailableCohorts(&def),
              (std::vector<std::string>{"Control", "A", "B"}));
    // The control cohort is available even without definitions, because it is not part of the list
    // in the definitions.
    EXPECT_EQ(ToolkitABCohortProvider::GetAvailableCohorts(nullptr), (std::vector<std::string>{"Control"}));
}

// With a quarter each, 4000 draws should give about 1000 per outcome. The standard deviation is
// about 27, so the bounds of 850 and 1150 leave more than five of them on either side, and the
// fixed seed repeats the same sequence on every run.
TEST(CohortDraw, TheSeededGeneratorReachesEveryCohortAndNoneAtTheSameRate) {
    ABCohortsDef def;
    def.cohorts = {"A", "B"};
    def.cohortPercentageChance = 0.25f;
    Engine::LogCapture quiet;
    Engine::SeededRandom random(12345);
    std::map<std::string, int> counts;
    for (int i = 0; i < 4000; ++i) ++counts[ToolkitABCohortProvider::DrawRandomCohort(random, &def)];
    // The empty name counts the draws that fell past the last share.
    for (const char* name : {"Control", "A", "B", ""}) {
        EXPECT_GT(counts[name], 850) << name;
        EXPECT_LT(counts[name], 1150) << name;
    }
}

TEST(CohortProvider, AStoredCohortIsReturnedWithoutADraw) {
    CohortStore store("A");
    Engine::LogCapture log;
    EXPECT_EQ(store.provider->GetPlayerCohort(), "A");
    EXPECT_EQ(store.provider->GetPlayerCohort(), "A");
    EXPECT_EQ(store.reads, 1) << "read once, then kept in memory";
    // No write and no draw line in the log together show that the stored value was taken as it
    // stood.
    EXPECT_EQ(store.writes, 0);
    EXPECT_TRUE(log.Contains("Saved cohort was : A"));
    EXPECT_FALSE(log.Contains("Draw cohort result"));
}

// The test does not fix the draw, so it compares the store and the log with whatever came out.
// That may be the empty string, which is why nothing here expects a particular name.
TEST(CohortProvider, NoStoredCohortDrawsOnceAndStoresIt) {
    CohortStore store;
    Engine::LogCapture log;
    const std::string drawn = store.provider->GetPlayerCohort();
    EXPECT_EQ(log.Count("Draw cohort result", Engine::LogLevel::Info), 1u);
    // An empty draw has to be written as well, or this count would depend on chance.
    EXPECT_EQ(store.writes, 1);
    EXPECT_EQ(store.stored, drawn);
    EXPECT_TRUE(log.Contains("New cohort " + drawn + " set"));
    // Even an empty draw counts as set for the rest of this run of the application.
    EXPECT_EQ(store.provider->GetPlayerCohort(), drawn);
    EXPECT_EQ(log.Count("Draw cohort result", Engine::LogLevel::Info), 1u);
}

TEST(CohortProvider, SetStoresAndNoCohortMeansReadAgain) {
    CohortStore store("A");
    Engine::LogCapture log;
    store.provider->SetPlayerCohort(std::string("B"));
    EXPECT_EQ(store.stored, "B");
    EXPECT_TRUE(log.Contains("New cohort B set"));
    EXPECT_EQ(store.provider->GetPlayerCohort(), "B");
    // The value just set answers the call from memory, so the "A" in the store is never looked at.
    EXPECT_EQ(store.reads, 0);

    // Cleared (the debug panel's "no cohort", a data reset): the next read asks the store, which
    // now holds nothing, so a new cohort is drawn.
    store.provider->SetPlayerCohort(std::nullopt);
    // Clearing reaches the store as an empty string, the same content as a store that never had a
    // cohort.
    EXPECT_EQ(store.stored, "");
    store.provider->GetPlayerCohort();
    // The first read of the whole test: neither setting nor clearing the cohort asks the store.
    EXPECT_EQ(store.reads, 1);
    EXPECT_TRUE(log.Contains("Draw cohort result"));
}

TEST(CohortProvider, WithoutSetupBothCallsLogAndChangeNothing) {
    Engine::World world;
    auto* provider = world.CreateObject("P")->AddComponent<ToolkitABCohortProvider>();
    Engine::LogCapture log;
    EXPECT_EQ(provider->GetPlayerCohort(), "");
    EXPECT_TRUE(
        log.Contains("Please call setup of ToolkitABCohortProvider with a valid getSavedCohortDelegate",
                     Engine::LogLevel::Error));
    provider->SetPlayerCohort(std::string("A"));
    EXPECT_TRUE(
        log.Contains("Please call setup of ToolkitABCohortProvider with a valid set saveCohortDelegate",
                     Engine::LogLevel::Error));
    // The empty answer given above is not remembered as a cohort, and the refused set left nothing
    // behind either.
    EXPECT_FALSE(provider->CurrentCohort().has_value());
    world.Clear();
}

// A features controller over a store, with counting of the cohort reads.
struct Features : CohortStore {
    // The base is built first, so the world and the provider are ready when the controller is
    // wired to them.
    explicit Features(std::string initial) : CohortStore(std::move(initial)) {
        // Off by default and on for A alone, so an active state proves that the modifier was
        // applied.
        ABFeature gated{"Gated", false, {{"A", true}}};
        // B is listed twice with opposite states. The table below expects it to be on, so the
        // later entry has to win; A turns the feature off, and Control, which has no entry, keeps
        // the default.
        ABFeature overridden{"Overridden", true, {{"B", false}, {"B", true}, {"A", false}}};
        ABFeature plain{"Plain", true, {}};
        features->features = {gated, overridden, plain};
        controller = world.CreateObject("Features")->AddComponent<ABFeaturesController>();
        controller->cohortProvider = provider;
        controller->def = features.get();
    }
    std::unique_ptr<ABFeaturesDef> features = std::make_unique<ABFeaturesDef>();
    ABFeaturesController* controller = nullptr;
};

// Covers a matching modifier, a cohort without one that falls back to the default, a feature
// without modifiers, and ids that are not defined, which count as off.
TEST(ABFeatures, StatePerCohortTable) {
    struct Case {
        const char* cohort;
        const char* feature;
        bool on;
    };
    const Case cases[] = {
        {"A", "Gated", true},      {"Control", "Gated", false}, {"B", "Gated", false},
        {"B", "Overridden", true}, {"A", "Overridden", false},  {"Control", "Overridden", true},
        {"A", "Plain", true},      {"A", "Missing", false},     {"Control", "missing", false},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so no cached state carries over from the cohort before.
        Features f(c.cohort);
        EXPECT_EQ(f.controller->IsFeatureActive(c.feature, true), c.on) << c.cohort << " " << c.feature;
    }
}

// The store starts empty, so asking for the cohort shows up as one read and one write. Counters
// still at zero mean that the provider was not asked.
TEST(ABFeatures, TheCohortIsAskedOnlyForAFeatureWithModifiers) {
    Features f("");
    Engine::LogCapture quiet;
    EXPECT_TRUE(f.controller->IsFeatureActive("Plain", true));
    EXPECT_EQ(f.reads, 0) << "no draw for a feature without modifiers";
    f.controller->IsFeatureActive("Gated", true);
    EXPECT_EQ(f.reads, 1);
    EXPECT_EQ(f.writes, 1) << "the first feature with modifiers draws the cohort";
}

TEST(ABFeatures, TheCacheHoldsUntilClearCache) {
    Features f("Control");
    Engine::LogCapture quiet;
    EXPECT_FALSE(f.controller->IsFeatureActive("Gated", true));
    // Moves the player from Control, where the feature has its default of off, to A, where the
    // modifier turns it on. From here the cached and the evaluated state differ.
    f.provider->SetPlayerCohort(std::string("A"));
    EXPECT_FALSE(f.controller->IsFeatureActive("Gated", true)) << "the cached value stays";
    EXPECT_TRUE(f.controller->IsFeatureActive("Gated", false)) << "without the cache, evaluated anew";
    f.controller->ClearCache();
    EXPECT_TRUE(f.controller->IsFeatureActive("Gated", true));
    // Without definitions every feature is off.
    f.controller->def = nullptr;
    f.controller->ClearCache();
    // This feature is on by default and has no modifiers, so off can only come from the absent
    // definitions.
    EXPECT_FALSE(f.controller->IsFeatureActive("Plain", true));
}

TEST(ABDefinitions, ContentErrorsNameTheFileAndPlace) {
    // The texts below name their type as a string, which the database can resolve only after
    // registration.
    QEL::Toolkit::RegisterToolkitTypes();
    struct Case {
        const char* text;
        const char* problem;
    };
    // Places in the messages are paths with indices from zero. A duplicate is reported at its
    // second occurrence, hence /cohorts/1 for the list "A", "A".
    const Case cases[] = {
        {R"({"type": "ABCohortsDef", "cohortPercentageChance": 1.5, "cohorts": ["A"]})",
         "/cohortPercentageChance: field \"cohortPercentageChance\" is out of its range"},
        {R"({"type": "ABCohortsDef", "cohortPercentageChance": 0.3, "cohorts": ["A", "Control"]})",
         "/cohorts/1: \"Control\" is the control cohort"},
        {R"({"type": "ABCohortsDef", "cohortPercentageChance": 0.3, "cohorts": ["A", "A"]})",
         "/cohorts/1: the cohort \"A\" is listed twice"},
        {R"({"type": "ABCohortsDef", "cohortPercentageChance": 0.3, "cohorts": [""]})",
         "/cohorts/0: a cohort needs a name"},
        {R"({"type": "ABFeaturesDef", "features": [{"id": "X"}, {"id": "X"}]})",
         "/features/1/id: the feature \"X\" is defined twice"},
        {R"({"type": "ABFeaturesDef", "features": [{"id": ""}]})", "/features/0/id: a feature needs an id"},
        {R"({"type": "ABFeaturesDef", "features": [{"id": "X", "modifierCohort": [{"onModifier": false}]}]})",
         "/features/0/modifierCohort/0/cohort: a modifier needs a cohort"},
    };
    int i = 0;
    for (const Case& c : cases) {
        Engine::LogCapture quiet;
        // A fresh database for each case keeps the problems of earlier cases out of the count.
        Engine::AssetDatabase database;
        const std::string name = "abtests/case" + std::to_string(i++);
        database.AddFromText(name, c.text);
        // Has to stop the test on failure, since front() on an empty list is undefined.
        ASSERT_EQ(database.Problems().size(), 1u) << c.text;
        // The asset is added without an extension, but the problem line names it with ".json".
        // Searching instead of comparing allows for other text around the message.
        EXPECT_NE(database.Problems().front().Line().find(name + ".json: " + c.problem), std::string::npos)
            << database.Problems().front().Line();
    }
    // A modifier's state defaults to on.
    Engine::AssetDatabase database;
    // The cast gives null both for a failed load and for an asset of another type, so the check
    // below covers the two.
    auto* def = dynamic_cast<ABFeaturesDef*>(
        database.AddFromText("abtests/ok", R"({"type": "ABFeaturesDef", "features": [{"id": "X",
            "modifierCohort": [{"cohort": "A"}]}]})"));
    ASSERT_NE(def, nullptr);
    EXPECT_TRUE(database.Problems().empty());
    EXPECT_TRUE(def->features[0].modifierCohort[0].onModifier);
    // The text gives no default state, so a feature is off unless its definition says otherwise.
    EXPECT_FALSE(def->features[0].defaultOn);
}

}  // namespace
