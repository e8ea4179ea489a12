// The asset database: the content under one folder (the shipped assets/ unless told otherwise),
// each file named by its path relative to the folder without the extension
// ("sections/road_barrels_2"). JSON files hold data assets, templates and scenes, told apart by
// their "type"; comments are allowed. Binary files (textures, sounds, fonts) are named the same
// way and turned into assets by the loader registered for their extension. Assets are loaded on
// first use or all at once, shared, owned by the database, and never written by the game.
//
// File kinds, by "type":
//   a data-asset type   {"type": "VehiculeDef", "speed": 12, ...}: the declared fields;
//   "Template"          one object tree: {"type": "Template", "name", "active", "position",
//                       "rotation", "scale", "components": [...], "children": [...]};
//   "Scene"             {"type": "Scene", "objects": [node, ...]}: root objects built into a world.
// An object node: "name", "active" (true), "position" ([0,0,0]), "rotation" (Euler degrees),
// "scale" ([1,1,1] or one number), "components": [{"type": "DamageScript", "enabled": true,
// fields...}], "children": [node, ...]. A node {"template": "vehicles/truck", ...} is a copy of
// that template; its own "name", "active", "position", "rotation" and "scale" replace the
// template root's, its "components" and "children" are added, and "overrides" changes the copy:
// [{"path": "Visual/Body", "component": "DamageScript", "index": 0, "enabled": true,
//   "fields": {"nbrDamage": 3}, "active": false, "position": [...], ...}] where "path" is
// relative to the copy's root and references inside "fields" are relative to the file's root,
// like every other reference in the file.
//
// Problems are reported once per file as "<file>: <json path>: <problem>", logged as errors and
// kept in Problems(); loading goes on with the field's default wherever that is safe. A file nested
// deeper than kMaxJsonDepth, or holding a number beyond the double range, does not load; nor does
// a copy of a template that would make a tree deeper than that.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Asset.hpp"
#include "engine/data/AssetReload.hpp"
#include "engine/data/DataContext.hpp"
#include "engine/data/Reflection.hpp"

namespace Engine {

class SceneObject;
class World;

namespace detail {
class TreeReader;
}

// Makes an asset of a binary file; problems go to the context.
using BinaryAssetLoader =
    std::function<std::unique_ptr<Asset>(const std::filesystem::path& file, ReadContext& context)>;
// Registers the loader of files with the extension (".png"); replaces an earlier one. Files of the
// usual binary extensions without a loader become BinaryAsset.
void RegisterBinaryAssetLoader(std::string extension, BinaryAssetLoader loader);

class AssetDatabase {
public:
    // Indexes the folder's files (not their content).
    explicit AssetDatabase(std::filesystem::path root = DefaultRoot());
    ~AssetDatabase();
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    // The shipped asset folder.
    static std::filesystem::path DefaultRoot();
    // The database the running game loads from; its folder is DefaultRoot() unless
    // SetSharedRoot was called (the --assets option). Setting the folder drops what was loaded.
    static AssetDatabase& Shared();
    static void SetSharedRoot(std::filesystem::path root);

    const std::filesystem::path& Root() const { return root_; }
    // Every asset name, sorted.
    std::vector<std::string> Names() const;
    bool Contains(std::string_view name) const;
    // The file of an asset (empty when there is none).
    std::filesystem::path PathOf(std::string_view name) const;

    // A loaded asset (T derived from Asset), a template's root (T = SceneObject) or a component
    // of a template's root (T a component type); nullptr when there is none. A file of another
    // type is reported.
    template <typename T>
    T* Load(std::string_view name);
    // Any asset (a Template for template files); nullptr when missing or unreadable.
    Asset* LoadAsset(std::string_view name);
    // A template's root (see Template), or nullptr.
    SceneObject* LoadTemplate(std::string_view name);

