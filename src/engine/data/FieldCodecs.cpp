/*
 * Translates field values between JSON and C++ types: enumerations, numbers, references,
 * listeners, colours, rotations and curves. Readers report problems through the ReadContext, while
 * writers pick spellings that keep the data short and readable. References are read in two stages:
 * ParseRef checks the JSON shape and fills a RefNotation, then ResolveRef turns that into an
 * object or asset. Listeners put off the second stage with Defer, so their slots must stay in
 * place until the deferred work has run. WriteRef goes the other way and uses the context's root
 * and database to choose between a path and an asset name.
 */
#include "engine/data/FieldCodecs.hpp"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "engine/core/MathUtil.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/data/Template.hpp"

namespace Engine {

// ---- enumerations ----

const std::string* EnumInfo::NameOf(int64_t value) const {
    // The scan runs in declaration order, so when two members share a value the first one supplies
    // the name. The returned pointer refers into members and lasts only as long as that vector is
    // unchanged.
    for (const auto& [memberName, memberValue] : members) {
        if (memberValue == value) return &memberName;
    }
    return nullptr;
}

const int64_t* EnumInfo::ValueOf(std::string_view member) const {
    // The match is exact and case-sensitive. Null means the name is unknown, which keeps a member
    // whose value is 0 distinct from a failed lookup.
    for (const auto& [memberName, memberValue] : members) {
        if (memberName == member) return &memberValue;
    }
    return nullptr;
}

std::string EnumInfo::MemberList() const {
    std::string out;
    for (const auto& member : members) {
        if (!out.empty()) out += ", ";
        out += member.first;
    }
    return out;
}

namespace detail {

namespace {
// Strips spaces, newlines and tabs from both ends, since a member list may be spread over several
// source lines. Text made only of these characters becomes empty.
std::string Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\t'))
        text.remove_suffix(1);
    return std::string(text);
}

// The finite test is needed because floor of infinity is infinity, which would otherwise count as
// integral. So 3.0 passes, while 3.5, infinity and NaN do not.
bool IsIntegral(double value) {
    return std::isfinite(value) && value == std::floor(value);
}

const char* WrapName(AnimationCurve::WrapMode mode) {
    switch (mode) {
        case AnimationCurve::WrapMode::Clamp:
            return "Clamp";
        case AnimationCurve::WrapMode::Loop:
            return "Loop";
        case AnimationCurve::WrapMode::PingPong:
            return "PingPong";
    }
    return "Clamp";
}

// On a bad value the error is reported and mode keeps what it had, so a curve being read stays on
// its default wrap mode.
void ReadWrap(const Json& json, ReadContext& context, AnimationCurve::WrapMode& mode) {
    if (json.is_string()) {
        const std::string& name = json.get_ref<const std::string&>();
        for (auto m : {AnimationCurve::WrapMode::Clamp, AnimationCurve::WrapMode::Loop,
                       AnimationCurve::WrapMode::PingPong}) {
            if (name == WrapName(m)) {
                mode = m;
                return;
            }
        }
    }
    context.Error("expected a wrap mode (Clamp, Loop, PingPong), got " + DescribeJson(json));
}

std::string TypeNameOf(const Object& object) {
    if (const TypeInfo* type = TypeRegistry::Get().FindFor(object)) return type->name;
    return ShortTypeName(DemangledName(typeid(object)));
}
}  // namespace

// Pairs the comma-separated names with the values by position. For example "Red, Green" with
// values {0, 4} gives Red = 0 and Green = 4, the blank before Green being trimmed. The loop ends
// when either the names or the values run out.
EnumInfo MakeEnumInfo(const char* spelledType, const char* spelledMembers, std::vector<int64_t> values) {
    EnumInfo info;
    info.name = ShortTypeName(spelledType);
    std::string_view rest(spelledMembers);
    size_t i = 0;
    while (!rest.empty() && i < values.size()) {
        size_t comma = rest.find(',');
        info.members.emplace_back(Trim(rest.substr(0, comma)), values[i++]);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return info;
}

// ---- numbers ----

namespace {
// Doubles in [-2^63, 2^63) and [0, 2^64) convert to int64 and uint64 exactly.
constexpr double kTwoTo63 = 9223372036854775808.0;
// Both limits are powers of two, which a double holds exactly. INT64_MAX and UINT64_MAX would
// round up to these same numbers, so the checks against them use >= rather than >.
constexpr double kTwoTo64 = 18446744073709551616.0;
}  // namespace

// Accepts whichever way the JSON library stored the number: unsigned, signed, or a float with no
// fraction such as 3.0. On failure out is not written. The unsigned branch compares only with max,
// so the range passed in must have min at or below 0 and max at or above 0.
bool ReadSigned(const Json& json, ReadContext& context, int64_t min, int64_t max, const std::string& typeName,
                int64_t& out) {
    auto outOfRange = [&] {
        context.Error(fmt::format("integer {} is out of range for {}", json.dump(), typeName));
        return false;
    };
    if (json.is_number_unsigned()) {
        auto u = json.get<uint64_t>();
        // Comparing as uint64 avoids wrapping a large value into a negative one. With max 127, an
        // input of 300 is refused here before the cast.
        if (u > static_cast<uint64_t>(max)) return outOfRange();
        out = static_cast<int64_t>(u);
        return true;
    }
    if (json.is_number_integer()) {
        auto v = json.get<int64_t>();
        if (v < min || v > max) return outOfRange();
        out = v;
        return true;
    }
    if (json.is_number_float() && IsIntegral(json.get<double>())) {
        double d = json.get<double>();
        // This test has to come before the cast, because converting a double outside the range of
        // int64 is undefined behaviour. The narrower min and max are checked on the integer
        // afterwards.
        if (d < -kTwoTo63 || d >= kTwoTo63) return outOfRange();
        auto v = static_cast<int64_t>(d);
        if (v < min || v > max) return outOfRange();
        out = v;
        return true;
    }
    context.Error("expected an integer, got " + DescribeJson(json));
    return false;
}

// Unsigned counterpart of ReadSigned, with 0 as the fixed lower bound. A whole-number float is
// accepted here too, so 1e3 reads as 1000.
bool ReadUnsigned(const Json& json, ReadContext& context, uint64_t max, const std::string& typeName,
                  uint64_t& out) {
    auto outOfRange = [&] {
        context.Error(fmt::format("integer {} is out of range for {}", json.dump(), typeName));
        return false;
    };
    if (json.is_number_unsigned()) {
        auto u = json.get<uint64_t>();
        if (u > max) return outOfRange();
        out = u;
        return true;
    }
    if (json.is_number_integer()) return outOfRange();  // negative
    if (json.is_number_float() && IsIntegral(json.get<double>())) {
        double d = json.get<double>();
        // Guards the cast below, which is undefined for doubles outside the range of uint64.
        // Negative zero is not less than 0.0, so it passes and becomes 0.
        if (d < 0.0 || d >= kTwoTo64) return outOfRange();
        auto u = static_cast<uint64_t>(d);
        if (u > max) return outOfRange();
        out = u;
        return true;
    }
    context.Error("expected an integer, got " + DescribeJson(json));
    return false;
}

namespace {
// The magnitude limit applies only when the destination is a float; for a double, being finite is
// enough. The value is still a double here, so the limit is tested before narrowing could lose it.
bool CheckFloat(const Json& json, ReadContext& context, double d, bool single) {
    if (!std::isfinite(d)) {
        context.Error("expected a finite number, got " + DescribeJson(json));
        return false;
    }
    if (single && std::fabs(d) > kMaxFloatMagnitude) {
        context.Error(fmt::format("number {} is out of range for float (at most {} either way)", json.dump(),
                                  kMaxFloatMagnitude));
        return false;
    }
    return true;
}
}  // namespace

// Stores the number as a double even for float fields, leaving the narrowing to the caller. On
// failure out keeps its old value.
bool ReadFloat(const Json& json, ReadContext& context, bool single, double& out) {
    if (json.is_number()) {
        double d = json.get<double>();
        if (!CheckFloat(json, context, d, single)) return false;
        out = d;
        return true;
    }
    if (json.is_string()) {
        const std::string& s = json.get_ref<const std::string&>();
        // NumberToJson writes infinities as strings, so these spellings can turn up in data. They
        // are refused like other strings, but with a message that says the number must be finite.
        if (s == "inf" || s == "-inf" || s == "nan") {
            context.Error("expected a finite number, got " + DescribeJson(json));
            return false;
        }
    }
    context.Error("expected a number, got " + DescribeJson(json));
    return false;
}

// Works in two passes: the first checks length and element types and gives one error for the whole
// array, the second reports each number over the limit at its own index. The out array needs room
// for count values and may be partly or wholly written even when the result is false, so callers
// must test the result before using it.
bool ReadNumbers(const Json& json, ReadContext& context, size_t count, bool integers, double limit,
                 double* out) {
    bool ok = json.is_array() && json.size() == count;
    for (size_t i = 0; ok && i < count; ++i) {
        ok = json[i].is_number() && (!integers || IsIntegral(json[i].get<double>()));
        if (ok) out[i] = json[i].get<double>();
    }
    if (!ok) {
        context.Error(fmt::format("expected an array of {} {}, got {}", count,
                                  integers ? "integers" : "numbers", DescribeJson(json)));
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (std::fabs(out[i]) > limit) {
            // The named local keeps the index on the context's path while the error is reported; a
            // temporary would be gone before that.
            auto at = context.At(i);
            context.Error(
                fmt::format("number {} is out of range (at most {} either way)", json[i].dump(), limit));
            ok = false;
        }
    }
    return ok;
}

// The size is turned from bytes into bits: 4 signed bytes give "int32" and 1 unsigned byte gives
// "uint8".
std::string IntegerTypeName(bool isSigned, size_t bytes) {
    return fmt::format("{}int{}", isSigned ? "" : "u", bytes * 8);
}

// JSON has no spelling for infinity or NaN, so the first becomes a string with its sign and the
// second becomes null. The curve codec relies on the "inf" strings for tangents that make a step.
Json NumberToJson(double value, bool single) {
    if (std::isinf(value)) return Json(value > 0 ? "inf" : "-inf");
    if (std::isnan(value)) return Json(nullptr);
    if (!single) return Json(value);
    // The shortest spelling that reads back as the same float.
    std::string text = fmt::format("{}", static_cast<float>(value));
    // Parsing the short text back gives a double that prints just as briefly. Widening 0.1f
    // directly would be written as 0.10000000149011612, while this route gives 0.1.
    return Json(std::strtod(text.c_str(), nullptr));
}

// Takes a member name or a plain number. A number is checked only against min and max, not against
// the member list, so values without a name still load. A null info means that no names are known,
// and then only numbers are accepted.
bool ReadEnum(const Json& json, ReadContext& context, const EnumInfo* info, const std::string& typeName,
              int64_t min, uint64_t max, int64_t& out) {
    if (json.is_string()) {
        const std::string& member = json.get_ref<const std::string&>();
        if (info == nullptr) {
            context.Error(fmt::format("{} has no member names: expected a number, got {}", typeName,
                                      DescribeJson(json)));
            return false;
        }
        if (const int64_t* value = info->ValueOf(member)) {
            out = *value;
            return true;
        }
        context.Error(
            fmt::format("unknown member {} of {} ({})", Quote(member), typeName, info->MemberList()));
        return false;
    }
    if (json.is_number()) {
        // ReadSigned works in int64, so an upper bound that would not fit is lowered to INT64_MAX
        // before the cast.
        auto limit = static_cast<int64_t>(std::min<uint64_t>(max, static_cast<uint64_t>(INT64_MAX)));
        return ReadSigned(json, context, min, limit, typeName, out);
    }
    context.Error(fmt::format("expected a member of {} or a number, got {}", typeName, DescribeJson(json)));
    return false;
}

// Falls back to the number when there is no name for the value, a form that ReadEnum also accepts.
Json WriteEnum(const EnumInfo* info, int64_t value) {
    if (info != nullptr) {
        if (const std::string* name = info->NameOf(value)) return Json(*name);
    }
    return Json(value);
}

// ---- references ----

std::string RefNotation::Label() const {
    // An empty path is a valid reference to the root itself, so it gets words instead of an empty
    // pair of quotes.
    if (isRef) return path.empty() ? std::string("the root") : Quote(path);
    return "asset " + Quote(asset);
}

// Checks only the shape and looks nothing up, so it can run before the objects referred to exist.
// JSON null succeeds and leaves the notation empty; callers that need a target must test for that
// themselves. After a false result the notation may be partly filled.
bool ParseRef(const Json& json, ReadContext& context, int forms, RefNotation& notation) {
    notation = RefNotation{};
    if (json.is_null()) return true;
    auto expected = [&] {
        std::string shapes;
        if (forms & kObjectRefs) shapes += R"({"ref": path} or )";
        shapes += R"({"asset": name} or null)";
        context.Error("expected " + shapes + ", got " + DescribeJson(json));
        return false;
    };
    if (!json.is_object()) return expected();
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        // The "ref" key counts as known only if the caller allows object references, whereas
        // "asset" and "component" are accepted for every caller. An unknown key fails the whole
        // reference, so a misspelling is not silently dropped.
        bool known = (key == "ref" && (forms & kObjectRefs)) || key == "asset" || key == "component";
        if (!known || !it.value().is_string()) return expected();
        const std::string& text = it.value().get_ref<const std::string&>();
        if (key == "ref") {
            notation.isRef = true;
            notation.path = text;
        } else if (key == "asset") {
            notation.isAsset = true;
            notation.asset = text;
        } else {
            notation.component = text;
        }
    }
    // The two flags are equal when both keys are present or both are missing. This refuses {} and
    // a lone {"component": "X"} as well as an object with both "ref" and "asset".
    if (notation.isRef == notation.isAsset) return expected();
    return true;
}

// Expects a notation that holds a ref or an asset. An empty one would fall through to the asset
// branch and be looked up by its empty name, so null references have to be handled before the
// call. Any component name is left for the caller to apply.
bool ResolveRef(const RefNotation& notation, ReadContext& context, RefTarget& target) {
    target = RefTarget{};
    if (notation.isRef) {
        if (!context.HasObjectScope()) {
            context.Error("a reference to an object needs a template or a scene around it");
            return false;
        }
        target.object = context.ResolveObject(notation.path);
        if (target.object == nullptr) {
            context.Error(fmt::format("reference {} resolves to nothing", Quote(notation.path)));
            return false;
        }
        return true;
    }
    AssetDatabase* database = context.Database();
    Asset* asset = database ? database->LoadAsset(notation.asset) : nullptr;
    if (asset == nullptr) {
        // Asks the database again only to word the error: an asset that is listed but failed to
        // load is a different problem from a wrong name.
        bool exists = database != nullptr && database->Contains(notation.asset);
        context.Error(
            fmt::format("asset {} {}", Quote(notation.asset), exists ? "could not be loaded" : "not found"));
        return false;
    }
    target.asset = asset;
    // A template fills both fields, so the caller can use it as an asset or reach its root object
    // and the components there. For other assets object stays null.
    if (auto* tpl = dynamic_cast<Template*>(asset)) target.object = &tpl->Root();
    return true;
}

// The index counts only live components of the type, in the object's own order, so index 1 gives
// the second match. Components being destroyed are passed over without using up an index. An
// unknown type or one that is not a component gives null.
Component* FindComponentByType(const SceneObject& object, std::string_view typeName, size_t index) {
    const TypeInfo* type = TypeRegistry::Get().Find(typeName);
    if (type == nullptr || type->kind != TypeKind::Component) return nullptr;
    for (const auto& c : object.Components()) {
        if (c->IsBeingDestroyed() || !type->IsInstance(*c)) continue;
        if (index == 0) return c.get();
        --index;
    }
    return nullptr;
}

// Looks the type up first so that a misspelled type and an object lacking the component get
// different errors. Each null result has already been reported, so callers can return without
// adding a message.
Component* FindNamedComponent(const RefNotation& notation, const SceneObject& object, ReadContext& context) {
    const TypeInfo* type = TypeRegistry::Get().Find(notation.component);
    if (type == nullptr || type->kind != TypeKind::Component) {
        context.Error("unknown component type " + Quote(notation.component));
        return nullptr;
    }
    Component* found = FindComponentByType(object, notation.component);
    if (found == nullptr) ReportNoComponent(notation, notation.component, context);
    return found;
}

void ReportNotA(const RefNotation& notation, const Object& found, const std::string& expected,
                ReadContext& context) {
    context.Error(fmt::format("{} is a {}, not a {}", notation.Label(), TypeNameOf(found), expected));
}

void ReportNoComponent(const RefNotation& notation, const std::string& expected, ReadContext& context) {
    context.Error(fmt::format("{} has no {} component", notation.Label(), expected));
}

namespace {
// Child names from ancestor (exclusive) down to object; false when object is not under it.
bool PathFrom(const SceneObject* ancestor, const SceneObject* object, std::string& path) {
    // Walking up through the parents gives the names leaf first, so they are joined in reverse.
    // From Robot down to Hand, which sits under Arm, the result is "Arm/Hand"; for the ancestor
    // itself it is the empty path. With a null ancestor the walk runs off the top, so the topmost
    // name is included.
    std::vector<const std::string*> names;
    const SceneObject* o = object;
    for (; o != nullptr && o != ancestor; o = o->GetParent()) names.push_back(&o->Name());
    if (o != ancestor) return false;
    path.clear();
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += **it;
    }
    return true;
}
}  // namespace

