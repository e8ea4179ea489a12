// The level builders: laying sections end to end, mirroring, overlap retries and the fallback,
// optional elements, the sections' spawners, and the run controller's use of the builder.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

#include "LevelgenScene.hpp"
#include "game/levelgen/LevelBuilderSingleSections.hpp"
#include "game/runner/PathToRun.hpp"
#include "toolkit/pooling/PooledObject.hpp"
#include "toolkit/pooling/PoolsManager.hpp"

using namespace LevelgenTesting;

namespace {

// A seed whose first draw is even (a mirrorable first draw mirrors) or odd.
int SeedWithFirstDraw(bool even) {
    // The search has no upper bound and ends at the first seed whose first number has the wanted
    // parity. It uses a generator of its own, so the caller's generator is still fresh when the
    // level is built.
    for (int seed = 1;; ++seed) {
        if ((Engine::SeededRandom(seed).Next() % 2 == 0) == even) return seed;
    }
}

// Names in the order in which the sections were laid. A copy bears its template's name, which lets
// the tests compare against template names.
std::vector<std::string> InstanceNames(const LevelBuilderMultipleSections& builder) {
    std::vector<std::string> names;
    for (const auto& s : builder.sectionInstances) names.push_back(s->GetSceneObject()->Name());
    return names;
}

// An entry counts when its whole message is equal, so a longer message that merely includes the
// text is not counted.
size_t ExactCount(const Engine::LogCapture& log, const std::string& message) {
    size_t n = 0;
    for (const auto& e : log.Entries()) n += e.message == message ? 1 : 0;
    return n;
}

}  // namespace

TEST(LevelBuilder, StraightSectionsBuildInOneAttemptEndToEndWithoutDrawing) {
    BuilderScene s;
    s.OneLevel(3);
    // Each section is 40 long, so the markers of neighbours are 40 apart, well over 5 + 5, and
    // nothing overlaps.
    const Marker middle{{0.0f, 0.0f, 20.0f}, 5.0f};
    Section* a = s.templates.Make({.name = "A", .markers = {middle}, .start = true});
    Section* b = s.templates.Make({.name = "B", .markers = {middle}});
    Section* c = s.templates.Make({.name = "C", .markers = {middle}});
    // The same seed is handed to ConsumedExactly below, which needs it to work out how many
    // numbers the build has taken.
    Engine::SeededRandom random(5);
    s.Generate(random, {a, b, c}, 5);

    LevelBuilderMultipleSections& builder = *s.builder;
    EXPECT_TRUE(builder.Built());
    EXPECT_EQ(builder.LastAttempts(), 1);
    EXPECT_FALSE(builder.UsedFallback());
    EXPECT_TRUE(ConsumedExactly(random, 5, 0)) << "no mirrorable section, no optional element, no spawner";
    EXPECT_TRUE(builder.debugForcedLevel.empty()) << "a forced level serves one generation";
    // This list holds the templates themselves, while sectionInstances holds the copies placed in
    // the world.
    EXPECT_EQ(builder.CurrentLevelPrefabs(), (SectionList{a, b, c}));

    ASSERT_EQ(InstanceNames(builder), (std::vector<std::string>{"A", "B", "C"}));
    Engine::Transform* root = builder.root.Get();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetSceneObject()->Name(), "level root");
    EXPECT_EQ(root->GetParent(), &s.container->GetTransform());
    for (size_t i = 0; i < 3; ++i) {
        const Engine::Transform& t = builder.sectionInstances[i]->GetTransform();
        EXPECT_EQ(t.GetParent(), root);
        EXPECT_NEAR(t.GetPosition().z, 40.0f * static_cast<float>(i), 1e-4f);
        EXPECT_EQ(t.GetLocalScale(), glm::vec3(1.0f));
    }
    // Three sections of 40 end at z 120. The end is that of the last section, not its origin at
    // 80.
    EXPECT_NEAR(glm::distance(builder.GetEndPosition(), glm::vec3(0, 0, 120)), 0.0f, 1e-4f);
    const auto starts = builder.GetStartPositions();
    ASSERT_EQ(starts.size(), 2u) << "the inactive point and the parent itself are not start points";
    EXPECT_NEAR(glm::distance(starts[0]->GetPosition(), glm::vec3(-2, 0, 1)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(starts[1]->GetPosition(), glm::vec3(2, 0, 1)), 0.0f, 1e-4f);

    // The game never moves along the built sections; at the last one the index stays.
    EXPECT_TRUE(builder.NextSection(s.core, 5));
    EXPECT_TRUE(builder.NextSection(s.core, 5));
    // The index starts at 0 and two steps bring it to 2, the last section. The refused third step
    // must leave the index and the current section as they are.
    EXPECT_FALSE(builder.NextSection(s.core, 5));
    EXPECT_EQ(builder.CurrentSectionIndex(), 2);
    EXPECT_EQ(builder.CurrentSection(), builder.sectionInstances[2].Get());

    // Without an application controller a section test changes nothing.
    Section::TestSection(a, 3);
    EXPECT_TRUE(builder.debugForcedLevel.empty());
    EXPECT_EQ(s.log.CountLevel(Engine::LogLevel::Error), 0u);
}

