// Declared types that the data-layer tests and their fixture files use.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Color.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Asset.hpp"
#include "engine/data/Reflection.hpp"

namespace DataTest {

// The data directory comes from a macro the build has to define; Fixtures("content") gives its
// subfolder engine/data/fixtures/content.
inline std::filesystem::path Fixtures(const std::string& folder) {
    return std::filesystem::path(WRECKWAY_TEST_DATA_DIR) / "engine/data/fixtures" / folder;
}

// Lifecycle and operation calls of the test components, in order.
inline std::vector<std::string> gCalls;

// SMALL is 0, MEDIUM is 1 and BIG jumps to 10, so an enumerator's place in the list is not its
// value and code must not mix the two.
enum class Size { SMALL, MEDIUM, BIG = 10 };
// The enumerators are listed a second time here, so one added to Size has to be added to this list
// as well.
ENGINE_ENUM(Size, SMALL, MEDIUM, BIG);

// A record; records may have a field named "type".
struct Tier {
    int level = 0;
    std::string label;
    Size type = Size::SMALL;
    // Each call ties a name to a member pointer. The name is a separate string, so renaming the
    // member alone leaves the declared field name as it was.
    static void DeclareFields(Engine::FieldDeclarer<Tier>& f) {
        f.Field("level", &Tier::level).Field("label", &Tier::label).Field("type", &Tier::type);
    }
};
ENGINE_REGISTER_RECORD(Tier);

class TestMaterial : public Engine::Asset {
public:
    Engine::Color tint;
    Size size = Size::SMALL;
    static void DeclareFields(Engine::FieldDeclarer<TestMaterial>& f) {
        f.Field("tint", &TestMaterial::tint).Field("size", &TestMaterial::size);
    }
};
ENGINE_REGISTER_ASSET(TestMaterial, Engine::Asset);

// Records its creation-time calls and the operations data listeners make on it.
class Recorder : public Engine::Component {
public:
    std::string tag;
    static void DeclareFields(Engine::FieldDeclarer<Recorder>& f) {
        f.Field("tag", &Recorder::tag)
            .Operation("Note", &Recorder::Note)
            .Operation("Ping", &Recorder::Ping)
            .Operation("Follow", &Recorder::Follow);
    }
    // With the tag "copy" and the text "clicked" the entry reads "copy:Note:clicked", so the tag
    // tells which object was called.
    void Note(const std::string& text) { gCalls.push_back(tag + ":Note:" + text); }
    void Ping() { gCalls.push_back(tag + ":Ping"); }
    // A null target is recorded as "none", so an unset reference can be logged without being
    // followed.
    void Follow(Engine::Transform* target) {
        gCalls.push_back(tag + ":Follow:" + (target ? target->GetName() : "none"));
    }

protected:
    // The tag is read when the call comes, so an entry such as "crate:Awake" also shows that the
    // field was filled before Awake ran.
    void Awake() override { gCalls.push_back(tag + ":Awake"); }
    void OnEnable() override { gCalls.push_back(tag + ":OnEnable"); }
    void Start() override { gCalls.push_back(tag + ":Start"); }
};
ENGINE_REGISTER_COMPONENT(Recorder, Engine::Component);

// A registered base with a field and an operation of its own.
class Hittable : public Engine::Component {
public:
    float life = 1.0f;
    static void DeclareFields(Engine::FieldDeclarer<Hittable>& f) {
        f.Field("life", &Hittable::life).Operation("SetLife", &Hittable::SetLife);
    }
    void SetLife(float value) {
        life = value;
        gCalls.push_back("SetLife:" + std::to_string(value));
    }
};
ENGINE_REGISTER_COMPONENT(Hittable, Engine::Component);

// Its references cover the cases a copy must tell apart: target and other can lie in the object's
// own tree, material and prefab lead to things loaded from the database, and outside points at
// another live object.
class Damage : public Hittable {
public:
    int nbrDamage = 1;
    int score = 0;
    Engine::Ref<Engine::Transform> target;
    Engine::Ref<Hittable> other;
    Engine::Ref<Engine::SceneObject> prefab;
    Engine::Ref<TestMaterial> material;
    Engine::Ref<Engine::SceneObject> outside;  // set in code: a live object outside the tree
    // Can hold listeners of both sorts, those written in data, found in persistentCalls, and those
    // added with AddListener.
    Engine::Event<> onHit;

