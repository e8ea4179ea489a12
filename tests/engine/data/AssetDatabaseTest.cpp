// The asset database and the asset checker: names and loading on first use, binary assets and
// their loaders, every broken file with the exact line it gets, and the checker over folders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "TestTypes.hpp"
#include "engine/core/Log.hpp"
#include "engine/data/AssetChecker.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/data/BinaryAsset.hpp"
#include "engine/data/TextAsset.hpp"
#include "support/TempFolder.hpp"

using namespace Engine;
using namespace DataTest;

namespace {

// Turns the problems of a database into text, in the order Problems() gives them. Tests that
// compare the result with EXPECT_EQ therefore check the order of the lines as well as their words.
std::vector<std::string> Lines(const AssetDatabase& db) {
    std::vector<std::string> lines;
    for (const DataError& e : db.Problems()) lines.push_back(e.Line());
    return lines;
}

// Counts the calls of LoadCustom for the whole run of the test program. Nothing resets it, so a
// test takes its value first and compares against that, not against zero.
int gCustomLoads = 0;

// The loader the first test registers for ".tst" files. It puts the file name it was handed into
// the text, so data/custom gives "custom:custom.tst", which shows that the loader ran and got the
// file's path with its extension. It reports nothing through the context.
std::unique_ptr<Asset> LoadCustom(const std::filesystem::path& file, ReadContext&) {
    ++gCustomLoads;
    auto asset = std::make_unique<TextAsset>();
    asset->text = "custom:" + file.filename().string();
    return asset;
}

// One broken asset and the problems that loading it alone must give. The name is an asset name,
// without ".json", and the lines may name another file: loading cycle_a gets its line against
// cycle_b.json, where the cycle closes.
struct BrokenCase {
    const char* name;
    std::vector<std::string> lines;
};

// Each broken fixture, loaded on its own, and the lines it gets.
const std::vector<BrokenCase>& BrokenCases() {
    // Built once, on the first call, and kept, so the returned reference stays valid. Two tests
    // share it: one loads each name in a fresh database, the other expects the checker to print
    // exactly these lines for the folder. A new fixture in the broken folder that gives problems
    // needs an entry here, or the checker test fails.
    static const std::vector<BrokenCase> cases = {
        {"malformed",
         {"malformed.json: /: malformed JSON: parse error at line 4, column 1: syntax error while parsing "
          "array - "
          "unexpected '}'; expected ']'"}},
        {"unknown_type", {R"(unknown_type.json: /type: unknown type "Nope")"}},
        {"unknown_field", {R"(unknown_field.json: /tnt: unknown field "tnt" of TestMaterial)"}},
        {"unknown_enum", {R"(unknown_enum.json: /size: unknown member "HUGE" of Size (SMALL, MEDIUM, BIG))"}},
        {"vehicles/truck",
         {R"(vehicles/truck.json: /components/2/nbrDamage: expected an integer, got "two")"}},
        {"missing_ref",
         {R"(missing_ref.json: /components/0/target: reference "Visual/Bodyy" resolves to nothing)"}},
        {"missing_asset",
         {R"(missing_asset.json: /components/0/material: asset "materials/nope" not found)"}},
        {"unknown_component",
         {R"(unknown_component.json: /components/0/type: unknown type "Nope")",
          R"(unknown_component.json: /components/1/type: "TestMaterial" is not a component type)"}},
        {"cycle_a",
         {"cycle_b.json: /children/0/template: cycle of nested templates: cycle_a -> cycle_b -> cycle_a"}},
        {"missing_template",
         {R"(missing_template.json: /children/0/template: template "vehicles/van" not found)"}},
        {"bad_operation",
         {R"(bad_operation.json: /components/0/onHit/0/operation: Damage has no operation "Explode")",
          R"(bad_operation.json: /components/0/onHit/1/argument: )"
          R"(operation "AddScore" of Damage takes an integer, got "three")"}},
    };
    return cases;
}

// Returns the whole content of a file that was just written through the same handle. The rewind is
// needed because writing leaves the position at the end, and C requires a repositioning between
// writing and reading. The handle stays open: closing it is left to the caller.
std::string ReadAll(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[512];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    return text;
}

// Splits at newlines and drops them. Text after the last newline is not returned: "a\nb\n" gives a
// and b, but "a\nb" gives only a. Output whose last line lacks its newline would thus lose that
// line in the tests.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The condition both finds the next newline and stops the loop when there is none. Stepping to
    // end + 1 skips the newline itself, and two newlines in a row give an empty line.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

}  // namespace

