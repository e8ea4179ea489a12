// A counted inventory: a signed 64-bit count per transaction-unit type. These operations change
// memory only; whoever owns the inventory saves and announces changes.
#pragma once

#include <cstdint>
#include <limits>

#include "toolkit/inventory/SerializableDictionary.hpp"
#include "toolkit/inventory/TransactionUnit.hpp"

namespace QEL::Toolkit::Inventory {

// Counts are not clamped at zero (a negative count stays negative), but a sum beyond the 64-bit
// range stops at the range's end instead of wrapping.
inline int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return sum;
}
inline int64_t SaturatingSubtract(int64_t a, int64_t b) {
    int64_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) {
        return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return difference;
}

template <typename TUType>
class Inventory : public SerializableDictionary<TUType, int64_t> {
public:
    // The stored count, or 0; never adds the type.
    int64_t GetCount(const TUType& type) const {
        const int64_t* count = this->Find(type);
        return count ? *count : 0;
    }

    void AddReward(const TUType& tuType, int64_t count) {
        if (int64_t* stored = this->Find(tuType)) {
            *stored = SaturatingAdd(count, *stored);
        } else {
            this->Set(tuType, count);
        }
    }
    void AddReward(const TransactionUnit<TUType>& tu) { AddReward(tu.type, tu.count); }
    template <typename T>
    void AddRewards(const TransactionUnitList<T>& rewards) {
        for (const T& tu : rewards.content) AddReward(tu);
    }

    void SetCount(const TUType& type, int64_t count) { this->Set(type, count); }

    // A zero count is always affordable; a type never stored affords nothing else.
    bool HasCost(const TransactionUnit<TUType>& tu) const {
        if (tu.count == 0) return true;
        const int64_t* stored = this->Find(tu.type);
        return stored != nullptr && *stored >= tu.count;
    }
    // Pays tu when affordable; a zero count succeeds and changes nothing (no entry is made).
    bool PayCost(const TransactionUnit<TUType>& tu) {
        if (tu.count == 0) return true;
        if (!HasCost(tu)) return false;
        int64_t* stored = this->Find(tu.type);
        *stored = SaturatingSubtract(*stored, tu.count);
        return true;
    }
};

}  // namespace QEL::Toolkit::Inventory
