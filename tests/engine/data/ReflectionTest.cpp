// Declared fields: every field kind read from JSON and written back, the listing of fields for
// tools, and the problem each kind of bad value gets (with the field keeping its default).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestTypes.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/MathUtil.hpp"
#include "engine/data/AssetDatabase.hpp"

using namespace Engine;
using namespace DataTest;

namespace {

// Equal JSON, numbers within a small relative tolerance (rotations go through quaternions).
bool JsonNear(const Json& a, const Json& b) {
    // Numbers are handled before the types are compared, because a whole number and a floating one
    // have different JSON types: 3 and 3.0 should still match.
    if (a.is_number() && b.is_number()) {
        // Two integers are compared exactly. Going through double would make 9007199254740993
        // equal to 9007199254740992.
        if (a.is_number_integer() && b.is_number_integer()) return a == b;
        double x = a.get<double>();
        double y = b.get<double>();
        // The tolerance is relative to the second value but never less than 1e-4: for 30 it is
        // 0.003, for 0.1 it is 0.0001.
        return std::fabs(x - y) <= 1e-4 * std::max(1.0, std::fabs(y));
    }
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i) {
            if (!JsonNear(a[i], b[i])) return false;
        }
        return true;
    }
    if (a.is_object()) {
        // The sizes are equal by now, so finding each key of a in b is enough to show that b has
        // no others.
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!b.contains(it.key()) || !JsonNear(it.value(), b[it.key()])) return false;
        }
        return true;
    }
    // What is left, strings, booleans and null, must match exactly.
    return a == b;
}

// The problems as text, in the order recorded; an empty result means the content loaded without
// any.
std::vector<std::string> Lines(const AssetDatabase& db) {
    std::vector<std::string> lines;
    for (const DataError& e : db.Problems()) lines.push_back(e.Line());
    return lines;
}

// A template named name whose root holds the given components, with a child tree to point at.
std::string TemplateText(const std::vector<Json>& components) {
    Json tpl = Json::object();
    tpl["type"] = "Template";
    tpl["name"] = "Root";
    // The position in the list is the number in a problem's path: the first component is reported
    // under /components/0.
    tpl["components"] = components;
    // The references in the cases depend on these names: "Child" has a Recorder,
    // "Child/Grandchild" has a Transform to point at, and the empty path is the root itself.
    tpl["children"] =
        Json::parse(R"([{"name": "Child", "components": [{"type": "Recorder", "tag": "child"}],)"
                    R"(  "children": [{"name": "Grandchild"}]}])");
    return tpl.dump();
}

// One field of AllFields with its value as JSON text, and the JSON that writing it back must give.
struct FieldCase {
    const char* field;
    const char* input;
    const char* written;  // nullptr: written as read
};

// Puts the cases together as one component. A field can appear only once in a list, since a second
// case for it would overwrite the first; that is why other spellings of a field go into a second
// component.
Json ComponentOf(const std::vector<FieldCase>& cases) {
    Json c = Json::object();
    c["type"] = "AllFields";
    for (const FieldCase& fc : cases) c[fc.field] = Json::parse(fc.input);
    return c;
}

}  // namespace

