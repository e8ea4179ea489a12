// Weighted pools drawn with a seeded generator: an entry's weight gives its chances; entries
// weighing less than 1 are never drawn.
#pragma once

#include <type_traits>
#include <vector>

#include "engine/core/Random.hpp"

namespace QEL::Toolkit {

template <typename T>
struct RandomPoolElement {
    using ElementType = T;
    T element{};
    int weight = 1;
};

namespace detail {
// An entry whose element is a reference that points nowhere is empty; numbers never are.
template <typename T>
bool IsEmptyElement(const T& element) {
    if constexpr (!std::is_arithmetic_v<T> && !std::is_enum_v<T> &&
                  requires(const T& t) { static_cast<bool>(t); }) {
        return !static_cast<bool>(element);
    } else {
        return false;
    }
}
}  // namespace detail

class RandomPoolUtils {
public:
    // The drawn entry's element, or the element type's default when nothing is drawn.
    template <typename RET>
    static typename RET::ElementType DrawElementFromPool(Engine::SeededRandom& random, const std::vector<RET>& pool) {
        const RET* drawn = DrawRawElementFromPool(random, pool);
        return drawn ? drawn->element : typename RET::ElementType{};
    }

    // The drawn entry itself, or none. The draw is in [0, total] inclusive, so the first entry
    // with a positive weight has one extra chance.
    template <typename RET>
    static const RET* DrawRawElementFromPool(Engine::SeededRandom& random, const std::vector<RET>& pool) {
        int total = getPoolMaxValue(pool);
        int r = random.Next(0, total + 1);
        int running = 0;
        for (const RET& entry : pool) {
            if (entry.weight < 1 || detail::IsEmptyElement(entry.element)) continue;
            running += entry.weight;
            if (running >= r) return &entry;
        }
        return nullptr;
    }

private:
    template <typename RET>
    static int getPoolMaxValue(const std::vector<RET>& pool) {
        int total = 0;
        for (const RET& entry : pool) total += entry.weight;
        return total;
    }
};

}  // namespace QEL::Toolkit
