// Cost of the data layer: copying a template of 50 objects with 3 components each (with
// references inside the tree and a listener written in data), and loading 200 data assets.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "FrameBudget.hpp"
#include "engine/core/Log.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/data/Instantiate.hpp"

namespace {

class BenchMover : public Engine::Component {
public:
    float speed = 1.0f;
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    Engine::Ref<Engine::Transform> target;
    // The declared names are the keys that Node writes into its JSON, so renaming a field means
    // changing both places.
    static void DeclareFields(Engine::FieldDeclarer<BenchMover>& f) {
        f.Field("speed", &BenchMover::speed)
            .Field("direction", &BenchMover::direction)
            .Field("target", &BenchMover::target);
    }
};
ENGINE_REGISTER_COMPONENT(BenchMover, Engine::Component);

class BenchHealth : public Engine::Component {
public:
    int life = 3;
    Engine::Event<> onDeath;
    void Die() { life = 0; }
    static void DeclareFields(Engine::FieldDeclarer<BenchHealth>& f) {
        // Declaring Die as an operation lets data call it by name: the onDeath entry in Node names
        // this component and "Die" as its listener.
        f.Field("life", &BenchHealth::life)
            .Field("onDeath", &BenchHealth::onDeath)
            .Operation("Die", &BenchHealth::Die);
    }
};
ENGINE_REGISTER_COMPONENT(BenchHealth, Engine::Component);

class BenchTag : public Engine::Component {
public:
    std::string tag;
    std::vector<int> values;
    static void DeclareFields(Engine::FieldDeclarer<BenchTag>& f) {
        f.Field("tag", &BenchTag::tag).Field("values", &BenchTag::values);
    }
};
ENGINE_REGISTER_COMPONENT(BenchTag, Engine::Component);

// Neither a component nor an asset, and not registered: it is read as a plain value inside
// BenchDef's levels list, through its own DeclareFields.
struct BenchLevel {
    int cost = 0;
    float value = 0.0f;
    static void DeclareFields(Engine::FieldDeclarer<BenchLevel>& f) {
        f.Field("cost", &BenchLevel::cost).Field("value", &BenchLevel::value);
    }
};

class BenchDef : public Engine::Asset {
public:
    std::string caption;
    float speed = 0.0f;
    int count = 0;
    Engine::Color color;
    Engine::AnimationCurve curve;
    std::vector<BenchLevel> levels;
    static void DeclareFields(Engine::FieldDeclarer<BenchDef>& f) {
        f.Field("caption", &BenchDef::caption)
            .Field("speed", &BenchDef::speed)
            .Field("count", &BenchDef::count)
            .Field("color", &BenchDef::color)
            .Field("curve", &BenchDef::curve)
            .Field("levels", &BenchDef::levels);
    }
};
ENGINE_REGISTER_ASSET(BenchDef, Engine::Asset);

// A node with the three components; its mover points at the tree's first child.
Engine::Json Node(const std::string& name) {
    // The name is pasted into the JSON text unescaped, so it must contain no quotes or
    // backslashes. The component types are the registered class names.
    return Engine::Json::parse(R"({"name": ")" + name + R"(", "components": [
        {"type": "BenchMover", "speed": 2.5, "direction": [0, 0, 1], "target": {"ref": "C0"}},
        {"type": "BenchHealth", "life": 5,
         "onDeath": [{"target": {"ref": ""}, "component": "BenchHealth", "operation": "Die"}]},
        {"type": "BenchTag", "tag": "piece", "values": [1, 2, 3, 4]}]})");
}

// 1 root + 7 children + 42 grandchildren = 50 objects.
std::string TemplateOf50() {
    Engine::Json root = Node("Root");
    root["type"] = "Template";
    root["children"] = Engine::Json::array();
    for (int c = 0; c < 7; ++c) {
        Engine::Json child = Node("C" + std::to_string(c));
        child["children"] = Engine::Json::array();
        for (int g = 0; g < 6; ++g) child["children"].push_back(Node("G" + std::to_string(g)));
        // Added only once its six grandchildren are in place, because push_back stores a copy of
        // the child.
        root["children"].push_back(child);
    }
    return root.dump();
}