TEST(LevelBuilder, EachSectionsRunPathIsRecomputedWhereTheSectionLies) {
    BuilderScene s;
    Section* a = s.templates.Make({.name = "A", .start = true});
    Section* b = s.templates.Make({.name = "B"});
    auto path = Engine::SceneObject::CreateDetached("Path");
    auto marker = Engine::SceneObject::CreateDetached("P1");
    // B is laid at z 40, so this point belongs at 70 in the world. Points still measured at the
    // template would lie between 0 and 30 and fail the lower bound below.
    marker->GetTransform().SetLocalPosition({0.0f, 0.0f, 30.0f});
    path->AttachChild(std::move(marker));
    // The component is added, and its pointer kept, before the path object is moved into the
    // section on the next line; after the move the local handle is empty.
    b->pathToRun = path->AddComponent<PathToRun>();
    Templates::Root(b).AttachChild(std::move(path));
    Engine::SeededRandom random(1);
    s.Generate(random, {a, b});
    ASSERT_TRUE(s.builder->Built());
    const std::vector<glm::vec3>& points = s.builder->sectionInstances[1]->pathToRun->pathToEnd;
    ASSERT_FALSE(points.empty());
    for (const glm::vec3& p : points) {
        EXPECT_GE(p.z, 40.0f - 1e-3f);
        EXPECT_LE(p.z, 70.0f + 1e-3f);
    }
}

TEST(LevelBuilder, MirroringFollowsTheDrawUnlessOnlyTheMirrorOverlaps) {
    struct Case {
        const char* what;
        bool evenDraw;
        bool blockMirrorSide;
        float expectedScaleX;
        float expectedEndX;
    };
    // Turn ends at x 10, so a mirrored copy ends at -10. In the third case the draw asks for the
    // mirror, but the section is laid unmirrored within the same attempt instead of failing it.
    const Case cases[] = {{"even draw mirrors", true, false, -1.0f, -10.0f},
                          {"odd draw keeps", false, false, 1.0f, 10.0f},
                          {"mirror overlaps: kept unmirrored", true, true, 1.0f, 10.0f}};
    for (const Case& c : cases) {
        BuilderScene s;
        s.OneLevel(2);
        std::vector<Marker> blocker;
        // Turn begins at z 40 with its marker at (5, 0, 10), which lands at (5, 0, 50), or at (-5,
        // 0, 50) when mirrored. The blocker sits exactly on the mirrored spot and 10 away from the
        // other one.
        if (c.blockMirrorSide) blocker.push_back({{-5.0f, 0.0f, 50.0f}, 1.0f});
        Section* first = s.templates.Make({.name = "First", .markers = blocker, .start = true});
        Section* turn = s.templates.Make({.name = "Turn",
                                          .canMirror = true,
                                          .end = {10.0f, 0.0f, 40.0f},
                                          .markers = {{{5.0f, 0.0f, 10.0f}, 1.0f}}});
        // One seed serves the generator, the generation and the count of draws, so the three have
        // to be given the same value.
        const int seed = SeedWithFirstDraw(c.evenDraw);
        Engine::SeededRandom random(seed);
        s.Generate(random, {first, turn}, seed);
        ASSERT_TRUE(s.builder->Built()) << c.what;
        EXPECT_EQ(s.builder->LastAttempts(), 1) << c.what;
        // The number is drawn even when the mirror is refused afterwards. What follows in the
        // generator's sequence then does not depend on whether sections happened to overlap.
        EXPECT_TRUE(ConsumedExactly(random, seed, 1))
            << c.what << ": one number for the one mirrorable section";
        EXPECT_EQ(s.builder->sectionInstances[1]->GetTransform().GetLocalScale().x, c.expectedScaleX)
            << c.what;
        EXPECT_NEAR(s.builder->GetEndPosition().x, c.expectedEndX, 1e-4f) << c.what;
    }
}

TEST(LevelBuilder, AnOverlappingNonMirrorableSectionFailsTheAttemptAndLeavesNothing) {
    BuilderScene s;
    s.OneLevel(2);
    // The marker lies 10 past the section's own end at 40, over the stretch of the next one.
    // Second's marker lands at 40 + 10 = 50, on the same spot.
    Section* first =
        s.templates.Make({.name = "First", .markers = {{{0.0f, 0.0f, 50.0f}, 1.0f}}, .start = true});
    Section* second = s.templates.Make({.name = "Second", .markers = {{{0.0f, 0.0f, 10.0f}, 1.0f}}});
    Engine::SeededRandom random(1);
    // Build is a single attempt without retries or fallback, so a failure shows directly in its
    // result. It must take down its root together with the sections already laid.
    EXPECT_FALSE(s.builder->Build(random, {first, second}, &s.container->GetTransform()));
    EXPECT_EQ(s.container->ChildCount(), 0u);
    EXPECT_EQ(s.builder->root.Get(), nullptr);
    EXPECT_TRUE(s.builder->sectionInstances.empty());
    // Markers at another height do not overlap.
    Section* high = s.templates.Make({.name = "High", .markers = {{{0.0f, 5.0f, 10.0f}, 1.0f}}});
    // The plan position is the same as before, but the markers are 5 apart in height, so the
    // attempt succeeds. It also shows that the builder can be used again after a failure.
    EXPECT_TRUE(s.builder->Build(random, {first, high}, &s.container->GetTransform()));

    // A template without its BuildInfo cannot be laid: the attempt fails with an error.
    auto bare = Engine::SceneObject::CreateDetached("Bare");
    Section* bareSection = bare->AddComponent<Section>();
    EXPECT_FALSE(s.builder->Build(random, {first, bareSection}, &s.container->GetTransform()));
    EXPECT_TRUE(s.log.Contains("Section 'Bare' has no BuildInfo", Engine::LogLevel::Error));
}

