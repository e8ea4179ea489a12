// Weighted pools drawn with a seeded generator: an entry's weight gives its chances; entries
// weighing less than 1 are never drawn. An entry whose element is none is drawn like any other
// (callers that must not draw a missing element filter their pool first).
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Random.hpp"

namespace QEL::Toolkit {

template <typename T>
struct RandomPoolElement {
    using ElementType = T;
    T element{};
    int weight = 1;
};

class RandomPoolUtils {
public:
    // The drawn entry's element, or the element type's default when nothing is drawn.
    template <typename RET>
    static typename RET::ElementType DrawElementFromPool(Engine::SeededRandom& random,
                                                         const std::vector<RET>& pool) {
        const RET* drawn = DrawRawElementFromPool(random, pool);
        return drawn ? drawn->element : typename RET::ElementType{};
    }

    // The drawn entry itself, or none. The draw is in [0, total] inclusive, so the first entry
    // with a positive weight has one extra chance. Sums are 64-bit: any int weights add up.
    template <typename RET>
    static const RET* DrawRawElementFromPool(Engine::SeededRandom& random, const std::vector<RET>& pool) {
        const int64_t r = DrawInclusive(random, getPoolMaxValue(pool));
        int64_t running = 0;
        for (const RET& entry : pool) {
            if (entry.weight < 1) continue;
            running += entry.weight;
            if (running >= r) return &entry;
        }
        return nullptr;
    }

private:
    template <typename RET>
    static int64_t getPoolMaxValue(const std::vector<RET>& pool) {
        int64_t total = 0;
        for (const RET& entry : pool) total += entry.weight;
        return total;
    }

    // One number in [0, total]; 0 when the total is not positive (weights below 1 count in it).
    static int64_t DrawInclusive(Engine::SeededRandom& random, int64_t total) {
        if (total <= 0) return random.Next(0, 1);
        if (total < std::numeric_limits<int32_t>::max())
            return random.Next(0, static_cast<int32_t>(total + 1));
        // Wider than the generator's integer range: scale one double draw.
        const auto r = static_cast<int64_t>(random.NextDouble() * static_cast<double>(total + 1));
        return std::min(r, total);
    }
};

}  // namespace QEL::Toolkit
