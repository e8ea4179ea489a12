// The bridge to the Android runtime: class handles, static fields, static and instance method
// calls with arguments. The toolkit's Android code paths (vibrator, auto-rotation setting) go
// through it. The desktop stand-in simulates a device, records every call in order with its
// arguments, and hands the vibrator's calls to the haptics backend.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace Engine {

// A class or member name kept for the program's life: the same text gives the same view, and a
// name seen before is found without allocating.
std::string_view InternAndroidName(std::string_view name);

// A reference to a Java object or class; id 0 is null. Its class name is interned, so that a
// reference is copied (into a call's arguments or its record) without allocating.
struct AndroidObject {
    uint64_t id = 0;
    std::string_view className;

    AndroidObject() = default;
    AndroidObject(uint64_t objectId, std::string_view name)
        : id(objectId), className(InternAndroidName(name)) {}

    explicit operator bool() const { return id != 0; }
    bool operator==(const AndroidObject& other) const { return id == other.id; }
};

enum class AndroidType { Void, Bool, Int, Long, Float, String, Object, IntArray, LongArray };

using AndroidValue = std::variant<std::monostate, bool, int32_t, int64_t, float, std::string, AndroidObject,
                                  std::vector<int32_t>, std::vector<int64_t>>;

// "26", "300L", "true", "\"vibrator\"", "android.os.Vibrator#4", "null", "[0L, 50L]", "void".
std::string DescribeAndroidValue(const AndroidValue& value);

template <typename T>
constexpr AndroidType AndroidTypeOf();

class AndroidBridge {
public:
    // The engine's activity class on Android; its static field "currentActivity" is the activity.
    static constexpr const char* kPlayerClass = "org.wreckway.engine.GamePlayer";

    virtual ~AndroidBridge() = default;

    // A class by its Java name ("android.os.Build$VERSION"); give it back with Release.
    virtual AndroidObject FindClass(const std::string& className) = 0;
    virtual void Release(const AndroidObject& reference) = 0;
    virtual AndroidValue GetStaticField(const AndroidObject& cls, const std::string& field,
                                        AndroidType type) = 0;
    virtual AndroidValue CallStatic(const AndroidObject& cls, const std::string& method,
                                    const std::vector<AndroidValue>& args, AndroidType returns) = 0;
    virtual AndroidValue Call(const AndroidObject& target, const std::string& method,
                              const std::vector<AndroidValue>& args, AndroidType returns) = 0;

    // Typed helpers; a missing or mistyped answer gives T's default.
    template <typename T>
    T GetStatic(const AndroidObject& cls, const std::string& field) {
        return As<T>(GetStaticField(cls, field, AndroidTypeOf<T>()));
    }
    template <typename T = std::monostate>
    T CallStaticAs(const AndroidObject& cls, const std::string& method,
                   const std::vector<AndroidValue>& args = {}) {
        return As<T>(CallStatic(cls, method, args, AndroidTypeOf<T>()));
    }
    template <typename T = std::monostate>
    T CallAs(const AndroidObject& target, const std::string& method,
             const std::vector<AndroidValue>& args = {}) {
        return As<T>(Call(target, method, args, AndroidTypeOf<T>()));
    }
    // context.getSystemService(name).
    AndroidObject GetSystemService(const AndroidObject& context, const std::string& name) {
        return CallAs<AndroidObject>(context, "getSystemService", {AndroidValue(name)});
    }

    template <typename T>
    static T As(const AndroidValue& value) {
        if (const T* v = std::get_if<T>(&value)) return *v;
        return T{};
    }

    // The bridge in use: the desktop stand-in until a platform installs another.
    static AndroidBridge& Get();
    // Installs a bridge (nullptr puts a fresh stand-in back).
    static void Set(std::shared_ptr<AndroidBridge> bridge);
};

template <typename T>
constexpr AndroidType AndroidTypeOf() {
    if constexpr (std::is_same_v<T, bool>)
        return AndroidType::Bool;
    else if constexpr (std::is_same_v<T, int32_t>)
        return AndroidType::Int;
    else if constexpr (std::is_same_v<T, int64_t>)
        return AndroidType::Long;
    else if constexpr (std::is_same_v<T, float>)
        return AndroidType::Float;
    else if constexpr (std::is_same_v<T, std::string>)
        return AndroidType::String;
    else if constexpr (std::is_same_v<T, AndroidObject>)
        return AndroidType::Object;
    else if constexpr (std::is_same_v<T, std::vector<int32_t>>)
        return AndroidType::IntArray;
    else if constexpr (std::is_same_v<T, std::vector<int64_t>>)
        return AndroidType::LongArray;
    else
        return AndroidType::Void;
}

