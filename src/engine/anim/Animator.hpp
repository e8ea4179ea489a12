// The animator component: runs a shared controller's state machines with its own parameter values,
// poses its object's tree from the playing clips every frame and calls the clips' events.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationPose.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/core/Component.hpp"

namespace Engine {

enum class AnimatorUpdateMode {
    Normal,        // scaled frame time
    UnscaledTime,  // real frame time, unaffected by the time scale
};
ENGINE_ENUM(AnimatorUpdateMode, Normal, UnscaledTime);

struct AnimatorStateInfo {
    std::string name;  // empty when there is no state
    int nameHash = 0;
    // Passes played so far: 0.5 halfway through the first pass, 2.25 a quarter into the third.
    float normalizedTime = 0.0f;
    float length = 0.0f;  // seconds of one pass
    float speed = 1.0f;
    bool loop = false;

    bool IsName(std::string_view stateName) const { return name == stateName; }
};

// Without a controller, or while its object is off, an animator keeps the parameters it is given
// and does nothing else.
class Animator final : public Component {
public:
    // Binds the controller and every clip of its states, and reserves the pose for them.
    void PrepareStorage() override;
    // The id under which parameters and states are also found: 32-bit FNV-1a of the name.
    static int StringToHash(std::string_view name);

    // The controller asset, shared; switching it binds the new one on next use, with its
    // default values and states. Empty (or destroyed): the animator does nothing.
    Ref<AnimatorController> runtimeAnimatorController;
    // Multiplies every state's speed.
    float speed = 1.0f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    // Off: switching the animator back on restarts every layer at its default state.
    bool keepAnimatorStateOnDisable = false;

    bool HasController() const { return static_cast<bool>(runtimeAnimatorController); }

    // Parameters, by name or by name hash. A missing parameter is ignored (getters read 0 or false);
    // a parameter of another type is ignored with a warning.
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetBool(int id, bool value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    void SetFloat(int id, float value);
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    void SetInteger(int id, int value);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int id) const;
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    int GetInteger(int id) const;
    // Whether a trigger is set and not yet consumed.
    bool IsTriggerSet(std::string_view name) const { return GetBool(name); }
    bool HasParameter(std::string_view name) const { return HasParameter(StringToHash(name)); }
    bool HasParameter(int id) const;
    // The controller's parameters in order (empty without a controller).
    const std::vector<AnimatorControllerParameter>& Parameters() const;

    // Jumps to a state at a normalised time; layer -1 finds the first layer that has the state.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.0f);
    // Play(stateName) for listeners written in data.
    void PlayState(const std::string& stateName) { Play(stateName); }
    // Blends into a state over the given seconds.
    void CrossFade(std::string_view stateName, float seconds, int layer = -1);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    // The state being blended into; empty when not in a transition.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;

    // Advances the state machines by deltaTime seconds, poses the objects and calls the events
    // passed. The per-frame call does this with the frame time of the update mode.
    void Evaluate(float deltaTime);
    // Forgets the resolved curve targets, e.g. after the hierarchy below was rebuilt.
    void Rebind() { clipBindings_.clear(); }

    static void DeclareFields(FieldDeclarer<Animator>& f) {
        f.Field("runtimeAnimatorController", &Animator::runtimeAnimatorController)
            .Field("speed", &Animator::speed)
            .Field("updateMode", &Animator::updateMode)
            .Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable)
            .Operation("SetTrigger", static_cast<void (Animator::*)(std::string_view)>(&Animator::SetTrigger))
            .Operation("ResetTrigger",
                       static_cast<void (Animator::*)(std::string_view)>(&Animator::ResetTrigger))
            .Operation("PlayState", &Animator::PlayState);
    }

protected:
    void OnEnable() override;
    void Update() override;

private:
    struct ParameterValue {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct LayerState {
        int current = -1;
        double time = 0.0;  // seconds into the current state, state speed included
        bool fresh = true;  // nothing played yet: events at the start time are due
        int next = -1;      // the state blended into, or -1
        double nextTime = 0.0;
        bool nextFresh = true;
        float blendTime = 0.0f;
        float blendDuration = 0.0f;
    };
    struct ClipBinding {
        uint64_t clipId = 0;
        uint64_t revision = 0;
        std::vector<BoundCurve> curves;
    };
    struct PendingEvent {
        AnimationEvent event;
        std::string clipName;
    };

    // Brings parameter values and layers in line with the controller; false without one.
    bool EnsureBound() const;
    ParameterValue* FindValue(int id, AnimatorControllerParameterType type, const char* operation);
    const ParameterValue* FindValue(int id) const;
    void ResetLayers();
    bool Enter(size_t layer, int state, float normalizedTime, float blendSeconds);
    int FindStateLayer(std::string_view stateName, int layer, int* stateIndex) const;
    AnimatorStateInfo StateInfo(size_t layer, int state, double time) const;
    double StateSpeed(const AnimatorState& state) const;
    void StepLayer(size_t layer, double deltaTime, std::vector<PendingEvent>& events);
    bool TryTransitions(size_t layer, double previousTime, bool fresh);
    bool TransitionReady(const AnimatorStateTransition& transition, const AnimatorState& state,
                         double previousTime, double time, bool fresh) const;
    bool ConditionHolds(const AnimatorCondition& condition) const;
    void CollectEvents(const AnimatorState& state, double from, double to, bool inclusive,
                       std::vector<PendingEvent>& events) const;
    const std::vector<BoundCurve>& Binding(const AnimationClip& clip);
    void AddToPose(const AnimatorState& state, double time, float weight);

    mutable uint64_t boundId_ = 0;  // instance id of the bound controller, 0 for none
    mutable uint64_t boundRevision_ = 0;
    mutable std::vector<ParameterValue> values_;
    mutable std::vector<int> valueHashes_;  // the name hash of each value, to carry values over edits
    mutable std::vector<LayerState> layers_;
    std::vector<ClipBinding> clipBindings_;
    AnimationPose pose_;
};

ENGINE_REGISTER_COMPONENT(Animator, Component);

// Registers the animation types with the data layer; the executable calls it at start.
void RegisterAnimTypes();

}  // namespace Engine