// A target that cannot be expressed from the current context is written as null, without an error.
// Assets go by name, scene objects by path, and a component as its object's reference plus a type
// name.
Json WriteRef(const Object* target, WriteContext& context) {
    if (target == nullptr) return Json(nullptr);
    Json out = Json::object();
    if (const auto* asset = dynamic_cast<const Asset*>(target)) {
        out["asset"] = asset->Name();
        return out;
    }
    const auto* component = dynamic_cast<const Component*>(target);
    const SceneObject* object =
        component ? component->GetSceneObject() : dynamic_cast<const SceneObject*>(target);
    if (object == nullptr) return Json(nullptr);
    const SceneObject* top = object;
    while (top->GetParent() != nullptr) top = top->GetParent();

    std::string path;
    std::string templateName = context.database ? context.database->TemplateNameOf(*top) : std::string();
    // The top object may be the root of the very template being written. In that case the
    // reference must be a path inside it, not an asset reference to itself.
    if (!templateName.empty() && top != context.root) {
        if (object != top) return Json(nullptr);  // inside another template: not expressible
        out["asset"] = templateName;
    } else if (context.root != nullptr) {
        // An object outside the tree being written has no path from its root, so the reference
        // becomes null.
        if (!PathFrom(context.root, object, path)) return Json(nullptr);
        out["ref"] = path;
    } else {
        // With no root in the context the path starts at the topmost object and includes its name.
        // PathFrom cannot fail with a null ancestor, so its result is not tested.
        PathFrom(nullptr, object, path);
        out["ref"] = path;
    }
    if (component != nullptr) out["component"] = TypeNameOf(*component);
    return out;
}