// Walks one database through its kinds of assets. The order of the loads matters near the end: the
// check that there are no problems must come before the load with the wrong type, which adds one.
TEST(AssetDatabase, NamesAssetsByPathAndLoadsEachOnceOnFirstUse) {
    // The loader is registered by extension and not with a database, and it has to be in place
    // before data/custom is loaded below.
    RegisterBinaryAssetLoader(".tst", LoadCustom);
    LogCapture log;
    AssetDatabase db(Fixtures("content"));
    // Names are paths relative to the root with forward slashes and no extension. The vectors are
    // compared in order, so the names must also come out sorted.
    EXPECT_EQ(db.Names(), (std::vector<std::string>{"data/custom", "materials/skin", "notes/intro",
                                                    "scenes/main", "templates/button", "templates/convoy",
                                                    "templates/crate_active", "templates/crate_inactive",
                                                    "templates/truck", "templates/zombie", "textures/road"}));

    // The second load of the same name below must return this same pointer, not an equal copy.
    auto* skin = db.Load<TestMaterial>("materials/skin");
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->Name(), "materials/skin");
    EXPECT_EQ(skin->size, Size::BIG);
    EXPECT_EQ(db.Load<TestMaterial>("materials/skin"), skin);

    // Binary files: a registered loader makes the asset, the others keep their file for later.
    const int loadsBefore = gCustomLoads;
    auto* custom = db.Load<TextAsset>("data/custom");
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->text, "custom:custom.tst");
    // Repeats the load just to show that the loader is not run again: a second run would leave the
    // counter at loadsBefore + 2.
    db.Load<TextAsset>("data/custom");
    EXPECT_EQ(gCustomLoads, loadsBefore + 1);
    // No loader is registered here for ".png", so the asset holds the path of its file and no
    // decoded content.
    auto* road = db.Load<BinaryAsset>("textures/road");
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->file, db.PathOf("textures/road"));
    EXPECT_EQ(road->file.filename(), "road.png");
    ASSERT_NE(db.Load<TextAsset>("notes/intro"), nullptr);
    EXPECT_EQ(db.Load<TextAsset>("notes/intro")->text, "Hello, road.");

    // Templates load as their root or a component of it.
    SceneObject* zombie = db.Load<SceneObject>("templates/zombie");
    ASSERT_NE(zombie, nullptr);
    // Asking for a component type gives the component on the template's own root, not on a copy,
    // which is why the pointers can be compared.
    EXPECT_EQ(db.Load<Damage>("templates/zombie"), zombie->GetComponent<Damage>());
    EXPECT_EQ(db.TemplateNameOf(*zombie), "templates/zombie");

    // An unknown name gives null without recording a problem, as the next line checks. A known
    // name asked for as the wrong type also gives null, but does record one.
    EXPECT_EQ(db.Load<TestMaterial>("materials/none"), nullptr);
    EXPECT_THAT(Lines(db), ::testing::IsEmpty());
    EXPECT_EQ(db.Load<TextAsset>("materials/skin"), nullptr);
    EXPECT_THAT(Lines(db),
                ::testing::ElementsAre(
                    R"(materials/skin.json: /: "materials/skin" is a TestMaterial, not a TextAsset)"));
}

// The reference is declared outside the inner block so that it outlives the database that owns the
// material. It must notice that its target is gone; a plain pointer would still be non-null here
// and would dangle.
TEST(AssetDatabase, ReferencesToAssetsReadEmptyOnceTheDatabaseIsGone) {
    Ref<TestMaterial> skin;
    {
        AssetDatabase db(Fixtures("content"));
        skin = db.Load<TestMaterial>("materials/skin");
        EXPECT_TRUE(skin);
    }
    EXPECT_FALSE(skin);
}

