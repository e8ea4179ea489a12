/*
 * Builds object trees from parsed JSON and applies overrides to copies of templates. ReadNode
 * walks the members of a node and hands each child to ReadChild, which either creates a fresh
 * object or clones a loaded template, then calls ReadNode on the result. A problem is reported at
 * its JSON path and reading usually goes on with the next member or entry, so one pass can report
 * several. Two members outlive the single calls: depth_ counts the ReadNode calls in progress, and
 * overridden_ remembers which component fields an override has already set.
 */
#include "engine/data/TreeReader.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/data/FieldCodecs.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/data/JsonText.hpp"

namespace Engine::detail {

namespace {
bool IsReserved(std::string_view key, std::initializer_list<std::string_view> reserved) {
    return std::find(reserved.begin(), reserved.end(), key) != reserved.end();
}

// Levels of the tree under object, object included; trees are at most kMaxJsonDepth deep, so
// this recursion is bounded.
size_t TreeHeight(const SceneObject& object) {
    size_t below = 0;
    // An object without children has height 1, and a root whose only child has no children has
    // height 2.
    for (const auto& child : object.Children()) below = std::max(below, TreeHeight(*child));
    return below + 1;
}

// The cast is unchecked, so the caller must first have confirmed that the type is of the Component
// kind and can be created. Ownership passes from one pointer to the other through release().
std::unique_ptr<Component> MakeComponent(const TypeInfo& type) {
    std::unique_ptr<Object> made = type.create();
    return std::unique_ptr<Component>(static_cast<Component*>(made.release()));
}
}  // namespace

// Handles the keys that nodes and overrides share. The result says whether the key was one of
// these, not whether its value was good: a bad value is reported and still returns true, so
// callers don't report the key as unknown too. Each value starts from the object's current one,
// which therefore stays when a codec reports an error without writing.
bool TreeReader::ReadObjectKey(const std::string& key, const Json& value, SceneObject& object) {
    Transform& transform = object.GetTransform();
    if (key == "name") {
        std::string name = object.Name();
        ValueCodec<std::string>::Read(name, value, context_);
        object.SetName(std::move(name));
    } else if (key == "active") {
        bool active = object.IsActiveSelf();
        ValueCodec<bool>::Read(active, value, context_);
        object.SetActive(active);
    } else if (key == "position") {
        glm::vec3 position = transform.GetLocalPosition();
        ValueCodec<glm::vec3>::Read(position, value, context_);
        transform.SetLocalPosition(position);
    } else if (key == "rotation") {
        glm::quat rotation = transform.GetLocalRotation();
        ValueCodec<glm::quat>::Read(rotation, value, context_);
        transform.SetLocalRotation(rotation);
    } else if (key == "scale") {
        glm::vec3 scale = transform.GetLocalScale();
        // A single number scales all three axes alike: 2 gives (2, 2, 2). The error count shows
        // whether the read succeeded; without that check a rejected number could set the scale to
        // the 0 that uniform starts with.
        if (value.is_number()) {
            float uniform = 0.0f;
            size_t before = context_.ErrorCount();
            ValueCodec<float>::Read(uniform, value, context_);
            if (context_.ErrorCount() == before) scale = glm::vec3(uniform);
        } else {
            ValueCodec<glm::vec3>::Read(scale, value, context_);
        }
        transform.SetLocalScale(scale);
    } else {
        return false;
    }
    return true;
}

void TreeReader::ReadNode(const Json& node, SceneObject& object,
                          std::initializer_list<std::string_view> reserved) {
    if (!node.is_object()) {
        context_.Error("expected an object node, got " + DescribeJson(node));
        return;
    }
    // While a node is being read, depth_ includes that node. The guard lowers it again on every
    // way out, exceptions included, so siblings start from the same depth.
    ++depth_;
    struct Leave {
        size_t& depth;
        ~Leave() { --depth; }
    } leave{depth_};
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        // These keys belong to the caller, which reads them itself.
        if (IsReserved(key, reserved)) continue;
        auto at = context_.At(key);
        const Json& value = it.value();
        if (ReadObjectKey(key, value, object)) continue;
        if (key == "components") {
            ReadComponents(value, object);
        } else if (key == "children") {
            if (!value.is_array()) {
                context_.Error("expected a list of child nodes, got " + DescribeJson(value));
                continue;
            }
            for (size_t i = 0; i < value.size(); ++i) {
                auto atChild = context_.At(i);
                // A child that could not be built is left out, and its siblings are still read.
                if (std::unique_ptr<SceneObject> child = ReadChild(value[i]))
                    object.AttachChild(std::move(child));
            }
        } else if (key == "overrides") {
            // ReadChild reserves this key on nodes with a template, so from there it gets here
            // only on a plain node.
            context_.Error(R"("overrides" belongs to a node with a "template")");
        } else {
            context_.Error(fmt::format("unknown field {} of an object", Quote(key)));
        }
    }
}

