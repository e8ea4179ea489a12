// The values of one evaluation of clips, gathered per target property, blended and then written
// to the scene in one pass. Shared by the animator and AnimationClip::SampleAnimation.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/SceneObject.hpp"

namespace Engine {

enum class PoseProperty : uint8_t {
    PositionX,
    PositionY,
    PositionZ,
    EulerX,
    EulerY,
    EulerZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    Active,
    Custom,
    Unknown,
};

// A clip curve resolved against an animated object.
struct BoundCurve {
    Ref<SceneObject> target;
    PoseProperty property = PoseProperty::Unknown;
    const AnimatedProperty* custom = nullptr;
};

// Resolves a property id; custom ids are looked up in AnimatedProperties.
PoseProperty ParsePoseProperty(std::string_view id, const AnimatedProperty** custom);
// Resolves every curve of the clip against root (targets that do not exist stay empty).
void BindClip(const AnimationClip& clip, SceneObject& root, std::vector<BoundCurve>& out);
// Finds a target by path below root; "" is root itself.
SceneObject* FindAnimatedTarget(SceneObject& root, std::string_view path);

class AnimationPose {
public:
    void Clear() { channels_.clear(); }
    bool Empty() const { return channels_.empty(); }
    // Adds the clip's values at `time`. With weight 1 a value replaces what the pose holds; with
    // less it blends from the value already in the pose, or from the scene's current value.
    void AddClip(const AnimationClip& clip, const std::vector<BoundCurve>& bound, float time, float weight);
    // Writes every value: transforms first, then registered properties, then active flags.
    void Apply();
    // Room for that many channels, so that posing allocates nothing.
    void Reserve(size_t channels) {
        channels_.reserve(channels);
        writes_.reserve(channels);
    }

private:
    struct Channel {
        Ref<SceneObject> target;
        PoseProperty property;
        const AnimatedProperty* custom;
        float value;
    };
    // The transform channels of one target, written together.
    struct TransformWrite {
        SceneObject* target = nullptr;
        glm::vec3 position{0.0f}, euler{0.0f}, scale{1.0f};
        bool hasPosition = false, hasEuler = false, hasScale = false;
    };
    void Add(const BoundCurve& curve, float value, float weight);

    std::vector<Channel> channels_;
    std::vector<TransformWrite> writes_;  // Apply's, kept so that a frame allocates nothing
};

}  // namespace Engine