// First loads each broken asset by itself to check its lines, then uses one database to check what
// survives of them: a bad field or component costs only itself, while a file that does not parse
// gives no asset.
TEST(AssetDatabase, EachBrokenFileGetsItsLineAndTheRestStillLoads) {
    for (const BrokenCase& c : BrokenCases()) {
        SCOPED_TRACE(c.name);
        // A new capture and a new database for each case keep the problems and the error count of
        // one case out of the next.
        LogCapture log;
        AssetDatabase db(Fixtures("broken"));
        db.LoadAsset(c.name);
        EXPECT_EQ(Lines(db), c.lines);
        // Each problem is also logged once as an error, so the two counts must agree.
        EXPECT_EQ(log.CountLevel(LogLevel::Error), c.lines.size());
    }

    LogCapture log;
    AssetDatabase db(Fixtures("broken"));
    SceneObject* truck = db.LoadTemplate("vehicles/truck");
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->GetComponent<Recorder>()->tag, "truck");
    EXPECT_NE(truck->GetComponent<Hittable>(), nullptr);
    EXPECT_EQ(truck->GetComponent<Damage>()->nbrDamage, 1);  // the default
    // The score sits in the same component as the bad nbrDamage, so reading went on past the bad
    // field.
    EXPECT_EQ(truck->GetComponent<Damage>()->score, 4);
    ASSERT_NE(db.LoadTemplate("unknown_component"), nullptr);
    // The two bad entries of the component list are skipped, and the Damage listed with them is
    // still added.
    EXPECT_EQ(db.LoadTemplate("unknown_component")->GetComponent<Damage>()->score, 1);
    // The cycle is cut where it would close: cycle_a gets its cycle_b child, but the copy of
    // cycle_a inside that child is left out, hence no children there.
    EXPECT_EQ(db.LoadTemplate("cycle_a")->FindChild("cycle_b")->ChildCount(), 0u);
    EXPECT_EQ(db.Load<TestMaterial>("unknown_field")->Name(), "unknown_field");
    EXPECT_EQ(db.LoadAsset("malformed"), nullptr);
}

TEST(AssetChecker, PrintsEveryProblemOfAFolderAndFails) {
    std::vector<std::string> expected;
    for (const BrokenCase& c : BrokenCases()) expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    // A temporary database, made only to count the names in the folder, so the expected summary
    // follows the fixtures and needs no fixed number.
    const size_t files = AssetDatabase(Fixtures("broken")).Names().size();

    // A temporary file stands in for the console. It is opened for both writing and reading, and
    // closing it deletes it.
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(RunAssetCheck(Fixtures("broken"), out), 1);
    std::vector<std::string> lines = SplitLines(ReadAll(out));
    std::fclose(out);
    // Stops the test here when nothing was printed, because back() and pop_back() on an empty
    // vector are undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), fmt::format("check-assets: {} assets, {} problems", files, expected.size()));
    // With the summary taken off, what remains must be the expected lines in any order, since the
    // checker goes through the folder in its own order and not that of the cases.
    lines.pop_back();
    EXPECT_THAT(lines, ::testing::UnorderedElementsAreArray(expected));
}

TEST(AssetChecker, PassesOverCleanFolders) {
    // The shipped assets use the types of every module: wreckway_check_assets checks them.
    for (const std::filesystem::path& folder : {Fixtures("content")}) {
        SCOPED_TRACE(folder.string());
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(RunAssetCheck(folder, out), 0);
        std::string text = ReadAll(out);
        std::fclose(out);
        // The number of assets is left open so that adding a fixture does not break the test.
        EXPECT_THAT(text, ::testing::EndsWith(" assets, 0 problems\n"));
        // One line means that the summary is the whole output.
        EXPECT_EQ(SplitLines(text).size(), 1u) << text;
    }
    // A missing folder is a problem, not a pass.
    AssetCheckResult missing = CheckAssets(Fixtures("no_such_folder"));
    // Must stop the test on failure, because the next line reads the first problem.
    ASSERT_EQ(missing.problems.size(), 1u);
    EXPECT_THAT(missing.problems[0], ::testing::EndsWith("/: the asset folder does not exist"));
}