// Loads two components, writes them back and compares the JSON, loads the written form again, and
// last checks the C++ values. That last step is needed because an error made the same way in
// reading and in writing would cancel out in the JSON.
TEST(Reflection, EveryFieldKindRoundTripsThroughJson) {
    // Canonical spellings: written back as read.
    const std::vector<FieldCase> canonical = {
        {"flag", "true", nullptr},
        {"count", "-42", nullptr},
        {"big", "9007199254740993", nullptr},
        {"small", "200", nullptr},
        {"ratio", "0.1", nullptr},
        {"precise", "0.123456789012345", nullptr},
        {"label", R"("h\u00e9llo \"quoted\"")", nullptr},
        {"size", R"("BIG")", nullptr},
        {"offset", "[1.5, -2]", nullptr},
        {"position", "[1, 2, 3]", nullptr},
        {"cell", "[3, -4]", nullptr},
        {"rotation", "[10, 20, 30]", nullptr},
        {"tint", "[0.25, 0.5, 0.75, 1]", nullptr},
        {"curve", R"({"keys": [[0, 0, 0, 1], [1, 1, "inf", 0]], "preWrap": "Loop", "postWrap": "PingPong"})",
         nullptr},
        {"numbers", "[1, 2, 3]", nullptr},
        {"switches", "[true, false]", nullptr},
        {"names", R"(["a", "b"])", nullptr},
        {"range", "[0.5, 2]", nullptr},
        {"tier", R"({"level": 2, "label": "gold", "type": "BIG"})", nullptr},
        {"tiers",
         R"([{"level": 1, "label": "a", "type": "SMALL"}, {"level": 3, "label": "c", "type": "MEDIUM"}])",
         nullptr},
        {"costs", R"({"keys": ["a", "b"], "values": [1, 2]})", nullptr},
        {"weights", R"({"keys": ["SMALL", "BIG"], "values": [[0.5], [1, 2]]})", nullptr},
        {"material", R"({"asset": "materials/skin"})", nullptr},
        {"object", R"({"ref": "Child"})", nullptr},
        {"transform", R"({"ref": "Child/Grandchild", "component": "Transform"})", nullptr},
        {"recorder", R"({"ref": "Child", "component": "Recorder"})", nullptr},
        {"prefab", R"({"asset": "templates/crate_active"})", nullptr},
        {"path", R"([{"ref": "Child", "component": "Transform"}, {"ref": "", "component": "Transform"}])",
         nullptr},
        {"onDone",
         R"([{"target": {"ref": "Child"}, "component": "Recorder", "operation": "Note", )"
         R"("argument": "done"}])",
         nullptr},
    };
    // Other spellings of the same values.
    const std::vector<FieldCase> alternate = {
        {"size", "1", R"("MEDIUM")"},
        {"tint", R"("#FF000080")", "[1, 0, 0, 0.5019608]"},
        {"count", "3.0", "3"},
        {"curve", "{\"keys\": [[0, 1]]}",
         R"({"keys": [[0, 1, 0, 0]], "preWrap": "Clamp", "postWrap": "Clamp"})"},
        {"transform", R"({"ref": "Child"})", R"({"ref": "Child", "component": "Transform"})"},
        {"object", "null", "null"},
    };

    LogCapture log;
    AssetDatabase db(Fixtures("content"));
    db.AddFromText("roundtrip", TemplateText({ComponentOf(canonical), ComponentOf(alternate)}));
    // Stops here on any problem: a field that failed to read keeps its default, and the
    // comparisons below would then fail for a reason harder to see.
    ASSERT_THAT(Lines(db), ::testing::IsEmpty());
    SceneObject* root = db.LoadTemplate("roundtrip");
    ASSERT_NE(root, nullptr);
    std::vector<AllFields*> all = root->GetComponents<AllFields>();
    // The components come in the order of the template: canonical is at index 0, alternate at
    // index 1. The indexing below depends on both being there.
    ASSERT_EQ(all.size(), 2u);

    const TypeInfo& type = TypeInfoOf<AllFields>();
    // The root is what object references are written relative to, and the database gives the names
    // for asset references.
    WriteContext context{root, &db};
    Json written = WriteFields(type, all[0], context);
    Json writtenAlternate = WriteFields(type, all[1], context);
    for (const FieldCase& c : canonical) {
        EXPECT_TRUE(JsonNear(written[c.field], Json::parse(c.input)))
            << c.field << " wrote " << written[c.field];
    }
    for (const FieldCase& c : alternate) {
        // Here the expected form is parsed, so each alternate case must have one; nullptr is meant
        // for the canonical list only.
        EXPECT_TRUE(JsonNear(writtenAlternate[c.field], Json::parse(c.written)))
            << c.field << " wrote " << writtenAlternate[c.field];
    }

    // The written form loads to the same values.
    Json again = written;
    // A component entry is looked up by its type, so the type is put next to the written fields
    // before they can be loaded as a component.
    again["type"] = "AllFields";
    db.AddFromText("roundtrip_again", TemplateText({again}));
    SceneObject* rootAgain = db.LoadTemplate("roundtrip_again");
    ASSERT_NE(rootAgain, nullptr);
    // The references of the second load point into the second tree, so they need a context with
    // that root to come out as the same paths.
    WriteContext contextAgain{rootAgain, &db};
    EXPECT_TRUE(JsonNear(WriteFields(type, rootAgain->GetComponent<AllFields>(), contextAgain), written));
    EXPECT_THAT(Lines(db), ::testing::IsEmpty());

    // And the C++ values are what the JSON said.
    const AllFields& a = *all[0];
    // This value is 2 to the power of 53, plus 1, which a double cannot hold. It survives only if
    // integers are never passed through one.
    EXPECT_EQ(a.big, 9007199254740993LL);
    EXPECT_EQ(a.size, Size::BIG);
    EXPECT_EQ(a.weights.at(Size::BIG), (std::vector<float>{1.0f, 2.0f}));
    // Rotations are compared by the angle between them, because the Euler angles are turned into a
    // quaternion and do not come back bit for bit.
    EXPECT_LT(Math::Angle(a.rotation, Math::Euler(10.0f, 20.0f, 30.0f)), 1e-3f);
    // The third number of the second key. Tangents accept "inf", unlike the plain number fields,
    // which refuse it.
    EXPECT_TRUE(std::isinf(a.curve[1].inTangent));
    EXPECT_EQ(a.curve.postWrapMode, AnimationCurve::WrapMode::PingPong);
    EXPECT_EQ(a.material.Get(), db.Load<TestMaterial>("materials/skin"));
    EXPECT_EQ(a.prefab.Get(), db.LoadTemplate("templates/crate_active"));
    EXPECT_EQ(a.recorder.Get(), root->FindChild("Child")->GetComponent<Recorder>());
    EXPECT_EQ(a.transform.Get(), root->GetTransform().Find("Child/Grandchild"));
    // The second entry has an empty path, which means the root.
    EXPECT_EQ(a.path.at(1).Get(), &root->GetTransform());
    // The last two digits of "#FF000080" are the alpha: hexadecimal 80 is 128, and 128 / 255 is
    // the 0.5019608 that is written back.
    EXPECT_EQ(all[1]->tint, Color(1.0f, 0.0f, 0.0f, 128.0f / 255.0f));
    // Given as the number 1, which is the second member of SMALL, MEDIUM, BIG.
    EXPECT_EQ(all[1]->size, Size::MEDIUM);
    // Written as 3.0 in the JSON: an integer field takes a floating number when it is whole.
    EXPECT_EQ(all[1]->count, 3);
}

// Visits the fields of a plain Damage that belongs to no object. The order is part of the check:
// life, declared by the base Hittable, comes before the fields of Damage itself.
TEST(Reflection, FieldsAreListedBaseFirstWithTheirTypesAndReachTheValues) {
    const TypeInfo& type = TypeInfoOf<Damage>();
    std::vector<std::string> listed;
    Damage damage;
    ForEachField(type, &damage, [&](const FieldInfo& field, void* value) {
        listed.push_back(field.name + ":" + field.TypeName());
        // The pointer leads to the field inside the damage object above, so writing through it
        // changes that object. The cast must agree with the listed type, float here and int32 on
        // the next line.
        if (field.name == "life") *static_cast<float*>(value) = 5.0f;
        if (field.name == "nbrDamage") *static_cast<int*>(value) = 7;
    });
    EXPECT_EQ(listed, (std::vector<std::string>{"life:float", "nbrDamage:int32", "score:int32",
                                                "target:ref<Transform>", "other:ref<Hittable>",
                                                "prefab:ref<SceneObject>", "material:asset<TestMaterial>",
                                                "outside:ref<SceneObject>", "onHit:event"}));
    EXPECT_EQ(damage.life, 5.0f);
    EXPECT_EQ(damage.nbrDamage, 7);
    EXPECT_TRUE(type.IsA(TypeInfoOf<Hittable>()));
    // Looking up by name and by object must both lead to the same TypeInfo, so the addresses are
    // compared.
    EXPECT_EQ(TypeRegistry::Get().Find("Damage"), &type);
    EXPECT_EQ(TypeRegistry::Get().FindFor(damage), &type);
}

// Puts many bad values into a single component, so it also shows that one bad field does not keep
// the others from being read and reported.
TEST(Reflection, EachBadValueIsReportedAtItsPathAndTheFieldKeepsItsDefault) {
    // The path goes as deep as the fault: a bad element of "numbers" is reported at /numbers/1,
    // while a vector of the wrong length is reported at the field itself.
    struct BadCase {
        const char* field;
        const char* input;
        const char* path;  // under /components/0
        const char* message;
    };
    const std::vector<BadCase> cases = {
        {"flag", "1", "/flag", "expected a boolean, got 1"},
        {"count", R"("two")", "/count", R"(expected an integer, got "two")"},
        {"big", "2.5", "/big", "expected an integer, got 2.5"},
        {"small", "300", "/small", "integer 300 is out of range for uint8"},
        {"ratio", R"("fast")", "/ratio", R"(expected a number, got "fast")"},
        {"label", "5", "/label", "expected a string, got 5"},
        {"size", R"("HUGE")", "/size", R"(unknown member "HUGE" of Size (SMALL, MEDIUM, BIG))"},
        {"position", "[1, 2]", "/position", "expected an array of 3 numbers, got [1,2]"},
        {"cell", "[1.5, 2]", "/cell", "expected an array of 2 integers, got [1.5,2]"},
        {"rotation", R"({"x": 1})", "/rotation",
         R"(expected Euler angles [x, y, z] in degrees, got {"x":1})"},
        {"tint", R"("#GG0000")", "/tint", R"(expected a colour [r, g, b, a] or "#RRGGBBAA", got "#GG0000")"},
        {"curve", R"({"keys": [[0]]})", "/curve/keys/0",
         "expected a key [time, value] or [time, value, inTangent, outTangent], got [0]"},
        {"numbers", R"([1, "x"])", "/numbers/1", R"(expected an integer, got "x")"},
        {"tier", R"({"level": 1, "rank": 2})", "/tier/rank", R"(unknown field "rank" of Tier)"},
        {"costs", R"({"keys": ["a"], "values": [1, 2]})", "/costs",
         R"("keys" has 1 entries and "values" has 2)"},
        {"weights", R"({"keys": ["SMALL", "SMALL"], "values": [[1], [2]]})", "/weights/keys/1",
         R"(duplicate key "SMALL")"},
        {"material", R"({"asset": "materials/nope"})", "/material", R"(asset "materials/nope" not found)"},
        {"object", R"({"ref": "Nobody"})", "/object", R"(reference "Nobody" resolves to nothing)"},
        {"recorder", R"({"ref": ""})", "/recorder", "the root has no Recorder component"},
        {"prefab", R"({"asset": "materials/skin"})", "/prefab",
         R"(asset "materials/skin" is a TestMaterial, not a template)"},
        {"transform", R"({"ref": "Child", "extra": 1})", "/transform",
         R"(expected {"ref": path} or {"asset": name} or null, got {"ref":"Child","extra":1})"},
        {"onDone", R"([{"target": {"ref": "Child"}, "component": "Recorder", "operation": "Explode"}])",
         "/onDone/0/operation", R"(Recorder has no operation "Explode")"},
        {"speeed", "1", "/speeed", R"(unknown field "speeed" of AllFields)"},
    };
    Json component = Json::object();
    component["type"] = "AllFields";
    component["precise"] = 2.5;  // a good value among the bad ones
    std::vector<std::string> expected;
    for (const BadCase& c : cases) {
        // Each case needs a field of its own, because a second value for the same field would
        // replace the first and its expected line would never appear.
        component[c.field] = Json::parse(c.input);
        // For the field "small" this gives "bad_values.json: /components/0/small: integer 300 is
        // out of range for uint8". The file name comes from the name given to AddFromText.
        expected.push_back(std::string("bad_values.json: /components/0") + c.path + ": " + c.message);
    }

    LogCapture log;
    AssetDatabase db(Fixtures("content"));
    db.AddFromText("bad_values", TemplateText({component}));
    // Compared in any order, since the fields need not be read in the order of the cases.
    EXPECT_THAT(Lines(db), ::testing::UnorderedElementsAreArray(expected));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), expected.size());

    SceneObject* root = db.LoadTemplate("bad_values");
    ASSERT_NE(root, nullptr);
    const AllFields& a = *root->GetComponent<AllFields>();
    EXPECT_EQ(a.precise, 2.5);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.size, Size::SMALL);
    EXPECT_EQ(a.position, glm::vec3(0.0f));
    // The input was [1, "x"]. A bad element keeps its place with the default 0, so the list has
    // its full length and the good element stays.
    EXPECT_EQ(a.numbers, (std::vector<int>{1, 0}));
    EXPECT_FALSE(a.object);
    // The listener that failed to resolve stays inert.
    gCalls.clear();
    // The recorded calls were cleared just before, so anything found after this came from this
    // event. Its target resolved but its operation did not, and it must call nothing.
    a.onDone.Invoke();
    EXPECT_THAT(gCalls, ::testing::IsEmpty());
}

