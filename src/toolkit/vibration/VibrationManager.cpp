/*
 * Lets a vibration request through or drops it by game time and strength, then hands the chosen
 * length and amplitude to AndroidVibrationManager. The time and type of the last vibration let
 * through are static, so all callers share one delay. A dropped request leaves both as they were
 * and so does not lengthen the wait.
 */
#include "toolkit/vibration/VibrationManager.hpp"

#include <fmt/format.h>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "toolkit/vibration/AndroidVibrationManager.hpp"

namespace QEL::Toolkit::Vibration {

namespace {
float GameTime() {
    // With no current world the time stays 0, so after a first vibration later ones pass only if
    // stronger than the last.
    Engine::World* world = Engine::World::Current();
    return world ? world->GetClock().Time() : 0.0f;
}
}  // namespace

const char* VibrationManager::TypeName(VibrationType type) {
    switch (type) {
        case VibrationType::SMALL:
            return "SMALL";
        case VibrationType::MEDIUM:
            return "MEDIUM";
        case VibrationType::BIG:
            return "BIG";
    }
    return "UNKNOWN";
}

void VibrationManager::ResetHistory() {
    // A time of -1 lets the first request pass even at game time 0: elapsed is 1, above the
    // default MinDelay of 0.1. A stored time ahead of a restarted clock would make elapsed
    // negative and drop requests of equal or lower strength.
    lastVibrationFrameTime = -1.0f;
    lastVibrationType = VibrationType::SMALL;
}

void VibrationManager::Prepare() {
    // These pairs must match the ones Vibrate picks, or the effects made ahead are not those it
    // asks for.
    AndroidVibrationManager::PrepareOneShot(AndroidSmallLen, AndroidSmallAmplitude);
    AndroidVibrationManager::PrepareOneShot(AndroidMediumLen, AndroidMediumAmplitude);
    AndroidVibrationManager::PrepareOneShot(AndroidBigLen, AndroidBigAmplitude);
}

void VibrationManager::Vibrate(VibrationType type) {
    if (!Enabled) {
        if (LogEnabled) Engine::Log::Info("Vibration disabled");
        return;
    }
    float now = GameTime();
    float elapsed = now - lastVibrationFrameTime;
    // Relies on the enum values rising with strength. With 0.05 s elapsed, BIG after SMALL passes,
    // while SMALL after BIG or MEDIUM after MEDIUM is dropped.
    if (elapsed < MinDelay && static_cast<int>(lastVibrationType) >= static_cast<int>(type)) {
        if (LogEnabled) {
            // Formatted into the log's kept line: a vibration asked for again too soon comes in a
            // running frame.
            Engine::Log::InfoF("Vibration ignored (lower or equal type {} / {} and delay not done {}) ",
                               TypeName(type), TypeName(lastVibrationType), elapsed);
        }
        return;
    }
    lastVibrationFrameTime = now;
    lastVibrationType = type;

    int64_t duration = 0;
    int amplitude = -1;
    switch (type) {
        case VibrationType::SMALL:
            duration = AndroidSmallLen;
            amplitude = AndroidSmallAmplitude;
            break;
        case VibrationType::MEDIUM:
            duration = AndroidMediumLen;
            amplitude = AndroidMediumAmplitude;
            break;
        case VibrationType::BIG:
            duration = AndroidBigLen;
            amplitude = AndroidBigAmplitude;
            break;
    }
    AndroidVibrationManager::CreateOneShot(duration, amplitude);
    if (LogEnabled) Engine::Log::Info(std::string("Vibrate ") + TypeName(type));
}

}  // namespace QEL::Toolkit::Vibration