// Changes state that outlives this test, so it has to put the default root back. The checks are
// EXPECT and not ASSERT, which means that a failure still reaches the reset at the end.
TEST(AssetDatabase, TheSharedDatabaseReadsTheShippedFolderUnlessTold) {
    LogCapture log;
    EXPECT_EQ(AssetDatabase::Shared().Root(), std::filesystem::path(WRECKWAY_ASSETS_DIR));
    EXPECT_TRUE(AssetDatabase::Shared().Contains("core/CoreDef"));
    AssetDatabase::SetSharedRoot(Fixtures("content"));
    EXPECT_NE(AssetDatabase::Shared().Load<TestMaterial>("materials/skin"), nullptr);
    // An empty path brings back the default folder. Without this line, later tests in the same run
    // would read the fixtures through the shared database.
    AssetDatabase::SetSharedRoot({});
    EXPECT_EQ(AssetDatabase::Shared().Root(), std::filesystem::path(WRECKWAY_ASSETS_DIR));
}

namespace {

// Reserves the full length first, since callers repeat up to 100000 times. Zero times gives an
// empty string, which ChildChain relies on for a single level.
std::string Repeat(const std::string& text, size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i) out += text;
    return out;
}

// A template whose root has a chain of levels - 1 children, the last holding innermost.
std::string ChildChain(size_t levels, const std::string& innermost) {
    // With levels 2 and innermost {} this gives {"type": "Template", "children": [{"children":
    // [{}]}]}. There are levels objects around innermost, each adding two JSON levels, an object
    // and an array. The count must be at least 1, because levels - 1 is unsigned and would wrap
    // round at 0.
    return R"({"type": "Template", "children": [)" + Repeat(R"({"children": [)", levels - 1) + innermost +
           Repeat("]}", levels - 1) + "]}";
}

// One file for a test folder. Not each one is broken: some cases also need good files, such as the
// crate that an override refers to.
struct BrokenFile {
    std::string name;  // the file, relative to the folder
    std::string text;
};

// Writes the files under root.
void WriteFiles(const std::filesystem::path& root, const std::vector<BrokenFile>& files) {
    for (const BrokenFile& file : files) {
        // The name may hold subfolders, as "tower/c.json" does, so the parent folder is made
        // first. A folder that exists already is left alone.
        std::filesystem::create_directories((root / file.name).parent_path());
        // Binary mode keeps the bytes as given, with no newline translation on any platform.
        std::FILE* out = std::fopen((root / file.name).string().c_str(), "wb");
        if (out == nullptr) continue;
        std::fwrite(file.text.data(), 1, file.text.size(), out);
        std::fclose(out);
    }
}

}  // namespace