// ---- listeners written in data ----

namespace {
// Holds one parsed listener until its references can be resolved. The JSON is not kept along with
// it, so argumentText preserves the description that a later error message needs. The component
// here is the listener's own key, separate from one given inside target.
struct PendingCall {
    RefNotation target;
    std::string component;
    std::string operation;
    EventArgument argument;
    bool hasArgument = false;
    bool argumentIsRef = false;
    RefNotation argumentRef;
    std::string argumentText;
};

// Tests whether the argument suits the operation and may convert it in place, so the caller must
// store the argument as it stands after the call.
bool Fits(ArgumentKind kind, EventArgument& argument) {
    switch (kind) {
        case ArgumentKind::None:
            return std::holds_alternative<std::monostate>(argument);
        case ArgumentKind::Bool:
            return std::holds_alternative<bool>(argument);
        case ArgumentKind::Integer:
            // A whole double such as 3.0 becomes the integer 3, provided it is in the range of
            // int64. A value of 3.5 stays a double and is refused by the check that follows.
            if (const double* d = std::get_if<double>(&argument);
                d && IsIntegral(*d) && *d >= -kTwoTo63 && *d < kTwoTo63) {
                argument = static_cast<int64_t>(*d);
            }
            return std::holds_alternative<int64_t>(argument);
        case ArgumentKind::Float:
            // Data may write 2 for a float operation; the integer is widened to 2.0 before the
            // check.
            if (const int64_t* i = std::get_if<int64_t>(&argument)) argument = static_cast<double>(*i);
            return std::holds_alternative<double>(argument);
        case ArgumentKind::String:
            return std::holds_alternative<std::string>(argument);
        case ArgumentKind::Object:
            // No argument is accepted as well, which lets a null reference be passed to an
            // operation that takes an object.
            return std::holds_alternative<Ref<Object>>(argument) ||
                   std::holds_alternative<std::monostate>(argument);
    }
    return false;
}

// The object a resolved reference names, with the notation's component when it names one.
Object* Pick(const RefNotation& notation, const RefTarget& target, ReadContext& context) {
    // Without a scene object the reference names a plain asset, and that asset itself is the
    // result.
    if (target.object == nullptr) return target.asset;
    if (notation.component.empty()) return target.object;
    return FindNamedComponent(notation, *target.object, context);
}

// Runs as deferred work. It fills the call only after every step has succeeded, so an error leaves
// the slot as ReadPersistentCalls created it instead of half set.
void ResolveCall(PersistentCall& call, const PendingCall& pending, ReadContext& context) {
    RefNotation targetNotation = pending.target;
    // A component given beside the target takes precedence over one written inside the target
    // reference.
    if (!pending.component.empty()) targetNotation.component = pending.component;
    RefTarget resolved;
    {
        auto at = context.At("target");
        if (!ResolveRef(pending.target, context, resolved)) return;
    }
    Object* target = nullptr;
    {
        // The error is placed at the key the component name came from, so that the message points
        // at the text to change.
        auto at = context.At(pending.component.empty() ? "target" : "component");
        target = Pick(targetNotation, resolved, context);
        if (target == nullptr) return;
    }
    const TypeInfo* type = TypeRegistry::Get().FindFor(*target);
    const OperationInfo* op = type ? type->FindOperation(pending.operation) : nullptr;
    if (op == nullptr) {
        auto at = context.At("operation");
        context.Error(fmt::format("{} has no operation {}", TypeNameOf(*target), Quote(pending.operation)));
        return;
    }
    // Works on a copy because pending is const, while a reference has to be filled in and Fits may
    // change the type.
    EventArgument argument = pending.argument;
    if (pending.argumentIsRef) {
        auto at = context.At("argument");
        RefTarget argumentTarget;
        if (!ResolveRef(pending.argumentRef, context, argumentTarget)) return;
        Object* value = Pick(pending.argumentRef, argumentTarget, context);
        if (value == nullptr) return;
        argument = Ref<Object>(value);
    }
    if (!Fits(op->argument, argument)) {
        // When the argument is missing there is no such key to point at, so the error is placed at
        // the operation that asked for it.
        auto at = context.At(pending.hasArgument ? "argument" : "operation");
        context.Error(fmt::format("operation {} of {} takes {}, got {}", Quote(op->name), TypeNameOf(*target),
                                  ArgumentKindName(op->argument),
                                  pending.hasArgument ? pending.argumentText : std::string("no argument")));
        return;
    }
    call.target = Ref<Object>(target);
    call.operation = pending.operation;
    call.argument = std::move(argument);
}

// Keeps the JSON type as it is, because the operation and the kind of argument it takes are not
// known until ResolveCall. References are only parsed here. Null counts as having no argument.
bool ReadArgument(const Json& json, ReadContext& context, PendingCall& pending) {
    pending.hasArgument = !json.is_null();
    pending.argumentText = DescribeJson(json);
    if (json.is_null()) {
        pending.argument = std::monostate{};
    } else if (json.is_boolean()) {
        pending.argument = json.get<bool>();
    } else if (json.is_number_unsigned() && json.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
        context.Error(fmt::format("integer {} is out of range for int64", json.dump()));
        return false;
    } else if (json.is_number_integer()) {
        pending.argument = json.get<int64_t>();
    } else if (json.is_number_float()) {
        pending.argument = json.get<double>();
    } else if (json.is_string()) {
        pending.argument = json.get<std::string>();
    } else if (json.is_object()) {
        if (!ParseRef(json, context, kObjectRefs | kAssetRefs, pending.argumentRef)) return false;
        pending.argumentIsRef = true;
    } else {
        context.Error("expected a boolean, number, string or reference, got " + DescribeJson(json));
        return false;
    }
    return true;
}
}  // namespace

