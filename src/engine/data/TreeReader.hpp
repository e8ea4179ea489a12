// Building object trees from JSON nodes (templates, nested templates with overrides, scene roots);
// used by the asset database. The node format is described in AssetDatabase.hpp.
#pragma once

#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "engine/data/DataContext.hpp"

namespace Engine {

class AssetDatabase;
class Component;
class SceneObject;
struct TypeInfo;

namespace detail {

class TreeReader {
public:
    TreeReader(AssetDatabase& database, ReadContext& context) : database_(database), context_(context) {}

    // Reads a node's keys into an existing object; reserved keys are skipped.
    void ReadNode(const Json& node, SceneObject& object,
                  std::initializer_list<std::string_view> reserved = {});
    // A new detached object from a node: inline, or a copy of a nested template; nullptr when it
    // cannot be built (reported).
    std::unique_ptr<SceneObject> ReadChild(const Json& node);

private:
    void ReadComponents(const Json& list, SceneObject& object);
    void ReadOverrides(const Json& list, SceneObject& instance);
    void ReadOverride(const Json& entry, SceneObject& instance);
    // Reads one placement or activation key of a node into the object; false when the key is none.
    bool ReadObjectKey(const std::string& key, const Json& value, SceneObject& object);

    AssetDatabase& database_;
    ReadContext& context_;
    // Component fields already set by an override of this file: a second one is refused.
    std::set<std::pair<const Component*, std::string>> overridden_;
    // The depth in the file's tree of the object being read (its root is 1).
    size_t depth_ = 0;
};

}  // namespace detail
}  // namespace Engine
