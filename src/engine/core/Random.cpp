/*
 * Provides two unrelated generators. SharedRandom is a single xorshift instance over four 32-bit
 * words; its draws all pass through NextUInt, and the Random functions forward to it, so every
 * caller advances the same sequence and the order of calls changes the results. SeededRandom is a
 * subtractive generator with its own table and two indices, advanced by InternalSample, and it can
 * be saved to bytes and resumed at the same point.
 */
#include "engine/core/Random.hpp"

#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/core/Log.hpp"

// Float steps are written one operation per statement on purpose: a compiler may fuse a*b+c within
// one expression (fp-contract), which would change draws between platforms.

namespace Engine {

// ---- SharedRandom --------------------------------------------------------------------------

SharedRandom& SharedRandom::Instance() {
    // Built on first use, so static initialisers elsewhere can already draw from it.
    static SharedRandom instance;
    return instance;
}

void SharedRandom::InitState(uint32_t seed) {
    state_[0] = seed;
    // Wraps modulo 2^32. Seed 0 gives 0, 1, 1812433254, ...; the + 1 ensures that no seed produces
    // the all-zero state.
    for (size_t i = 1; i < state_.size(); ++i) state_[i] = state_[i - 1] * 1812433253u + 1u;
}

void SharedRandom::SetState(const std::array<uint32_t, 4>& state) {
    // Xorshift maps four zero words to zero again, so the sequence would stay at 0 forever.
    if (state[0] == 0 && state[1] == 0 && state[2] == 0 && state[3] == 0) {
        Log::Warning("SharedRandom: an all-zero state cannot generate; seeding with 0 instead");
        InitState(0);
        return;
    }
    state_ = state;
}

uint32_t SharedRandom::NextUInt() {
    const uint32_t t = state_[0] ^ (state_[0] << 11);
    state_[0] = state_[1];
    state_[1] = state_[2];
    state_[2] = state_[3];
    // The right-hand side still reads the previous newest word, which was copied to state_[2] just
    // above; the shifts must come before this line.
    state_[3] = state_[3] ^ (state_[3] >> 19) ^ t ^ (t >> 8);
    return state_[3];
}

float SharedRandom::Value() {
    // Keeps 23 bits, which a float holds exactly. Dividing by the mask itself makes both 0 and 1
    // possible results.
    constexpr uint32_t kMask = 0x7FFFFFu;
    return static_cast<float>(NextUInt() & kMask) / static_cast<float>(kMask);
}

int SharedRandom::Range(int minInclusive, int maxExclusive) {
    // An empty or reversed range returns without using up a draw.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, because the span from the lowest to the highest int is 4294967295. For
    // Range(5, 8) the span is 3, and a draw of 10 gives 5 + 10 % 3 = 6.
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    const auto offset = static_cast<int64_t>(NextUInt() % span);
    return static_cast<int>(minInclusive + offset);
}

// Value can return 1, so unlike the int overload this one can return max.
float SharedRandom::Range(float min, float max) {
    const float span = max - min;
    const float scaled = span * Value();
    return min + scaled;
}

glm::vec2 SharedRandom::InsideUnitCircle() {
    // Rejection from the square: exact on the disc's edge and the same number of draws everywhere.
    for (;;) {
        // Each attempt costs two draws, x first. (0.9, 0.9) has squared length 1.62 and is
        // retried, so the number of draws used depends on the state.
        const float x = Range(-1.0f, 1.0f);
        const float y = Range(-1.0f, 1.0f);
        const float xx = x * x;
        const float yy = y * y;
        const float lengthSquared = xx + yy;
        if (lengthSquared <= 1.0f) return {x, y};
    }
}

float Random::Value() {
    return SharedRandom::Instance().Value();
}
int Random::Range(int minInclusive, int maxExclusive) {
    return SharedRandom::Instance().Range(minInclusive, maxExclusive);
}
float Random::Range(float min, float max) {
    return SharedRandom::Instance().Range(min, max);
}
glm::vec2 Random::InsideUnitCircle() {
    return SharedRandom::Instance().InsideUnitCircle();
}
void Random::InitState(uint32_t seed) {
    SharedRandom::Instance().InitState(seed);
}

// ---- SeededRandom --------------------------------------------------------------------------

namespace {
constexpr int32_t kMBig = std::numeric_limits<int32_t>::max();
constexpr int32_t kMSeed = 161803398;
constexpr uint8_t kStateVersion = 1;
// One version byte, then 56 table words and two indices of four bytes each: 233 bytes.
constexpr size_t kStateSize = 1 + (56 + 2) * 4;

// The generator's arithmetic wraps around on 32 bits (some seeds overflow while the table is mixed).
int32_t Sub32(int32_t a, int32_t b) {
    // Unsigned subtraction wraps by definition, where signed overflow would be undefined.
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Writes the low byte first whatever the host's byte order: 258 becomes 2, 1, 0, 0. GetInt32
// reverses it.
void PutInt32(std::vector<uint8_t>& out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>((u >> shift) & 0xFFu));
}

int32_t GetInt32(const std::vector<uint8_t>& in, size_t at) {
    uint32_t u = 0;
    for (size_t i = 0; i < 4; ++i) u |= static_cast<uint32_t>(in[at + i]) << (8 * i);
    return static_cast<int32_t>(u);
}
}  // namespace

SeededRandom::SeededRandom(int32_t seed) {
    // The lowest int32 has no positive counterpart, so abs cannot take it. Seeds n and -n give the
    // same sequence.
    const int32_t subtraction = seed == std::numeric_limits<int32_t>::min() ? kMBig : std::abs(seed);
    int32_t mj = kMSeed - subtraction;
    table_[55] = mj;
    int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
        // 21 and 55 share no factor, so the steps 21, 42, 8, ... fill each slot from 1 to 54 once;
        // slot 55 is set above and slot 0 is not used.
        const int ii = (21 * i) % 55;
        table_[ii] = mk;
        mk = Sub32(mj, mk);
        if (mk < 0) mk += kMBig;
        mj = table_[ii];
    }
    for (int round = 0; round < 4; ++round) {
        for (int i = 1; i < 56; ++i) {
            // Mixes in place, so later slots read entries already changed in this round: i = 1
            // uses slot 32, while i = 25 uses the updated slot 1.
            table_[i] = Sub32(table_[i], table_[1 + (i + 30) % 55]);
            if (table_[i] < 0) table_[i] += kMBig;
        }
    }
    inext_ = 0;
    inextp_ = 21;
}

