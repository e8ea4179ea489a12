// The progression table and the drawing of a level's sections by difficulty.
#include <filesystem>

#include <gtest/gtest.h>

#include "LevelgenScene.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "game/levelgen/LevelGenerator.hpp"

using namespace LevelgenTesting;

namespace {

// Wraps a difficulty as a pool entry. With the default weight of 1, a pool holding one such entry
// always yields that difficulty, so the tests can predict it whatever the seed.
DifficultyPoolElem Diff(int difficulty, int weight = 1) {
    DifficultyPoolElem e;
    e.element = difficulty;
    e.weight = weight;
    return e;
}

// Test world around one CoreDef whose progression starts without section folders, so only sections
// added by a test can be drawn. The log member is declared first: it is constructed before the
// others and destroyed after them, and each new Progression starts with its own capture.
struct Progression {
    Progression() {
        progression->sectionDirs.clear();
        // CoreDef gets a reference to the object that the unique_ptr below owns. Tests may go on
        // editing progression afterwards, and Generate sees those edits.
        SetField(coreDef, "progression", Engine::Ref<ProgressionDef>(progression.get()));
    }
    // Returns the stored entry, not the local copy, so a test can still set forcedSections on it.
    // Use the reference in the same statement, since a later push_back may move the entries.
    LevelDef& AddLevel(int levelCount, int sectionCount, std::vector<DifficultyPoolElem> pool = {},
                       std::vector<DifficultyPoolElem> alt = {}) {
        LevelDef l;
        l.levelCount = levelCount;
        l.sectionCount = sectionCount;
        l.randomDiffPool = std::move(pool);
        l.randomDiffPoolAlt = std::move(alt);
        progression->levels.push_back(l);
        return progression->levels.back();
    }
    // Makes a template and also lists it in the progression, which makes it drawable. A section
    // made with templates.Make alone stays out of the pool and can only appear as an initial,
    // final or forced one.
    Section* AddSection(const std::string& name, int difficulty) {
        Section* s = templates.Make({.name = name, .difficulty = difficulty});
        progression->sections.emplace_back(s);
        return s;
    }
    SectionList Generate(int64_t levelIdx, Engine::SeededRandom& random, const SectionList& force = {},
                         const SectionList& previous = {}) {
        return LevelGenerator::GenerateLevel(coreDef, levelIdx, random, force, previous);
    }

    Engine::LogCapture log;
    CoreDef coreDef;
    std::unique_ptr<ProgressionDef> progression = std::make_unique<ProgressionDef>();
    Templates templates;
};

std::vector<std::string> Names(const SectionList& list) {
    std::vector<std::string> names;
    for (const auto& s : list) names.push_back(s ? s->GetSceneObject()->Name() : "<none>");
    return names;
}

}  // namespace

TEST(LevelGenerator, EachEntryCoversItsLevelCountAndTheLastServesEveryLaterIndex) {
    Progression p;
    Section* a = p.templates.Make({.name = "A"});
    Section* b = p.templates.Make({.name = "B"});
    p.AddLevel(3, 6).forcedSections = {a};
    p.AddLevel(2, 6).forcedSections = {b};
    // With level counts 3 and 2 the first entry covers indexes 0 to 2 and the second 3 and 4.
    // Index 5 and up stay with the last entry, and -1 falls to the first. Each entry forces one
    // section, so the name tells which entry was used, and the section count of 6 does not pad the
    // list.
    const std::vector<std::pair<int64_t, std::string>> cases = {
        {0, "A"}, {1, "A"}, {2, "A"}, {3, "B"}, {4, "B"}, {5, "B"}, {6, "B"}, {100, "B"}, {-1, "A"}};
    for (const auto& [index, expected] : cases) {
        Engine::SeededRandom random(1);
        EXPECT_EQ(Names(p.Generate(index, random)), std::vector<std::string>{expected}) << index;
    }
}

