/*
 * Picks nearest-rank percentiles by partial sorting and sums up a run's frame times from a copy,
 * leaving the recorded order alone.
 */
#include "engine/core/FrameTimes.hpp"

#include <algorithm>
#include <cmath>

namespace Engine {

double Percentile(double* values, size_t count, double percent) {
    if (count == 0) return 0.0;
    const double p = std::clamp(percent, 0.0, 100.0);
    // Nearest rank: the smallest value with at least p% of the values at or below it.
    auto rank = static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(count)));
    // Ranks count from 1: 50% of 5 values gives ceil(2.5) = 3, index 2. Rank 0, from 0%, takes the
    // smallest; min keeps rounding from passing the end.
    const size_t index = rank == 0 ? 0 : std::min(rank, count) - 1;
    std::nth_element(values, values + index, values + count);
    return values[index];
}

FrameTimeSummary RunFrameTimes::Summary() const {
    FrameTimeSummary s;
    s.frames = times_.size();
    if (times_.empty()) return s;
    std::vector<double> sorted = times_;
    double sum = 0.0;
    for (double t : sorted) sum += t;
    s.mean = sum / static_cast<double>(sorted.size());
    s.max = *std::max_element(sorted.begin(), sorted.end());
    s.p50 = Percentile(sorted.data(), sorted.size(), 50.0);
    s.p99 = Percentile(sorted.data(), sorted.size(), 99.0);
    return s;
}

}  // namespace Engine
