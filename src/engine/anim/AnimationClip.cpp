/*
 * Stores a clip's curves and time-ordered events and can pose an object from them directly. Curve
 * edits and loading raise the revision, which tells holders of bindings that theirs are out of
 * date. Sampling binds the curves afresh on each call, so it depends on no earlier binding.
 */
#include "engine/anim/AnimationClip.hpp"

#include <algorithm>

#include "engine/anim/AnimationPose.hpp"

namespace Engine {

float AnimationClip::Length() const {
    if (length_ > 0.0f) return length_;
    // With no set length, keys ending at 0.5 and an event at 0.8 give 0.8; an empty clip gives 0.
    float end = 0.0f;
    for (const AnimationCurveBinding& binding : curves_) {
        const auto& keys = binding.curve.Keys();
        for (const Keyframe& key : keys) end = std::max(end, key.time);
    }
    for (const AnimationEvent& event : events_) end = std::max(end, event.time);
    return end;
}

void AnimationClip::SetCurve(std::string path, std::string property, AnimationCurve curve) {
    ++revision_;
    for (AnimationCurveBinding& binding : curves_) {
        if (binding.path == path && binding.property == property) {
            binding.curve = std::move(curve);
            return;
        }
    }
    curves_.push_back({std::move(path), std::move(property), std::move(curve)});
}

void AnimationClip::ClearCurves() {
    ++revision_;
    curves_.clear();
}

void AnimationClip::AddEvent(AnimationEvent event) {
    // upper_bound finds the place after events of equal time, which keeps their order of adding.
    auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(at, std::move(event));
}

void AnimationClip::OnLoaded() {
    std::stable_sort(events_.begin(), events_.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    if (length_ < 0.0f) length_ = 0.0f;
    ++revision_;
}

void AnimationClip::SampleAnimation(SceneObject& root, float time) const {
    std::vector<BoundCurve> bound;
    BindClip(*this, root, bound);
    AnimationPose pose;
    pose.AddClip(*this, bound, std::clamp(time, 0.0f, Length()), 1.0f);
    pose.Apply();
}

}  // namespace Engine
