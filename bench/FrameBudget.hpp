// Reports a benchmark's time per iteration as a fraction of one 60 Hz frame (16.7 ms).
#pragma once

#include <chrono>

#include <benchmark/benchmark.h>

namespace Bench {

constexpr double kFrameSeconds = 1.0 / 60.0;

class FrameBudget {
public:
    explicit FrameBudget(benchmark::State& state) : state_(state), start_(std::chrono::steady_clock::now()) {}
    ~FrameBudget() {
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        if (state_.iterations() > 0) {
            state_.counters["frame_fraction"] =
                seconds / static_cast<double>(state_.iterations()) / kFrameSeconds;
        }
    }

private:
    benchmark::State& state_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace Bench
