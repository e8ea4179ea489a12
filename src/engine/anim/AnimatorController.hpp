// The animator controller asset: named parameters with defaults and, per layer, states playing
// clips with transitions on conditions, at exit times or from any state; shared by animators.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.hpp"
#include "engine/data/Asset.hpp"
#include "engine/data/Reflection.hpp"

namespace Engine {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };
ENGINE_ENUM(AnimatorControllerParameterType, Float, Int, Bool, Trigger);

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Bool;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
    int nameHash = 0;  // of the name, kept by the controller

    static void DeclareFields(FieldDeclarer<AnimatorControllerParameter>& f) {
        f.Field("name", &AnimatorControllerParameter::name)
            .Field("kind", &AnimatorControllerParameter::type)  // "type" names a file's type
            .Field("defaultFloat", &AnimatorControllerParameter::defaultFloat)
            .Field("defaultInt", &AnimatorControllerParameter::defaultInt)
            .Field("defaultBool", &AnimatorControllerParameter::defaultBool);
    }
};
ENGINE_REGISTER_RECORD(AnimatorControllerParameter);

enum class AnimatorConditionMode {
    If,       // a bool is true, a trigger is set
    IfNot,    // a bool is false
    Greater,  // a float or int is above the threshold
    Less,     // a float or int is below the threshold
    Equals,   // an int (or float) equals the threshold
    NotEqual,
};
ENGINE_ENUM(AnimatorConditionMode, If, IfNot, Greater, Less, Equals, NotEqual);

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;

    static void DeclareFields(FieldDeclarer<AnimatorCondition>& f) {
        f.Field("mode", &AnimatorCondition::mode)
            .Field("parameter", &AnimatorCondition::parameter)
            .Field("threshold", &AnimatorCondition::threshold);
    }
};
ENGINE_REGISTER_RECORD(AnimatorCondition);

// A transition fires when all its conditions hold and, with an exit time, once the source
// state's normalised time reaches exitTime (on a looping state with exitTime below 1: each time
// a loop passes that point). Triggers among its conditions are consumed when it fires.
struct AnimatorStateTransition {
    std::string destinationState;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    // Seconds of linear blending into the destination; 0 switches at once.
    float duration = 0.0f;
    // Normalised time at which the destination starts.
    float offset = 0.0f;
    // Any-state transitions only: whether it may fire while its destination is already playing.
    bool canTransitionToSelf = true;

    AnimatorStateTransition& When(AnimatorConditionMode mode, std::string parameter, float threshold = 0.0f) {
        conditions.push_back({mode, std::move(parameter), threshold});
        return *this;
    }
    AnimatorStateTransition& AtExitTime(float normalizedTime = 1.0f) {
        hasExitTime = true;
        exitTime = normalizedTime;
        return *this;
    }
    AnimatorStateTransition& Blend(float seconds) {
        duration = seconds;
        return *this;
    }

    static void DeclareFields(FieldDeclarer<AnimatorStateTransition>& f) {
        f.Field("destinationState", &AnimatorStateTransition::destinationState)
            .Field("conditions", &AnimatorStateTransition::conditions)
            .Field("hasExitTime", &AnimatorStateTransition::hasExitTime)
            .Field("exitTime", &AnimatorStateTransition::exitTime)
            .Field("duration", &AnimatorStateTransition::duration)
            .Field("offset", &AnimatorStateTransition::offset)
            .Field("canTransitionToSelf", &AnimatorStateTransition::canTransitionToSelf);
    }
};
ENGINE_REGISTER_RECORD(AnimatorStateTransition);

// Whether a state wraps around at the end of its clip.
enum class AnimatorStateLoop {
    Clip,  // as the clip's own loop flag says
    Loop,
    Once,
};
ENGINE_ENUM(AnimatorStateLoop, Clip, Loop, Once);

struct AnimatorState {
    std::string name;
    // The clip played (an asset: the state does not own it); none is allowed, and a state
    // without a clip lasts one second.
    Ref<AnimationClip> motion;
    float speed = 1.0f;
    // A float parameter multiplied into the speed, when set.
    std::string speedParameter;
    AnimatorStateLoop loop = AnimatorStateLoop::Clip;
    std::vector<AnimatorStateTransition> transitions;

