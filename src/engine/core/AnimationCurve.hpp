// A curve of keyframes evaluated by cubic Hermite segments, with wrap modes before and after the
// keys; used for easing, speed ramps and any designer-tuned value over time.
#pragma once

#include <cstddef>
#include <vector>

namespace Engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key (value per unit of time)
    float outTangent = 0.0f;  // slope leaving the key; an infinite one holds the value until the next key
};

class AnimationCurve {
public:
    enum class WrapMode { Clamp, Loop, PingPong };

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1); a single key when t0 == t1.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);
    // Flat at both ends, S-shaped between.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // The value at time t: 0 for an empty curve, the key's value for a single key; outside the keys
    // preWrapMode and postWrapMode decide (Clamp holds the end values).
    float Evaluate(float t) const;

    size_t length() const { return keys_.size(); }
    size_t Length() const { return keys_.size(); }
    // The key at i; out of range logs a warning and gives a zero key.
    const Keyframe& operator[](size_t i) const { return GetKey(i); }
    const Keyframe& GetKey(size_t i) const;

    // Adds a key in time order and returns its index, or -1 (and changes nothing) when a key already
    // sits at that time. AddKey(time, value) gives flat tangents.
    int AddKey(float time, float value);
    int AddKey(const Keyframe& key);
    // Replaces key i and keeps the keys sorted; returns the key's new index (-1 when i is out of range).
    int MoveKey(size_t i, const Keyframe& key);
    void RemoveKey(size_t i);

    // Direct access to the keys. Values and tangents may be edited in place; if a time is edited out
    // of order the keys are re-sorted (stably) on the next evaluation or key read.
    std::vector<Keyframe>& Keys();
    const std::vector<Keyframe>& Keys() const;
    void SetKeys(std::vector<Keyframe> keys);

    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

private:
    void SortIfEdited() const;

    // Mutable so that reads can restore the time order after edits made through Keys().
    mutable std::vector<Keyframe> keys_;
    mutable bool keysExposed_ = false;
};

}  // namespace Engine