TEST(LevelGenerator, PositionsAreNumberedOverTheWholeLevelAndOddOnesUseTheAlternatePool) {
    struct Case {
        bool initialAndFinal;
        std::vector<int> difficulties;  // of the drawn positions, in order
    };
    // Positions run from 0 to 5, with even ones drawing difficulty 0 and odd ones difficulty 1. An
    // initial section takes position 0 and a final one position 5, which leaves 1, 2, 3, 4 and so
    // 1, 0, 1, 0. Numbering that began after the initial section would give 0, 1, 0, 1.
    const Case cases[] = {{true, {1, 0, 1, 0}}, {false, {0, 1, 0, 1, 0, 1}}};
    for (const Case& c : cases) {
        Progression p;
        p.AddLevel(1, 6, {Diff(0)}, {Diff(1)});
        for (int i = 0; i < 6; ++i) p.AddSection(fmt::format("Easy{}", i), 0);
        for (int i = 0; i < 6; ++i) p.AddSection(fmt::format("Hard{}", i), 1);
        Section* initial = p.templates.Make({.name = "Initial", .difficulty = 1});
        Section* final = p.templates.Make({.name = "Final", .difficulty = 1});
        if (c.initialAndFinal) {
            p.progression->initialSection = initial;
            p.progression->finalSection = final;
        }
        Engine::SeededRandom random(7);
        const SectionList level = p.Generate(0, random);
        // Must be an ASSERT, because the lines below index into the list and call front and back.
        ASSERT_EQ(level.size(), 6u);
        const size_t first = c.initialAndFinal ? 1 : 0;
        if (c.initialAndFinal) {
            EXPECT_EQ(level.front().Get(), initial);
            EXPECT_EQ(level.back().Get(), final);
        }
        std::vector<int> drawn;
        for (size_t i = first; i < first + c.difficulties.size(); ++i) drawn.push_back(level[i]->difficulty);
        EXPECT_EQ(drawn, c.difficulties) << "initial and final: " << c.initialAndFinal;
        EXPECT_FALSE(p.log.Contains("No more section")) << "six templates of each difficulty suffice";
    }
}

TEST(LevelGenerator, ForcedSectionsAndAForcedLevelConsumeNoNumbersAndTheForcedLevelWins) {
    Progression p;
    p.progression->initialSection = p.templates.Make({.name = "Initial"});
    p.progression->finalSection = p.templates.Make({.name = "Final"});
    Section* s1 = p.templates.Make({.name = "S1"});
    Section* s2 = p.templates.Make({.name = "S2"});
    Section* debug = p.templates.Make({.name = "Debug"});
    p.AddSection("Drawn", 0);
    p.AddLevel(1, 9, {Diff(0)});
    p.AddLevel(1, 9, {Diff(0)}).forcedSections = {s1, s2};

    Engine::SeededRandom forced(3);
    EXPECT_EQ(Names(p.Generate(1, forced)), (std::vector<std::string>{"Initial", "S1", "S2", "Final"}));
    // Checks that the generator seeded with 3 has given out 0 numbers, so a forced level leaves
    // later draws from the same generator unchanged.
    EXPECT_TRUE(ConsumedExactly(forced, 3, 0));

    // Index 0 would otherwise draw its sections and index 1 has its own forced list; the list
    // passed in replaces both. Its duplicate is kept, and the initial and final sections still
    // surround it.
    for (int64_t index : {0, 1}) {
        Engine::SeededRandom random(3);
        EXPECT_EQ(Names(p.Generate(index, random, {debug, debug})),
                  (std::vector<std::string>{"Initial", "Debug", "Debug", "Final"}))
            << index;
        EXPECT_TRUE(ConsumedExactly(random, 3, 0)) << index;
    }

    // Drawing: one weighted difficulty and one pick per position; a single candidate is not drawn.
    Engine::SeededRandom drawn(3);
    EXPECT_EQ(p.Generate(0, drawn).size(), 9u);
    // Nine sections less the initial and final leave 7 drawn positions. Each uses one number for
    // the difficulty and none for the section, as "Drawn" is the only candidate.
    EXPECT_TRUE(ConsumedExactly(drawn, 3, 7));
}

TEST(LevelGenerator, UsedUpDifficultiesRefillThePoolAndMissingOnesFallBackToAnySection) {
    Progression p;
    // Covers indexes 0 to 3, so index 4 used further down reaches the second entry, whose
    // difficulty 7 no section has.
    p.AddLevel(4, 3, {Diff(2)});
    p.AddLevel(1, 3, {Diff(7)});
    Section* a = p.AddSection("A", 2);
    Section* b = p.AddSection("B", 2);
    p.AddSection("C", 0);

    Engine::SeededRandom random(11);
    const SectionList level = p.Generate(0, random);
    ASSERT_EQ(level.size(), 3u);
    EXPECT_NE(level[0].Get(), level[1].Get())
        << "a template occurs once while others of its difficulty remain";
    // Two templates cannot fill three positions, so the third draw happens after a refill and may
    // repeat either one. C has difficulty 0 and must not appear, since the refill stays within the
    // difficulty.
    EXPECT_TRUE(level[2].Get() == a || level[2].Get() == b);
    EXPECT_EQ(p.log.Count("No more section with diff 2", Engine::LogLevel::Info), 1u);
    EXPECT_EQ(p.log.CountLevel(Engine::LogLevel::Warning), 0u);

    // Empties the capture so that the count below covers only the second level: one warning for
    // each of its 3 positions.
    p.log.Clear();
    Engine::SeededRandom other(11);
    EXPECT_EQ(p.Generate(4, other).size(), 3u);
    EXPECT_EQ(
        p.log.Count(
            "No section with difficulty 7 found, referenced in level 4. Will use random other difficulty",
            Engine::LogLevel::Warning),
        3u);
}