    // life and SetLife are not repeated here; they belong to Hittable, which the registration
    // below names as the base.
    static void DeclareFields(Engine::FieldDeclarer<Damage>& f) {
        f.Field("nbrDamage", &Damage::nbrDamage)
            .Field("score", &Damage::score)
            .Field("target", &Damage::target)
            .Field("other", &Damage::other)
            .Field("prefab", &Damage::prefab)
            .Field("material", &Damage::material)
            .Field("outside", &Damage::outside)
            .Field("onHit", &Damage::onHit)
            .Operation("AddScore", &Damage::AddScore);
    }
    // The entry holds the amount and not the new total, so tests check score apart from it.
    void AddScore(int amount) {
        score += amount;
        gCalls.push_back("AddScore:" + std::to_string(amount));
    }
};
ENGINE_REGISTER_COMPONENT(Damage, Hittable);

// One field of every kind, for the round trip.
class AllFields : public Engine::Component {
public:
    bool flag = false;
    int32_t count = 0;
    int64_t big = 0;
    // An unsigned char type, which iostreams write as a character rather than a number.
    uint8_t small = 0;
    float ratio = 0.0f;
    double precise = 0.0;
    std::string label;
    Size size = Size::SMALL;
    glm::vec2 offset{0.0f};
    glm::vec3 position{0.0f};
    glm::ivec2 cell{0};
    // glm takes w first here, so this is the identity rotation.
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Engine::Color tint;
    Engine::AnimationCurve curve;
    std::vector<int> numbers;
    // std::vector<bool> packs its elements into bits and hands out proxies, so code that needs a
    // bool reference to an element does not work on it.
    std::vector<bool> switches;
    std::vector<std::string> names;
    std::array<float, 2> range{};
    Tier tier;
    std::vector<Tier> tiers;
    std::map<std::string, int> costs;
    std::map<Size, std::vector<float>> weights;
    Engine::Ref<TestMaterial> material;
    Engine::Ref<Engine::SceneObject> object;
    Engine::Ref<Engine::Transform> transform;
    Engine::Ref<Recorder> recorder;
    Engine::Ref<Engine::SceneObject> prefab;
    std::vector<Engine::Ref<Engine::Transform>> path;
    Engine::Event<> onDone;
    // Can hold values above the int64_t maximum, which a conversion through a signed integer would
    // change.
    uint64_t huge = 0;
    float speed = 1.0f;       // declared with the range [0, 50]
    std::vector<int> counts;  // each in [0, 10]

    // Members are not found by themselves: one added to the class stays out of the round trip
    // until it is listed here.
    static void DeclareFields(Engine::FieldDeclarer<AllFields>& f) {
        f.Field("flag", &AllFields::flag)
            .Field("count", &AllFields::count)
            .Field("big", &AllFields::big)
            .Field("small", &AllFields::small)
            .Field("ratio", &AllFields::ratio)
            .Field("precise", &AllFields::precise)
            .Field("label", &AllFields::label)
            .Field("size", &AllFields::size)
            .Field("offset", &AllFields::offset)
            .Field("position", &AllFields::position)
            .Field("cell", &AllFields::cell)
            .Field("rotation", &AllFields::rotation)
            .Field("tint", &AllFields::tint)
            .Field("curve", &AllFields::curve)
            .Field("numbers", &AllFields::numbers)
            .Field("switches", &AllFields::switches)
            .Field("names", &AllFields::names)
            .Field("range", &AllFields::range)
            .Field("tier", &AllFields::tier)
            .Field("tiers", &AllFields::tiers)
            .Field("costs", &AllFields::costs)
            .Field("weights", &AllFields::weights)
            .Field("material", &AllFields::material)
            .Field("object", &AllFields::object)
            .Field("transform", &AllFields::transform)
            .Field("recorder", &AllFields::recorder)
            .Field("prefab", &AllFields::prefab)
            .Field("path", &AllFields::path)
            .Field("onDone", &AllFields::onDone)
            .Field("huge", &AllFields::huge)
            .Field("speed", &AllFields::speed, {0, 50})
            .Field("counts", &AllFields::counts, {0, 10});
    }
};
ENGINE_REGISTER_COMPONENT(AllFields, Engine::Component);

// Never registered: copies must report it.
class Unregistered : public Engine::Component {};

}  // namespace DataTest