TEST(AssetChecker, BrokenContentIsOneProblemEachNeverACrash) {
    // The files of one case and the problems they must give together. The files must not be empty,
    // since the last one names the case in a failure message.
    struct Case {
        std::vector<BrokenFile> files;
        std::vector<std::string> lines;
    };
    // Templates nesting one another 70 deep, each a single object.
    std::vector<BrokenFile> nestingChain;
    // The two-digit numbers make the order by name the order of nesting. Counting t00 as the
    // first, t63 is the 64th template, so its reference to t64 is the one refused.
    for (int i = 0; i < 70; ++i) {
        nestingChain.push_back(
            {fmt::format("chain/t{:02}.json", i),
             i == 69 ? R"({"type": "Template"})"
                     : fmt::format(R"({{"type": "Template", "children": [{{"template": "chain/t{:02}"}}]}})",
                                   i + 1)});
    }
    // The contents are written as text because several of them, such as a number beyond double or
    // a key given twice, cannot be held in a parsed JSON value. In the tower case, c has 101
    // objects, b has 99 + 101 = 200, which still fits, and a would have 99 + 200 = 299, beyond
    // 256.
    const std::vector<Case> cases = {
        // A number beyond the double range, anywhere.
        {{{"big_number.json", R"({"type": "TestMaterial", "tint": [1, 1e309, 0]})"}},
         {"big_number.json: /tint/1: number 1e309 is out of range"}},
        {{{"big_number_deep.json",
           R"({"type": "Template", "children": [{"name": "A"}, {"position": [0, -1e400, 0]}]})"}},
         {"big_number_deep.json: /children/1/position/1: number -1e400 is out of range"}},
        // Nesting beyond 256 levels, refused as it is read.
        {{{"deep_arrays.json",
           R"({"type": "TestMaterial", "tint": )" + Repeat("[", 100000) + Repeat("]", 100000) + "}"}},
         {"deep_arrays.json: /tint" + Repeat("/0", 255) + ": nested deeper than 256 levels"}},
        {{{"deep_children.json", ChildChain(30000, "{}")}},
         {"deep_children.json: " + Repeat("/children/0", 128) + ": nested deeper than 256 levels"}},
        // Templates within the JSON limit whose copies together would nest too deep: a tower of
        // 100 levels holds a copy of a tower of 199.
        {{{"tower/c.json", ChildChain(100, "{}")},
          {"tower/b.json", ChildChain(99, R"({"template": "tower/c"})")},
          {"tower/a.json", ChildChain(99, R"({"template": "tower/b"})")}},
         {"tower/a.json: " + Repeat("/children/0", 99) +
          R"(/template: the copy of "tower/b" would nest objects deeper than 256 levels)"}},
        {nestingChain, {"chain/t63.json: /children/0/template: templates nested more than 64 deep"}},
        // Duplicate keys: reported, the last value kept.
        {{{"duplicate.json",
           R"({"type": "TestMaterial", "size": "BIG", "tint": [1, 1, 1], "size": "SMALL"})"}},
         {R"(duplicate.json: /size: duplicate key "size": the last value is kept)"}},
        // Numbers a field cannot hold.
        {{{"numbers.json", R"({"type": "Template", "components": [{"type": "Damage", "nbrDamage": 1.8e19,
              "life": "inf", "score": 2.5}, {"type": "Hittable", "life": 1e38}]})"}},
         {"numbers.json: /components/0/nbrDamage: integer 1.8e+19 is out of range for int32",
          R"(numbers.json: /components/0/life: expected a finite number, got "inf")",
          "numbers.json: /components/0/score: expected an integer, got 2.5",
          "numbers.json: /components/1/life: number 1e+38 is out of range for float (at most 1000000 either "
          "way)"}},
        // An override index no component has is not the first component.
        {{{"crate.json", R"({"type": "Template", "components": [{"type": "Damage"}]})"},
          {"override_index.json",
           R"({"type": "Template", "children": [{"template": "crate", "overrides": [
              {"component": "Damage", "index": 1.8446744073709552e19, "fields": {"score": 5}}]}]})"}},
         {"override_index.json: /children/0/overrides/0/index: integer 1.8446744073709552e+19 is out of "
          "range for "
          "uint64"}},
        // The scene the game needs.
        {{{"scenes/other.json", R"({"type": "Scene", "objects": [{"name": "A"}]})"}},
         {"scenes/game.json: /: the scene does not exist"}},
        {{{"scenes/game.json", R"({"type": "TestMaterial"})"}},
         {R"(scenes/game.json: /: "scenes/game" is not a scene)"}},
        {{{"scenes/game.json", R"({"type": "Scene", "objects": []})"}},
         {"scenes/game.json: /: the scene has no objects"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.back().name);
        // A good game scene, unless the case is about the scenes.
        std::vector<BrokenFile> files = c.files;
        // A case with a file under scenes/ tests the scene checks and must not be given a good
        // scene, which would hide the missing one it expects.
        bool aboutScenes = std::any_of(files.begin(), files.end(),
                                       [](const BrokenFile& f) { return f.name.starts_with("scenes/"); });
        if (!aboutScenes)
            files.push_back({"scenes/game.json", R"({"type": "Scene", "objects": [{"name": "Game"}]})"});
        // A folder for each case, so the files of earlier cases are not checked again.
        TempFolder folder;
        WriteFiles(folder.Path(), files);
        // The second argument names the scenes that must exist and hold objects. It is why the
        // other cases need the good scene added above: without it they would each get one more
        // problem.
        EXPECT_THAT(CheckAssets(folder.Path(), {"scenes/game"}).problems,
                    ::testing::UnorderedElementsAreArray(c.lines));
    }
}