// A folder of 200 data assets, made once and removed at exit.
class AssetFolder {
public:
    // The process id in the folder name keeps benchmark processes running at the same time from
    // writing into, or removing, each other's files.
    AssetFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("wreckway_bench_data_" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path_ / "defs");
        for (int i = 0; i < 200; ++i) {
            // Each stream is a temporary, so its file is flushed and closed before the next one
            // starts. The index goes in twice: def_7.json gets the caption "def 7" and the count
            // 7. The text holds a comment line, which the loader has to accept for the load to
            // count as free of problems.
            std::ofstream(path_ / "defs" / ("def_" + std::to_string(i) + ".json")) << R"({
                // A designer asset of typical size.
                "type": "BenchDef", "caption": "def )" << i << R"(", "speed": 12.5, "count": )"
                                                                                   << i << R"(,
                "color": "#3366CCFF",
                "curve": {"keys": [[0, 0, 0, 1], [1, 1, 1, 0]], "postWrap": "Loop"},
                "levels": [{"cost": 10, "value": 1.5}, {"cost": 20, "value": 2.5}, {"cost": 40, "value": 4}]
            })";
        }
    }
    ~AssetFolder() {
        // The overload taking an error code reports a failed removal without throwing; an
        // exception leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

const AssetFolder& Folder() {
    // Built on the first call and shared by both benchmarks, so a run filtered to neither of them
    // writes no files.
    static AssetFolder folder;
    return folder;
}

void BM_CopyTemplateOf50Objects(benchmark::State& state) {
    Engine::LogCapture quiet;
    Engine::AssetDatabase database(Folder().Path());
    // The template comes from memory under this key; the folder on disk holds only the defs.
    database.AddFromText("bench/template50", TemplateOf50());
    Engine::SceneObject* tpl = database.LoadTemplate("bench/template50");
    // Checking the problem list as well as the pointer stops a template that loaded with errors
    // from being timed as if it were complete.
    if (tpl == nullptr || !database.Problems().empty()) {
        state.SkipWithError("the benchmark template does not load");
        return;
    }
    Engine::World world;
    Bench::FrameBudget budget(state);
    for (auto _ : state) {
        Engine::SceneObject* copy = Engine::Instantiate(*tpl, nullptr, world);
        benchmark::DoNotOptimize(copy);
        // Destroyed at once because this loop never ticks the world, and copies left alive would
        // pile up over the iterations. The reported time therefore covers the copy and its
        // destruction.
        world.DestroyImmediate(copy);
    }
    // Written by hand, so it must follow any change to the counts in TemplateOf50.
    state.counters["objects"] = 50;
}
BENCHMARK(BM_CopyTemplateOf50Objects)->Unit(benchmark::kMicrosecond);

void BM_Load200Assets(benchmark::State& state) {
    Engine::LogCapture quiet;
    // Fetched before the budget starts its clock, since the first call to Folder writes the 200
    // files.
    const std::filesystem::path& folder = Folder().Path();
    Bench::FrameBudget budget(state);
    for (auto _ : state) {
        // A new database for each iteration makes every load start from nothing; its construction
        // and destruction are part of the time.
        Engine::AssetDatabase database(folder);
        size_t problems = database.LoadAll();
        if (problems != 0) {
            state.SkipWithError("the benchmark assets do not load");
            // SkipWithError does not leave a range-based loop by itself, so the break is required.
            break;
        }
        benchmark::DoNotOptimize(database.LoadAsset("defs/def_199"));
    }
    // Turns the iteration count into assets per second: 10 iterations report 2,000 items.
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_Load200Assets)->Unit(benchmark::kMillisecond);

}  // namespace
