/*
 * Indexes the files under a folder by name and turns them into assets, templates and scenes on
 * demand. Indexing reads no contents; the first request for a name loads its entry, which then
 * owns the asset, or keeps a scene's JSON from which each BuildScene call makes new objects.
 * Templates may nest, and templateStack_ holds the chain being read so that LoadNestedTemplate can
 * refuse cycles. A problem in one file does not stop the others: problems gather in problems_,
 * through Report and through the read contexts.
 */
#include "engine/data/AssetDatabase.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetReload.hpp"
#include "engine/data/BinaryAsset.hpp"
#include "engine/data/DataLayer.hpp"
#include "engine/data/JsonText.hpp"
#include "engine/data/Template.hpp"
#include "engine/data/TreeReader.hpp"

namespace Engine {

namespace {

// Keyed by lower-case extension with its dot, as path.extension() gives it. Being a local static,
// the map exists by the time the first registration needs it, even one made during static
// initialization.
std::map<std::string, BinaryAssetLoader>& Loaders() {
    static std::map<std::string, BinaryAssetLoader> loaders;
    return loaders;
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Files that are assets: JSON, the usual binary kinds, and whatever has a loader.
bool IsAssetExtension(const std::string& extension) {
    static const char* const kBinary[] = {".png", ".jpg", ".jpeg", ".wav", ".ogg", ".mp3", ".ttf", ".otf"};
    if (extension == ".json" || Loaders().count(extension) > 0) return true;
    return std::find(std::begin(kBinary), std::end(kBinary), extension) != std::end(kBinary);
}

// The registered name where there is one, otherwise the C++ class name, so messages can name
// unregistered types too.
std::string TypeNameOf(const Object& object) {
    if (const TypeInfo* type = TypeRegistry::Get().FindFor(object)) return type->name;
    return ShortTypeName(DemangledName(typeid(object)));
}

std::unique_ptr<AssetDatabase>& SharedDatabase() {
    static std::unique_ptr<AssetDatabase> shared;
    return shared;
}

// Empty means that Shared uses DefaultRoot.
std::filesystem::path& SharedRoot() {
    static std::filesystem::path root;
    return root;
}

}  // namespace

// A later loader for the same extension replaces the earlier one. For an extension outside
// kBinary, register before the database is made: Index skips files whose extension is unknown at
// that moment.
void RegisterBinaryAssetLoader(std::string extension, BinaryAssetLoader loader) {
    Loaders()[Lower(std::move(extension))] = std::move(loader);
}

AssetDatabase::AssetDatabase(std::filesystem::path root) : root_(std::move(root)) {
    RegisterDataTypes();
    Index();
}

AssetDatabase::~AssetDatabase() = default;

std::filesystem::path AssetDatabase::DefaultRoot() {
#ifdef WRECKWAY_ASSETS_DIR
    return WRECKWAY_ASSETS_DIR;
#else
    return "assets";
#endif
}

AssetDatabase& AssetDatabase::Shared() {
    auto& shared = SharedDatabase();
    if (!shared)
        shared = std::make_unique<AssetDatabase>(SharedRoot().empty() ? DefaultRoot() : SharedRoot());
    return *shared;
}

// Drops the current shared database and the assets it owns, so references obtained from Shared
// before this call must not be used after it. The next Shared call indexes the new root.
void AssetDatabase::SetSharedRoot(std::filesystem::path root) {
    SharedRoot() = std::move(root);
    SharedDatabase().reset();
}

// ---- index ----

void AssetDatabase::Index() {
    entries_.clear();
    std::error_code error;
    if (!std::filesystem::is_directory(root_, error)) {
        Report(root_.generic_string(), "the asset folder does not exist");
        return;
    }
    using Iterator = std::filesystem::recursive_directory_iterator;
    // The error_code overloads keep file system errors from throwing. Each increment sets error
    // anew before the condition tests it, so a file that cannot be queried is merely skipped,
    // while a failed step ends the walk.
    for (Iterator it(root_, std::filesystem::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        const std::filesystem::path& path = it->path();
        if (path.filename().string().starts_with(".")) {
            // Without this the walk would still descend into a hidden folder and index what is
            // inside.
            if (it->is_directory(error)) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(error)) continue;
        std::string extension = Lower(path.extension().string());
        if (!IsAssetExtension(extension)) continue;
        std::filesystem::path relative = path.lexically_relative(root_);
        // "materials/rock.json" becomes "materials/rock", with forward slashes on every platform.
        // Only the last extension goes: "rock.old.json" is named "rock.old".
        std::string name = (relative.parent_path() / relative.stem()).generic_string();
        std::string file = relative.generic_string();

        auto [at, inserted] = entries_.try_emplace(name);
        Entry& entry = at->second;
        if (!inserted) {
            // One name, two files: JSON wins, then the first in name order; either way reported.
            bool replace = extension == ".json" ||
                           (Lower(std::filesystem::path(entry.file).extension().string()) != ".json" &&
                            file < entry.file);
            // With "rock.png" indexed, "rock.json" replaces it for being JSON and "rock.jpg" for
            // sorting first; "rock.wav" would be dropped. The report goes under the file that
            // loses.
            std::string kept = replace ? file : entry.file;
            std::string dropped = replace ? entry.file : file;
            Report(dropped, fmt::format("another file has the asset name {}: {}", Quote(name), kept));
            if (!replace) continue;
        }
        entry.name = name;
        entry.file = file;
        entry.path = path;
    }
}

std::vector<std::string> AssetDatabase::Names() const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const auto& [name, entry] : entries_) names.push_back(name);
    return names;
}

bool AssetDatabase::Contains(std::string_view name) const {
    return Find(name) != nullptr;
}

// Empty for an unknown name, and also for an asset added from text, which has no file.
std::filesystem::path AssetDatabase::PathOf(std::string_view name) const {
    const Entry* entry = Find(name);
    return entry ? entry->path : std::filesystem::path();
}

AssetDatabase::Entry* AssetDatabase::Find(std::string_view name) {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

const AssetDatabase::Entry* AssetDatabase::Find(std::string_view name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

// The path "/" stands for the file as a whole. Errors found inside a file go through a ReadContext
// instead, which is given the same problems_ list.
void AssetDatabase::Report(const std::string& file, std::string message) {
    DataError error{file, "/", std::move(message)};
    Log::Error(error.Line());
    problems_.push_back(std::move(error));
}

void AssetDatabase::ReportWrongType(std::string_view name, const Asset& asset, const std::string& expected) {
    const Entry* entry = Find(name);
    Report(entry ? entry->file : std::string(name) + ".json",
           fmt::format("{} is a {}, not a {}", Quote(name), TypeNameOf(asset), expected));
}

// ---- loading ----

Asset* AssetDatabase::LoadAsset(std::string_view name) {
    // An unknown name gives nullptr without a report. So does a scene, silently, since its entry
    // holds JSON and no asset.
    Entry* entry = Find(name);
    if (entry == nullptr) return nullptr;
    Load(*entry);
    return entry->asset.get();
}

// The template's own root, still owned by the database, not a copy.
SceneObject* AssetDatabase::LoadTemplate(std::string_view name) {
    auto* tpl = dynamic_cast<Template*>(LoadAsset(name));
    return tpl ? &tpl->Root() : nullptr;
}

void AssetDatabase::Load(Entry& entry) {
    // The loading flag stops recursion when assets refer to each other: a request that comes back
    // to an entry being loaded returns at once, and its caller sees the entry as far as it has
    // got.
    if (entry.loaded || entry.loading) return;
    entry.loading = true;
    std::string extension = Lower(std::filesystem::path(entry.file).extension().string());
    if (extension == ".json") {
        LoadJson(entry);
    } else {
        LoadBinary(entry);
    }
    entry.loading = false;
    // Set after a failure too, so a broken file is not read and reported again at each request.
    entry.loaded = true;
}

bool AssetDatabase::ReadText(Entry& entry, std::string& text) {
    // An empty path marks an entry made by AddFromText, whose text is in memory.
    if (entry.path.empty()) {
        text = entry.text;
        return true;
    }
    // Binary mode keeps line endings as they are on disk, so the hash below covers the file's
    // exact bytes.
    std::ifstream in(entry.path, std::ios::binary);
    if (!in) {
        Report(entry.file, "the file cannot be read");
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    entry.contentHash = ContentHash(text);
    return true;
}

// Ends in one of three ways: a scene's JSON kept for later, a template read into a tree, or an
// asset of a registered type. An error before the object is made leaves the entry without an
// asset; errors in its fields are reported but the asset stays.
void AssetDatabase::LoadJson(Entry& entry) {
    std::string text;
    if (!ReadText(entry, text)) return;
    ReadContext context(entry.file, &problems_, this);
    Json json;
    if (!ParseJsonText(text, context, json)) return;
    if (!json.is_object()) {
        context.Error(R"(expected an object with a "type", got )" + DescribeJson(json));
        return;
    }
    auto typeKey = json.find("type");
    if (typeKey == json.end()) {
        context.Error(R"(missing "type")");
        return;
    }
    if (!typeKey->is_string()) {
        auto at = context.At("type");
        context.Error("expected a type name, got " + DescribeJson(*typeKey));
        return;
    }
    const std::string& typeName = typeKey->get_ref<const std::string&>();
    if (typeName == "Scene") {
        entry.isScene = true;
        entry.scene = std::move(json);  // built on demand
        return;
    }
    if (typeName == "Template") {
        ReadTemplate(entry, json, context);
        return;
    }
    const TypeInfo* type = TypeRegistry::Get().Find(typeName);
    {
        // The block ends the "type" scope before the fields are read, so that their errors are not
        // placed under it.
        auto at = context.At("type");
        if (type == nullptr) {
            context.Error("unknown type " + Quote(typeName));
            return;
        }
        if (type->kind != TypeKind::Asset) {
            context.Error(Quote(typeName) + " is not an asset type");
            return;
        }
        if (!type->CanCreate()) {
            context.Error(Quote(typeName) + " cannot be made from data");
            return;
        }
    }
    std::unique_ptr<Object> made = type->create();
    // The cast relies on the TypeKind::Asset check above. The entry takes ownership before the
    // fields are read, so a reference leading back here finds the object.
    entry.asset.reset(static_cast<Asset*>(made.release()));
    entry.asset->SetName(entry.name);
    ReadFields(*type, type->Cast(*entry.asset), json, context, {"type"});
    // Deferred work has to finish before OnLoaded, which may count on resolved references, and
    // Validate looks at the state OnLoaded leaves.
    context.RunDeferred();
    entry.asset->OnLoaded();
    entry.asset->Validate(context);
}

void AssetDatabase::ReadTemplate(Entry& entry, const Json& json, ReadContext& context) {
    auto tpl = std::make_unique<Template>();
    tpl->SetName(entry.name);
    SceneObject& root = tpl->Root();
    // The last part of the asset name: "props/barrel" gives a root named "barrel".
    root.SetName(std::filesystem::path(entry.name).filename().string());
    entry.asset = std::move(tpl);

    // Stays on the stack through RunDeferred, so that nested loads started from there are checked
    // against this template too. Each push needs its pop: a name left behind would make later uses
    // look like a cycle.
    templateStack_.push_back(entry.name);
    context.SetObjectScope([&root](std::string_view path) -> SceneObject* {
        if (path == ".") return &root;
        Transform* found = root.GetTransform().Find(path);
        return found ? found->GetSceneObject() : nullptr;
    });
    detail::TreeReader reader(*this, context);
    reader.ReadNode(json, root, {"type"});
    // Runs once the whole tree stands, so a path can lead to an object that comes later in the
    // file.
    context.RunDeferred();
    templateStack_.pop_back();
    entry.asset->OnLoaded();
}

void AssetDatabase::LoadBinary(Entry& entry) {
    ReadContext context(entry.file, &problems_, this);
    std::string extension = Lower(std::filesystem::path(entry.file).extension().string());
    std::unique_ptr<Asset> asset;
    auto loader = Loaders().find(extension);
    // A registered loader wins even for the usual kinds. Without one, the asset merely records the
    // path and the file is not opened here.
    if (loader != Loaders().end()) {
        asset = loader->second(entry.path, context);
    } else {
        auto binary = std::make_unique<BinaryAsset>();
        binary->file = entry.path;
        asset = std::move(binary);
    }
    // A loader may return null; the entry then counts as loaded but has no asset.
    if (asset) {
        asset->SetName(entry.name);
        asset->OnLoaded();
    }
    entry.asset = std::move(asset);
}

SceneObject* AssetDatabase::LoadNestedTemplate(std::string_view name, ReadContext& context) {
    // Each nesting loads the next template while this one is read: bound the chain.
    constexpr size_t kMaxNesting = 64;
    if (templateStack_.size() >= kMaxNesting) {
        context.Error(fmt::format("templates nested more than {} deep", kMaxNesting));
        return nullptr;
    }
    // With "a" and "b" on the stack, a request for "a" reports "a -> b -> a". Without this check
    // Load would return at once for "a", and its half-read root would be handed out as finished.
    auto onStack = std::find(templateStack_.begin(), templateStack_.end(), name);
    if (onStack != templateStack_.end()) {
        std::string chain;
        for (auto it = onStack; it != templateStack_.end(); ++it) chain += *it + " -> ";
        context.Error("cycle of nested templates: " + chain + std::string(name));
        return nullptr;
    }
    // Noted before the lookup, so the outer template lists names that turn out missing as well.
    // The stack is empty while a scene's own nodes are read, and then nothing is noted.
    if (Entry* outer = templateStack_.empty() ? nullptr : Find(templateStack_.back()))
        outer->nested.emplace_back(name);
    // Asked before the index, so a staged template takes the place of the loaded one.
    if (IsStaged(name)) return StagedTemplate(name, context);
    Entry* entry = Find(name);
    if (entry == nullptr) {
        context.Error(fmt::format("template {} not found", Quote(name)));
        return nullptr;
    }
    Load(*entry);
    if (auto* tpl = dynamic_cast<Template*>(entry->asset.get())) return &tpl->Root();
    if (entry->asset) {
        context.Error(fmt::format("{} is a {}, not a template", Quote(name), TypeNameOf(*entry->asset)));
    } else if (entry->isScene) {
        context.Error(fmt::format("{} is a scene, not a template", Quote(name)));
    } else {
        // The nested file's own errors stand under its name; this one marks the place that uses
        // it.
        context.Error(fmt::format("template {} could not be loaded", Quote(name)));
    }
    return nullptr;
}

// ---- scenes ----

std::vector<std::unique_ptr<SceneObject>> AssetDatabase::BuildScene(std::string_view name) {
    // Every call builds a separate set of objects from the kept JSON, owned by the caller and in
    // no world yet. Problems met while building are reported by each call.
    std::vector<std::unique_ptr<SceneObject>> roots;
    Entry* entry = Find(name);
    if (entry == nullptr) {
        Report(std::string(name) + ".json", "the scene does not exist");
        return roots;
    }
    Load(*entry);
    if (!entry->isScene) {
        // A file that failed to load has been reported already.
        if (entry->asset) Report(entry->file, fmt::format("{} is not a scene", Quote(name)));
        return roots;
    }
    const Json& json = entry->scene;
    ReadContext context(entry->file, &problems_, this);
    // A path's first name is a root's.
    context.SetObjectScope([&roots](std::string_view path) -> SceneObject* {
        // "Car/Wheel" splits into the root "Car" and the path "Wheel" below it; without a slash
        // the whole path is the root's name. The first root with that name decides: a later one of
        // the same name is not searched.
        size_t slash = path.find('/');
        std::string_view rootName = path.substr(0, slash);
        for (const auto& root : roots) {
            if (root->Name() != rootName) continue;
            if (slash == std::string_view::npos) return root.get();
            Transform* found = root->GetTransform().Find(path.substr(slash + 1));
            return found ? found->GetSceneObject() : nullptr;
        }
        return nullptr;
    });
    detail::TreeReader reader(*this, context);
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type") continue;
        auto at = context.At(key);
        if (key != "objects") {
            context.Error(fmt::format("unknown field {} of a scene", Quote(key)));
            continue;
        }
        if (!it.value().is_array()) {
            context.Error("expected a list of object nodes, got " + DescribeJson(it.value()));
            continue;
        }
        for (size_t i = 0; i < it.value().size(); ++i) {
            // Adds the index to the error path for this node only. A node that yields no object is
            // left out and the rest are still read.
            auto atObject = context.At(i);
            if (std::unique_ptr<SceneObject> root = reader.ReadChild(it.value()[i]))
                roots.push_back(std::move(root));
        }
    }
    // Waits until all roots are in the list, because the scope above searches it: an object in the
    // first root may refer to one in the last.
    context.RunDeferred();
    // Components read from a scene make the room a template's copies make (see CloneDetached),
    // now that their fields and references are in: a label first shown in a running frame grows
    // none of its lists.
    for (const std::unique_ptr<SceneObject>& root : roots) {
        root->VisitHierarchy([](SceneObject& object) {
            for (const auto& component : object.Components()) component->PrepareStorage();
        });
    }
    return roots;
}

std::vector<SceneObject*> AssetDatabase::LoadScene(std::string_view name, World& world) {
    std::vector<SceneObject*> adopted;
    // The scene is fully built before the first root is adopted, but roots enter the world one by
    // one. Adopt runs creation calls at once, so those of an early root run before later roots are
    // in the world.
    for (auto& root : BuildScene(name)) adopted.push_back(world.Adopt(std::move(root)));
    return adopted;
}

// Loads the file to find out, since only its "type" tells; builds nothing and does not report an
// unknown name.
bool AssetDatabase::IsScene(std::string_view name) {
    Entry* entry = Find(name);
    if (entry == nullptr) return false;
    Load(*entry);
    return entry->isScene;
}

size_t AssetDatabase::LoadAll() {
    for (auto& [name, entry] : entries_) Load(entry);
    for (auto& [name, entry] : entries_) {
        // The objects are thrown away; building is what brings out the problems in a scene's
        // nodes.
        if (entry.isScene) BuildScene(name);
    }
    // Counts everything in problems_, including what indexing and earlier loads reported.
    return problems_.size();
}

Asset* AssetDatabase::AddFromText(std::string name, std::string text) {
    if (Find(name) != nullptr) {
        // Logged only: a taken name is the caller's mistake and does not enter problems_.
        Log::Error(fmt::format("An asset named {} already exists", Quote(name)));
        return nullptr;
    }
    Entry& entry = entries_[name];
    entry.name = name;
    entry.file = name + ".json";
    // The path stays empty, which makes ReadText take this text.
    entry.text = std::move(text);
    Load(entry);
    // Null for a scene as well, although it has been added and BuildScene can use it.
    return entry.asset.get();
}

// Compares addresses, so it recognizes a template's own root but not a copy of it, for which it
// returns an empty name.
std::string AssetDatabase::TemplateNameOf(const SceneObject& root) const {
    for (const auto& [name, entry] : entries_) {
        auto* tpl = dynamic_cast<const Template*>(entry.asset.get());
        if (tpl != nullptr && &tpl->Root() == &root) return name;
    }
    return {};
}

}  // namespace Engine
