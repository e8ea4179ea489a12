// The asset database and the asset checker: names and loading on first use, binary assets and
// their loaders, every broken file with the exact line it gets, and the checker over folders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TestTypes.hpp"
#include "engine/core/Log.hpp"
#include "engine/data/AssetChecker.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/data/BinaryAsset.hpp"
#include "engine/data/TextAsset.hpp"

using namespace Engine;
using namespace DataTest;

namespace {

std::vector<std::string> Lines(const AssetDatabase& db) {
    std::vector<std::string> lines;
    for (const DataError& e : db.Problems()) lines.push_back(e.Line());
    return lines;
}

int gCustomLoads = 0;

std::unique_ptr<Asset> LoadCustom(const std::filesystem::path& file, ReadContext&) {
    ++gCustomLoads;
    auto asset = std::make_unique<TextAsset>();
    asset->text = "custom:" + file.filename().string();
    return asset;
}

struct BrokenCase {
    const char* name;
    std::vector<std::string> lines;
};

// Each broken fixture, loaded on its own, and the lines it gets.
const std::vector<BrokenCase>& BrokenCases() {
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

std::string ReadAll(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[512];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    return text;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

}  // namespace

TEST(AssetDatabase, NamesAssetsByPathAndLoadsEachOnceOnFirstUse) {
    RegisterBinaryAssetLoader(".tst", LoadCustom);
    LogCapture log;
    AssetDatabase db(Fixtures("content"));
    EXPECT_EQ(db.Names(), (std::vector<std::string>{"data/custom", "materials/skin", "notes/intro",
                                                    "scenes/main", "templates/button", "templates/convoy",
                                                    "templates/crate_active", "templates/crate_inactive",
                                                    "templates/truck", "templates/zombie", "textures/road"}));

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
    db.Load<TextAsset>("data/custom");
    EXPECT_EQ(gCustomLoads, loadsBefore + 1);
    auto* road = db.Load<BinaryAsset>("textures/road");
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->file, db.PathOf("textures/road"));
    EXPECT_EQ(road->file.filename(), "road.png");
    ASSERT_NE(db.Load<TextAsset>("notes/intro"), nullptr);
    EXPECT_EQ(db.Load<TextAsset>("notes/intro")->text, "Hello, road.");

    // Templates load as their root or a component of it.
    SceneObject* zombie = db.Load<SceneObject>("templates/zombie");
    ASSERT_NE(zombie, nullptr);
    EXPECT_EQ(db.Load<Damage>("templates/zombie"), zombie->GetComponent<Damage>());
    EXPECT_EQ(db.TemplateNameOf(*zombie), "templates/zombie");

    EXPECT_EQ(db.Load<TestMaterial>("materials/none"), nullptr);
    EXPECT_THAT(Lines(db), ::testing::IsEmpty());
    EXPECT_EQ(db.Load<TextAsset>("materials/skin"), nullptr);
    EXPECT_THAT(Lines(db),
                ::testing::ElementsAre(
                    R"(materials/skin.json: /: "materials/skin" is a TestMaterial, not a TextAsset)"));
}

TEST(AssetDatabase, ReferencesToAssetsReadEmptyOnceTheDatabaseIsGone) {
    Ref<TestMaterial> skin;
    {
        AssetDatabase db(Fixtures("content"));
        skin = db.Load<TestMaterial>("materials/skin");
        EXPECT_TRUE(skin);
    }
    EXPECT_FALSE(skin);
}

TEST(AssetDatabase, EachBrokenFileGetsItsLineAndTheRestStillLoads) {
    for (const BrokenCase& c : BrokenCases()) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        AssetDatabase db(Fixtures("broken"));
        db.LoadAsset(c.name);
        EXPECT_EQ(Lines(db), c.lines);
        EXPECT_EQ(log.CountLevel(LogLevel::Error), c.lines.size());
    }

    LogCapture log;
    AssetDatabase db(Fixtures("broken"));
    SceneObject* truck = db.LoadTemplate("vehicles/truck");
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->GetComponent<Recorder>()->tag, "truck");
    EXPECT_NE(truck->GetComponent<Hittable>(), nullptr);
    EXPECT_EQ(truck->GetComponent<Damage>()->nbrDamage, 1);  // the default
    EXPECT_EQ(truck->GetComponent<Damage>()->score, 4);
    ASSERT_NE(db.LoadTemplate("unknown_component"), nullptr);
    EXPECT_EQ(db.LoadTemplate("unknown_component")->GetComponent<Damage>()->score, 1);
    EXPECT_EQ(db.LoadTemplate("cycle_a")->FindChild("cycle_b")->ChildCount(), 0u);
    EXPECT_EQ(db.Load<TestMaterial>("unknown_field")->Name(), "unknown_field");
    EXPECT_EQ(db.LoadAsset("malformed"), nullptr);
}

TEST(AssetChecker, PrintsEveryProblemOfAFolderAndFails) {
    std::vector<std::string> expected;
    for (const BrokenCase& c : BrokenCases()) expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    const size_t files = AssetDatabase(Fixtures("broken")).Names().size();

    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(RunAssetCheck(Fixtures("broken"), out), 1);
    std::vector<std::string> lines = SplitLines(ReadAll(out));
    std::fclose(out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), fmt::format("check-assets: {} assets, {} problems", files, expected.size()));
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
        EXPECT_THAT(text, ::testing::EndsWith(" assets, 0 problems\n"));
        EXPECT_EQ(SplitLines(text).size(), 1u) << text;
    }
    // A missing folder is a problem, not a pass.
    AssetCheckResult missing = CheckAssets(Fixtures("no_such_folder"));
    ASSERT_EQ(missing.problems.size(), 1u);
    EXPECT_THAT(missing.problems[0], ::testing::EndsWith("/: the asset folder does not exist"));
}

TEST(AssetDatabase, TheSharedDatabaseReadsTheShippedFolderUnlessTold) {
    LogCapture log;
    EXPECT_EQ(AssetDatabase::Shared().Root(), std::filesystem::path(WRECKWAY_ASSETS_DIR));
    EXPECT_NE(AssetDatabase::Shared().Load<TextAsset>("Version"), nullptr);
    AssetDatabase::SetSharedRoot(Fixtures("content"));
    EXPECT_NE(AssetDatabase::Shared().Load<TestMaterial>("materials/skin"), nullptr);
    AssetDatabase::SetSharedRoot({});
    EXPECT_EQ(AssetDatabase::Shared().Root(), std::filesystem::path(WRECKWAY_ASSETS_DIR));
}
