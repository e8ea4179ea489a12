// Hot reload of changed files: data assets change in place, templates get new trees with every
// reference to the old one re-pointed, nesting templates follow, and one broken file refuses the
// whole reload with the file named and the loaded versions kept.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestTypes.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "support/TempFolder.hpp"
#include "support/TextFiles.hpp"

using namespace Engine;
using namespace DataTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The doubled braces come out as single ones. The values go in as they are, without escaping, so
// they must not contain quotes or backslashes.
std::string MaterialJson(const char* tint, const char* size = "SMALL") {
    return fmt::format(R"({{"type": "TestMaterial", "tint": "{}", "size": "{}"}})", tint, size);
}

// Only the damage differs between two versions. The asset reference and the reference to the
// Visual child are there so that a test can see where they point after a reload; the child must
// keep the name Visual for the second one to resolve.
std::string TruckJson(int damage) {
    return fmt::format(R"({{
  "type": "Template",
  "components": [{{"type": "Damage", "nbrDamage": {}, "material": {{"asset": "materials/red"}},
                   "target": {{"ref": "Visual"}}}}],
  "children": [{{"name": "Visual"}}]
}})",
                       damage);
}

// A folder of content: two materials, a truck template and a road section nesting the truck.
struct Content {
    Content() {
        std::filesystem::create_directories(folder.Path() / "materials");
        std::filesystem::create_directories(folder.Path() / "vehicles");
        std::filesystem::create_directories(folder.Path() / "sections");
        Write("materials/red.json", MaterialJson("#FF0000"));
        Write("materials/blue.json", MaterialJson("#0000FF"));
        Write("vehicles/truck.json", TruckJson(2));
        Write("sections/road.json",
              R"({"type": "Template", "children": [{"template": "vehicles/truck", "name": "Truck"}]})");
        // The database is made after the files are written and loads them right away, so whatever
        // a test writes later is a change to content already loaded.
        db = std::make_unique<AssetDatabase>(folder.Path());
        EXPECT_EQ(db->LoadAll(), 0u);
    }
    // Only touches the file. The loaded assets are brought up to date by a later call of
    // ReloadChanged.
    void Write(const std::string& file, const std::string& text) { WriteText(folder.Path() / file, text); }
    TestMaterial* Material(const char* name) { return db->Load<TestMaterial>(name); }

    // Members are destroyed in reverse order: the database first, then the folder it reads, and
    // the log capture last.
    LogCapture log;
    TempFolder folder;
    // Held by pointer so that it can be built after the files exist, and so that a test can
    // replace it with a fresh database over the same folder.
    std::unique_ptr<AssetDatabase> db;
};

TEST(AssetReload, ChangedDataAssetTakesItsNewValuesInPlaceAndAnUnchangedTreeReloadsNothing) {
    Content content;
    TestMaterial* red = content.Material("materials/red");
    ASSERT_NE(red, nullptr);
    // Nothing was written since the load, so there is nothing to reload.
    EXPECT_TRUE(content.db->ReloadChanged().reloaded.empty());

    content.Write("materials/red.json", MaterialJson("#00FF00", "BIG"));
    AssetReloadResult result = content.db->ReloadChanged();
    EXPECT_THAT(result.reloaded, ElementsAre("materials/red"));
    EXPECT_TRUE(result.Applied());
    // The same object: every reference to it sees the new values.
    EXPECT_EQ(content.Material("materials/red"), red);
    EXPECT_EQ(red->tint, Color(0, 1, 0, 1));
    EXPECT_EQ(red->size, Size::BIG);
    // The applied version is now the one that files are compared with, so a second call finds no
    // change.
    EXPECT_TRUE(content.db->ReloadChanged().reloaded.empty());
}