// Returns null when the node is no object or its template can't be used. The caller owns the
// returned tree and attaches it.
std::unique_ptr<SceneObject> TreeReader::ReadChild(const Json& node) {
    if (!node.is_object()) {
        context_.Error("expected an object node, got " + DescribeJson(node));
        return nullptr;
    }
    auto templateKey = node.find("template");
    if (templateKey == node.end()) {
        std::unique_ptr<SceneObject> child = SceneObject::CreateDetached("Object");
        ReadNode(node, *child);
        return child;
    }
    std::unique_ptr<SceneObject> instance;
    {
        // The path entry lasts only for this block, so errors in the node's other members are not
        // reported under "template".
        auto at = context_.At("template");
        if (!templateKey->is_string()) {
            context_.Error("expected a template name, got " + DescribeJson(*templateKey));
            return nullptr;
        }
        SceneObject* root = database_.LoadNestedTemplate(templateKey->get<std::string>(), context_);
        if (root == nullptr) return nullptr;
        // Here depth_ counts the levels above the copy, so the sum is the depth of its lowest
        // object. With depth_ at 255, a template of height 1 reaches 256 and is accepted, while
        // one of height 2 would reach 257 and is refused.
        if (depth_ + TreeHeight(*root) > kMaxJsonDepth) {
            context_.Error(fmt::format("the copy of {} would nest objects deeper than {} levels",
                                       Quote(templateKey->get_ref<const std::string&>()), kMaxJsonDepth));
            return nullptr;
        }
        // What follows changes the copy, not the loaded template that other nodes may use.
        instance = CloneDetached(*root);
    }
    // The node's own members come first, so override paths can also reach children added here. For
    // the same reason an override without a path wins over the node: with "name" "A" in the node
    // and "B" in the override, the object ends up as "B".
    ReadNode(node, *instance, {"template", "overrides"});
    auto overrides = node.find("overrides");
    if (overrides != node.end()) {
        auto at = context_.At("overrides");
        ReadOverrides(*overrides, *instance);
    }
    return instance;
}

// A bad entry is reported and skipped, and the rest of the list is still read.
void TreeReader::ReadComponents(const Json& list, SceneObject& object) {
    if (!list.is_array()) {
        context_.Error("expected a list of components, got " + DescribeJson(list));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        auto at = context_.At(i);
        const Json& json = list[i];
        if (!json.is_object()) {
            context_.Error(R"(expected a component {"type": ...}, got )" + DescribeJson(json));
            continue;
        }
        auto typeKey = json.find("type");
        if (typeKey == json.end()) {
            context_.Error(R"(a component needs a "type")");
            continue;
        }
        const TypeInfo* type = nullptr;
        {
            auto atType = context_.At("type");
            if (!typeKey->is_string()) {
                context_.Error("expected a type name, got " + DescribeJson(*typeKey));
                continue;
            }
            const std::string& name = typeKey->get_ref<const std::string&>();
            type = TypeRegistry::Get().Find(name);
            if (type == nullptr) {
                context_.Error("unknown type " + Quote(name));
                continue;
            }
            if (type->kind != TypeKind::Component) {
                context_.Error(Quote(name) + " is not a component type");
                continue;
            }
            // Abstract types have no create function for MakeComponent to call, nor do those
            // registered as not creatable, such as Transform.
            if (!type->CanCreate()) {
                context_.Error(Quote(name) + " cannot be added in data");
                continue;
            }
        }
        // The object takes ownership before the fields are read, so the component stays attached
        // even when some of its fields turn out bad.
        Component* component = object.AttachComponent(MakeComponent(*type));
        auto enabled = json.find("enabled");
        // Without the key, SetEnabled is not called at all.
        if (enabled != json.end()) {
            auto atEnabled = context_.At("enabled");
            bool on = true;
            ValueCodec<bool>::Read(on, *enabled, context_);
            component->SetEnabled(on);
        }
        ReadFields(*type, type->Cast(*component), json, context_, {"type", "enabled"});
    }
}