TEST(LevelBuilder, AFailedAttemptGivesItsPooledSectionsBackAndTheNextTakesThemAgain) {
    using QEL::Toolkit::Pooling::PooledObject;
    using QEL::Toolkit::Pooling::PoolsManager;
    BuilderScene s;
    s.OneLevel(3);
    // The manager has to be in the scene before the first Build, since the test reads its pools
    // through Instance().
    s.level.world.CreateObject("Pools", s.level.root)->AddComponent<PoolsManager>();
    ASSERT_NE(PoolsManager::Instance(), nullptr);
    Section* first =
        s.templates.Make({.name = "First", .markers = {{{0.0f, 0.0f, 50.0f}, 1.0f}}, .start = true});
    // Ends where it starts, so the next one is laid over the first's marker.
    Section* flat = s.templates.Make({.name = "Flat", .end = {0.0f, 0.0f, 0.0f}});
    Section* overlapping =
        s.templates.Make({.name = "Overlapping", .markers = {{{0.0f, 0.0f, 10.0f}, 1.0f}}});
    Section* high = s.templates.Make({.name = "High", .markers = {{{0.0f, 5.0f, 10.0f}, 1.0f}}});
    // First is left without the component, which is why it is missing from the pool counts below.
    for (Section* pooled : {flat, overlapping, high}) Templates::Root(pooled).AddComponent<PooledObject>();
    // The counts are keyed by the template's name because that is readable in a failure. The three
    // numbers let a test tell a copy that was given back (1, 1, 0) from one still handed out (1,
    // 0, 1) and from a second copy being made (2 created).
    auto pools = [] {
        std::map<std::string, std::tuple<int, size_t, size_t>> out;  // created, waiting, used
        for (const auto& [id, pool] : PoolsManager::Instance()->Pools())
            out[pool.prefab->GetSceneObject()->Name()] = {pool.totalObjectsCount, pool.freeObjects.size(),
                                                          pool.usedObjets.size()};
        return out;
    };

    Engine::SeededRandom random(1);
    EXPECT_FALSE(s.builder->Build(random, {first, flat, overlapping}, &s.container->GetTransform()));
    EXPECT_EQ(s.container->ChildCount(), 0u);
    using Counts = std::tuple<int, size_t, size_t>;
    // One copy of each pooled section was made and both are waiting again. High has no pool yet
    // because it has not been laid.
    EXPECT_EQ(pools(), (std::map<std::string, Counts>{{"Flat", {1, 1, 0}}, {"Overlapping", {1, 1, 0}}}));

    ASSERT_TRUE(s.builder->Build(random, {first, flat, high}, &s.container->GetTransform()));
    // Flat still counts one copy made, so the second attempt took the waiting one instead of
    // creating another. Overlapping is not needed this time and stays in its pool.
    EXPECT_EQ(pools(), (std::map<std::string, Counts>{
                           {"Flat", {1, 0, 1}}, {"Overlapping", {1, 1, 0}}, {"High", {1, 0, 1}}}));
    ASSERT_EQ(s.builder->sectionInstances.size(), 3u);
    Section* again = s.builder->sectionInstances[1].Get();
    // A copy that comes back from the pool must be fit for use again: active, below the new
    // attempt's root and at its new place, with nothing left over from the failed attempt.
    EXPECT_TRUE(again->GetSceneObject()->IsActiveInHierarchy());
    EXPECT_EQ(again->GetTransform().GetParent(), s.builder->root.Get());
    EXPECT_FLOAT_EQ(again->GetTransform().GetPosition().z, 40.0f);
}

TEST(LevelBuilder, TheRootIsRaisedSoThatNoSectionEndLiesBelowZero) {
    struct Case {
        float firstEndY;
        float secondEndY;
        float expectedRootY;
    };
    // The heights add up along the track. Ends of -3 and then +1 lie at -3 and -2, so the root
    // goes up by 3. Ends of -1 and -2 lie at -1 and -3, which again gives 3. With no end below
    // zero the root stays at 0 and is not lowered.
    const Case cases[] = {{0.0f, 2.0f, 0.0f}, {-3.0f, 1.0f, 3.0f}, {-1.0f, -2.0f, 3.0f}};
    for (const Case& c : cases) {
        BuilderScene s;
        s.OneLevel(2);
        Section* a = s.templates.Make({.name = "A", .end = {0.0f, c.firstEndY, 40.0f}, .start = true});
        Section* b = s.templates.Make({.name = "B", .end = {0.0f, c.secondEndY, 40.0f}});
        Engine::SeededRandom random(1);
        s.Generate(random, {a, b});
        ASSERT_TRUE(s.builder->Built());
        EXPECT_NEAR(s.builder->root->GetPosition().y, c.expectedRootY, 1e-4f)
            << c.firstEndY << " " << c.secondEndY;
        // The lift moves the whole track. In the second case the last end lies at 3 - 3 + 1 = 1.
        EXPECT_NEAR(s.builder->GetEndPosition().y, c.expectedRootY + c.firstEndY + c.secondEndY, 1e-4f);
    }
}

