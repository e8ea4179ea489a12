/*
 * Holds the process-wide bridge and implements the desktop device behind it. A static field read
 * or method call is answered first from values stored by class and member name, then, for methods,
 * by the Simulate functions, and last by a default of the requested type with a warning. Each
 * answer then passes through Record, which keeps a copy when recording is on. Handles tie the
 * calls together: the activity yields the vibrator, createOneShot or createWaveform yields an
 * effect, and vibrate looks that effect up by id before passing it to the haptics backend. Only
 * name interning takes a lock.
 */
#include "engine/core/AndroidBridge.hpp"

#include <algorithm>
#include <mutex>
#include <set>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/core/Haptics.hpp"
#include "engine/core/Log.hpp"

namespace Engine {

namespace {
// Built on first use, so Get works even during static initialisation. Set may destroy the previous
// bridge, so a reference obtained from Get must not be kept across it.
std::shared_ptr<AndroidBridge>& Installed() {
    static std::shared_ptr<AndroidBridge> bridge = std::make_shared<RecordingAndroidBridge>();
    return bridge;
}

constexpr const char* kActivityClass = "android.app.Activity";
constexpr const char* kVibratorClass = "android.os.Vibrator";
constexpr const char* kEffectClass = "android.os.VibrationEffect";
constexpr const char* kResolverClass = "android.content.ContentResolver";
constexpr const char* kSettingsClass = "android.provider.Settings$System";

// The alternative must match the requested type exactly, because As<T> does no conversion: an
// int32_t zero read as int64_t would count as mistyped. Hence the explicit widths here.
AndroidValue DefaultOf(AndroidType type) {
    switch (type) {
        case AndroidType::Void:
            return std::monostate{};
        case AndroidType::Bool:
            return false;
        case AndroidType::Int:
            return int32_t{0};
        case AndroidType::Long:
            return int64_t{0};
        case AndroidType::Float:
            return 0.0f;
        case AndroidType::String:
            return std::string();
        case AndroidType::Object:
            return AndroidObject{};
        case AndroidType::IntArray:
            return std::vector<int32_t>{};
        case AndroidType::LongArray:
            return std::vector<int64_t>{};
    }
    return std::monostate{};
}

// Integer arguments arrive as int or long depending on the caller.
bool AsInteger(const AndroidValue& v, int64_t& out) {
    if (auto* i = std::get_if<int32_t>(&v)) {
        out = *i;
        return true;
    }
    if (auto* l = std::get_if<int64_t>(&v)) {
        out = *l;
        return true;
    }
    // Leaves out as the caller set it, so a preset such as a repeat of -1 survives an argument of
    // another type.
    return false;
}
}  // namespace

std::string_view InternAndroidName(std::string_view name) {
    static std::mutex mutex;
    // std::less<> lets find compare a string_view directly, without building a std::string. A set
    // keeps each string in its own node, so later insertions never move the text that earlier
    // views point to.
    static auto* names = new std::set<std::string, std::less<>>();  // lives to the end: views point in
    // Held over both the search and the insertion, so two threads asking for the same new name get
    // the same stored string.
    std::lock_guard<std::mutex> lock(mutex);
    auto it = names->find(name);
    if (it == names->end()) it = names->emplace(name).first;
    return *it;
}

void AndroidArgs::Assign(const std::vector<AndroidValue>& args) {
    const size_t count = std::min(args.size(), kMax);
    for (size_t i = 0; i < count; ++i) values_[i] = args[i];
    // Runs only when the new list is shorter than the old one: going from three arguments to one
    // resets slots 1 and 2, so stale strings, arrays or handles do not linger beyond size_.
    for (size_t i = count; i < size_; ++i) values_[i] = std::monostate{};
    size_ = count;
}

std::string DescribeAndroidValue(const AndroidValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "void"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int32_t i) const { return fmt::format("{}", i); }
        std::string operator()(int64_t l) const { return fmt::format("{}L", l); }
        std::string operator()(float f) const { return fmt::format("{}f", f); }
        std::string operator()(const std::string& s) const { return fmt::format("\"{}\"", s); }
        std::string operator()(const AndroidObject& o) const {
            return o ? fmt::format("{}#{}", o.className, o.id) : std::string("null");
        }
        std::string operator()(const std::vector<int32_t>& a) const {
            return fmt::format("[{}]", fmt::join(a, ", "));
        }
        std::string operator()(const std::vector<int64_t>& a) const {
            std::vector<std::string> parts;
            // Every element gets its own suffix, so the longs 0 and 50 read "[0L, 50L]" while the
            // same ints read "[0, 50]".
            for (int64_t l : a) parts.push_back(fmt::format("{}L", l));
            return fmt::format("[{}]", fmt::join(parts, ", "));
        }
    };
    return std::visit(Visitor{}, value);
}

