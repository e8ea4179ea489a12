/*
 * Blends sampled clip curves into one value per target property and then writes the result to the
 * scene. BindClip resolves paths and property ids up front, AddClip evaluates the bound curves and
 * folds them into channels by weight, and Apply writes the channels out. The scene is unchanged
 * until Apply, so clips added later blend over earlier ones and not over half-written objects.
 */
#include "engine/anim/AnimationPose.hpp"

#include <array>
#include <utility>

#include "engine/core/MathUtil.hpp"
#include "engine/core/Transform.hpp"

namespace Engine {

namespace {

constexpr std::array<std::pair<std::string_view, PoseProperty>, 10> kBuiltins{{
    {"localPosition.x", PoseProperty::PositionX},
    {"localPosition.y", PoseProperty::PositionY},
    {"localPosition.z", PoseProperty::PositionZ},
    {"localEulerAngles.x", PoseProperty::EulerX},
    {"localEulerAngles.y", PoseProperty::EulerY},
    {"localEulerAngles.z", PoseProperty::EulerZ},
    {"localScale.x", PoseProperty::ScaleX},
    {"localScale.y", PoseProperty::ScaleY},
    {"localScale.z", PoseProperty::ScaleZ},
    {"active", PoseProperty::Active},
}};

// Relies on PoseProperty listing position, Euler and scale as x, y, z triples starting at a
// multiple of 3: a value of 4 gives axis 1, which is y.
int Axis(PoseProperty p) {
    return static_cast<int>(p) % 3;
}

float CurrentValue(const SceneObject& target, PoseProperty property, const AnimatedProperty* custom,
                   float fallback) {
    const Transform& t = target.GetTransform();
    switch (property) {
        case PoseProperty::PositionX:
        case PoseProperty::PositionY:
        case PoseProperty::PositionZ:
            return t.GetLocalPosition()[Axis(property)];
        case PoseProperty::EulerX:
        case PoseProperty::EulerY:
        case PoseProperty::EulerZ:
            return t.GetLocalEulerAngles()[Axis(property)];
        case PoseProperty::ScaleX:
        case PoseProperty::ScaleY:
        case PoseProperty::ScaleZ:
            return t.GetLocalScale()[Axis(property)];
        case PoseProperty::Active:
            return target.IsActiveSelf() ? 1.0f : 0.0f;
        case PoseProperty::Custom: {
            float value = fallback;
            // A getter that returns false may already have touched value, so the caller's fallback
            // is returned instead.
            if (custom != nullptr && custom->get && custom->get(target, value)) return value;
            return fallback;
        }
        case PoseProperty::Unknown:
            break;
    }
    return fallback;
}

}  // namespace

PoseProperty ParsePoseProperty(std::string_view id, const AnimatedProperty** custom) {
    *custom = nullptr;
    // Built-in names are tried first, so a property registered under one of them is never reached
    // from a clip.
    for (const auto& [name, property] : kBuiltins) {
        if (name == id) return property;
    }
    if (const AnimatedProperty* registered = AnimatedProperties::Find(id)) {
        *custom = registered;
        return PoseProperty::Custom;
    }
    return PoseProperty::Unknown;
}

SceneObject* FindAnimatedTarget(SceneObject& root, std::string_view path) {
    if (path.empty()) return &root;
    Transform* t = root.GetTransform().Find(path);
    return t ? t->GetSceneObject() : nullptr;
}

void BindClip(const AnimationClip& clip, SceneObject& root, std::vector<BoundCurve>& out) {
    out.clear();
    out.reserve(clip.Curves().size());
    for (const AnimationCurveBinding& binding : clip.Curves()) {
        BoundCurve bound;
        bound.property = ParsePoseProperty(binding.property, &bound.custom);
        if (bound.property != PoseProperty::Unknown) bound.target = FindAnimatedTarget(root, binding.path);
        // Unresolved curves are added too: AddClip pairs bindings with the clip's curves by index,
        // and skipping one would shift all that follow.
        out.push_back(std::move(bound));
    }
}

void AnimationPose::AddClip(const AnimationClip& clip, const std::vector<BoundCurve>& bound, float time,
                            float weight) {
    const auto& curves = clip.Curves();
    const size_t count = std::min(curves.size(), bound.size());
    for (size_t i = 0; i < count; ++i) {
        // Skips ids that did not resolve and targets that were not found or no longer exist; Add
        // counts on this, as it may dereference the target.
        if (bound[i].property == PoseProperty::Unknown || !bound[i].target) continue;
        Add(bound[i], curves[i].curve.Evaluate(time), weight);
    }
}

void AnimationPose::Add(const BoundCurve& curve, float value, float weight) {
    SceneObject* target = curve.target.Get();
    for (Channel& channel : channels_) {
        if (channel.target.Get() == target && channel.property == curve.property &&
            channel.custom == curve.custom) {
            // Each further value pulls the channel towards itself by its weight: 10 at weight 1,
            // then 20 at weight 0.25, gives 12.5. The order of adding therefore affects the
            // result.
            channel.value = Math::Lerp(channel.value, value, weight);
            return;
        }
    }
    // The first value of a channel has nothing to blend with, so a partial weight starts from the
    // object's present state: a scale of 1 with a curve value of 3 at weight 0.5 gives 2. When the
    // present value can't be read, the new value is its own fallback and is used in full.
    if (weight < 1.0f)
        value = Math::Lerp(CurrentValue(*target, curve.property, curve.custom, value), value, weight);
    channels_.push_back({curve.target, curve.property, curve.custom, value});
}

void AnimationPose::Apply() {
    // The member buffer is cleared rather than rebuilt, so its capacity is reused from one Apply
    // to the next.
    std::vector<TransformWrite>& writes = writes_;
    writes.clear();
    for (const Channel& channel : channels_) {
        SceneObject* target = channel.target.Get();
        // Needs Active and the non-transform properties to come after the scale entries in the
        // enum; the range tests below rely on the same order.
        if (target == nullptr || channel.property >= PoseProperty::Active) continue;
        TransformWrite* write = nullptr;
        for (TransformWrite& w : writes) {
            if (w.target == target) write = &w;
        }
        if (write == nullptr) write = &writes.emplace_back(TransformWrite{target});
        const Transform& t = target->GetTransform();
        const int axis = Axis(channel.property);
        if (channel.property <= PoseProperty::PositionZ) {
            // The whole vector is read once, before its first animated axis is replaced, so axes
            // without a curve keep their value: (1, 2, 3) with a y channel of 5 becomes (1, 5, 3).
            // Collecting the axes also means one setter call per vector.
            if (!write->hasPosition) write->position = t.GetLocalPosition();
            write->hasPosition = true;
            write->position[axis] = channel.value;
        } else if (channel.property <= PoseProperty::EulerZ) {
            if (!write->hasEuler) write->euler = t.GetLocalEulerAngles();
            write->hasEuler = true;
            write->euler[axis] = channel.value;
        } else {
            if (!write->hasScale) write->scale = t.GetLocalScale();
            write->hasScale = true;
            write->scale[axis] = channel.value;
        }
    }
    for (const TransformWrite& w : writes) {
        Transform& t = w.target->GetTransform();
        if (w.hasPosition) t.SetLocalPosition(w.position);
        if (w.hasEuler) t.SetLocalEulerAngles(w.euler);
        if (w.hasScale) t.SetLocalScale(w.scale);
    }
    for (const Channel& channel : channels_) {
        if (channel.property != PoseProperty::Custom) continue;
        SceneObject* target = channel.target.Get();
        // The setter's result is ignored: a target that lacks the component is simply left alone.
        if (target != nullptr && channel.custom->set) channel.custom->set(*target, channel.value);
    }
    // Switching objects runs their enable and disable calls, so it comes last.
    for (const Channel& channel : channels_) {
        if (channel.property != PoseProperty::Active) continue;
        // The target is fetched again for each channel, since an earlier switch may have destroyed
        // it. A value of exactly 0.5 switches the object off.
        if (SceneObject* target = channel.target.Get()) target->SetActive(channel.value > 0.5f);
    }
}

}  // namespace Engine