TEST(LevelBuilder, TwelveFailedAttemptsFallBackToTheFirstLevelWithTheError) {
    BuilderScene s;
    Section* good0 = s.templates.Make({.name = "Good0", .start = true});
    Section* good1 = s.templates.Make({.name = "Good1"});
    // The marker at 60 is 20 into the second section, where Bad1 has its own. The sections are
    // forced and none can be mirrored, so each attempt fails in the same way.
    Section* bad0 =
        s.templates.Make({.name = "Bad0", .markers = {{{0.0f, 0.0f, 60.0f}, 2.0f}}, .start = true});
    Section* bad1 = s.templates.Make({.name = "Bad1", .markers = {{{0.0f, 0.0f, 20.0f}, 2.0f}}});
    LevelDef first;
    first.levelCount = 5;
    first.forcedSections = {good0, good1};
    LevelDef later;
    later.levelCount = 1;
    later.forcedSections = {bad0, bad1};
    // The first definition covers level indices 0 to 4, so index 5 used below is the first one to
    // take the overlapping sections.
    s.progression->levels = {first, later};

    s.core->Warmup(5, 77);
    EXPECT_EQ(ExactCount(s.log, "Could not create a correct level for level5 ; forcing level 1"), 1u);
    EXPECT_EQ(s.log.CountLevel(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(s.builder->UsedFallback());
    // Twelve failed attempts plus the one that laid the fallback.
    EXPECT_EQ(s.builder->LastAttempts(), 13);
    EXPECT_TRUE(s.builder->Built());
    EXPECT_EQ(s.builder->CurrentLevelPrefabs(), (SectionList{good0, good1}));
    EXPECT_EQ(InstanceNames(*s.builder), (std::vector<std::string>{"Good0", "Good1"}));
    // Only the fallback's root is left under the run container besides the runner.
    size_t roots = 0;
    // The runner hangs below the same container, so the roots are counted by name instead of by
    // the number of children. Each failed attempt made a root of its own, and one left behind
    // would push the count above 1.
    for (size_t i = 0; i < s.container->ChildCount(); ++i)
        roots += s.container->GetChild(i)->Name() == "level root";
    EXPECT_EQ(roots, 1u);
    ASSERT_NE(s.core->CurrentPlayer(), nullptr);
}

TEST(LevelBuilder, AFallbackThatFailsTooLeavesTheRunnerAtTheOriginWithNoTrack) {
    BuilderScene s;
    Section* bad0 =
        s.templates.Make({.name = "Bad0", .markers = {{{0.0f, 0.0f, 60.0f}, 2.0f}}, .start = true});
    Section* bad1 = s.templates.Make({.name = "Bad1", .markers = {{{0.0f, 0.0f, 20.0f}, 2.0f}}});
    // This is the progression's one level, so forcing level 1 lays the same overlapping pair again
    // and fails too.
    s.OneLevel(2).forcedSections = {bad0, bad1};
    s.core->Warmup(3, 77);
    EXPECT_EQ(ExactCount(s.log, "Could not create a correct level for level3 ; forcing level 1"), 1u);
    EXPECT_TRUE(s.log.Contains("The first level could not be laid out either", Engine::LogLevel::Error));
    EXPECT_FALSE(s.builder->Built());
    EXPECT_EQ(s.builder->root.Get(), nullptr);
    EXPECT_TRUE(s.builder->GetStartPositions().empty());
    // The runner is made even without a track, and with no start points to use it stands at the
    // origin.
    Player* runner = s.core->CurrentPlayer();
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->GetTransform().GetPosition(), glm::vec3(0.0f));
    EXPECT_EQ(s.core->GetProgression(), 0.0f) << "no track to measure against, not a division by zero";
    // A few frames must also pass without a level root, since the run's own updates go on after
    // the failed warm-up.
    s.level.Run(3, 0.02f);
}

TEST(LevelBuilder, AnEmptyProgressionIsOneClearErrorAtWarmup) {
    BuilderScene s;
    // With both lists empty there is nothing to lay and nothing to fall back to, so the problem is
    // reported once, before any attempt is made, and not once per retry.
    s.progression->levels.clear();
    s.progression->sections.clear();
    s.core->Warmup(0, 4);
    EXPECT_EQ(s.log.CountLevel(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(s.log.Contains("The progression has no levels", Engine::LogLevel::Error));
    EXPECT_EQ(s.builder->LastAttempts(), 0) << "retries do not cure a configuration error";
    EXPECT_EQ(s.builder->root.Get(), nullptr);
    ASSERT_NE(s.core->CurrentPlayer(), nullptr);
    EXPECT_EQ(s.core->GetProgression(), 0.0f);
    s.level.Run(3, 0.02f);
}

TEST(LevelBuilder, TheRunControllerMeasuresProgressFromTheBuiltStartToTheBuiltEnd) {
    BuilderScene s;
    Section* a = s.templates.Make({.name = "A", .start = true});
    Section* b = s.templates.Make({.name = "B"});
    s.OneLevel(2).forcedSections = {a, b};
    s.core->Warmup(0, 9);
    ASSERT_TRUE(s.builder->Built());
    Player* runner = s.core->CurrentPlayer();
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->GetTransform().GetPosition(), glm::vec3(0.0f));
    // The first start point of the first section. The runner itself is placed at the origin, not
    // on this point.
    const glm::vec3 start(-2.0f, 0.0f, 1.0f);
    const glm::vec3 end(0.0f, 0.0f, 80.0f);
    // Progress is the distance from the start point over the length from start to end, here about
    // 2.24 / 79.03 = 0.028. It is a plain distance, so it is not 0 for a runner standing a little
    // behind the start.
    EXPECT_NEAR(s.core->GetProgression(), glm::distance(glm::vec3(0.0f), start) / glm::distance(start, end),
                1e-5f);
    runner->GetTransform().SetPosition(end);
    EXPECT_NEAR(s.core->GetProgression(), 1.0f, 1e-5f);
}

TEST(LevelBuilder, ANewLevelIndexKeepsThePreviousTemplatesOutWhenTheProgressionAsks) {
    for (bool remove : {true, false}) {
        BuilderScene s;
        s.progression->removePreviousSectionsForNextGame = remove;
        s.OneLevel(2);
        // Four templates for levels of two: once the first level's pair is kept out, exactly the
        // other two remain. Each one has start points because any of them may be drawn first.
        for (const char* name : {"P", "Q", "R", "T"})
            s.progression->sections.emplace_back(s.templates.Make({.name = name, .start = true}));
        s.core->Warmup(0, 21);
        const SectionList first = s.builder->CurrentLevelPrefabs();
        ASSERT_EQ(first.size(), 2u);
        // The index changes from 0 to 1 here, and that is what records the previous level's
        // templates.
        s.core->Warmup(1);
        if (remove) {
            EXPECT_EQ(s.builder->PreviousSectionsToRemove(), first);
            for (const auto& t : s.builder->CurrentLevelPrefabs()) {
                EXPECT_NE(t, first[0]);
                EXPECT_NE(t, first[1]);
            }
        } else {
            EXPECT_TRUE(s.builder->PreviousSectionsToRemove().empty());
        }
        // A replay of the same index prepares nothing new.
        const SectionList kept = s.builder->PreviousSectionsToRemove();
        s.core->Warmup(1);
        EXPECT_EQ(s.builder->PreviousSectionsToRemove(), kept);
    }
}

TEST(LevelBuilder, AfterEightFailuresThePreviousLevelsTemplatesMayComeBack) {
    int succeeded = 0;
    for (int seed = 1; seed <= 8; ++seed) {
        BuilderScene s;
        s.progression->removePreviousSectionsForNextGame = true;
        Section* x = s.templates.Make({.name = "X", .start = true});
        Section* y = s.templates.Make({.name = "Y", .start = true});
        // Any level of Z and W overlaps, in either order.
        const std::vector<Marker> clash = {{{0.0f, 0.0f, 20.0f}, 2.0f}, {{0.0f, 0.0f, 60.0f}, 2.0f}};
        Section* z = s.templates.Make({.name = "Z", .markers = clash});
        Section* w = s.templates.Make({.name = "W", .markers = clash});
        s.progression->sections = {x, y, z, w};
        LevelDef first;
        first.levelCount = 1;
        first.forcedSections = {x, y};
        LevelDef drawn;
        drawn.levelCount = 1;
        drawn.sectionCount = 2;
        drawn.randomDiffPool = {DifficultyPoolElem{}};
        // Level 0 is forced to X and Y, so they are the previous templates when level 1 draws its
        // two sections. That leaves Z and W, which cannot be laid together.
        s.progression->levels = {first, drawn};

        s.core->Warmup(0, seed);
        s.core->Warmup(1);
        // The list is emptied once the templates are let back in. This holds for a seed that ends
        // in the fallback as well, so it is checked before such seeds are skipped.
        EXPECT_TRUE(s.builder->PreviousSectionsToRemove().empty()) << seed;
        // After the templates return, the remaining attempts may still draw Z and W each time and
        // run into the fallback. Those seeds say nothing about the drawn level, and the count
        // after the loop makes sure that not all of them were skipped.
        if (s.builder->UsedFallback()) continue;
        ++succeeded;
        EXPECT_GE(s.builder->LastAttempts(), 9) << seed << ": X and Y stay out of the first eight attempts";
        // Since Z and W always clash, a level that was laid must include X or Y.
        const SectionList& level = s.builder->CurrentLevelPrefabs();
        EXPECT_TRUE(std::find(level.begin(), level.end(), Engine::Ref<Section>(x)) != level.end() ||
                    std::find(level.begin(), level.end(), Engine::Ref<Section>(y)) != level.end())
            << seed;
    }
    EXPECT_GT(succeeded, 0);
}

TEST(OptionalElement, ShowsAWeightedNumberOfAlternativesAndNoneUsesUpOne) {
    struct Case {
        int count;
        bool canBeHidden;
    };
    // The pool has two entries, the alternative and an empty one. Picking one of them shows the
    // alternative or nothing. Picking two takes both entries, so the alternative is shown for any
    // seed.
    for (const Case& c : {Case{1, true}, Case{2, false}}) {
        BuilderScene s;
        Engine::SceneObject* holder = s.level.world.CreateObject("Holder", s.level.root);
        Engine::SceneObject* alt = s.level.world.CreateObject("A", holder);
        auto* optional = holder->AddComponent<OptionalElement>();
        OptionalElement::ElementPoolElem a;
        a.element = alt;
        optional->instancePool = {a, OptionalElement::ElementPoolElem{}};
        OptionalElement::CountPoolElem count;
        count.element = c.count;
        optional->countToChoosePool = {count};
        int shown = 0;
        const int runs = 60;
        for (int seed = 0; seed < runs; ++seed) {
            // Each run starts with the alternative visible, so what is counted is this seed's
            // decision and not the state left by the run before.
            alt->SetActive(true);
            Engine::SeededRandom random(seed);
            OptionalElement::CheckChildrenAppearance(s.level.root->GetTransform(), random);
            shown += alt->IsActiveSelf() ? 1 : 0;
        }
        if (c.canBeHidden) {
            // Sixty seeds have to give both outcomes. The exact share is left open.
            EXPECT_GT(shown, 0);
            EXPECT_LT(shown, runs);
        } else {
            EXPECT_EQ(shown, runs);
        }
    }
}

TEST(OptionalElement, AnEmptyPoolIsReportedAndGivenDefaults) {
    BuilderScene s;
    Engine::SceneObject* holder = s.level.world.CreateObject("Crates", s.level.root);
    auto* optional = holder->AddComponent<OptionalElement>();
    optional->OnValidate();
    // The element pool and the count pool are both empty, and each is reported with the same text.
    EXPECT_EQ(ExactCount(s.log, "Optional Element 'Crates' had empty pool"), 2u);
    ASSERT_EQ(optional->instancePool.size(), 2u);
    // The defaults are the holder itself and an empty entry, with one to be picked, so an element
    // nobody configured is either shown whole or hidden whole.
    EXPECT_EQ(optional->instancePool[0].element.Get(), holder);
    EXPECT_EQ(optional->instancePool[1].element.Get(), nullptr);
    ASSERT_EQ(optional->countToChoosePool.size(), 1u);
    EXPECT_EQ(optional->countToChoosePool[0].element, 1);
    EXPECT_EQ(optional->countToChoosePool[0].weight, 1);
}

TEST(Section, SpawnersInsideAHiddenAlternativeSpawnNothing) {
    BuilderScene s;
    Section* section = s.templates.Make({.name = "Garage", .start = true});
    Engine::SceneObject& root = Templates::Root(section);
    s.AddVehicleSpawn(root, {0.0f, 0.0f, 5.0f});
    auto alt = Engine::SceneObject::CreateDetached("Alt");
    s.AddVehicleSpawn(*alt, {0.0f, 0.0f, 20.0f});
    // One by two zombies, which gives the count of 2 expected below when the alternative is shown.
    s.AddZombies(*alt, {0.0f, 0.0f, 25.0f}, 1, 2);
    auto* optional = root.AddComponent<OptionalElement>();
    OptionalElement::ElementPoolElem a;
    // The pool names the template's child, taken before the child is moved into the section. The
    // level holds a copy, so the test looks up the copy's own 'Alt' by name. That this one is
    // sometimes hidden shows that the choice acts on the copy.
    a.element = alt.get();
    optional->instancePool = {a, OptionalElement::ElementPoolElem{}};
    optional->countToChoosePool = {OptionalElement::CountPoolElem{}};
    optional->countToChoosePool[0].element = 1;
    root.AttachChild(std::move(alt));
    s.OneLevel(1);

    int hidden = 0, shown = 0;
    for (int seed = 1; seed <= 30; ++seed) {
        Engine::SeededRandom random(seed);
        // The manager outlives the generations. Without this reset its vehicle list would still
        // hold those of earlier seeds, and the comparison at the end of the loop would fail.
        s.manager->ResetAIManager();
        s.Generate(random, {section}, seed);
        ASSERT_TRUE(s.builder->Built());
        Engine::SceneObject* altCopy = s.builder->sectionInstances[0]->GetSceneObject()->FindChild("Alt");
        ASSERT_NE(altCopy, nullptr);
        // The search includes inactive objects. Vehicles spawned below a hidden alternative would
        // otherwise be overlooked and the test would pass for the wrong reason.
        const auto vehicles = s.builder->root->GetSceneObject()->GetComponentsInChildren<Vehicule>(true);
        const auto zombies = s.builder->root->GetSceneObject()->GetComponentsInChildren<AIZombie>(true);
        if (altCopy->IsActiveSelf()) {
            ++shown;
            EXPECT_EQ(vehicles.size(), 2u);
            EXPECT_EQ(zombies.size(), 2u);
        } else {
            ++hidden;
            EXPECT_EQ(vehicles.size(), 1u) << "only the spawner outside the alternative";
            EXPECT_TRUE(zombies.empty());
        }
        // The manager must know exactly the vehicles that are in the level, whichever way the
        // alternative went.
        EXPECT_EQ(s.manager->vehicules.size(), vehicles.size());
    }
    EXPECT_GT(hidden, 0);
    EXPECT_GT(shown, 0);
}

TEST(SectionsBuilderAvoidIntersection, CylindersOverlapWhenCloserThanTheirRadiiAndHalfTheirHeights) {
    struct Case {
        glm::vec3 otherPosition;
        glm::vec3 otherScale;
        bool overlaps;
    };
    // Own marker at the origin, radius 2, height 2.
    const Case cases[] = {
        {{4.9f, 0.0f, 0.0f}, {3.0f, 2.0f, 1.0f}, true},
        {{3.0f, 0.0f, 4.0f}, {3.0f, 2.0f, 1.0f}, false},  // distance 5 = 2 + 3: touching is not overlapping
        {{0.0f, 2.9f, 0.0f}, {1.0f, 4.0f, 1.0f}, true},   // heights: |dy| < (4 + 2) / 2
        {{0.0f, 3.0f, 0.0f}, {1.0f, 4.0f, 1.0f}, false},
        {{1.0f, 0.0f, 0.0f}, {-1.0f, -2.0f, 1.0f}, true},  // mirrored scales count by size
    };
    BuilderScene s;
    Engine::SceneObject* own = s.level.world.CreateObject("Own", s.level.root);
    // The marker's size comes from the object's scale, with x as the radius and y as the height.
    // In the first case the distance 4.9 is less than 2 + 3, so the two overlap.
    own->GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
    auto* marker = own->AddComponent<SectionsBuilderAvoidIntersection>();
    Engine::SceneObject* other = s.level.world.CreateObject("Other", s.level.root);
    for (const Case& c : cases) {
        // Each case sets both position and scale, so nothing carries over from the case before.
        other->GetTransform().SetPosition(c.otherPosition);
        other->GetTransform().SetLocalScale(c.otherScale);
        EXPECT_EQ(marker->IsIntersecting(other->GetTransform()), c.overlaps)
            << c.otherPosition.x << "," << c.otherPosition.y << "," << c.otherPosition.z;
    }
}

TEST(LevelBuilderSingleSections, KeepsOnlyTheCurrentSectionAtTheOrigin) {
    BuilderScene s;
    s.OneLevel(3);
    Section* a = s.templates.Make({.name = "A", .start = true});
    Section* b = s.templates.Make({.name = "B"});
    s.AddZombies(Templates::Root(b), {0.0f, 0.0f, 10.0f}, 1, 1);
    Engine::SceneObject* holder = s.level.world.CreateObject("Single", s.level.root);
    auto* single = holder->AddComponent<LevelBuilderSingleSections>();
    // The level is forced, so the test does not depend on the draw.
    single->debugForcedLevel = {a, b};
    Engine::SeededRandom random(3);
    // The container is moved away so that the check below can tell the world's origin from the
    // container's own.
    s.container->GetTransform().SetPosition({5.0f, 0.0f, 5.0f});
    single->GenerateLevel(s.core, &s.container->GetTransform(), random, 3);
    ASSERT_NE(single->CurrentSection(), nullptr);
    EXPECT_EQ(single->CurrentSection()->GetSceneObject()->Name(), "A");
    EXPECT_EQ(single->CurrentSection()->GetTransform().GetPosition(), glm::vec3(0.0f));

    Engine::SceneObject* first = single->CurrentSection()->GetSceneObject();
    // The reference turns empty once its object is destroyed. The raw pointer could not show that
    // and must not be used after the switch.
    Engine::Ref<Engine::SceneObject> firstRef(first);
    EXPECT_TRUE(single->NextSection(s.core, 3));
    EXPECT_EQ(single->CurrentSectionIndex(), 1);
    EXPECT_EQ(single->CurrentSection()->GetSceneObject()->Name(), "B");
    // B's spawner has run on entering the section: its single zombie is registered as soon as
    // NextSection returns.
    EXPECT_EQ(s.manager->ais.size(), 1u);
    // The old section goes at the end of a frame and not within NextSection, so a tick is needed
    // before the reference can be checked.
    s.level.world.Tick(0.0f);
    EXPECT_FALSE(firstRef) << "the previous section is destroyed";
    EXPECT_FALSE(single->NextSection(s.core, 3));
    EXPECT_EQ(single->CurrentSectionIndex(), 1);
}

namespace {

// Everything a generation decides, rounded so that build types cannot differ: the sections with
// their mirror flags and placement, the vehicles and zombies placed, the attempts.
std::string DescribeLevel(int64_t levelIdx, int seed) {
    // Each description builds its own scene, so two calls have nothing in common but the
    // arguments. Equal texts then mean that the seed and the level index decide the layout.
    BuilderScene s;
    auto diff = [](int d, int w) {
        DifficultyPoolElem e;
        e.element = d;
        e.weight = w;
        return e;
    };
    LevelDef early;
    // Two levels here put index 2 into the later definition, the one with seven sections and the
    // mixed difficulties.
    early.levelCount = 2;
    early.sectionCount = 4;
    early.randomDiffPool = {diff(0, 1)};
    LevelDef later;
    later.levelCount = 1;
    later.sectionCount = 7;
    later.randomDiffPool = {diff(0, 3), diff(1, 1)};
    later.randomDiffPoolAlt = {diff(1, 1)};
    s.progression->levels = {early, later};

    const Marker middle{{0.0f, 0.0f, 20.0f}, 8.0f};
    Section* start = s.templates.Make({.name = "Start", .markers = {middle}, .start = true});
    Section* finish = s.templates.Make({.name = "Finish", .markers = {middle}});
    // The first and last sections have fixed templates and are kept out of the list of sections to
    // draw from.
    s.progression->initialSection = start;
    s.progression->finalSection = finish;
    Section* left = s.templates.Make({.name = "Left",
                                      .canMirror = true,
                                      .end = {12.0f, 0.0f, 38.0f},
                                      .endYaw = 35.0f,
                                      .markers = {middle}});
    s.AddZombies(Templates::Root(left), {0.0f, 0.0f, 20.0f}, 2, 2);
    Section* straight = s.templates.Make({.name = "Straight", .markers = {middle}});
    s.AddVehicleSpawn(Templates::Root(straight), {0.0f, 0.0f, 10.0f});
    {
        Engine::SceneObject& root = Templates::Root(straight);
        auto* optional = root.AddComponent<OptionalElement>();
        for (const char* name : {"BoxA", "BoxB"}) {
            auto box = Engine::SceneObject::CreateDetached(name);
            // The fourth letter of the name, A or B, puts the zombies on the left or on the right,
            // so the text shows which box was chosen.
            s.AddZombies(*box, {name[3] == 'A' ? -4.0f : 4.0f, 0.0f, 30.0f}, 1, 2);
            OptionalElement::ElementPoolElem e;
            e.element = box.get();
            optional->instancePool.push_back(e);
            root.AttachChild(std::move(box));
        }
        // An empty third entry beside the two boxes. With one or two picks, one box, both boxes or
        // none can show, which gives the generator more to decide.
        optional->instancePool.push_back(OptionalElement::ElementPoolElem{});
        OptionalElement::CountPoolElem one, two;
        one.element = 1;
        two.element = 2;
        optional->countToChoosePool = {one, two};
    }
    // Despite its name it ends 2 below its start. Together with Drop it takes the track downwards,
    // so the raising of the root shows in the pinned heights too.
    Section* climb = s.templates.Make({.name = "Climb",
                                       .difficulty = 1,
                                       .canMirror = true,
                                       .end = {-6.0f, -2.0f, 40.0f},
                                       .endYaw = -20.0f,
                                       .markers = {middle}});
    s.AddVehicleSpawn(Templates::Root(climb), {2.0f, 0.0f, 15.0f});
    s.AddZombies(Templates::Root(climb), {-3.0f, 0.0f, 30.0f}, 1, 3);
    Section* drop =
        s.templates.Make({.name = "Drop", .difficulty = 1, .end = {0.0f, -1.5f, 40.0f}, .markers = {middle}});
    s.progression->sections = {left, straight, climb, drop};

    s.core->Warmup(levelIdx, seed);
    // Adding 0 turns a negative zero into a positive one, which would otherwise print as -0.00 and
    // change the text. Two decimals hide the tiny differences between builds.
    auto p3 = [](glm::vec3 v) {
        return fmt::format("({:.2f},{:.2f},{:.2f})", v.x + 0.0f, v.y + 0.0f, v.z + 0.0f);
    };
    // The attempts go first, so a change in how often sections overlap shows up even if the final
    // layout is the same.
    std::string text =
        fmt::format("attempts={} fallback={}\n", s.builder->LastAttempts(), s.builder->UsedFallback());
    for (const auto& section : s.builder->sectionInstances) {
        const Engine::Transform& t = section->GetTransform();
        text += fmt::format("{} mirrored={} at {}\n", section->GetSceneObject()->Name(),
                            t.GetLocalScale().x < 0.0f, p3(t.GetPosition()));
    }
    Engine::SceneObject* root = s.builder->root->GetSceneObject();
    // Vehicles and zombies are listed in the order of the hierarchy, hidden ones included, so the
    // text also changes when the same objects are created in another order.
    for (Vehicule* v : root->GetComponentsInChildren<Vehicule>(true))
        text +=
            fmt::format("vehicle {} {}\n", v->GetSceneObject()->Name(), p3(v->GetTransform().GetPosition()));
    for (AIZombie* z : root->GetComponentsInChildren<AIZombie>(true))
        text += fmt::format("zombie {}\n", p3(z->GetTransform().GetPosition()));
    return text;
}

uint64_t Fnv1a(const std::string& text) {
    uint64_t hash = 1469598103934665603ull;
    // Bytes are read as unsigned, since a negative char would be widened with its upper bits set.
    // The product wraps at 64 bits, which is defined for unsigned numbers and so gives the same
    // hash everywhere. Any change to the constants or to the order of the two steps changes the
    // pinned value.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

TEST(LevelBuilder, AFixedSeedAndLevelGiveThePinnedLayout) {
    const std::string level = DescribeLevel(2, 4321);
    // The same arguments must give the same text, and another seed another one. Without the second
    // check a layout that ignores its seed would pass.
    EXPECT_EQ(level, DescribeLevel(2, 4321));
    EXPECT_NE(level, DescribeLevel(2, 4322));
    // Start cannot be mirrored and lies at x 0. The check stops before the height because the root
    // may have been raised.
    EXPECT_NE(level.find("Start mirrored=false at (0.00,"), std::string::npos) << level;
    // These checks make sure that the pinned level includes zombies, vehicles and optional
    // elements. Whoever pins a new value should keep a seed for which they hold, or the hash
    // covers less than it seems to.
    EXPECT_NE(level.find("zombie"), std::string::npos) << level;
    EXPECT_NE(level.find("vehicle"), std::string::npos) << level;
    EXPECT_NE(level.find("Straight"), std::string::npos) << "the section with optional elements is drawn";
    // Pinned from a run: a change means the order or use of the level's generator changed.
    EXPECT_EQ(Fnv1a(level), 6494466165310864173ull) << level;
}
