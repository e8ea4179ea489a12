// An animation clip: curves that drive float properties of the animated object and its
// descendants over time, and events that call operations at given times.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/AnimationBindings.hpp"
#include "engine/core/AnimationCurve.hpp"
#include "engine/data/Asset.hpp"
#include "engine/data/Reflection.hpp"

namespace Engine {

// One curve and what it drives. `path` names the target relative to the animated object
// ("" for the object itself, "Visual/Body" for a descendant). `property` is one of the built-in
// ids "localPosition.x|y|z", "localEulerAngles.x|y|z" (degrees), "localScale.x|y|z" and
// "active" (on above 0.5), or an id registered in AnimatedProperties.
struct AnimationCurveBinding {
    std::string path;
    std::string property;
    AnimationCurve curve;

    static void DeclareFields(FieldDeclarer<AnimationCurveBinding>& f) {
        f.Field("path", &AnimationCurveBinding::path)
            .Field("property", &AnimationCurveBinding::property)
            .Field("curve", &AnimationCurveBinding::curve);
    }
};
ENGINE_REGISTER_RECORD(AnimationCurveBinding);

// In data: {"type": "AnimationClip", "loop": false, "length": 0.5,
//   "curves": [{"path": "Panel", "property": "localScale.x", "curve": ...}],
//   "events": [{"time": 0.5, "functionName": "DisableNow", "argument": null}]}
class AnimationClip final : public Asset {
public:
    explicit AnimationClip(std::string name = "") { SetName(std::move(name)); }

    // Whether a state playing the clip wraps around at its end.
    bool loop = false;

    // The clip's length in seconds: the one set, or else the time of the last key or event.
    float Length() const;
    void SetLength(float seconds) { length_ = seconds > 0.0f ? seconds : 0.0f; }

    // Sets the curve for a target property, replacing the one already there.
    void SetCurve(std::string path, std::string property, AnimationCurve curve);
    const std::vector<AnimationCurveBinding>& Curves() const { return curves_; }
    void ClearCurves();

    // Events stay in time order; events at the same time keep the order they were added in.
    void AddEvent(AnimationEvent event);
    const std::vector<AnimationEvent>& Events() const { return events_; }

    // Puts the clip's pose at `time` (clamped to the clip) on root and its descendants; no events.
    void SampleAnimation(SceneObject& root, float time) const;

    // Changes whenever curves change, so animators know to bind them again.
    uint64_t Revision() const { return revision_; }

    void OnLoaded() override;
    static void DeclareFields(FieldDeclarer<AnimationClip>& f) {
        f.Field("loop", &AnimationClip::loop)
            .Field("length", &AnimationClip::length_)
            .Field("curves", &AnimationClip::curves_)
            .Field("events", &AnimationClip::events_);
    }

private:
    float length_ = 0.0f;
    std::vector<AnimationCurveBinding> curves_;
    std::vector<AnimationEvent> events_;
    uint64_t revision_ = 0;
};

ENGINE_REGISTER_ASSET(AnimationClip, Asset);

}  // namespace Engine