std::string AndroidCall::Describe() const {
    std::vector<std::string> parts;
    for (const AndroidValue& a : args) parts.push_back(DescribeAndroidValue(a));
    std::string text;
    switch (kind) {
        // FindClass and Release return at once, since they have no member or arguments to show and
        // no result to append.
        case Kind::FindClass:
            return fmt::format("findClass {}", className);
        case Kind::Release:
            return fmt::format("release {}", className);
        case Kind::GetStaticField:
            text = fmt::format("{}.{}", className, member);
            break;
        case Kind::CallStatic:
            text = fmt::format("{}.{}({})", className, member, fmt::join(parts, ", "));
            break;
        case Kind::Call:
            text = fmt::format("{}#{}.{}({})", className, targetId, member, fmt::join(parts, ", "));
            break;
    }
    // A void result adds no arrow. A vibrator with handle 2 that answers true reads
    // "android.os.Vibrator#2.hasVibrator() -> true".
    if (!std::holds_alternative<std::monostate>(result)) text += " -> " + DescribeAndroidValue(result);
    return text;
}

AndroidBridge& AndroidBridge::Get() {
    return *Installed();
}

void AndroidBridge::Set(std::shared_ptr<AndroidBridge> bridge) {
    // The slot is never left empty, which is what lets Get dereference it without a check.
    Installed() = bridge ? std::move(bridge) : std::make_shared<RecordingAndroidBridge>();
}

// ---- the desktop stand-in ----

namespace {
// The record of one call before it is answered.
AndroidCall MakeCall(AndroidCall::Kind kind, const AndroidObject& target, const std::string& member,
                     const std::vector<AndroidValue>& args, AndroidType returns) {
    AndroidCall call;
    call.kind = kind;
    call.className = target.className;
    call.targetId = target.id;
    // The record holds only a view, so the name must be interned: the caller's string may be gone
    // by the time the transcript is read.
    call.member = InternAndroidName(member);
    call.args.Assign(args);
    call.returns = returns;
    return call;
}
}  // namespace

RecordingAndroidBridge::RecordingAndroidBridge() {
    calls_.reserve(kMaxRecordedCalls);
    // Handles are numbered in creation order, so on a fresh bridge the activity is 1, the vibrator
    // 2 and the resolver 3. Reordering these lines changes the numbers seen in transcripts.
    activity_ = NewObject(kActivityClass);
    vibrator_ = NewObject(kVibratorClass);
    contentResolver_ = NewObject(kResolverClass);
    // Stores the same handle as activity_, because SimulateCall recognises the activity by
    // comparing ids.
    staticFields_[{kPlayerClass, "currentActivity"}] = activity_;
    staticFields_[{"android.os.Build$VERSION", "SDK_INT"}] = int32_t{26};
    staticFields_[{kEffectClass, "DEFAULT_AMPLITUDE"}] = int32_t{HapticsBackend::kDefaultAmplitude};
    systemSettings_["accelerometer_rotation"] = 1;
}

// Classes, objects and effects share one counter that starts at 1 and only rises, so 0 stays free
// for null and an id is not handed out twice by one bridge.
AndroidObject RecordingAndroidBridge::NewObject(std::string_view className) {
    return AndroidObject{nextId_++, className};
}

void RecordingAndroidBridge::SetStaticField(const std::string& className, const std::string& field,
                                            AndroidValue value) {
    staticFields_[{className, field}] = std::move(value);
}

// Any stored value counts as an answer, even a void one. Setting a result for the vibrator's
// vibrate therefore also keeps that call from reaching the haptics backend.
void RecordingAndroidBridge::SetMethodResult(const std::string& className, const std::string& method,
                                             AndroidValue value) {
    methodResults_[{className, method}] = std::move(value);
}

// Room is made before the insertion, so the map never exceeds kMaxEffects: the 65th effect drops
// the first. A handle to a dropped effect is no longer found by vibrate, which then ends as an
// unanswered call with a warning.
AndroidObject RecordingAndroidBridge::NewEffect(Effect effect) {
    AndroidObject object = NewObject(kEffectClass);
    while (effects_.size() >= kMaxEffects) effects_.erase(effects_.begin());  // ids rise: the oldest
    effects_[object.id] = std::move(effect);
    return object;
}