// Reads each listener into its own slot and leaves target lookup to deferred calls. Input that is
// not a list leaves the existing calls alone; otherwise they are replaced.
void ReadPersistentCalls(std::vector<PersistentCall>& calls, const Json& json, ReadContext& context) {
    if (!json.is_array()) {
        context.Error("expected a list of listeners, got " + DescribeJson(json));
        return;
    }
    calls.clear();
    // The final size is set before the loop because the deferred calls keep pointers into this
    // vector. Growing it later could move the elements and leave those pointers dangling. A bad
    // entry keeps its empty slot, so indexes still match the data.
    calls.resize(json.size());
    for (size_t i = 0; i < json.size(); ++i) {
        auto at = context.At(i);
        const Json& entry = json[i];
        if (!entry.is_object()) {
            context.Error(R"(expected a listener {"target": ..., "operation": ...}, got )" +
                          DescribeJson(entry));
            continue;
        }
        PendingCall pending;
        bool ok = true;
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            const Json& value = it.value();
            auto atKey = context.At(key);
            if (key == "target") {
                // The parse stands on the left of && so that it runs even after an earlier key has
                // failed, and one pass reports the errors of all keys.
                ok = ParseRef(value, context, kObjectRefs | kAssetRefs, pending.target) && ok;
            } else if (key == "component" || key == "operation") {
                if (!value.is_string()) {
                    context.Error("expected a string, got " + DescribeJson(value));
                    ok = false;
                } else {
                    (key == "component" ? pending.component : pending.operation) = value.get<std::string>();
                }
            } else if (key == "argument") {
                ok = ReadArgument(value, context, pending) && ok;
            } else {
                // An unknown key is reported but does not clear ok, so a listener that is
                // otherwise complete is still resolved.
                context.Error(fmt::format("unknown field {} of a listener", Quote(key)));
            }
        }
        // Testing ok as well prevents a second message: a target of the wrong shape has already
        // been reported and would also look missing here. A target written as null does reach this
        // error.
        if (pending.target.IsNull() && ok) {
            context.Error(R"(a listener needs a "target")");
            ok = false;
        }
        if (pending.operation.empty() && ok) {
            context.Error(R"(a listener needs an "operation")");
            ok = false;
        }
        if (!ok) continue;
        PersistentCall* slot = &calls[i];
        // The closure copies pending, which ends with this iteration, but only points at the slot.
        // The vector must therefore outlive the deferred work and keep its size until then.
        context.Defer([slot, pending](ReadContext& c) { ResolveCall(*slot, pending, c); });
    }
}

