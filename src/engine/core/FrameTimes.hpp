// Frame times for reports: the percentiles of the last frames (a fixed ring, nothing allocated per
// frame) and a whole run's mean, median, 99th percentile and maximum.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace Engine {

// The nearest-rank percentile (0 to 100) of values, which it reorders; 0 when empty.
double Percentile(double* values, size_t count, double percent);

// The last Capacity frame times in milliseconds.
template <size_t Capacity>
class RecentFrameTimes {
public:
    void Add(double ms) {
        ring_[next_] = ms;
        next_ = (next_ + 1) % Capacity;
        if (count_ < Capacity) ++count_;
    }
    size_t Count() const { return count_; }
    // Over the frames kept so far.
    double Percentile(double percent) const {
        std::array<double, Capacity> scratch = ring_;
        return Engine::Percentile(scratch.data(), count_, percent);
    }

private:
    std::array<double, Capacity> ring_{};
    size_t next_ = 0;
    size_t count_ = 0;
};

struct FrameTimeSummary {
    size_t frames = 0;
    double mean = 0.0;
    double p50 = 0.0;
    double p99 = 0.0;
    double max = 0.0;
};

// Every frame time of a run; reserve the run's length to keep frames from allocating.
class RunFrameTimes {
public:
    void Reserve(size_t frames) { times_.reserve(frames); }
    void Add(double ms) { times_.push_back(ms); }
    FrameTimeSummary Summary() const;

private:
    std::vector<double> times_;
};

}  // namespace Engine
