// A transaction unit, a (type, count) pair paid as a cost or added as a reward, and a list of
// them for several at once.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/data/Reflection.hpp"

namespace QEL::Toolkit::Inventory {

template <typename TUType>
class TransactionUnit {
public:
    TUType type{};
    int64_t count = 0;

    TransactionUnit() = default;
    TransactionUnit(TUType typeValue, int64_t countValue) : type(std::move(typeValue)), count(countValue) {}

    template <typename Self>
    static void DeclareFields(Engine::FieldDeclarer<Self>& f) {
        f.Field("type", &TransactionUnit::type).Field("count", &TransactionUnit::count);
    }
};

template <typename T>
class TransactionUnitList {
public:
    std::vector<T> content;

    template <typename Self>
    static void DeclareFields(Engine::FieldDeclarer<Self>& f) {
        f.Field("content", &TransactionUnitList::content);
    }
};

}  // namespace QEL::Toolkit::Inventory