Json WritePersistentCalls(const std::vector<PersistentCall>& calls, WriteContext& context) {
    Json out = Json::array();
    for (const PersistentCall& call : calls) {
        Json entry = Json::object();
        Object* target = call.target.Get();
        // A component is split into its object and a separate "component" key, the form that
        // ReadPersistentCalls applies on top of the target.
        if (auto* component = dynamic_cast<Component*>(target)) {
            entry["target"] = WriteRef(component->GetSceneObject(), context);
            entry["component"] = TypeNameOf(*component);
        } else {
            entry["target"] = WriteRef(target, context);
        }
        entry["operation"] = call.operation;
        std::visit(
            [&](const auto& value) {
                using A = std::decay_t<decltype(value)>;
                // A reference needs the context to be written, while the plain values convert to
                // JSON directly. With no argument the key is left out, which reads back as no
                // argument.
                if constexpr (std::is_same_v<A, Ref<Object>>) {
                    entry["argument"] = WriteRef(value.Get(), context);
                } else if constexpr (!std::is_same_v<A, std::monostate>) {
                    entry["argument"] = value;
                }
            },
            call.argument);
        out.push_back(std::move(entry));
    }
    return out;
}

void CopyPersistentCalls(std::vector<PersistentCall>& destination, const std::vector<PersistentCall>& source,
                         CopyContext& context) {
    // The plain copy still points at the objects of the source. The loop then redirects each
    // target and each object argument that Map has a counterpart for; where it returns null, the
    // original reference is kept.
    destination = source;
    for (PersistentCall& call : destination) {
        if (Object* copy = context.Map(call.target.Get())) call.target = Ref<Object>(copy);
        if (auto* ref = std::get_if<Ref<Object>>(&call.argument)) {
            if (Object* copy = context.Map(ref->Get())) *ref = Ref<Object>(copy);
        }
    }
}

}  // namespace detail

