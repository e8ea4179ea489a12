// The device vibrator on Android, reached over the engine's bridge: one-shot and waveform
// effects from API level 26, the plain duration and pattern calls before.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/AndroidBridge.hpp"

namespace QEL::Toolkit::Vibration {

class AndroidVibrationManager {
public:
    static void CreateOneShot(int64_t milliseconds);
    static void CreateOneShot(int64_t milliseconds, int amplitude);
    // Makes and keeps the one-shot effect CreateOneShot would use, without vibrating.
    static void PrepareOneShot(int64_t milliseconds, int amplitude);
    static void CreateWaveform(const std::vector<int64_t>& timings, int repeat);
    static void CreateWaveform(const std::vector<int64_t>& timings, const std::vector<int32_t>& amplitudes,
                               int repeat);
    static bool HasVibrator();
    static bool HasAmplituideControl();
    static void Cancel();
    static bool IsSupport() { return true; }

    // Runs the class set-up again (the bridge changed): activity, vibrator, empty caches.
    static void Reset();

private:
    static void EnsureSetUp();
    static Engine::AndroidObject GetVibrationEffectClass();
    static int GetDefaultAmplitude();
    static Engine::AndroidObject CreateVibrationEffect(const std::string& function,
                                                       const std::vector<Engine::AndroidValue>& args);
    static void OldVibrate(int64_t milliseconds);
    static void OldVibrate(const std::vector<int64_t>& pattern, int repeat);
    static int getSDKInt();

    static inline bool setUp_ = false;
    static inline Engine::AndroidObject playerClass_;
    static inline Engine::AndroidObject currentActivity;
    static inline Engine::AndroidObject vibrator;
    static inline Engine::AndroidObject vibrationEffectClass;
    static inline std::optional<int> defaultAmplitude;
    static inline std::optional<bool> _hasVibrator;
    static inline std::optional<bool> _hasAmplitudeControl;
    static inline std::optional<int> _sdkInt;

    // One-shot effects made so far, with the vibrate call's arguments.
    struct OneShot {
        int64_t milliseconds;
        int amplitude;
        std::vector<Engine::AndroidValue> vibrateArgs;
    };
    static constexpr size_t kMaxOneShots = 8;
    static inline std::vector<OneShot> oneShots_;
    // The kept effect of a one-shot, made on first use.
    static OneShot* KeptOneShot(int64_t milliseconds, int amplitude);
};

}  // namespace QEL::Toolkit::Vibration
