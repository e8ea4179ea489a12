/*
 * Turns haptics calls into rumble on one device, picked once in the constructor: a game controller
 * if one can rumble, else the first haptic device. At most one of the two pointers is set, and
 * Rumble relies on that to choose its path. Without a device the calls do nothing here.
 */
#include "engine/platform/RumbleHaptics.hpp"

#include <algorithm>

#include <SDL.h>

#include "engine/core/Log.hpp"

namespace Engine {

RumbleHaptics::RumbleHaptics() {
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) == 0;
    if (!started_) return;
    for (int i = 0; i < SDL_NumJoysticks() && controller_ == nullptr; ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* pad = SDL_GameControllerOpen(i);
        if (pad != nullptr && SDL_GameControllerHasRumble(pad)) {
            controller_ = pad;
        } else if (pad != nullptr) {
            SDL_GameControllerClose(pad);
        }
    }
    if (controller_ == nullptr && SDL_NumHaptics() > 0) {
        haptic_ = SDL_HapticOpen(0);
        // Simple rumble has to be initialised before SDL_HapticRumblePlay can work, so a device
        // that refuses it is dropped.
        if (haptic_ != nullptr && SDL_HapticRumbleInit(haptic_) != 0) {
            SDL_HapticClose(haptic_);
            haptic_ = nullptr;
        }
    }
    if (HasDevice()) Log::Info("Haptics: rumbling through a game controller");
}

RumbleHaptics::~RumbleHaptics() {
    if (controller_ != nullptr) SDL_GameControllerClose(controller_);
    if (haptic_ != nullptr) SDL_HapticClose(haptic_);
    // Comes after the devices are closed, and only when the constructor's start succeeded, so that
    // SDL's subsystem counts stay balanced.
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
}

void RumbleHaptics::OnCall(const HapticsCall& call) {
    switch (call.kind) {
        case HapticsCall::Kind::Vibrate:
            Rumble(call.milliseconds, call.amplitude);
            break;
        case HapticsCall::Kind::Pattern: {
            // A pattern alternates off and on; the rumble plays its total "on" time at once.
            int64_t on = 0;
            // Odd entries are the "on" times: {0, 100, 50, 200} gives 100 + 200 = 300 ms, played
            // at the strongest listed amplitude.
            for (size_t i = 1; i < call.timings.size(); i += 2) on += call.timings[i];
            int amplitude = call.amplitudes.empty()
                                ? kDefaultAmplitude
                                : *std::max_element(call.amplitudes.begin(), call.amplitudes.end());
            Rumble(on, amplitude);
            break;
        }
        case HapticsCall::Kind::Cancel:
            Stop();
            break;
    }
}

void RumbleHaptics::Rumble(int64_t milliseconds, int amplitude) {
    if (!HasDevice() || milliseconds <= 0) return;
    // The default amplitude stands for a firm middle strength.
    float strength = amplitude < 0 ? 0.6f : static_cast<float>(std::clamp(amplitude, 1, 255)) / 255.0f;
    // Capped at ten seconds, which also keeps the 64-bit value within Uint32.
    auto duration = static_cast<Uint32>(std::min<int64_t>(milliseconds, 10000));
    if (controller_ != nullptr) {
        // SDL takes 0 to 65535 for a controller motor, so the default 0.6 becomes 39321; the
        // haptic path takes the fraction itself.
        auto level = static_cast<Uint16>(strength * 65535.0f);
        SDL_GameControllerRumble(controller_, level, level, duration);
    } else {
        SDL_HapticRumblePlay(haptic_, strength, duration);
    }
}

void RumbleHaptics::Stop() {
    if (controller_ != nullptr) SDL_GameControllerRumble(controller_, 0, 0, 0);
    if (haptic_ != nullptr) SDL_HapticRumbleStop(haptic_);
}

}  // namespace Engine
