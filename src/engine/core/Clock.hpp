// The engine clock: scaled game time and real time, frame and physics-step times, the global
// time scale, the frame count and the target frame rate. The world advances it once a frame;
// tests drive it by hand through World::Tick.
#pragma once

#include <cstdint>

namespace Engine {

class Clock {
public:
    static constexpr float kDefaultFixedStep = 0.02f;

    // Scaled time since start; inside a physics step, the time of that step.
    float Time() const { return static_cast<float>(inFixedStep_ ? fixedTime_ : time_); }
    double TimeAsDouble() const { return inFixedStep_ ? fixedTime_ : time_; }
    // Scaled frame time; inside a physics step it reads as the step time.
    float DeltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float UnscaledTime() const { return static_cast<float>(unscaledTime_); }
    double UnscaledTimeAsDouble() const { return unscaledTime_; }
    float UnscaledDeltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : unscaledDeltaTime_; }
    float FixedDeltaTime() const { return fixedDeltaTime_; }
    float FixedTime() const { return static_cast<float>(fixedTime_); }
    float TimeScale() const { return timeScale_; }
    // Negative scales are treated as 0.
    void SetTimeScale(float scale) { timeScale_ = scale > 0.0f ? scale : 0.0f; }
    void SetFixedDeltaTime(float step) { fixedDeltaTime_ = step > 0.0f ? step : kDefaultFixedStep; }
    // Longest scaled frame time taken into account, so a stall does not run hundreds of steps.
    float MaximumDeltaTime() const { return maximumDeltaTime_; }
    void SetMaximumDeltaTime(float value) { maximumDeltaTime_ = value; }
    int64_t FrameCount() const { return frameCount_; }
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    bool InFixedStep() const { return inFixedStep_; }
    // The wall clock in UTC, in ticks of 100 ns since 0001-01-01 00:00 UTC; a time set by a test
    // stands until it is cleared.
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    int64_t UtcNowTicks() const;
    void SetUtcNowTicks(int64_t ticks) {
        utcOverride_ = ticks;
        hasUtcOverride_ = true;
    }
    void ClearUtcNowTicks() { hasUtcOverride_ = false; }

    // Starts a frame that took realDeltaTime seconds of real time; returns the number of physics
    // steps the frame owes.
    int BeginFrame(float realDeltaTime);
    void BeginFixedStep();
    void EndFixedStep();
    void EndFrame() { ++frameCount_; }

private:
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double fixedTime_ = 0.0;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float fixedDeltaTime_ = kDefaultFixedStep;
    float timeScale_ = 1.0f;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    double accumulator_ = 0.0;
    int64_t frameCount_ = 0;
    int targetFrameRate_ = 60;
    bool inFixedStep_ = false;
    int64_t utcOverride_ = 0;
    bool hasUtcOverride_ = false;
};

}  // namespace Engine
