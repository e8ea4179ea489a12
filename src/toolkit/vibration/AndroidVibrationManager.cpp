/*
 * Sends vibrations to the Android vibrator service, choosing between VibrationEffect objects and
 * the older vibrate calls by SDK level. All state is static and filled on demand: EnsureSetUp
 * fetches the activity and the vibrator, and the getters keep each answer after the first request.
 * Public calls that use the bridge pass through EnsureSetUp first, directly or by way of
 * getSDKInt. One-shot effects are kept for reuse, while waveforms are built on each call.
 */
#include "toolkit/vibration/AndroidVibrationManager.hpp"

namespace QEL::Toolkit::Vibration {

using Engine::AndroidBridge;
using Engine::AndroidObject;
using Engine::AndroidValue;

namespace {
// VibrationEffect and hasAmplitudeControl do not exist below this level, so each path to them is
// guarded by this comparison.
constexpr int kOneShotSdk = 26;
AndroidBridge& Bridge() {
    return AndroidBridge::Get();
}
}  // namespace

void AndroidVibrationManager::Reset() {
    // Clearing the flag is enough, as EnsureSetUp then replaces the handles and empties every
    // cache.
    setUp_ = false;
    EnsureSetUp();
}

void AndroidVibrationManager::EnsureSetUp() {
    if (setUp_) return;
    // Set before the look-ups, so they run once until Reset, whatever they return.
    setUp_ = true;
    AndroidBridge& bridge = Bridge();
    playerClass_ = bridge.FindClass(AndroidBridge::kPlayerClass);
    currentActivity = bridge.GetStatic<AndroidObject>(playerClass_, "currentActivity");
    vibrator = bridge.GetSystemService(currentActivity, "vibrator");
    // Classes, effects and answers obtained earlier are dropped together, so none of them is used
    // with the newly fetched vibrator.
    vibrationEffectClass = AndroidObject{};
    oneShots_.clear();
    defaultAmplitude.reset();
    _hasVibrator.reset();
    _hasAmplitudeControl.reset();
    _sdkInt.reset();
}

int AndroidVibrationManager::getSDKInt() {
    EnsureSetUp();
    if (!_sdkInt) {
        AndroidBridge& bridge = Bridge();
        // The dollar sign is Java's binary name for a nested class, here VERSION inside Build.
        AndroidObject version = bridge.FindClass("android.os.Build$VERSION");
        _sdkInt = bridge.GetStatic<int32_t>(version, "SDK_INT");
        // Only the number is kept, so the class handle can go at once.
        bridge.Release(version);
    }
    return *_sdkInt;
}

AndroidObject AndroidVibrationManager::GetVibrationEffectClass() {
    // Looked up on first need rather than in EnsureSetUp, because older systems lack the class.
    // Callers must have run EnsureSetUp before, since it empties this handle.
    if (!vibrationEffectClass) vibrationEffectClass = Bridge().FindClass("android.os.VibrationEffect");
    return vibrationEffectClass;
}

int AndroidVibrationManager::GetDefaultAmplitude() {
    EnsureSetUp();
    if (!defaultAmplitude)
        defaultAmplitude = Bridge().GetStatic<int32_t>(GetVibrationEffectClass(), "DEFAULT_AMPLITUDE");
    return *defaultAmplitude;
}

AndroidObject AndroidVibrationManager::CreateVibrationEffect(const std::string& function,
                                                             const std::vector<AndroidValue>& args) {
    return Bridge().CallStaticAs<AndroidObject>(GetVibrationEffectClass(), function, args);
}

void AndroidVibrationManager::OldVibrate(int64_t milliseconds) {
    Bridge().CallAs(vibrator, "vibrate", {AndroidValue(milliseconds)});
}

void AndroidVibrationManager::OldVibrate(const std::vector<int64_t>& pattern, int repeat) {
    // Java's overload takes a long array and an int, hence the explicit 32-bit repeat next to
    // 64-bit timings.
    Bridge().CallAs(vibrator, "vibrate", {AndroidValue(pattern), AndroidValue(int32_t{repeat})});
}

void AndroidVibrationManager::CreateOneShot(int64_t milliseconds) {
    if (getSDKInt() >= kOneShotSdk) {
        // The default amplitude is read only on this branch, because it is a constant of the
        // VibrationEffect class.
        CreateOneShot(milliseconds, GetDefaultAmplitude());
    } else {
        OldVibrate(milliseconds);
    }
}

// The pointer leads into oneShots_, so use it at once: a later call may erase or add entries and
// leave it dangling.
AndroidVibrationManager::OneShot* AndroidVibrationManager::KeptOneShot(int64_t milliseconds, int amplitude) {
    // The game vibrates with a few kinds only: each one-shot effect is made once and kept, with
    // the vibrate call's arguments, so that a vibration makes no effect and no argument list.
    for (OneShot& s : oneShots_) {
        // Both numbers must match: 20 ms at amplitude 100 and 20 ms at 120 are two entries.
        if (s.milliseconds == milliseconds && s.amplitude == amplitude) return &s;
    }
    // The entry made first goes, even if it was used recently. A ninth kind thus removes the
    // first, and the list stays at eight.
    if (oneShots_.size() >= kMaxOneShots) oneShots_.erase(oneShots_.begin());
    AndroidObject effect = CreateVibrationEffect(
        "createOneShot", {AndroidValue(milliseconds), AndroidValue(int32_t{amplitude})});
    return &oneShots_.emplace_back(OneShot{milliseconds, amplitude, {AndroidValue(effect)}});
}

void AndroidVibrationManager::PrepareOneShot(int64_t milliseconds, int amplitude) {
    // Older systems have no effect object to make ahead, so there this does nothing beyond the
    // set-up and the SDK check.
    if (getSDKInt() >= kOneShotSdk) KeptOneShot(milliseconds, amplitude);
}

void AndroidVibrationManager::CreateOneShot(int64_t milliseconds, int amplitude) {
    if (getSDKInt() >= kOneShotSdk) {
        static const std::string kVibrate = "vibrate";
        // A repeated kind reuses the stored argument list and the static method name; only a new
        // kind builds an effect first.
        Bridge().Call(vibrator, kVibrate, KeptOneShot(milliseconds, amplitude)->vibrateArgs,
                      Engine::AndroidType::Void);
    } else {
        // The older call has no strength argument, so amplitude is dropped.
        OldVibrate(milliseconds);
    }
}

void AndroidVibrationManager::CreateWaveform(const std::vector<int64_t>& timings, int repeat) {
    if (getSDKInt() >= kOneShotSdk) {
        AndroidObject effect =
            CreateVibrationEffect("createWaveform", {AndroidValue(timings), AndroidValue(int32_t{repeat})});
        Bridge().CallAs(vibrator, "vibrate", {AndroidValue(effect)});
    } else {
        OldVibrate(timings, repeat);
    }
}

void AndroidVibrationManager::CreateWaveform(const std::vector<int64_t>& timings,
                                             const std::vector<int32_t>& amplitudes, int repeat) {
    if (getSDKInt() >= kOneShotSdk) {
        AndroidObject effect = CreateVibrationEffect(
            "createWaveform",
            {AndroidValue(timings), AndroidValue(amplitudes), AndroidValue(int32_t{repeat})});
        Bridge().CallAs(vibrator, "vibrate", {AndroidValue(effect)});
    } else {
        // Only the timings survive on older systems; the amplitudes are ignored.
        OldVibrate(timings, repeat);
    }
}

bool AndroidVibrationManager::HasVibrator() {
    EnsureSetUp();
    if (!_hasVibrator) _hasVibrator = Bridge().CallAs<bool>(vibrator, "hasVibrator");
    return *_hasVibrator;
}

bool AndroidVibrationManager::HasAmplituideControl() {
    // getSDKInt also performs the set-up, so vibrator is ready for the call below. Older systems
    // answer false without calling a method they lack.
    if (getSDKInt() < kOneShotSdk) return false;
    if (!_hasAmplitudeControl) _hasAmplitudeControl = Bridge().CallAs<bool>(vibrator, "hasAmplitudeControl");
    return *_hasAmplitudeControl;
}

void AndroidVibrationManager::Cancel() {
    // Cancel may be the first call made, before anything else has fetched the vibrator.
    EnsureSetUp();
    Bridge().CallAs(vibrator, "cancel");
}

}  // namespace QEL::Toolkit::Vibration