// ---- non-template codecs ----

void ValueCodec<bool>::Read(bool& value, const Json& json, ReadContext& context) {
    // Only true and false are accepted; 0 and 1 are errors. As with the string codec below, a
    // failed read leaves the value as it was.
    if (json.is_boolean()) {
        value = json.get<bool>();
    } else {
        context.Error("expected a boolean, got " + DescribeJson(json));
    }
}

void ValueCodec<std::string>::Read(std::string& value, const Json& json, ReadContext& context) {
    if (json.is_string()) {
        value = json.get<std::string>();
    } else {
        context.Error("expected a string, got " + DescribeJson(json));
    }
}

void ValueCodec<glm::quat>::Read(glm::quat& value, const Json& json, ReadContext& context) {
    // The shape is checked here first so that the message can speak of Euler angles. After that
    // ReadNumbers can fail only on range, and it reports that itself.
    bool ok = json.is_array() && json.size() == 3;
    for (size_t i = 0; ok && i < 3; ++i) ok = json[i].is_number();
    if (!ok) {
        context.Error("expected Euler angles [x, y, z] in degrees, got " + DescribeJson(json));
        return;
    }
    double degrees[3] = {};
    if (!detail::ReadNumbers(json, context, 3, false, kMaxFloatMagnitude, degrees)) return;
    value = Math::Euler(static_cast<float>(degrees[0]), static_cast<float>(degrees[1]),
                        static_cast<float>(degrees[2]));
}

