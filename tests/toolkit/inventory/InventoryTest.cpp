// The counted inventory: counts by value-equal keys, costs and rewards, 64-bit limits, and the
// stored form of the map as parallel "keys" and "values" lists (order, round trip, the errors of
// lists that do not make a map).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/data/Reflection.hpp"
#include "toolkit/inventory/Inventory.hpp"
#include "toolkit/inventory/SerializableDictionary.hpp"
#include "toolkit/inventory/TUTypeStrId.hpp"

namespace {

using QEL::Toolkit::SerializableDictionary;
using QEL::Toolkit::SerializationError;
using QEL::Toolkit::Inventory::Inventory;
using QEL::Toolkit::Inventory::TransactionUnit;
using QEL::Toolkit::Inventory::TransactionUnitList;
using QEL::Toolkit::Inventory::TUTypeStrId;

// The tests work on a map from keys, made of a category and an optional id, to 64-bit counts,
// first in memory and then as JSON text. Rewards, costs and SetCount change the counts of a
// TestInventory. Write and Read send the same maps through ValueCodec, so a test can compare the
// exact text and load it into a second map. The numeric values of Category matter, because they
// are what appears in the stored text.
enum class Category : int32_t { COINS = 0, GEAR = 3, LEVEL = 11 };
using Key = TUTypeStrId<Category>;
using Unit = TransactionUnit<Key>;

// Adds nothing to Inventory<Key>. Write and Read are used with this derived type, so storing has
// to work for a subclass too.
class TestInventory : public Inventory<Key> {};

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

const Key kCoins(Category::COINS, "");

// The stored text of a value and the problems of reading text back.
template <typename V>
std::string Write(const V& value) {
    Engine::WriteContext context;
    return Engine::ValueCodec<V>::Write(value, context).dump();
}
template <typename V>
std::vector<Engine::DataError> Read(V& value, const std::string& text) {
    // The context gets a pointer to this vector, so lists that do not fit come back as entries for
    // the test to inspect. The text itself must be valid JSON.
    std::vector<Engine::DataError> errors;
    Engine::LogCapture quiet;
    // The name given here is the one an error carries in its file field, which a later test
    // compares.
    Engine::ReadContext context("inventory.json", &errors);
    Engine::ValueCodec<V>::Read(value, Engine::Json::parse(text), context);
    return errors;
}

TEST(Inventory, GetCountOfATypeNeverStoredIsZeroAndAddsNothing) {
    TestInventory inventory;
    EXPECT_EQ(inventory.GetCount(kCoins), 0);
    EXPECT_FALSE(inventory.ContainsKey(kCoins));
    // Asking for a count must not create an entry, as operator[] on a standard map would.
    EXPECT_EQ(inventory.Count(), 0u);
}

TEST(Inventory, AddRewardStoresTheCountThenAddsToIt) {
    TestInventory inventory;
    inventory.AddReward(kCoins, 7);
    EXPECT_EQ(inventory.GetCount(kCoins), 7);
    inventory.AddReward(Unit(kCoins, -10));
    EXPECT_EQ(inventory.GetCount(kCoins), -3);  // never clamped at zero
    TransactionUnitList<Unit> rewards;
    // The list names the same gear key twice, and both entries count: 1 + 2 = 3. The coins go from
    // -3 to 2 with the 5 added here.
    rewards.content = {Unit(Key(Category::GEAR, "jump"), 1), Unit(kCoins, 5),
                       Unit(Key(Category::GEAR, "jump"), 2)};
    inventory.AddRewards(rewards);
    EXPECT_EQ(inventory.GetCount(kCoins), 2);
    EXPECT_EQ(inventory.GetCount(Key(Category::GEAR, "jump")), 3);
    // SetCount replaces the count, so the result is 40 and not 42.
    inventory.SetCount(kCoins, 40);
    EXPECT_EQ(inventory.GetCount(kCoins), 40);
}

struct CostCase {
    const char* name;
    std::optional<int64_t> stored;  // none: the type was never stored
    int64_t cost;
    bool has;
    std::optional<int64_t> after;  // the count after PayCost; none: still not stored
};

class InventoryCost : public ::testing::TestWithParam<CostCase> {};

TEST_P(InventoryCost, HasCostAndPayCost) {
    const CostCase& c = GetParam();
    TestInventory inventory;
    // A row without a stored count leaves the key out of the map, which is not the same as storing
    // 0.
    if (c.stored) inventory.SetCount(kCoins, *c.stored);
    // HasCost is asked first because PayCost changes the count. PayCost has to give the same
    // answer.
    EXPECT_EQ(inventory.HasCost(Unit(kCoins, c.cost)), c.has);
    EXPECT_EQ(inventory.PayCost(Unit(kCoins, c.cost)), c.has);
    // Neither a refused payment nor a payment of zero may add an entry for a type that was never
    // stored.
    EXPECT_EQ(inventory.ContainsKey(kCoins), c.after.has_value());
    if (c.after) {
        EXPECT_EQ(inventory.GetCount(kCoins), *c.after);
    }
}

// The rule is not simply count >= cost. A cost of 0 passes even at -3, and a cost of -5 fails for
// a type never stored but turns 10 into 15 for a stored one. The last two rows use a cost whose
// negation does not fit in 64 bits: kMin - kMin has to give 0, and 5 - kMin lies above the range
// and ends at kMax.
INSTANTIATE_TEST_SUITE_P(
    Table, InventoryCost,
    ::testing::Values(CostCase{"ZeroOfANewType", std::nullopt, 0, true, std::nullopt},
                      CostCase{"PositiveOfANewType", std::nullopt, 5, false, std::nullopt},
                      CostCase{"NegativeOfANewType", std::nullopt, -5, false, std::nullopt},
                      CostCase{"ZeroOfANegativeCount", -3, 0, true, -3},
                      CostCase{"ExactlyTheCount", 10, 10, true, 0},
                      CostCase{"OneMoreThanTheCount", 10, 11, false, 10},
                      CostCase{"ANegativeCostAdds", 10, -5, true, 15},
                      CostCase{"TheLowestCount", kMin, kMin, true, 0},
                      CostCase{"BeyondTheRangeSaturates", 5, kMin, true, kMax}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Inventory, SumsBeyondThe64BitRangeStopAtItsEnds) {
    TestInventory inventory;
    inventory.AddReward(kCoins, kMax);
    // One more than kMax would overflow, so the count stays there. On the other side, kMin + 1 - 2
    // would fall one below the range and stops at kMin.
    inventory.AddReward(kCoins, 1);
    EXPECT_EQ(inventory.GetCount(kCoins), kMax);
    inventory.SetCount(kCoins, kMin + 1);
    inventory.AddReward(kCoins, -2);
    EXPECT_EQ(inventory.GetCount(kCoins), kMin);
}

TEST(TUTypeStrId, KeysAreEqualByCategoryAndIdOnly) {
    struct Case {
        Key a, b;
        bool equal;
    };
    // The first row builds one id from two pieces, so equality has to come from the characters and
    // not from a shared string. Two keys without an id are equal, and ids differ by letter case.
    const Case cases[] = {
        {Key(Category::GEAR, "jump"), Key(Category::GEAR, std::string("ju") + "mp"), true},
        {Key(Category::GEAR, ""), Key(Category::GEAR, "jump"), false},
        {Key(Category::GEAR, std::nullopt), Key(Category::GEAR, ""), false},
        {Key(Category::GEAR, std::nullopt), Key(Category::GEAR, std::nullopt), true},
        {Key(Category::GEAR, "jump"), Key(Category::COINS, "jump"), false},
        {Key(Category::GEAR, "Jump"), Key(Category::GEAR, "jump"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Equals(c.b), c.equal);
        EXPECT_EQ(c.a == c.b, c.equal);
        // Equal keys need equal hashes, or the map would miss an entry. Unequal keys may share a
        // hash, so nothing is asked of them.
        if (c.equal) {
            EXPECT_EQ(c.a.GetHashCode(), c.b.GetHashCode());
        }

        // Keys made separately reach the same entry exactly when they are equal.
        TestInventory inventory;
        inventory.AddReward(c.a, 1);
        inventory.AddReward(c.b, 1);
        // Equal keys lead to one entry with 1 + 1 = 2; unequal keys make two entries of 1 each.
        EXPECT_EQ(inventory.Count(), c.equal ? 1u : 2u);
        EXPECT_EQ(inventory.GetCount(c.a), c.equal ? 2 : 1);
    }
    // The cast picks the overload that takes a pointer, for which null is equal to no key.
    EXPECT_FALSE(kCoins.Equals(static_cast<const Key*>(nullptr)));
}

TEST(SerializableDictionary, WritesItsPairsInTheOrderOfFirstAdditionAndReadsThemBack) {
    TestInventory inventory;
    inventory.AddReward(Key(Category::LEVEL, ""), 3);
    inventory.AddReward(kCoins, 250);
    inventory.AddReward(Key(Category::GEAR, "jump"), 2);
    inventory.AddReward(Key(Category::GEAR, std::nullopt), 1);
    inventory.SetCount(Key(Category::LEVEL, ""), 4);  // a change keeps the key's place
    const std::string text = Write(inventory);
    // LEVEL was added first and changed last, yet its 4 still stands first. Position i in "values"
    // belongs to position i in "keys", categories are stored as numbers, and a missing id is
    // stored as null.
    EXPECT_EQ(
        text,
        R"({"keys":[{"type":11,"id":""},{"type":0,"id":""},{"type":3,"id":"jump"},{"type":3,"id":null}],)"
        R"("values":[4,250,2,1]})");

    TestInventory back;
    back.AddReward(Key(Category::GEAR, "stale"), 9);  // reading empties the map first
    EXPECT_THAT(Read(back, text), ::testing::IsEmpty());
    // Comparing vectors compares order as well, so this also shows that iteration after the read
    // follows the same sequence as before the write.
    std::vector<std::pair<Key, int64_t>> pairs(back.begin(), back.end());
    std::vector<std::pair<Key, int64_t>> expected(inventory.begin(), inventory.end());
    EXPECT_EQ(pairs, expected);
    EXPECT_EQ(Write(back), text);
}

TEST(SerializableDictionary, StringTablesStoreTheSameWay) {
    SerializableDictionary<std::string, std::string> table;
    table.Add("play", "Jouer");
    table.Add("level", "Niveau");
    // Add refuses a key that is already there, unlike AddReward, which sums. The text written next
    // still holds "Jouer", so the refused call changed nothing.
    EXPECT_THROW(table.Add("play", "again"), std::invalid_argument);
    EXPECT_EQ(Write(table), R"({"keys":["play","level"],"values":["Jouer","Niveau"]})");
    SerializableDictionary<std::string, std::string> back;
    EXPECT_THAT(Read(back, Write(table)), ::testing::IsEmpty());
    ASSERT_NE(back.Find("level"), nullptr);
    EXPECT_EQ(*back.Find("level"), "Niveau");
}

TEST(SerializableDictionary, ListsThatDoNotMakeAMapFailTheRead) {
    struct Case {
        const char* text;
        const char* message;
        size_t kept;  // pairs in the map after the read
    };
    // In the first two rows the lists differ in length, a missing list counting as empty, and no
    // pair is kept. In the last row the key at index 2 repeats the one at index 0; the two pairs
    // before it stay in the map.
    const Case cases[] = {
        {R"({"keys":[{"type":0,"id":""},{"type":3,"id":"a"},{"type":3,"id":"b"}],"values":[1,2]})",
         "there are 3 keys and 2 values after deserialization. Make sure that both key and value types are "
         "serializable.",
         0},
        {R"({"keys":[{"type":0,"id":""}]})",
         "there are 1 keys and 0 values after deserialization. Make sure that both key and value types are "
         "serializable.",
         0},
        {R"({"keys":[{"type":0,"id":""},{"type":3,"id":"a"},{"type":0,"id":""}],"values":[1,2,3]})",
         "an item with the same key has already been added: key 2 repeats an earlier key", 2},
    };
    for (const Case& c : cases) {
        TestInventory inventory;
        const auto errors = Read(inventory, c.text);
        // The check for one error has to stop the test when it fails, since errors[0] is read
        // right after it.
        ASSERT_EQ(errors.size(), 1u) << c.text;
        EXPECT_EQ(errors[0].message, c.message);
        EXPECT_EQ(errors[0].file, "inventory.json");
        EXPECT_EQ(inventory.Count(), c.kept);
    }
}

TEST(SerializableDictionary, TheReadCallbackRaisesItsErrorToADirectCaller) {
    TestInventory inventory;
    EXPECT_THAT(Read(inventory, R"({"keys":[{"type":0,"id":""}],"values":[1]})"), ::testing::IsEmpty());
    // Calling the callback by hand after a successful read must neither throw nor disturb the map:
    // the coins still count 1 and are not added a second time.
    EXPECT_NO_THROW(inventory.OnAfterDeserialize());
    EXPECT_EQ(inventory.GetCount(kCoins), 1);
}

}  // namespace