TEST(LevelGenerator, PreviousSectionsStayOutWhileOthersOfTheDifficultyRemain) {
    Progression p;
    p.AddLevel(1, 2, {Diff(0)});
    Section* old1 = p.AddSection("Old1", 0);
    Section* old2 = p.AddSection("Old2", 0);
    p.AddSection("New1", 0);
    p.AddSection("New2", 0);
    // Two new sections are just enough for the two positions, so the old ones are never needed. If
    // previous sections were ignored, a seed would avoid both old ones with chance 2/4 × 1/3 =
    // 1/6, so passing 20 seeds by luck is next to impossible.
    for (int seed = 0; seed < 20; ++seed) {
        Engine::SeededRandom random(seed);
        EXPECT_EQ(Names(p.Generate(0, random, {}, {old1, old2})).size(), 2u);
        Engine::SeededRandom again(seed);
        for (const auto& s : p.Generate(0, again, {}, {old1, old2})) {
            EXPECT_NE(s.Get(), old1);
            EXPECT_NE(s.Get(), old2);
        }
    }
}

TEST(LevelGenerator, SameSeedSameList) {
    Progression p;
    p.AddLevel(1, 8, {Diff(0), Diff(1, 2)});
    for (int i = 0; i < 5; ++i) p.AddSection(fmt::format("E{}", i), 0);
    for (int i = 0; i < 5; ++i) p.AddSection(fmt::format("H{}", i), 1);
    // Generating advances a generator, so repeating a list takes a second one with the same seed,
    // not a second call on the first.
    Engine::SeededRandom r1(99), r2(99), r3(100);
    const auto first = Names(p.Generate(0, r1));
    EXPECT_EQ(first, Names(p.Generate(0, r2)));
    EXPECT_NE(first, Names(p.Generate(0, r3)));
}

TEST(LevelGenerator, ATemplateListedTwiceIsTwiceAsLikely) {
    Progression p;
    p.AddLevel(1, 1, {Diff(0)});
    Section* twice = p.AddSection("Twice", 0);
    // Lists the same pointer again. AllSections keeps the duplicate, and each listing counts as a
    // separate chance in the draw.
    p.progression->sections.emplace_back(twice);
    p.AddSection("Once", 0);
    EXPECT_EQ(Names(LevelGenerator::AllSections(*p.progression)),
              (std::vector<std::string>{"Twice", "Twice", "Once"}));
    int drawnTwice = 0;
    // The spread for 3000 draws at 2/3 is about 26, so the bounds of 150 either side of 2000 leave
    // ample room, while an even chance would land near 1500 and fail.
    const int seeds = 3000;
    for (int seed = 0; seed < seeds; ++seed) {
        Engine::SeededRandom random(seed);
        const SectionList level = p.Generate(0, random);
        ASSERT_EQ(level.size(), 1u);
        if (level[0].Get() == twice) ++drawnTwice;
    }
    // Two chances in three (about 2000 of 3000), not one in two.
    EXPECT_GT(drawnTwice, 1850);
    EXPECT_LT(drawnTwice, 2150);
}