// The limits on numbers: what the field's type can hold, a general bound of 1000000 either way for
// floats, and the range a field declares for itself.
TEST(Reflection, NumbersBeyondWhatTheirFieldHoldsAreReportedAndTheFieldKeepsItsDefault) {
    struct NumberCase {
        const char* field;
        const char* input;
        const char* path;  // under /components/0
        const char* message;
    };
    // Several inputs lie just past a limit. 9223372036854775808.0 is 2 to the power of 63, one
    // more than int64 holds, and 1.8446744073709552e19 is 2 to the power of 64, one more than
    // uint64 holds. Converting either to its integer type without a check would be undefined.
    const std::vector<NumberCase> cases = {
        // Integers: whole numbers only, converted exactly or not at all.
        {"count", "1.8e19", "/count", "integer 1.8e+19 is out of range for int32"},
        {"big", "9223372036854775808.0", "/big", "integer 9.223372036854776e+18 is out of range for int64"},
        {"huge", "1.8446744073709552e19", "/huge",
         "integer 1.8446744073709552e+19 is out of range for uint64"},
        {"small", "2.5", "/small", "expected an integer, got 2.5"},
        {"cell", "[3e9, 0]", "/cell/0",
         "number 3000000000.0 is out of range (at most 2147483647 either way)"},
        // Floats: finite, and no larger than play can take.
        {"ratio", R"("inf")", "/ratio", R"(expected a finite number, got "inf")"},
        {"precise", R"("-inf")", "/precise", R"(expected a finite number, got "-inf")"},
        {"range", "[0, -2e6]", "/range/1",
         "number -2000000.0 is out of range for float (at most 1000000 either way)"},
        {"offset", "[1e38, 0]", "/offset/0", "number 1e+38 is out of range (at most 1000000 either way)"},
        {"tint", "[0, 1e7, 0]", "/tint/1", "number 10000000.0 is out of range (at most 1000000 either way)"},
        {"rotation", "[0, 1e30, 0]", "/rotation/1",
         "number 1e+30 is out of range (at most 1000000 either way)"},
        {"curve", R"({"keys": [[0, 1e9]]})", "/curve/keys/0/1",
         "number 1000000000.0 is out of range (at most 1000000 either way)"},
        // Declared ranges, on a number and on each number of a list.
        {"speed", "50.5", "/speed", R"(field "speed" is out of its range [0, 50]: got 50.5)"},
        {"counts", "[1, 11]", "/counts/1", R"(field "counts" is out of its range [0, 10]: got 11)"},
    };
    Json component = Json::object();
    component["type"] = "AllFields";
    std::vector<std::string> expected;
    for (const NumberCase& c : cases) {
        // As above, the cases share one component, so no field may appear twice.
        component[c.field] = Json::parse(c.input);
        expected.push_back(std::string("numbers.json: /components/0") + c.path + ": " + c.message);
    }
    // The ends of a declared range are inside it.
    Json inRange = Json::object();
    // A second component with values exactly on the limits: 50 in [0, 50], and 0 and 10 in [0,
    // 10].
    inRange["type"] = "AllFields";
    inRange["speed"] = 50;
    inRange["counts"] = Json::array({0, 10});

    LogCapture log;
    AssetDatabase db(Fixtures("content"));
    db.AddFromText("numbers", TemplateText({component, inRange}));
    // The expected lines are all under /components/0, so any complaint about the second component
    // fails here.
    EXPECT_THAT(Lines(db), ::testing::UnorderedElementsAreArray(expected));

    SceneObject* root = db.LoadTemplate("numbers");
    ASSERT_NE(root, nullptr);
    std::vector<AllFields*> all = root->GetComponents<AllFields>();
    ASSERT_EQ(all.size(), 2u);
    const AllFields& a = *all[0];
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.big, 0);
    EXPECT_EQ(a.huge, 0u);
    EXPECT_EQ(a.ratio, 0.0f);
    EXPECT_EQ(a.offset, glm::vec2(0.0f));
    // The default, not 50: a value outside the declared range is refused and not clamped.
    EXPECT_EQ(a.speed, 1.0f);
    // The list [1, 11] is dropped as a whole when one element is outside the declared range,
    // unlike an element of the wrong kind, which leaves a 0 in its place.
    EXPECT_TRUE(a.counts.empty());
    // The one key had a value that was out of range, so no key was added.
    EXPECT_EQ(a.curve.Keys().size(), 0u);
    EXPECT_EQ(all[1]->speed, 50.0f);
    EXPECT_EQ(all[1]->counts, (std::vector<int>{0, 10}));
}
