/*
 * Evaluates a curve through timed keys, using a cubic between neighbours and a wrap mode outside
 * their range. Everything rests on keys_ being in time order, since searches are binary:
 * constructors and SetKeys sort, AddKey and MoveKey insert in place, and other access re-sorts on
 * demand once Keys() has given out a mutable reference.
 */
#include "engine/core/AnimationCurve.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/core/MathUtil.hpp"

namespace Engine {

namespace {
bool EarlierKey(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

void SortKeys(std::vector<Keyframe>& keys) {
    // Stable, so keys sharing a time keep their given order, which decides the value on each side
    // of a jump.
    std::stable_sort(keys.begin(), keys.end(), EarlierKey);
}

// Inserts in time order; -1 when a key already has that time.
int InsertSorted(std::vector<Keyframe>& keys, const Keyframe& key) {
    auto at = std::lower_bound(keys.begin(), keys.end(), key, EarlierKey);
    if (at != keys.end() && at->time == key.time) return -1;
    at = keys.insert(at, key);
    return static_cast<int>(at - keys.begin());
}

float Hermite(const Keyframe& k0, const Keyframe& k1, float t) {
    // A non-finite tangent on either side makes a step: the earlier value holds until the next
    // key's time.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
    const float span = k1.time - k0.time;
    const float s = (t - k0.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Tangents are slopes per unit of time, while s runs from 0 to 1, so they are scaled by the
    // span. From value 0 at time 0 to 10 at time 2 with zero tangents, t = 0.5 gives s = 0.25 and
    // 0.15625 * 10 = 1.5625.
    const float m0 = k0.outTangent * span;
    const float m1 = k1.inTangent * span;
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * k0.value + (s3 - 2.0f * s2 + s) * m0 +
           (-2.0f * s3 + 3.0f * s2) * k1.value + (s3 - s2) * m1;
}

float WrapTime(float t, float start, float span, AnimationCurve::WrapMode mode) {
    switch (mode) {
        case AnimationCurve::WrapMode::Loop:
            return start + Math::Repeat(t - start, span);
        case AnimationCurve::WrapMode::PingPong:
            return start + Math::PingPong(t - start, span);
        case AnimationCurve::WrapMode::Clamp:
            break;
    }
    // Correct only for a t outside the range, which is when Evaluate calls this: with keys from 1
    // to 3, 0 becomes 1 and 5 becomes 3.
    return t < start ? start : start + span;
}
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    SortKeys(keys_);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero in the slope, so a single key with v0 remains and v1 is
    // dropped.
    if (t0 == t1) return AnimationCurve({Keyframe{t0, v0}});
    const float slope = (v1 - v0) / (t1 - t0);
    // With the chord's slope at both ends the cubic becomes a straight line: 0 to 10 over 2
    // seconds has slope 5 and gives 2.5 at 0.5.
    return AnimationCurve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    if (t0 == t1) return AnimationCurve({Keyframe{t0, value}});
    return AnimationCurve({Keyframe{t0, value}, Keyframe{t1, value}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe{t0, v0}});
    return AnimationCurve({Keyframe{t0, v0}, Keyframe{t1, v1}});
}

void AnimationCurve::SortIfEdited() const {
    // The flag is not cleared after sorting, because the caller may still hold the reference and
    // edit again. Curves never exposed skip the scan.
    if (keysExposed_ && !std::is_sorted(keys_.begin(), keys_.end(), EarlierKey)) SortKeys(keys_);
}

float AnimationCurve::Evaluate(float t) const {
    SortIfEdited();
    if (keys_.empty()) return 0.0f;
    // NaN compares false with everything and would slip through to the last key; here it gives the
    // first key's value.
    if (keys_.size() == 1 || std::isnan(t)) return keys_.front().value;

    const float start = keys_.front().time;
    const float span = keys_.back().time - start;
    // All keys share one time, so there is no span to wrap by.
    if (span <= 0.0f) return t < start ? keys_.front().value : keys_.back().value;
    if (t < start) t = WrapTime(t, start, span, preWrapMode);
    if (t > start + span) t = WrapTime(t, start, span, postWrapMode);

    // The segment [k0, k1) holding t; at or past the last key its value.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                                       [](float time, const Keyframe& key) { return time < key.time; });
    if (next == keys_.begin()) return keys_.front().value;
    if (next == keys_.end()) return keys_.back().value;
    // The search skips every key at t itself, so the segment has a positive length and the last of
    // several keys at one time wins: with times 0, 1, 1, 2, t = 1 starts from the second key at 1.
    return Hermite(*(next - 1), *next, t);
}

const Keyframe& AnimationCurve::GetKey(size_t i) const {
    SortIfEdited();
    if (i >= keys_.size()) {
        static const Keyframe none{};
        Log::WarningF("AnimationCurve: key index {} out of range (the curve has {} keys)", i, keys_.size());
        return none;
    }
    return keys_[i];
}

int AnimationCurve::AddKey(float time, float value) {
    return AddKey(Keyframe{time, value});
}

int AnimationCurve::AddKey(const Keyframe& key) {
    SortIfEdited();
    return InsertSorted(keys_, key);
}

int AnimationCurve::MoveKey(size_t i, const Keyframe& key) {
    SortIfEdited();
    if (i >= keys_.size()) {
        Log::WarningF("AnimationCurve: cannot move key {}: the curve has {} keys", i, keys_.size());
        return -1;
    }
    // Removed first so the returned index is the final one: with times 0, 1, 2, moving key 0 to
    // 1.5 leaves 1, 2 and inserts at index 1.
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i));
    // Land after any key already at that time, so a move never fails.
    const auto at = std::upper_bound(keys_.begin(), keys_.end(), key, EarlierKey);
    return static_cast<int>(keys_.insert(at, key) - keys_.begin());
}

void AnimationCurve::RemoveKey(size_t i) {
    SortIfEdited();
    if (i >= keys_.size()) {
        Log::WarningF("AnimationCurve: cannot remove key {}: the curve has {} keys", i, keys_.size());
        return;
    }
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i));
}

std::vector<Keyframe>& AnimationCurve::Keys() {
    SortIfEdited();
    // Edits through the reference go unseen, so every later access must check the order.
    keysExposed_ = true;
    return keys_;
}

const std::vector<Keyframe>& AnimationCurve::Keys() const {
    SortIfEdited();
    return keys_;
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    // Unlike AddKey, this keeps keys with equal times.
    SortKeys(keys_);
}

}  // namespace Engine