    AnimatorStateTransition& AddTransition(std::string destination) {
        transitions.push_back({});
        transitions.back().destinationState = std::move(destination);
        return transitions.back();
    }
    bool IsLooping() const {
        if (loop != AnimatorStateLoop::Clip) return loop == AnimatorStateLoop::Loop;
        const AnimationClip* clip = motion.Get();
        return clip != nullptr && clip->loop;
    }
    // Seconds of one pass.
    float Length() const {
        const AnimationClip* clip = motion.Get();
        return clip ? clip->Length() : 1.0f;
    }

    static void DeclareFields(FieldDeclarer<AnimatorState>& f) {
        f.Field("name", &AnimatorState::name)
            .Field("motion", &AnimatorState::motion)
            .Field("speed", &AnimatorState::speed)
            .Field("speedParameter", &AnimatorState::speedParameter)
            .Field("loop", &AnimatorState::loop)
            .Field("transitions", &AnimatorState::transitions);
    }
};
ENGINE_REGISTER_RECORD(AnimatorState);

struct AnimatorControllerLayer {
    std::string name;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> anyStateTransitions;
    // Empty: the first state.
    std::string defaultState;

    // The index of the state called name, or -1.
    int FindState(std::string_view stateName) const;
    int DefaultStateIndex() const;

    static void DeclareFields(FieldDeclarer<AnimatorControllerLayer>& f) {
        f.Field("name", &AnimatorControllerLayer::name)
            .Field("states", &AnimatorControllerLayer::states)
            .Field("anyStateTransitions", &AnimatorControllerLayer::anyStateTransitions)
            .Field("defaultState", &AnimatorControllerLayer::defaultState);
    }
};
ENGINE_REGISTER_RECORD(AnimatorControllerLayer);

// In data: {"type": "AnimatorController",
//   "parameters": [{"name": "Hide", "kind": "Trigger"}],
//   "layers": [{"name": "Base Layer", "defaultState": "Shown", "states": [
//     {"name": "Shown"},
//     {"name": "Hidden", "motion": {"asset": "anim/menu_hide"}},
//   ], "anyStateTransitions": [{"destinationState": "Hidden", "conditions": [{"mode": "If", "parameter":
//   "Hide"}]}]}]}
class AnimatorController final : public Asset {
public:
    // Starts with one layer, "Base Layer".
    explicit AnimatorController(std::string name = "");

    // Builders return references that stay valid until the next item is added to the same list.
    // Adds a parameter; a name already there keeps the first and returns it.
    AnimatorControllerParameter& AddParameter(std::string name, AnimatorControllerParameterType type);
    AnimatorControllerParameter& AddBool(std::string name, bool defaultValue = false);
    AnimatorControllerParameter& AddFloat(std::string name, float defaultValue = 0.0f);
    AnimatorControllerParameter& AddInt(std::string name, int defaultValue = 0);
    AnimatorControllerParameter& AddTrigger(std::string name);
    const std::vector<AnimatorControllerParameter>& Parameters() const { return parameters_; }
    // The index of the parameter with this name hash, or -1.
    int FindParameter(int nameHash) const;

    AnimatorControllerLayer& AddLayer(std::string name);
    size_t LayerCount() const { return layers_.size(); }
    AnimatorControllerLayer& Layer(size_t index) { return layers_.at(index); }
    const AnimatorControllerLayer& Layer(size_t index) const { return layers_.at(index); }

    // Adds a state to a layer; the first state of a layer is its default unless set otherwise.
    AnimatorState& AddState(std::string name, AnimationClip* motion = nullptr, size_t layer = 0);
    AnimatorStateTransition& AddAnyStateTransition(std::string destination, size_t layer = 0);
    void SetDefaultState(std::string name, size_t layer = 0);

    // Changes whenever parameters, layers or states are added, so animators bind again.
    uint64_t Revision() const { return revision_; }

    void OnLoaded() override;
    static void DeclareFields(FieldDeclarer<AnimatorController>& f) {
        f.Field("parameters", &AnimatorController::parameters_).Field("layers", &AnimatorController::layers_);
    }

private:
    std::vector<AnimatorControllerParameter> parameters_;
    std::vector<AnimatorControllerLayer> layers_;
    uint64_t revision_ = 0;
};

ENGINE_REGISTER_ASSET(AnimatorController, Asset);

}  // namespace Engine
