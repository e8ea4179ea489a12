// The desktop haptics backend: records and logs every call like the stand-in, and rumbles the
// first game controller (or haptic device) that can, where one is plugged in.
#pragma once

#include "engine/core/Haptics.hpp"

struct _SDL_GameController;
struct _SDL_Haptic;

namespace Engine {

class RumbleHaptics final : public RecordingHaptics {
public:
    RumbleHaptics();
    ~RumbleHaptics() override;
    RumbleHaptics(const RumbleHaptics&) = delete;
    RumbleHaptics& operator=(const RumbleHaptics&) = delete;

    // Whether a device that rumbles was found.
    bool HasDevice() const { return controller_ != nullptr || haptic_ != nullptr; }

protected:
    void OnCall(const HapticsCall& call) override;

private:
    void Rumble(int64_t milliseconds, int amplitude);
    void Stop();

    _SDL_GameController* controller_ = nullptr;
    _SDL_Haptic* haptic_ = nullptr;
    bool started_ = false;
};

}  // namespace Engine