// In each case red.json gets a good edit and blue.json a broken one. The good edit must not be
// applied on its own.
TEST(AssetReload, OneBrokenFileRefusesTheWholeReloadNamingItAndKeepsTheLoadedVersions) {
    struct Case {
        // The complete new text of blue.json; the field below is only a part of the expected line,
        // matched as a substring.
        const char* broken;
        const char* problem;
    };
    // The last case is a valid file of another type. It is refused too: a loaded material cannot
    // turn into a template in place while references to it exist.
    const Case cases[] = {
        {R"({"type": "TestMaterial", "tint": )", "materials/blue.json: /: malformed JSON"},
        {R"({"type": "TestMaterial", "size": "HUGE"})",
         "materials/blue.json: /size: unknown member \"HUGE\""},
        {R"({"type": "TestMaterial", "tnt": "#FFFFFF"})", "materials/blue.json: /tnt: unknown field"},
        {R"({"type": "Template"})", "materials/blue.json: /: the type changed from TestMaterial to Template"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.broken);
        Content content;
        TestMaterial* red = content.Material("materials/red");
        TestMaterial* blue = content.Material("materials/blue");
        content.Write("materials/red.json", MaterialJson("#00FF00"));
        content.Write("materials/blue.json", c.broken);

        AssetReloadResult result = content.db->ReloadChanged();
        EXPECT_TRUE(result.Refused());
        EXPECT_FALSE(result.Applied());
        ASSERT_EQ(result.problems.size(), 1u);
        EXPECT_THAT(result.problems[0], HasSubstr(c.problem));
        // Red keeps its old colour although its own file was fine.
        EXPECT_EQ(red->tint, Color(1, 0, 0, 1));
        EXPECT_EQ(blue->tint, Color(0, 0, 1, 1));
        EXPECT_EQ(content.Material("materials/blue"), blue);
        // The refused problems are the reload's, not the loaded content's.
        EXPECT_TRUE(content.db->Problems().empty());

        // Mended, the next reload takes both edits.
        content.Write("materials/blue.json", MaterialJson("#FFFFFF"));
        result = content.db->ReloadChanged();
        // Red was not written again, yet it is reloaded: the refusal left its edit pending. The
        // names come sorted, not in the order of writing.
        EXPECT_THAT(result.reloaded, ElementsAre("materials/blue", "materials/red"));
        EXPECT_TRUE(result.Applied());
        EXPECT_EQ(red->tint, Color(0, 1, 0, 1));
        EXPECT_EQ(blue->tint, Color(1, 1, 1, 1));
    }
}

// A reload is judged by the problems it adds. The unknown field "tnt" is there from the first
// load, so an edit that keeps it goes through, while one that adds "sz" is refused.
TEST(AssetReload, AProblemTheLoadedVersionHadAlreadyDoesNotRefuseTheEdit) {
    Content content;
    content.Write("materials/red.json", R"({"type": "TestMaterial", "tint": "#FF0000", "tnt": 1})");
    // The database made by Content loaded the version without the problem, so a new one has to
    // load this file first. Pointers to materials are taken after this line, because the old
    // database is destroyed by it.
    content.db = std::make_unique<AssetDatabase>(content.folder.Path());
    TestMaterial* red = content.Material("materials/red");
    ASSERT_EQ(content.db->Problems().size(), 1u);

    content.Write("materials/red.json", R"({"type": "TestMaterial", "tint": "#00FF00", "tnt": 1})");
    EXPECT_TRUE(content.db->ReloadChanged().Applied());
    EXPECT_EQ(red->tint, Color(0, 1, 0, 1));
    // A second problem is the edit's.
    content.Write("materials/red.json", R"({"type": "TestMaterial", "tint": "#0000FF", "tnt": 1, "sz": 2})");
    AssetReloadResult result = content.db->ReloadChanged();
    // Only the new problem is listed; the one for "tnt", still in the file, is not repeated.
    EXPECT_THAT(result.problems,
                ElementsAre(R"(materials/red.json: /sz: unknown field "sz" of TestMaterial)"));
    // Still green, from the edit before: the refused blue one changed nothing.
    EXPECT_EQ(red->tint, Color(0, 1, 0, 1));
}

TEST(AssetReload, ChangedTemplateGetsANewTreeThatReferencesAndNestingTemplatesFollow) {
    Content content;
    World world;
    // After the reload this pointer is stale and must not be used; the test fetches the template
    // again.
    SceneObject* oldTruck = content.db->LoadTemplate("vehicles/truck");
    ASSERT_NE(oldTruck, nullptr);
    // A live object holding the template and its root's component, as spawners and pools do.
    SceneObject* holder = world.CreateObject("Holder");
    auto* live = holder->AddComponent<Damage>();
    live->prefab = oldTruck;
    // One reference is to the template's root and one to a component on it, as both kinds have to
    // be re-pointed.
    live->other = oldTruck->GetComponent<Damage>();

    content.Write("vehicles/truck.json", TruckJson(5));
    // The world is handed over so that references held by its live objects can be moved to the new
    // tree.
    AssetReloadResult result = content.db->ReloadChanged(&world);
    // The file of sections/road did not change. It is listed because it nests the truck and has to
    // be rebuilt with the new copy.
    EXPECT_THAT(result.reloaded, ElementsAre("sections/road", "vehicles/truck"));
    ASSERT_TRUE(result.Applied());

    SceneObject* truck = content.db->LoadTemplate("vehicles/truck");
    ASSERT_NE(truck, nullptr);
    auto* damage = truck->GetComponent<Damage>();
    ASSERT_NE(damage, nullptr);
    EXPECT_EQ(damage->nbrDamage, 5);
    // References inside the new tree point into it; those to assets stay.
    EXPECT_EQ(damage->target.Get(), &truck->FindChild("Visual")->GetTransform());
    EXPECT_EQ(damage->material.Get(), content.Material("materials/red"));
    EXPECT_EQ(content.db->TemplateNameOf(*truck), "vehicles/truck");
    EXPECT_EQ(live->prefab.Get(), truck);
    // The component reference moves to the matching component of the new root.
    EXPECT_EQ(live->other.Get(), damage);

    SceneObject* road = content.db->LoadTemplate("sections/road");
    ASSERT_NE(road, nullptr);
    ASSERT_NE(road->FindChild("Truck"), nullptr);
    EXPECT_EQ(road->FindChild("Truck")->GetComponent<Damage>()->nbrDamage, 5);
}

TEST(AssetReload, BrokenNestedTemplateRefusesTheTemplatesNestingIt) {
    Content content;
    SceneObject* road = content.db->LoadTemplate("sections/road");
    content.Write("vehicles/truck.json",
                  R"({"type": "Template", "components": [{"type": "Damage", "nbrDamage": "two"}]})");
    AssetReloadResult result = content.db->ReloadChanged();
    // One problem, named after the truck's file, although the road is held back as well: the
    // template that nests a broken one gets no line of its own.
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_THAT(result.problems[0], HasSubstr("vehicles/truck.json: /components/0/nbrDamage"));
    // The same pointer as before shows that the road was not rebuilt, and the copy inside it keeps
    // the damage of 2.
    EXPECT_EQ(content.db->LoadTemplate("sections/road"), road);
    EXPECT_EQ(road->FindChild("Truck")->GetComponent<Damage>()->nbrDamage, 2);
}

}  // namespace