// A recorded call's arguments, kept in place: up to kMax (the bridge's calls take at most three);
// further ones are answered but not recorded.
class AndroidArgs {
public:
    static constexpr size_t kMax = 4;
    void Assign(const std::vector<AndroidValue>& args);
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const AndroidValue& operator[](size_t i) const { return values_[i]; }
    const AndroidValue* begin() const { return values_.data(); }
    const AndroidValue* end() const { return values_.data() + size_; }

private:
    std::array<AndroidValue, kMax> values_;
    size_t size_ = 0;
};

struct AndroidCall {
    enum class Kind { FindClass, Release, GetStaticField, CallStatic, Call };
    Kind kind = Kind::Call;
    std::string_view className;  // the class, or the target object's class (interned)
    uint64_t targetId = 0;       // the class or object handle
    std::string_view member;     // field or method name, interned (empty for FindClass and Release)
    AndroidArgs args;
    AndroidType returns = AndroidType::Void;
    AndroidValue result;

    // "findClass android.os.Build$VERSION", "android.os.Build$VERSION.SDK_INT -> 26",
    // "android.os.Vibrator#4.vibrate(300L)", "release android.os.Build$VERSION".
    std::string Describe() const;
};

// A simulated Android device for desktop builds and tests. It answers the engine player class's
// "currentActivity", the activity's "getSystemService" ("vibrator") and "getContentResolver",
// "android.os.Build$VERSION".SDK_INT (26 unless set), "android.os.VibrationEffect" (its
// DEFAULT_AMPLITUDE, createOneShot and createWaveform), "android.provider.Settings$System".getInt
// and the vibrator's vibrate, cancel, hasVibrator and hasAmplitudeControl, which go to the haptics
// backend. Answers set by hand take precedence; anything else logs a warning and gives a default.
class RecordingAndroidBridge : public AndroidBridge {
public:
    RecordingAndroidBridge();

    AndroidObject FindClass(const std::string& className) override;
    void Release(const AndroidObject& reference) override;
    AndroidValue GetStaticField(const AndroidObject& cls, const std::string& field,
                                AndroidType type) override;
    AndroidValue CallStatic(const AndroidObject& cls, const std::string& method,
                            const std::vector<AndroidValue>& args, AndroidType returns) override;
    AndroidValue Call(const AndroidObject& target, const std::string& method,
                      const std::vector<AndroidValue>& args, AndroidType returns) override;

    // Device set-up.
    void SetSdkInt(int32_t sdk) { SetStaticField("android.os.Build$VERSION", "SDK_INT", sdk); }
    void SetStaticField(const std::string& className, const std::string& field, AndroidValue value);
    // Answer of a method of a class (static) or of its objects, whatever the arguments.
    void SetMethodResult(const std::string& className, const std::string& method, AndroidValue value);
    // A value of "android.provider.Settings$System" (accelerometer_rotation is 1 unless set).
    void SetSystemSetting(const std::string& key, int32_t value) { systemSettings_[key] = value; }

    // The calls in order: the last ones only once kMaxRecordedCalls were made (the oldest half goes,
    // so a long run never grows the record without bound). The record has room for them all from
    // the start and names and arguments are kept in place, so recording a call such as a
    // vibration with a kept effect allocates nothing.
    static constexpr size_t kMaxRecordedCalls = 1024;
    // Vibration effects are answered from the newest kMaxEffects (the device lets go of old ones).
    static constexpr size_t kMaxEffects = 64;
    const std::vector<AndroidCall>& Calls() const { return calls_; }
    // Off: calls are answered as before but not recorded (as on a device, where there is no
    // transcript), so that a call allocates nothing for the record.
    void SetRecordCalls(bool record) { recordCalls_ = record; }
    std::vector<std::string> Transcript() const;
    void ClearCalls() { calls_.clear(); }
    // References handed out and not released (classes from FindClass).
    size_t OpenClassCount() const { return openClasses_.size(); }

private:
    struct Effect {
        std::vector<int64_t> timings;
        std::vector<int32_t> amplitudes;
        int32_t repeat = -1;
        bool oneShot = false;
    };
    AndroidObject NewObject(std::string_view className);
    AndroidObject NewEffect(Effect effect);
    AndroidValue Record(AndroidCall call);
    AndroidValue SimulateStatic(std::string_view className, const std::string& method,
                                const std::vector<AndroidValue>& args, bool& answered);
    AndroidValue SimulateCall(const AndroidObject& target, const std::string& method,
                              const std::vector<AndroidValue>& args, bool& answered);

    uint64_t nextId_ = 1;
    bool recordCalls_ = true;
    std::vector<AndroidCall> calls_;
    std::map<uint64_t, std::string> openClasses_;
    std::map<std::pair<std::string, std::string>, AndroidValue> staticFields_;
    std::map<std::pair<std::string, std::string>, AndroidValue> methodResults_;
    std::map<std::string, int32_t> systemSettings_;
    std::map<uint64_t, Effect> effects_;
    AndroidObject activity_;
    AndroidObject vibrator_;
    AndroidObject contentResolver_;
};

}  // namespace Engine