void TreeReader::ReadOverrides(const Json& list, SceneObject& instance) {
    if (!list.is_array()) {
        context_.Error("expected a list of overrides, got " + DescribeJson(list));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        auto at = context_.At(i);
        ReadOverride(list[i], instance);
    }
}

// Works in two passes: the first finds the target object and, if one is named, the component; the
// second applies the remaining members. A target that can't be found ends the entry before
// anything is changed.
void TreeReader::ReadOverride(const Json& entry, SceneObject& instance) {
    if (!entry.is_object()) {
        context_.Error(R"(expected an override {"path": ..., "component": ..., "fields": {...}}, got )" +
                       DescribeJson(entry));
        return;
    }
    // Where it applies first, whatever the order of the members.
    std::string path;
    // Without a path the override applies to the root of the copy.
    SceneObject* target = &instance;
    if (auto p = entry.find("path"); p != entry.end()) {
        auto at = context_.At("path");
        ValueCodec<std::string>::Read(path, *p, context_);
        Transform* found = instance.GetTransform().Find(path);
        if (found == nullptr) {
            context_.Error(fmt::format("override path {} resolves to nothing", Quote(path)));
            return;
        }
        target = found->GetSceneObject();
    }
    const std::string label = Quote(path.empty() ? instance.Name() : path);
    Component* component = nullptr;
    const TypeInfo* type = nullptr;
    if (auto c = entry.find("component"); c != entry.end()) {
        // The index chooses among several matching components of the target and is 0 when absent.
        size_t index = 0;
        if (auto n = entry.find("index"); n != entry.end()) {
            auto at = context_.At("index");
            size_t before = context_.ErrorCount();
            ValueCodec<size_t>::Read(index, *n, context_);
            if (context_.ErrorCount() != before) return;  // not the first component instead
        }
        auto at = context_.At("component");
        std::string typeName;
        ValueCodec<std::string>::Read(typeName, *c, context_);
        type = TypeRegistry::Get().Find(typeName);
        if (type == nullptr || type->kind != TypeKind::Component) {
            context_.Error("unknown component type " + Quote(typeName));
            return;
        }
        component = FindComponentByType(*target, typeName, index);
        if (component == nullptr) {
            context_.Error(fmt::format("{} has no {} component{}", label, typeName,
                                       index > 0 ? fmt::format(" at index {}", index) : std::string()));
            return;
        }
        // Fields belong to the component's own type, which may derive from the one named.
        type = TypeRegistry::Get().FindFor(*component);
    }
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& key = it.key();
        if (key == "path" || key == "component" || key == "index") continue;
        auto at = context_.At(key);
        const Json& value = it.value();
        // Object keys such as "position" apply to the target itself and need no component.
        if (ReadObjectKey(key, value, *target)) continue;
        if (key != "enabled" && key != "fields") {
            context_.Error(fmt::format("unknown field {} of an override", Quote(key)));
            continue;
        }
        if (component == nullptr) {
            context_.Error(fmt::format(R"({} needs a "component")", Quote(key)));
            continue;
        }
        if (key == "enabled") {
            // Starts from the present flag, whereas ReadComponents starts from true.
            bool on = component->IsEnabled();
            ValueCodec<bool>::Read(on, value, context_);
            component->SetEnabled(on);
            continue;
        }
        if (!value.is_object()) {
            context_.Error("expected an object of fields, got " + DescribeJson(value));
            continue;
        }
        for (auto f = value.begin(); f != value.end(); ++f) {
            auto atField = context_.At(f.key());
            // A field's access function casts its pointer back to the class that declared the
            // field, so part must point to that class's portion of the component. It is fetched
            // anew for each field because FindField is given it as well.
            void* part = type->Cast(*component);
            const FieldInfo* field = type->FindField(f.key(), part);
            if (field == nullptr) {
                context_.Error(fmt::format("unknown field {} of {}", Quote(f.key()), type->name));
                continue;
            }
            // The pair is recorded before the value is read, so the first override counts even if
            // its value is bad, and a later one is reported and ignored. This catches two entries
            // that reach the same component, while the same field name on two different components
            // is no conflict.
            if (!overridden_.emplace(component, f.key()).second) {
                context_.Error(fmt::format("field {} of {} is overridden twice", Quote(f.key()), type->name));
                continue;
            }
            ReadField(*field, field->access(part), f.value(), context_);
        }
    }
}

}  // namespace Engine::detail