Json ValueCodec<glm::quat>::Write(const glm::quat& value, WriteContext&) {
    glm::vec3 euler = Math::EulerAngles(value);
    Json out = Json::array();
    for (int i = 0; i < 3; ++i) {
        // Tidy the float noise of the conversion: a ten-thousandth of a degree is far below use.
        double degrees = std::round(static_cast<double>(euler[i]) * 10000.0) / 10000.0;
        // Rounding can lift an angle just under a full turn to exactly 360: 359.99996 becomes
        // 360.0 and is then written as 0.
        if (degrees >= 360.0) degrees -= 360.0;
        out.push_back(degrees);
    }
    return out;
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// Takes hex text or an array of three or four numbers, with alpha 1 when it is left out. Array
// channels are limited only by float range, so values above 1 are kept. The value is assigned only
// once everything has been read.
void ValueCodec<Color>::Read(Color& value, const Json& json, ReadContext& context) {
    if (json.is_string()) {
        const std::string& s = json.get_ref<const std::string&>();
        // Allowing just 7 or 9 characters ensures an even number of digits after the '#', so
        // reading s[i + 1] stays inside the string.
        bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
        float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (size_t i = 1; ok && i < s.size(); i += 2) {
            int hi = HexDigit(s[i]);
            int lo = HexDigit(s[i + 1]);
            ok = hi >= 0 && lo >= 0;
            // The index i takes the values 1, 3, 5 and 7, which i / 2 maps to channels 0 to 3. In
            // "#FF8000" the pair 80 is 8 * 16 + 0 = 128, giving about 0.502 for green.
            if (ok) channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        if (ok) {
            value = Color(channels[0], channels[1], channels[2], channels[3]);
            return;
        }
    } else if (json.is_array() && (json.size() == 3 || json.size() == 4)) {
        bool ok = true;
        // An element that is not a number skips the block below and ends at the general colour
        // error, so ReadNumbers is left with only range errors to report.
        for (const Json& c : json) ok = ok && c.is_number();
        double channels[4] = {0.0, 0.0, 0.0, 1.0};
        if (ok) {
            if (!detail::ReadNumbers(json, context, json.size(), false, kMaxFloatMagnitude, channels)) return;
            value = Color(static_cast<float>(channels[0]), static_cast<float>(channels[1]),
                          static_cast<float>(channels[2]), static_cast<float>(channels[3]));
            return;
        }
    }
    context.Error(R"(expected a colour [r, g, b, a] or "#RRGGBBAA", got )" + DescribeJson(json));
}

Json ValueCodec<Color>::Write(const Color& value, WriteContext&) {
    Json out = Json::array();
    // All four channels are written, alpha included, each with the short float spelling.
    for (float c : {value.r, value.g, value.b, value.a}) out.push_back(detail::NumberToJson(c, true));
    return out;
}

// Builds a new curve and assigns it at the end, so fields missing from the JSON take the curve's
// defaults and not the old contents. Bad keys are reported and skipped while the good ones are
// kept; only input that is not an object leaves value untouched.
void ValueCodec<AnimationCurve>::Read(AnimationCurve& value, const Json& json, ReadContext& context) {
    if (!json.is_object()) {
        context.Error(R"(expected a curve {"keys": [[time, value], ...]}, got )" + DescribeJson(json));
        return;
    }
    AnimationCurve curve;
    std::vector<Keyframe> keys;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        auto at = context.At(key);
        if (key == "preWrap") {
            detail::ReadWrap(it.value(), context, curve.preWrapMode);
        } else if (key == "postWrap") {
            detail::ReadWrap(it.value(), context, curve.postWrapMode);
        } else if (key == "keys") {
            if (!it.value().is_array()) {
                context.Error("expected a list of keys, got " + DescribeJson(it.value()));
                continue;
            }
            for (size_t i = 0; i < it.value().size(); ++i) {
                const Json& k = it.value()[i];
                auto atKey = context.At(i);
                // The zeros matter for the two-number form: a key [time, value] gets 0 for both
                // tangents.
                double v[4] = {};
                bool ok = k.is_array() && (k.size() == 2 || k.size() == 4);
                for (size_t j = 0; ok && j < k.size(); ++j) {
                    if (j < 2) {
                        ok = k[j].is_number();
                        if (ok) v[j] = k[j].get<double>();
                    } else {
                        // Tangents may be infinite (a step): read quietly, report once below.
                        ok = k[j].is_number() || (k[j].is_string() && (k[j] == "inf" || k[j] == "-inf"));
                        if (ok)
                            v[j] = k[j].is_number() ? k[j].get<double>()
                                                    : (k[j] == "inf" ? HUGE_VAL : -HUGE_VAL);
                    }
                }
                if (!ok) {
                    context.Error(
                        "expected a key [time, value] or [time, value, inTangent, outTangent], got " +
                        DescribeJson(k));
                    continue;
                }
                bool inRange = true;
                for (size_t j = 0; j < k.size(); ++j) {
                    // Only the tangents at positions 2 and 3 may be infinite. Time and value have
                    // to stay within float range, as they are narrowed below.
                    if (std::isinf(v[j]) && j >= 2) continue;  // a step
                    if (std::fabs(v[j]) <= kMaxFloatMagnitude) continue;
                    auto atNumber = context.At(j);
                    context.Error(fmt::format("number {} is out of range (at most {} either way)",
                                              k[j].dump(), kMaxFloatMagnitude));
                    inRange = false;
                }
                // The check comes after the loop so that each bad number in the key is reported
                // before the key is dropped.
                if (!inRange) continue;
                keys.push_back({static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
                                static_cast<float>(v[3])});
            }
        } else {
            context.Error(fmt::format("unknown field {} of a curve", Quote(key)));
        }
    }
    // Keys are handed over once, after all fields have been read, so the order of "keys",
    // "preWrap" and "postWrap" in the data does not matter here.
    curve.SetKeys(std::move(keys));
    value = std::move(curve);
}

// Writes the four-number form for each key, even when the tangents are 0. Infinite tangents come
// out as the strings "inf" and "-inf", which Read accepts in those two positions.
Json ValueCodec<AnimationCurve>::Write(const AnimationCurve& value, WriteContext&) {
    Json keys = Json::array();
    for (const Keyframe& k : value.Keys()) {
        keys.push_back(
            Json::array({detail::NumberToJson(k.time, true), detail::NumberToJson(k.value, true),
                         detail::NumberToJson(k.inTangent, true), detail::NumberToJson(k.outTangent, true)}));
    }
    Json out = Json::object();
    out["keys"] = std::move(keys);
    out["preWrap"] = detail::WrapName(value.preWrapMode);
    out["postWrap"] = detail::WrapName(value.postWrapMode);
    return out;
}

}  // namespace Engine
