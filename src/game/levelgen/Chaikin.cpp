/*
 * Smooths a polyline by replacing each segment with two points cut near its ends, pass after pass.
 * Open and Closed share one loop, which differs only in the treatment of the ends.
 */
#include "game/levelgen/Chaikin.hpp"

#include <cstddef>
#include <utility>

#include "engine/core/MathUtil.hpp"

std::vector<glm::vec3> Chaikin::Open(const std::vector<glm::vec3>& input, const Def& def) {
    // With one point an open pass would have no segment and lose the point.
    if (input.size() == 1) return input;
    return chaikin(input, def.ratio, def.iterations, false);
}

std::vector<glm::vec3> Chaikin::Closed(const std::vector<glm::vec3>& input, const Def& def) {
    // One closed pass would turn a single point into three copies of itself.
    if (input.size() == 1) return input;
    return chaikin(input, def.ratio, def.iterations, true);
}

std::vector<glm::vec3> Chaikin::chaikin_cut(const glm::vec3& a, const glm::vec3& b, float ratio) {
    // Mirroring comes before clamping: 0.75 becomes 0.25, while 1.5 becomes -0.5 and is then
    // clamped to 0.
    if (ratio > 0.5f) ratio = 1.0f - ratio;
    ratio = Engine::Math::Clamp01(ratio);
    return {a + (b - a) * ratio, b + (a - b) * ratio};
}

std::vector<glm::vec3> Chaikin::chaikin(const std::vector<glm::vec3>& shape, float ratio, int iterations,
                                        bool close) {
    std::vector<glm::vec3> current = shape;
    const int passes = iterations < kMaxIterations ? iterations : kMaxIterations;
    for (int pass = 0; pass < passes; ++pass) {
        const size_t n = current.size();
        // An empty shape has no segment (and no first point to close on).
        if (n == 0) break;
        const size_t segments = close ? n : n - 1;
        std::vector<glm::vec3> next;
        next.reserve(segments * 2 + 1);
        for (size_t i = 0; i < segments; ++i) {
            const glm::vec3& a = current[i];
            const glm::vec3& b = current[(i + 1) % n];
            const std::vector<glm::vec3> cut = chaikin_cut(a, b, ratio);
            // An open curve keeps its outer points: a, b, c becomes a, a cut near b on each side,
            // then c.
            next.push_back(!close && i == 0 ? a : cut[0]);
            next.push_back(!close && i == segments - 1 ? b : cut[1]);
        }
        if (close) next.push_back(next.front());
        current = std::move(next);
    }
    return current;
}