AndroidValue RecordingAndroidBridge::Record(AndroidCall call) {
    // The call is owned here and about to be discarded, so its answer can be moved out instead of
    // copied.
    if (!recordCalls_) return std::move(call.result);
    // With 1024 calls held, the oldest 512 go and the new one makes 513. Dropping half at a time
    // means the remaining entries are shifted once in 512 calls, not on every call, and the size
    // never passes the capacity reserved in the constructor.
    if (calls_.size() >= kMaxRecordedCalls)
        calls_.erase(calls_.begin(), calls_.begin() + static_cast<std::ptrdiff_t>(kMaxRecordedCalls / 2));
    calls_.push_back(std::move(call));
    // Returned as a copy, since the record keeps its own result for the transcript.
    return calls_.back().result;
}

std::vector<std::string> RecordingAndroidBridge::Transcript() const {
    std::vector<std::string> lines;
    lines.reserve(calls_.size());
    for (const AndroidCall& c : calls_) lines.push_back(c.Describe());
    return lines;
}

// Succeeds for any name, without checking that the device knows the class. Each call gives a new
// handle, even for a class already open, so every one needs its own Release to bring
// OpenClassCount back to zero.
AndroidObject RecordingAndroidBridge::FindClass(const std::string& className) {
    AndroidObject cls = NewObject(className);
    openClasses_[cls.id] = className;
    AndroidCall call;
    call.kind = AndroidCall::Kind::FindClass;
    call.className = cls.className;
    call.targetId = cls.id;
    Record(std::move(call));
    return cls;
}

void RecordingAndroidBridge::Release(const AndroidObject& reference) {
    // Erasing an unknown id does nothing, so a second Release, or one of a plain object, leaves
    // the count alone; it is still recorded.
    openClasses_.erase(reference.id);
    AndroidCall call;
    call.kind = AndroidCall::Kind::Release;
    call.className = reference.className;
    call.targetId = reference.id;
    Record(std::move(call));
}

AndroidValue RecordingAndroidBridge::GetStaticField(const AndroidObject& cls, const std::string& field,
                                                    AndroidType type) {
    AndroidCall call = MakeCall(AndroidCall::Kind::GetStaticField, cls, field, {}, type);
    // Looked up by class name, not by handle, so any handle to the class finds the field, even one
    // already released.
    auto it = staticFields_.find({std::string(cls.className), field});
    if (it != staticFields_.end()) {
        // Handed back as stored, whatever type was asked for. A mismatch shows up only in
        // GetStatic, where As<T> turns it into T's default.
        call.result = it->second;
    } else {
        Log::Warning(fmt::format("Android stand-in: no static field {}.{}", cls.className, field));
        call.result = DefaultOf(type);
    }
    return Record(std::move(call));
}

AndroidValue RecordingAndroidBridge::CallStatic(const AndroidObject& cls, const std::string& method,
                                                const std::vector<AndroidValue>& args, AndroidType returns) {
    AndroidCall call = MakeCall(AndroidCall::Kind::CallStatic, cls, method, args, returns);
    auto it = methodResults_.find({std::string(cls.className), method});
    bool answered = it != methodResults_.end();
    if (answered) {
        call.result = it->second;
    } else {
        // SimulateStatic reports through answered whether it knew the method, since a void result
        // alone could not tell a void method from an unknown one.
        call.result = SimulateStatic(cls.className, method, args, answered);
    }
    if (!answered) {
        Log::Warning(fmt::format("Android stand-in: no static method {}.{}", cls.className, method));
        call.result = DefaultOf(returns);
    }
    return Record(std::move(call));
}

// Checks for a null target, then an answer set by hand, then the simulated device. The key for the
// hand-set lookup is two strings, so it is built only when some answer has been set. SimulateCall
// may drive the haptics backend, and that happens whether or not calls are recorded.
AndroidValue RecordingAndroidBridge::Call(const AndroidObject& target, const std::string& method,
                                          const std::vector<AndroidValue>& args, AndroidType returns) {
    // Unrecorded, a call copies nothing: only its answer is kept.
    AndroidCall call =
        recordCalls_ ? MakeCall(AndroidCall::Kind::Call, target, method, args, returns) : AndroidCall{};
    bool answered = false;
    if (!target) {
        Log::Error(fmt::format("Android stand-in: {} called on a null object", method));
        call.result = DefaultOf(returns);
        // Marked as answered so that the error above is not followed by the missing-method
        // warning. The null test comes first, so not even a hand-set answer applies to a null
        // object.
        answered = true;
    } else if (auto it = methodResults_.empty()
                             ? methodResults_.end()
                             : methodResults_.find({std::string(target.className), method});
               it != methodResults_.end()) {
        call.result = it->second;
        answered = true;
    } else {
        call.result = SimulateCall(target, method, args, answered);
    }
    if (!answered) {
        Log::Warning(fmt::format("Android stand-in: no method {}.{}", target.className, method));
        call.result = DefaultOf(returns);
    }
    return Record(std::move(call));
}