int32_t SeededRandom::InternalSample() {
    // Both indices advance before use and wrap to 1, skipping slot 0. From the starting 0 and 21,
    // the first sample reads slots 1 and 22.
    if (++inext_ >= 56) inext_ = 1;
    if (++inextp_ >= 56) inextp_ = 1;
    int32_t result = Sub32(table_[inext_], table_[inextp_]);
    // Keeps the result under kMBig, since Sample must stay below 1.
    if (result == kMBig) --result;
    if (result < 0) result += kMBig;
    table_[inext_] = result;
    return result;
}

double SeededRandom::Sample() {
    return InternalSample() * (1.0 / kMBig);
}

double SeededRandom::SampleForLargeRange() {
    // A sample of 32 bits' worth: a second draw picks the sign, then shift and scale into [0, 1).
    int32_t result = InternalSample();
    if (InternalSample() % 2 == 0) result = -result;
    double d = result;
    // Moves [-(kMBig - 1), kMBig - 1] up to start at 0. The largest value, 4294967292, is then
    // divided by 4294967293 and stays below 1.
    d += kMBig - 1;
    d /= 2.0 * static_cast<double>(kMBig) - 1.0;
    return d;
}

int32_t SeededRandom::Next() {
    return InternalSample();
}

int32_t SeededRandom::Next(int32_t n) {
    if (n < 0) {
        Log::WarningF("SeededRandom::Next: the bound {} is negative; returning 0", n);
        return 0;
    }
    // Truncation gives 0 to n - 1: a sample of 0.75 with n = 10 returns 7. A bound of 0 returns 0
    // but still uses a draw.
    return static_cast<int32_t>(Sample() * n);
}

int32_t SeededRandom::Next(int32_t a, int32_t b) {
    if (b < a) {
        Log::WarningF("SeededRandom::Next: the range [{}, {}) is reversed; returning {}", a, b, a);
        return a;
    }
    const int64_t range = static_cast<int64_t>(b) - a;
    // One sample has too few distinct values for a wider range, so that case takes the two-draw
    // path below.
    if (range <= kMBig) return static_cast<int32_t>(Sample() * static_cast<double>(range)) + a;
    const auto offset = static_cast<int64_t>(SampleForLargeRange() * static_cast<double>(range));
    // Added in 64 bits, because the offset alone can exceed int32 even though the sum fits.
    return static_cast<int32_t>(offset + a);
}

double SeededRandom::NextDouble() {
    return Sample();
}

std::vector<uint8_t> SeededRandom::SaveState() const {
    std::vector<uint8_t> out;
    out.reserve(kStateSize);
    out.push_back(kStateVersion);
    for (int32_t word : table_) PutInt32(out, word);
    PutInt32(out, inext_);
    PutInt32(out, inextp_);
    return out;
}

SeededRandom SeededRandom::FromState(const std::vector<uint8_t>& bytes) {
    // The exact size is checked first, so the reads below stay within the buffer.
    if (bytes.size() != kStateSize) {
        throw std::invalid_argument("SeededRandom state: expected " + std::to_string(kStateSize) +
                                    " bytes, got " + std::to_string(bytes.size()));
    }
    if (bytes[0] != kStateVersion) {
        throw std::invalid_argument("SeededRandom state: unknown version " + std::to_string(bytes[0]));
    }
    SeededRandom r;
    size_t at = 1;
    for (int32_t& word : r.table_) {
        word = GetInt32(bytes, at);
        at += 4;
    }
    r.inext_ = GetInt32(bytes, at);
    r.inextp_ = GetInt32(bytes, at + 4);
    // 55 is allowed because the next sample increments it and wraps to 1; 0 is the first index of
    // a generator that has not been drawn from.
    if (r.inext_ < 0 || r.inext_ > 55 || r.inextp_ < 0 || r.inextp_ > 55) {
        throw std::invalid_argument("SeededRandom state: table indices out of range");
    }
    return r;
}

}  // namespace Engine
