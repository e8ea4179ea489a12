// The contexts that reading, writing and copying fields run in: the JSON type of assets, one
// problem found in content (file, JSON path, message), the reader's current path, its scope for
// references inside a tree and the fix-ups it runs once the file is complete.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {

class AssetDatabase;
class Object;
class SceneObject;

// Assets are read and written with member order kept.
using Json = nlohmann::ordered_json;

// One problem in content: "<file>: <json path>: <message>".
struct DataError {
    std::string file;     // relative to the asset folder, with its extension
    std::string path;     // a JSON pointer ("/components/2/nbrDamage"); "/" for the whole file
    std::string message;  // what is wrong, e.g. expected an integer, got "two"
    std::string Line() const { return file + ": " + path + ": " + message; }
};

// A value as it reads in a message ("got ..."): the start of its JSON text, shortened. Only the
// start is written, however large or deep the value.
std::string DescribeJson(const Json& value);
// Appends "/key" to a JSON pointer, escaping "~" and "/".
void AppendPointerKey(std::string& path, std::string_view key);
// A text quoted as in JSON: "name".
std::string Quote(std::string_view text);

class ReadContext {
public:
    // Problems go to errors (when given) and to the log as errors.
    ReadContext(std::string file, std::vector<DataError>* errors, AssetDatabase* database = nullptr);
    ReadContext(const ReadContext&) = delete;
    ReadContext& operator=(const ReadContext&) = delete;

    const std::string& File() const { return file_; }
    AssetDatabase* Database() const { return database_; }

    // The JSON pointer of the value being read; "/" at the top of the file.
    std::string Path() const { return path_.empty() ? std::string("/") : path_; }
    // Reports a problem at the current path, or at the given JSON pointer.
    void Error(std::string_view message);
    void ErrorAt(std::string path, std::string_view message);
    size_t ErrorCount() const { return errorCount_; }

    // Steps into a member or an element for as long as the returned guard lives.
    class PathGuard {
    public:
        PathGuard(ReadContext& context, size_t previous) : context_(context), previous_(previous) {}
        ~PathGuard() { context_.path_.resize(previous_); }
        PathGuard(const PathGuard&) = delete;
        PathGuard& operator=(const PathGuard&) = delete;

    private:
        ReadContext& context_;
        size_t previous_;
    };
    [[nodiscard]] PathGuard At(std::string_view key);
    [[nodiscard]] PathGuard At(size_t index);

    // References to objects ({"ref": "Visual/Body"}) resolve through the scope of the file being
    // read: a template's root, or a scene's roots. Without a scope they are an error.
    using ObjectResolver = std::function<SceneObject*(std::string_view path)>;
    void SetObjectScope(ObjectResolver resolver) { resolver_ = std::move(resolver); }
    bool HasObjectScope() const { return static_cast<bool>(resolver_); }
    SceneObject* ResolveObject(std::string_view path) const { return resolver_ ? resolver_(path) : nullptr; }

    // Work that needs the whole file (references): runs in RunDeferred with the path it was
    // deferred at, in the order deferred.
    void Defer(std::function<void(ReadContext&)> work);
    void RunDeferred();

private:
    struct Deferred {
        std::string path;
        std::function<void(ReadContext&)> work;
    };

    std::string file_;
    std::vector<DataError>* errors_;
    AssetDatabase* database_;
    std::string path_;
    size_t errorCount_ = 0;
    ObjectResolver resolver_;
    std::vector<Deferred> deferred_;
};

// Writing fields for tools: object references are written relative to root (or from the scene's
// roots when root is null); the database names template roots.
struct WriteContext {
    const SceneObject* root = nullptr;
    const AssetDatabase* database = nullptr;
};

// Original -> copy, for every object and component of a copied tree.
using CopyMap = std::unordered_map<const Object*, Object*>;

// Copying fields: references into the copied tree go to the copies, all others stay.
class CopyContext {
public:
    explicit CopyContext(const CopyMap* map = nullptr) : map_(map) {}
    // The copy of original when it lies in the copied tree, else nullptr.
    Object* Map(const Object* original) const;

private:
    const CopyMap* map_;
};

}  // namespace Engine