    // A scene's root objects, detached (nothing runs); LoadScene adopts them into the world, in
    // order, and returns them.
    std::vector<std::unique_ptr<SceneObject>> BuildScene(std::string_view name);
    std::vector<SceneObject*> LoadScene(std::string_view name, World& world);
    // Whether the name is a scene file that reads (loads it on first use).
    bool IsScene(std::string_view name);

    // Loads every asset and template, and builds every scene once to check it. Returns the number
    // of problems known afterwards.
    size_t LoadAll();

    // For tools and tests: a JSON asset that has no file, loaded at once (its messages name
    // "<name>.json"). Replaces nothing: a name already known is refused (nullptr).
    Asset* AddFromText(std::string name, std::string text);

    const std::vector<DataError>& Problems() const { return problems_; }
    void ClearProblems() { problems_.clear(); }

    // The name of the template whose root this is, or "" when it is none of this database's.
    std::string TemplateNameOf(const SceneObject& root) const;

    // Hot reload (development): the JSON files loaded so far whose content changed on disk, and
    // the templates that nest a changed one, are read again with the checks of a first load.
    // When any of them has a problem its loaded version did not have, nothing changes. Otherwise data assets
    // take their new values in place (references to them stay good) and templates get their new trees;
    // references to an old tree (its root, the root's components, objects at the same paths) in the database
    // and in the world, when given, are pointed at the new one. A changed scene is kept for its
    // next build. See AssetReload.hpp.
    AssetReloadResult ReloadChanged(World* world = nullptr);

private:
    friend class detail::TreeReader;

    struct Entry {
        std::string name;
        std::string file;            // relative to the root, with extension, for messages
        std::filesystem::path path;  // the full path; empty for text added in memory
        std::string text;            // the content of an entry added in memory
        bool loading = false;
        bool loaded = false;
        bool isScene = false;
        Json scene;  // a scene file's content, read when it loads
        std::unique_ptr<Asset> asset;
        uint64_t contentHash = 0;         // of the text last read, to see a changed file
        std::vector<std::string> nested;  // templates this template's tree copies
    };
    struct Staged;

    void Index();
    Entry* Find(std::string_view name);
    const Entry* Find(std::string_view name) const;
    void Load(Entry& entry);
    void LoadJson(Entry& entry);
    void LoadBinary(Entry& entry);
    bool ReadText(Entry& entry, std::string& text);
    void ReadTemplate(Entry& entry, const Json& json, ReadContext& context);
    void ReportWrongType(std::string_view name, const Asset& asset, const std::string& expected);
    void Report(const std::string& file, std::string message);
    // A template to copy as a nested child: reports a missing template and a cycle of nesting.
    SceneObject* LoadNestedTemplate(std::string_view name, ReadContext& context);

    std::filesystem::path root_;
    std::map<std::string, Entry, std::less<>> entries_;
    std::vector<DataError> problems_;
    std::vector<std::string> templateStack_;  // templates being built, outermost first
    // During a reload: the new versions being read, which nesting takes instead of the loaded ones.
    std::map<std::string, Staged, std::less<>>* staging_ = nullptr;

    void BuildStaged(Staged& staged);
    bool IsStaged(std::string_view name) const;
    // The new tree of a template being reloaded (built on first use), or nullptr (reported).
    SceneObject* StagedTemplate(std::string_view name, ReadContext& context);
};

template <typename T>
T* AssetDatabase::Load(std::string_view name) {
    if constexpr (std::is_base_of_v<Asset, T>) {
        Asset* asset = LoadAsset(name);
        if (asset == nullptr) return nullptr;
        T* typed = dynamic_cast<T*>(asset);
        if (typed == nullptr) ReportWrongType(name, *asset, detail::TypeLabel<T>());
        return typed;
    } else if constexpr (std::is_same_v<T, SceneObject>) {
        return LoadTemplate(name);
    } else {
        static_assert(std::is_base_of_v<Component, T>,
                      "Load gives assets, template roots or their components");
        SceneObject* root = LoadTemplate(name);
        return root ? root->GetComponent<T>() : nullptr;
    }
}

}  // namespace Engine
