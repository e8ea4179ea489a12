// A hash map that keeps its pairs in the order keys were first added and that the data layer
// stores as two parallel lists, "keys" and "values": they are filled just before the map is
// written and read back into the map just after it is read (the serialisation callbacks).
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/data/Reflection.hpp"

namespace QEL::Toolkit {

// Raised by a read whose stored lists do not make a map; the load that asked for it fails.
class SerializationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {
template <typename K>
concept HasHashCode = requires(const K& k) {
    { k.GetHashCode() } -> std::convertible_to<size_t>;
};
// Keys that hash themselves (GetHashCode) need no std::hash specialisation, nor do their
// derived types.
template <typename K>
struct KeyHash {
    size_t operator()(const K& key) const {
        if constexpr (HasHashCode<K>) {
            return key.GetHashCode();
        } else {
            return std::hash<K>{}(key);
        }
    }
};
}  // namespace detail

template <typename TKey, typename TValue>
class SerializableDictionary {
public:
    using Entry = std::pair<TKey, TValue>;

    size_t Count() const { return entries_.size(); }
    bool ContainsKey(const TKey& key) const { return index_.find(key) != index_.end(); }

    // The value of key, or nullptr when the key is not stored.
    const TValue* Find(const TKey& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    TValue* Find(const TKey& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    bool TryGetValue(const TKey& key, TValue& value) const {
        const TValue* found = Find(key);
        if (found != nullptr) value = *found;
        return found != nullptr;
    }

    // Adds a new key; a key already stored raises the duplicate-key error.
    void Add(const TKey& key, TValue value) {
        if (ContainsKey(key)) throw std::invalid_argument("an item with the same key has already been added");
        Insert(key, std::move(value));
    }
    // Stores value for key, adding the key at the end when it is new.
    void Set(const TKey& key, TValue value) {
        if (TValue* found = Find(key)) {
            *found = std::move(value);
        } else {
            Insert(key, std::move(value));
        }
    }
    // The value of key, added with a default value when the key is new.
    TValue& operator[](const TKey& key) {
        if (TValue* found = Find(key)) return *found;
        return Insert(key, TValue{});
    }
    void Clear() {
        entries_.clear();
        index_.clear();
    }

    // The pairs in the order their keys were first added.
    auto begin() const { return entries_.cbegin(); }
    auto end() const { return entries_.cend(); }

    // Before writing: the lists get the pairs in iteration order.
    void OnBeforeSerialize() const {
        keys.clear();
        values.clear();
        keys.reserve(entries_.size());
        values.reserve(entries_.size());
        for (const Entry& e : entries_) {
            keys.push_back(e.first);
            values.push_back(e.second);
        }
    }
    // After reading: the map is rebuilt from the lists. Lists of unequal length add nothing; a key
    // that occurs twice stops the read at its second occurrence with the pairs before it kept.
    // Either raises SerializationError.
    void OnAfterDeserialize() {
        Clear();
        if (keys.size() != values.size()) {
            throw SerializationError(fmt::format(
                "there are {} keys and {} values after deserialization. Make sure that both key and value "
                "types are serializable.",
                keys.size(), values.size()));
        }
        for (size_t i = 0; i < keys.size(); ++i) {
            if (ContainsKey(keys[i])) {
                throw SerializationError(fmt::format(
                    "an item with the same key has already been added: key {} repeats an earlier key", i));
            }
            Insert(keys[i], values[i]);
        }
    }

    // The stored lists; a derived record declares them through this.
    template <typename Self>
    static void DeclareFields(Engine::FieldDeclarer<Self>& f) {
        f.Field("keys", &SerializableDictionary::keys).Field("values", &SerializableDictionary::values);
    }

private:
    TValue& Insert(const TKey& key, TValue value) {
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
        return entries_.back().second;
    }

    // Stale copies outside the two serialisation steps.
    mutable std::vector<TKey> keys;
    mutable std::vector<TValue> values;

    std::vector<Entry> entries_;
    std::unordered_map<TKey, size_t, detail::KeyHash<TKey>> index_;
};

// Records with serialisation callbacks: OnBeforeSerialize before they are written,
// OnAfterDeserialize after they are read.
template <typename T>
concept SerializationCallbackReceiver = requires(T& t, const T& c) {
    c.OnBeforeSerialize();
    t.OnAfterDeserialize();
};

}  // namespace QEL::Toolkit

namespace Engine {

// A record with serialisation callbacks reads and writes its declared fields like any record and
// runs its callbacks around them; an error the read callback raises is a problem of the read.
template <typename V>
requires(detail::RecordType<V>&& QEL::Toolkit::SerializationCallbackReceiver<V>) struct ValueCodec<V> {
    static void Read(V& value, const Json& json, ReadContext& context) {
        const size_t before = context.ErrorCount();
        ReadFields(TypeInfoOf<V>(), &value, json, context);
        if (context.ErrorCount() != before) return;
        try {
            value.OnAfterDeserialize();
        } catch (const std::exception& e) {
            context.Error(e.what());
        }
    }
    static Json Write(const V& value, WriteContext& context) {
        value.OnBeforeSerialize();
        return WriteFields(TypeInfoOf<V>(), &value, context);
    }
    static void Copy(V& destination, const V& source, CopyContext&) { destination = source; }
    static std::string Name() { return TypeInfoOf<V>().name; }
};

}  // namespace Engine