AndroidValue RecordingAndroidBridge::SimulateStatic(std::string_view className, const std::string& method,
                                                    const std::vector<AndroidValue>& args, bool& answered) {
    // Assumed true so each recognised case can simply return; only falling through to the end
    // clears it.
    answered = true;
    if (className == kEffectClass && method == "createOneShot" && (args.size() == 1 || args.size() == 2)) {
        Effect effect;
        int64_t ms = 0;
        // The default stands when createOneShot gets a duration alone, or an amplitude that is not
        // an integer. A duration that is not an integer leaves ms at 0.
        int64_t amplitude = HapticsBackend::kDefaultAmplitude;
        AsInteger(args[0], ms);
        if (args.size() == 2) AsInteger(args[1], amplitude);
        effect.oneShot = true;
        effect.timings = {ms};
        effect.amplitudes = {static_cast<int32_t>(amplitude)};
        return NewEffect(std::move(effect));
    }
    // Takes either timings and repeat, or timings, amplitudes and repeat. Repeat is last in both,
    // which is why it is read from the back; the shorter form leaves the amplitudes empty.
    if (className == kEffectClass && method == "createWaveform" && (args.size() == 2 || args.size() == 3)) {
        Effect effect;
        effect.timings = As<std::vector<int64_t>>(args[0]);
        if (args.size() == 3) effect.amplitudes = As<std::vector<int32_t>>(args[1]);
        int64_t repeat = -1;
        AsInteger(args.back(), repeat);
        effect.repeat = static_cast<int32_t>(repeat);
        return NewEffect(std::move(effect));
    }
    // The first argument, the content resolver, is not examined; the key is the second. A known
    // setting wins over the caller's default, and with neither the answer is 0.
    if (className == kSettingsClass && method == "getInt" && args.size() >= 2) {
        auto it = systemSettings_.find(As<std::string>(args[1]));
        if (it != systemSettings_.end()) return it->second;
        if (args.size() == 3) return args[2];  // the caller's default
        return int32_t{0};
    }
    answered = false;
    return std::monostate{};
}

AndroidValue RecordingAndroidBridge::SimulateCall(const AndroidObject& target, const std::string& method,
                                                  const std::vector<AndroidValue>& args, bool& answered) {
    answered = true;
    if (target == activity_) {
        if (method == "getSystemService" && args.size() == 1) {
            if (As<std::string>(args[0]) == "vibrator") return vibrator_;
            // An unknown service is answered with a null object, so no warning is logged here;
            // calling a method on that null later logs an error.
            return AndroidObject{};
        }
        if (method == "getContentResolver" && args.empty()) return contentResolver_;
    }
    if (target == vibrator_) {
        HapticsBackend& haptics = HapticsBackend::Get();
        if (method == "hasVibrator") return haptics.HasVibrator();
        if (method == "hasAmplitudeControl") return haptics.HasAmplitudeControl();
        if (method == "cancel") {
            haptics.Cancel();
            return std::monostate{};
        }
        // Accepts three shapes: a single integer duration, a single effect handle, or timings with
        // a repeat index. A single argument that is not an integer falls through to the effect
        // lookup.
        if (method == "vibrate") {
            int64_t ms = 0;
            if (args.size() == 1 && AsInteger(args[0], ms)) {
                haptics.Vibrate(ms, HapticsBackend::kDefaultAmplitude);
                return std::monostate{};
            }
            if (args.size() == 1) {
                const auto* effect = std::get_if<AndroidObject>(&args[0]);
                // A non-object argument takes the same path as an effect no longer kept: both end
                // at effects_.end() and leave the call unanswered.
                auto it = effect != nullptr ? effects_.find(effect->id) : effects_.end();
                if (it != effects_.end()) {
                    const Effect& e = it->second;
                    if (e.oneShot) {
                        // Indexing the first elements is sound because createOneShot, which sets
                        // oneShot, fills both lists with exactly one value.
                        haptics.Vibrate(e.timings[0], e.amplitudes[0]);
                    } else {
                        haptics.VibratePattern(
                            e.timings, std::vector<int>(e.amplitudes.begin(), e.amplitudes.end()), e.repeat);
                    }
                    return std::monostate{};
                }
            }
            if (args.size() == 2) {
                int64_t repeat = -1;
                AsInteger(args[1], repeat);
                // This form carries no amplitudes, so the backend gets an empty list, just as for
                // a waveform created without them.
                haptics.VibratePattern(As<std::vector<int64_t>>(args[0]), {}, static_cast<int>(repeat));
                return std::monostate{};
            }
        }
    }
    // Reached by other targets, by unknown methods, and by a vibrate whose arguments fit none of
    // the shapes above.
    answered = false;
    return std::monostate{};
}

}  // namespace Engine
