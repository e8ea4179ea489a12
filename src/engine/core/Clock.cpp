/*
 * Turns real frame times into scaled time and a count of owed physics steps. BeginFrame counts on
 * a copy of the accumulator, and each BeginFixedStep and EndFixedStep pair then pays for one step.
 * Steps left unrun stay owed to the next frame.
 */
#include "engine/core/Clock.hpp"

#include <algorithm>
#include <chrono>

namespace Engine {

int64_t Clock::UtcNowTicks() const {
    if (hasUtcOverride_) return utcOverride_;
    // 0001-01-01 to 1970-01-01 in ticks.
    constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
}

int Clock::BeginFrame(float realDeltaTime) {
    float real = std::max(0.0f, realDeltaTime);
    unscaledDeltaTime_ = real;
    unscaledTime_ += real;
    deltaTime_ = std::min(real, maximumDeltaTime_) * timeScale_;
    time_ += deltaTime_;
    accumulator_ += deltaTime_;
    int steps = 0;
    // A small tolerance so that frames of exactly the step length run exactly one step each.
    const double step = fixedDeltaTime_;
    const double tolerance = step * 1e-4;
    // With a 0.02 step, 0.05 accumulated gives 2 steps and leaves 0.01 for later.
    double acc = accumulator_;
    while (acc + tolerance >= step) {
        acc -= step;
        ++steps;
    }
    return steps;
}

void Clock::BeginFixedStep() {
    inFixedStep_ = true;
    fixedTime_ += fixedDeltaTime_;
}

void Clock::EndFixedStep() {
    inFixedStep_ = false;
    accumulator_ -= fixedDeltaTime_;
    // The tolerance can grant a step slightly early, leaving a tiny negative remainder.
    if (accumulator_ < 0.0) accumulator_ = 0.0;
}

}  // namespace Engine
