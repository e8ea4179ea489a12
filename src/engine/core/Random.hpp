// The engine's two pseudo-random generators, both pure integer arithmetic so a seed gives the same
// sequence on every platform and compiler: the shared xorshift128 generator for gameplay draws, and
// the seedable subtractive generator that seeded content (levels) is built from.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

// xorshift128 over four 32-bit words, seeded from one 32-bit seed.
class SharedRandom {
public:
    // Seeded with 0 until someone calls InitState.
    SharedRandom() { InitState(0); }
    explicit SharedRandom(uint32_t seed) { InitState(seed); }

    // The process-wide instance behind the Engine::Random functions.
    static SharedRandom& Instance();

    void InitState(uint32_t seed);
    uint32_t NextUInt();
    // In [0, 1], both ends included.
    float Value();
    // In [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // In [min, max], both ends included.
    float Range(float min, float max);
    // A point of the unit disc (length <= 1).
    glm::vec2 InsideUnitCircle();

    std::array<uint32_t, 4> GetState() const { return state_; }
    // An all-zero state would stay zero for ever: it logs a warning and seeds with 0 instead.
    void SetState(const std::array<uint32_t, 4>& state);

private:
    std::array<uint32_t, 4> state_{};
};

namespace Random {
// Shorthands for SharedRandom::Instance().
float Value();
int Range(int minInclusive, int maxExclusive);
float Range(float min, float max);
glm::vec2 InsideUnitCircle();
void InitState(uint32_t seed);
}  // namespace Random

// Knuth's subtractive generator (55-word lagged table) in the classic MBIG/MSEED form, made from a
// signed 32-bit seed; its state can be saved and restored byte for byte.
class SeededRandom {
public:
    explicit SeededRandom(int32_t seed);

    // In [0, 2147483647).
    int32_t Next();
    // In [0, n); 0 when n is 0. A negative n logs a warning and gives 0.
    int32_t Next(int32_t n);
    // In [a, b); a when a == b. Any int32 range works, up to 2^32 - 1 wide. b < a logs a warning and gives a.
    int32_t Next(int32_t a, int32_t b);
    // In [0, 1).
    double NextDouble();

    // Version byte, the 56 table words, then the two indices: little-endian int32 each.
    std::vector<uint8_t> SaveState() const;
    // Throws std::invalid_argument when the bytes are not a state SaveState wrote.
    static SeededRandom FromState(const std::vector<uint8_t>& bytes);

private:
    SeededRandom() = default;
    int32_t InternalSample();
    double Sample();
    double SampleForLargeRange();

    std::array<int32_t, 56> table_{};
    int32_t inext_ = 0;
    int32_t inextp_ = 0;
};

}  // namespace Engine