TEST(LevelGenerator, ASectionCountPastTheLimitIsRefusedWithOneError) {
    struct Case {
        int sectionCount;
        size_t expected;  // sections in the level; 0: refused
    };
    // The limit itself is still accepted, and one more is refused. The single template is enough
    // for the accepted case because its difficulty is refilled whenever it runs out.
    const Case cases[] = {
        {kMaxSectionCount, kMaxSectionCount}, {kMaxSectionCount + 1, 0}, {2'000'000'000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sectionCount);
        Progression p;
        p.AddLevel(1, c.sectionCount, {Diff(0)});
        p.AddSection("A", 0);
        Engine::SeededRandom random(1);
        EXPECT_EQ(p.Generate(0, random).size(), c.expected);
        EXPECT_EQ(p.log.CountLevel(Engine::LogLevel::Error), c.expected == 0 ? 1u : 0u);
        if (c.expected == 0) {
            EXPECT_TRUE(p.log.Contains(
                fmt::format("Level 0 asks for {} sections, more than the 500", c.sectionCount)));
        }
    }
}

TEST(LevelGenerator, AConfigurationThatCannotGiveALevelIsOneErrorAndAnEmptyList) {
    struct Case {
        const char* what;
        bool levels;
        bool sections;
        const char* error;
    };
    // Each case leaves out exactly one of the two things a level needs, so the error must name
    // that one.
    const Case cases[] = {{"no levels", false, true, "The progression has no levels"},
                          {"no sections", true, false, "The progression has no sections to draw"}};
    for (const Case& c : cases) {
        Progression p;
        if (c.levels) p.AddLevel(1, 4, {Diff(0)});
        if (c.sections) p.AddSection("A", 0);
        Engine::SeededRandom random(1);
        EXPECT_TRUE(p.Generate(0, random).empty()) << c.what;
        EXPECT_EQ(p.log.CountLevel(Engine::LogLevel::Error), 1u) << c.what;
        EXPECT_TRUE(p.log.Contains(c.error, Engine::LogLevel::Error)) << c.what;
    }
}

TEST(LevelGenerator, SectionFoldersStandInForAnEmptyListInNameOrder) {
    Engine::LogCapture log;
    Engine::AssetDatabase database(std::filesystem::path(WRECKWAY_TEST_DATA_DIR) / "game/levelgen/fixtures");
    ProgressionDef progression;
    Templates templates;
    Section* listed = templates.Make({.name = "Listed"});
    progression.sections = {listed};
    // Only the folders change from call to call. The progression is captured by reference, so
    // clearing its section list between calls switches the lambda from the listed pool to the
    // folders.
    auto names = [&](std::vector<std::string> dirs) {
        progression.sectionDirs = std::move(dirs);
        std::vector<std::string> out;
        for (const auto& s : LevelGenerator::AllSections(progression, database))
            out.push_back(s->GetSceneObject()->Name());
        return out;
    };
    // A listed pool is the pool; the folders are not read.
    EXPECT_EQ(names({"sections"}), std::vector<std::string>{"Listed"});
    progression.sections.clear();
    // "not_a_section" has no Section and "settings" is a data asset: neither is drawn.
    EXPECT_EQ(names({"sections"}), (std::vector<std::string>{"Bridge", "Turn", "Ramp"}));
    // Folders are read in the order given, so Turn from the desert folder now comes first, and it
    // is not repeated when "sections" covers it again. The "Assets/" prefix and the trailing slash
    // make no difference.
    EXPECT_EQ(names({"Assets/sections/desert/", "sections"}),
              (std::vector<std::string>{"Turn", "Bridge", "Ramp"}));
    // A folder that yields no sections gives an empty pool, and the next check shows that the
    // database does not record this as a problem.
    EXPECT_TRUE(names({"Assets/Prefabs/Sections"}).empty());
    EXPECT_TRUE(database.Problems().empty());
    const Section* ramp = database.Load<Section>("sections/ramp");
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(ramp->difficulty, 2);
}

TEST(ProgressionDef, AProgressionThatCannotMakeALevelIsAConfigurationErrorNamingItsFile) {
    struct Case {
        const char* name;
        const char* error;  // empty: no problem
    };
    // The last error points into the levels array, where index 1 is the second entry. The
    // forced_only progression must load without any problem.
    const std::vector<Case> cases = {
        {"core/no_levels", "the progression has no levels"},
        {"core/nothing_to_draw", "the progression has no sections to draw"},
        {"core/forced_only", ""},
        {"core/too_many_sections", "/levels/1/sectionCount: sectionCount 2000000000 is outside 0 to 500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::LogCapture log;
        // A new database for each case keeps problems from an earlier file out of the count below.
        Engine::AssetDatabase database(std::filesystem::path(WRECKWAY_TEST_DATA_DIR) /
                                       "game/levelgen/bad-progressions");
        ASSERT_NE(database.Load<ProgressionDef>(c.name), nullptr) << "a faulty progression still loads";
        const auto& problems = database.Problems();
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(problems.empty());
            continue;
        }
        // Exactly one problem is expected, and the ASSERT also protects the access to problems[0].
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].file, std::string(c.name) + ".json");
        EXPECT_NE(problems[0].Line().find(c.error), std::string::npos) << problems[0].Line();
    }
}
