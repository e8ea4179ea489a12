// The one entry point for vibrations: three strengths, a master switch, and a short delay during
// which a vibration no stronger than the previous one is dropped.
#pragma once

#include <cstdint>

#include "engine/data/Reflection.hpp"

namespace QEL::Toolkit::Vibration {

class VibrationManager {
public:
    enum class VibrationType { SMALL = 0, MEDIUM = 1, BIG = 2 };

    static inline bool Enabled = true;
    static inline float MinDelay = 0.1f;
    static inline int64_t AndroidSmallLen = 25;
    static inline int AndroidSmallAmplitude = 64;
    static inline int64_t AndroidMediumLen = 100;
    static inline int AndroidMediumAmplitude = 128;
    static inline int64_t AndroidBigLen = 300;
    static inline int AndroidBigAmplitude = -1;
    static inline bool LogEnabled = true;

    static void Vibrate(VibrationType type);
    // Makes each kind's vibration effect ahead (at a warm-up), so that the first vibration of a
    // kind in a running frame creates nothing.
    static void Prepare();
    static const char* TypeName(VibrationType type);

    // Forgets the last vibration, as at start.
    static void ResetHistory();

private:
    static inline float lastVibrationFrameTime = -1.0f;
    static inline VibrationType lastVibrationType = VibrationType::SMALL;
};

using VibrationType = VibrationManager::VibrationType;
ENGINE_ENUM(VibrationManager::VibrationType, SMALL, MEDIUM, BIG);

}  // namespace QEL::Toolkit::Vibration
