// Helpers over the seeded generator that level generation passes down, and the same list
// helpers over the engine's shared generator.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Random.hpp"

namespace QEL::Toolkit {

// A generator's complete state.
struct RandomState {
    // An opaque byte string made by the generator itself; only Restore turns it back into one.
    std::vector<uint8_t> State;
};

class RandomExtensions {
public:
    // The generator comes in by reference, as in all the seeded helpers: each draw advances it, so
    // adding or reordering calls changes every later result of the same seed.
    static bool Bool(Engine::SeededRandom& random) { return random.NextDouble() >= 0.5; }

    // An int in the closed range between n1 and n2, in either order; equal bounds draw nothing.
    static int MinMax(Engine::SeededRandom& random, int n1, int n2) {
        if (n1 == n2) return n1;
        // The bounds are widened to 64 bits because hi - lo + 1 can exceed an int. For n1 = 5 and
        // n2 = 2, lo is 2 and the span 4, so a Next() of 10 gives 2 + 10 % 4 = 4.
        int64_t lo = n1 < n2 ? n1 : n2;
        int64_t hi = n1 < n2 ? n2 : n1;
        return static_cast<int>(lo + static_cast<int64_t>(random.Next()) % (hi - lo + 1));
    }
    static float MinMax(Engine::SeededRandom& random, float min, float max) {
        return static_cast<float>(static_cast<double>(min) +
                                  (static_cast<double>(max) - static_cast<double>(min)) *
                                      random.NextDouble());
    }

    // listCount must be at least 1. A list of one returns 0 without advancing the generator.
    static int ListIndex(Engine::SeededRandom& random, int listCount) {
        return MinMax(random, 0, listCount - 1);
    }
    template <typename T>
    static int ListIndex(Engine::SeededRandom& random, const std::vector<T>& collection) {
        return MinMax(random, 0, static_cast<int>(collection.size()) - 1);
    }
    template <typename T>
    static const T& ListElem(Engine::SeededRandom& random, const std::vector<T>& list) {
        // The list must not be empty, and the reference lasts only until the list changes.
        return list[static_cast<size_t>(ListIndex(random, list))];
    }
    template <typename T>
    static T TakeListElem(Engine::SeededRandom& random, std::vector<T>& list) {
        auto index = static_cast<size_t>(ListIndex(random, list));
        // The element is moved out before erase shifts the later ones down, which keeps the order
        // of the rest.
        T element = std::move(list[index]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        return element;
    }
    // Fisher-Yates from the end.
    template <typename T>
    static void Shuffle(Engine::SeededRandom& random, std::vector<T>& list) {
        auto n = static_cast<int32_t>(list.size());
        while (n > 1) {
            // k is drawn before n drops, so the last open slot can be swapped with itself. Three
            // elements take two draws, Next(3) then Next(2); lists of none or one draw nothing.
            int32_t k = random.Next(n);
            --n;
            std::swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n)]);
        }
    }

    static RandomState Save(const Engine::SeededRandom& random) { return RandomState{random.SaveState()}; }
    // The restored generator carries on from the point of the Save, so the same calls give the
    // same draws again.
    static Engine::SeededRandom Restore(const RandomState& state) {
        return Engine::SeededRandom::FromState(state.State);
    }
};

// The same helpers over the engine's shared, unseeded generator.
class EngineRandom {
public:
    static bool Bool() { return Engine::Random::Value() >= 0.5f; }
    static int MinMax(int minInclusive, int maxInclusive) {
        // Range leaves out its upper int bound, hence the + 1; maxInclusive must stay below the
        // largest int. Unlike the seeded version, the bounds are not put in order here.
        return Engine::Random::Range(minInclusive, maxInclusive + 1);
    }
    static float MinMax(float min, float max) { return Engine::Random::Range(min, max); }
    static int ListIndex(int listCount) { return Engine::Random::Range(0, listCount); }
    template <typename T>
    static int ListIndex(const std::vector<T>& collection) {
        return ListIndex(static_cast<int>(collection.size()));
    }
    template <typename T>
    static const T& ListElem(const std::vector<T>& list) {
        return list[static_cast<size_t>(ListIndex(list))];
    }
    template <typename T>
    static T TakeListElem(std::vector<T>& list) {
        // Needs a non-empty list, like the seeded version.
        auto index = static_cast<size_t>(ListIndex(list));
        T element = std::move(list[index]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        return element;
    }
    template <typename T>
    static void Shuffle(std::vector<T>& list) {
        auto n = static_cast<int>(list.size());
        while (n > 1) {
            int k = Engine::Random::Range(0, n);
            --n;
            std::swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n)]);
        }
    }
};

}  // namespace QEL::Toolkit
