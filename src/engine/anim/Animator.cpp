/*
 * Runs each layer of a controller as a state machine and turns the playing states into one pose
 * and a list of events per evaluation. Update hands the frame time to Evaluate, which steps the
 * layers in order; a step advances the clocks, collects the events passed, finishes a blend or
 * tries transitions, and adds its values to the shared pose_. After the last layer the pose is
 * applied and then the events are called. Parameter values and layer states belong to this
 * animator while the definitions stay in the controller, so EnsureBound must have matched the two
 * before either is indexed.
 */
#include "engine/anim/Animator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace Engine {

namespace {

// Passes of a looping clip walked at most in one step; a longer step skips whole passes.
constexpr double kMaxPassesPerStep = 64.0;

const char* TypeName(AnimatorControllerParameterType type) {
    switch (type) {
        case AnimatorControllerParameterType::Float:
            return "float";
        case AnimatorControllerParameterType::Int:
            return "int";
        case AnimatorControllerParameterType::Bool:
            return "bool";
        case AnimatorControllerParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

// Parameters() returns a reference, so its empty answer has to be an object that outlives the
// call.
const std::vector<AnimatorControllerParameter> kNoParameters;

}  // namespace

// The 32 unsigned bits are cast to int, so an id can be negative and its sign means nothing. The
// arithmetic stays unsigned because the multiplication is meant to wrap.
int Animator::StringToHash(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (char c : name) {
        // The cast to uint8_t keeps bytes above 127 from being sign-extended where char is signed,
        // which would give such names another hash on those platforms.
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

// ---- binding ----

bool Animator::EnsureBound() const {
    const AnimatorController* controller = runtimeAnimatorController.Get();
    // Losing the controller also drops the values and layer states, so assigning one later starts
    // from its defaults.
    if (controller == nullptr) {
        boundId_ = 0;
        values_.clear();
        valueHashes_.clear();
        layers_.clear();
        return false;
    }
    // The usual path: while neither the controller nor its revision changed, the arrays already
    // line up with it.
    if (boundId_ == controller->GetInstanceID() && boundRevision_ == controller->Revision()) return true;

    // The same controller edited keeps the values and states it still has; another starts over.
    const bool sameController = boundId_ == controller->GetInstanceID();
    std::vector<ParameterValue> values;
    std::vector<int> hashes;
    for (const AnimatorControllerParameter& p : controller->Parameters()) {
        ParameterValue v{p.defaultFloat, p.defaultInt, p.defaultBool};
        if (sameController) {
            // Old values are matched by name hash and not by position. If the parameters A, B
            // become B, C, then B keeps its value although it moved from index 1 to 0, and C takes
            // its default.
            auto old = std::find(valueHashes_.begin(), valueHashes_.end(), p.nameHash);
            if (old != valueHashes_.end()) v = values_[static_cast<size_t>(old - valueHashes_.begin())];
        }
        values.push_back(v);
        hashes.push_back(p.nameHash);
    }
    // values_ and valueHashes_ follow the order of the controller's parameters, so an index from
    // FindParameter is used directly on values_.
    values_ = std::move(values);
    valueHashes_ = std::move(hashes);
    if (!sameController) layers_.clear();
    layers_.resize(controller->LayerCount());
    for (size_t i = 0; i < layers_.size(); ++i) {
        const int stateCount = static_cast<int>(controller->Layer(i).states.size());
        // A layer that points past the end of its edited state list starts over. The -1 of an
        // unset current or next passes this test, and other layers play on undisturbed.
        if (layers_[i].current >= stateCount || layers_[i].next >= stateCount) layers_[i] = LayerState{};
    }
    boundId_ = controller->GetInstanceID();
    boundRevision_ = controller->Revision();
    return true;
}

const std::vector<AnimatorControllerParameter>& Animator::Parameters() const {
    return runtimeAnimatorController ? runtimeAnimatorController->Parameters() : kNoParameters;
}

Animator::ParameterValue* Animator::FindValue(int id, AnimatorControllerParameterType type,
                                              const char* operation) {
    // Binding comes before the lookup, as it may rebuild values_. For the same reason the returned
    // pointer is for immediate use only and must not be kept across another call that binds.
    if (!EnsureBound()) return nullptr;
    const int index = runtimeAnimatorController->FindParameter(id);
    if (index < 0) return nullptr;
    const AnimatorControllerParameter& p =
        runtimeAnimatorController->Parameters()[static_cast<size_t>(index)];
    if (p.type != type) {
        Log::Write(
            LogLevel::Warning,
            fmt::format("Animator: {} on parameter '{}', which is a {}", operation, p.name, TypeName(p.type)),
            this);
        return nullptr;
    }
    return &values_[static_cast<size_t>(index)];
}

// The getters' lookup does not check the type, which is what lets GetBool, and through it
// IsTriggerSet, read a trigger's flag. Each getter reads its own member without converting.
const Animator::ParameterValue* Animator::FindValue(int id) const {
    if (!EnsureBound()) return nullptr;
    const int index = runtimeAnimatorController->FindParameter(id);
    return index < 0 ? nullptr : &values_[static_cast<size_t>(index)];
}

void Animator::SetBool(int id, bool value) {
    if (ParameterValue* v = FindValue(id, AnimatorControllerParameterType::Bool, "SetBool")) v->b = value;
}

void Animator::SetFloat(int id, float value) {
    if (ParameterValue* v = FindValue(id, AnimatorControllerParameterType::Float, "SetFloat")) v->f = value;
}

void Animator::SetInteger(int id, int value) {
    if (ParameterValue* v = FindValue(id, AnimatorControllerParameterType::Int, "SetInteger")) v->i = value;
}

void Animator::SetTrigger(int id) {
    if (ParameterValue* v = FindValue(id, AnimatorControllerParameterType::Trigger, "SetTrigger"))
        v->b = true;
}

void Animator::ResetTrigger(int id) {
    if (ParameterValue* v = FindValue(id, AnimatorControllerParameterType::Trigger, "ResetTrigger"))
        v->b = false;
}

bool Animator::GetBool(int id) const {
    const ParameterValue* v = FindValue(id);
    return v != nullptr && v->b;
}

float Animator::GetFloat(int id) const {
    const ParameterValue* v = FindValue(id);
    return v != nullptr ? v->f : 0.0f;
}

int Animator::GetInteger(int id) const {
    const ParameterValue* v = FindValue(id);
    return v != nullptr ? v->i : 0;
}

bool Animator::HasParameter(int id) const {
    return runtimeAnimatorController && runtimeAnimatorController->FindParameter(id) >= 0;
}

// ---- states ----

void Animator::ResetLayers() {
    for (LayerState& layer : layers_) layer = LayerState{};
}

void Animator::OnEnable() {
    // Read before EnsureBound, which sets boundId_; afterwards a first binding could not be told
    // from a later one.
    const bool wasBound = boundId_ != 0;
    if (!EnsureBound()) return;
    // Only the layers restart here; parameter values survive being switched off and on with the
    // same controller.
    if (!keepAnimatorStateOnDisable || !wasBound) ResetLayers();
    // Objects of a loaded scene are no copies: they bind here, before their first state change.
    if (!wasBound) PrepareStorage();
}

int Animator::FindStateLayer(std::string_view stateName, int layer, int* stateIndex) const {
    const AnimatorController& controller = *runtimeAnimatorController;
    for (size_t i = 0; i < controller.LayerCount(); ++i) {
        // A negative layer searches all of them and the lowest match wins. A layer beyond the last
        // one matches nothing, which callers report like a missing state.
        if (layer >= 0 && static_cast<size_t>(layer) != i) continue;
        const int index = controller.Layer(i).FindState(stateName);
        if (index >= 0) {
            *stateIndex = index;
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Starts a state at once or as the target of a blend. The caller must have bound the controller
// and pass valid indices. The start is converted from passes to seconds: 0.5 in a state of 2
// seconds starts at 1.0.
bool Animator::Enter(size_t layer, int state, float normalizedTime, float blendSeconds) {
    LayerState& ls = layers_[layer];
    const AnimatorState& target = runtimeAnimatorController->Layer(layer).states[static_cast<size_t>(state)];
    const double start = static_cast<double>(normalizedTime) * target.Length();
    // Blending needs something to blend from, so a cross-fade before the layer's first step
    // becomes a jump. During a running blend the new target replaces the old one and the blend
    // time restarts, with the current state still as the source.
    if (blendSeconds > 0.0f && ls.current >= 0) {
        ls.next = state;
        ls.nextTime = start;
        ls.nextFresh = true;
        ls.blendTime = 0.0f;
        ls.blendDuration = blendSeconds;
    } else {
        ls.current = state;
        ls.time = start;
        ls.fresh = true;
        // A jump also cancels a blend in progress; otherwise the old target would still take over
        // when its time was up.
        ls.next = -1;
    }
    return true;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!EnsureBound()) return;
    int state = -1;
    const int found = FindStateLayer(stateName, layer, &state);
    if (found < 0) {
        Log::Write(LogLevel::Warning, fmt::format("Animator: no state '{}' to play", stateName), this);
        return;
    }
    Enter(static_cast<size_t>(found), state, normalizedTime, 0.0f);
}

void Animator::CrossFade(std::string_view stateName, float seconds, int layer) {
    if (!EnsureBound()) return;
    int state = -1;
    const int found = FindStateLayer(stateName, layer, &state);
    if (found < 0) {
        Log::Write(LogLevel::Warning, fmt::format("Animator: no state '{}' to cross-fade to", stateName),
                   this);
        return;
    }
    Enter(static_cast<size_t>(found), state, 0.0f, seconds);
}

double Animator::StateSpeed(const AnimatorState& state) const {
    double s = static_cast<double>(state.speed) * speed;
    if (!state.speedParameter.empty()) s *= GetFloat(state.speedParameter);
    // Speed never goes below zero, because event collection and exit times look at the span from
    // the previous time forwards. A negative product, for instance 1.0 times a parameter of -2,
    // holds the state still, as does a speed parameter the controller lacks, which reads 0.
    return s > 0.0 ? s : 0.0;
}

AnimatorStateInfo Animator::StateInfo(size_t layer, int state, double time) const {
    AnimatorStateInfo info;
    if (state < 0) return info;
    const AnimatorState& s = runtimeAnimatorController->Layer(layer).states[static_cast<size_t>(state)];
    info.name = s.name;
    info.nameHash = StringToHash(s.name);
    info.length = s.Length();
    // Time is not wrapped, so 4.5 seconds in a looping state of 2 seconds reads 2.25. A state
    // without length reads 1, as finished.
    info.normalizedTime = info.length > 0.0f ? static_cast<float>(time / info.length) : 1.0f;
    info.speed = static_cast<float>(StateSpeed(s));
    info.loop = s.IsLooping();
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!EnsureBound() || layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return {};
    const auto index = static_cast<size_t>(layer);
    const LayerState& ls = layers_[index];
    // Before its first frame a layer reads as its default state.
    if (ls.current < 0)
        return StateInfo(index, runtimeAnimatorController->Layer(index).DefaultStateIndex(), 0.0);
    return StateInfo(index, ls.current, ls.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!EnsureBound() || layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return {};
    const LayerState& ls = layers_[static_cast<size_t>(layer)];
    return StateInfo(static_cast<size_t>(layer), ls.next, ls.nextTime);
}

bool Animator::IsInTransition(int layer) const {
    if (!EnsureBound() || layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return false;
    return layers_[static_cast<size_t>(layer)].next >= 0;
}

// ---- transitions ----

bool Animator::ConditionHolds(const AnimatorCondition& condition) const {
    // A condition on a parameter the controller does not have is false, so its transition cannot
    // fire.
    const int index = runtimeAnimatorController->FindParameter(StringToHash(condition.parameter));
    if (index < 0) return false;
    const AnimatorControllerParameter& p =
        runtimeAnimatorController->Parameters()[static_cast<size_t>(index)];
    const ParameterValue& v = values_[static_cast<size_t>(index)];
    switch (p.type) {
        case AnimatorControllerParameterType::Bool:
        case AnimatorControllerParameterType::Trigger:
            if (condition.mode == AnimatorConditionMode::If) return v.b;
            if (condition.mode == AnimatorConditionMode::IfNot) return !v.b;
            // A comparison mode on a bool or trigger is false rather than ignored, so it blocks
            // the transition. The same goes for If and IfNot on numbers below.
            return false;
        case AnimatorControllerParameterType::Float:
        case AnimatorControllerParameterType::Int: {
            const float value =
                p.type == AnimatorControllerParameterType::Int ? static_cast<float>(v.i) : v.f;
            switch (condition.mode) {
                case AnimatorConditionMode::Greater:
                    return value > condition.threshold;
                case AnimatorConditionMode::Less:
                    return value < condition.threshold;
                case AnimatorConditionMode::Equals:
                    return value == condition.threshold;
                case AnimatorConditionMode::NotEqual:
                    return value != condition.threshold;
                case AnimatorConditionMode::If:
                case AnimatorConditionMode::IfNot:
                    return false;
            }
        }
    }
    return false;
}

// Exit time and conditions must hold in the same step. For a looping state with an exit below 1
// that is the step that crosses the exit point; in the other cases the exit stays passed, so
// conditions may come true later. With neither exit time nor conditions the transition is ready at
// once.
bool Animator::TransitionReady(const AnimatorStateTransition& transition, const AnimatorState& state,
                               double previousTime, double time, bool fresh) const {
    if (transition.hasExitTime) {
        const double length = state.Length();
        const double from = length > 0.0 ? previousTime / length : 1.0;
        const double to = length > 0.0 ? time / length : 1.0;
        const double exit = transition.exitTime;
        if (state.IsLooping() && exit < 1.0) {
            // Each pass crosses the exit point once: is there a k >= 0 with from < exit + k <= to?
            const double low = from - exit;
            // With exit 0.75, a step from 1.6 to 1.8 passes gives low 0.85 and k 1, and 1 <= 1.05,
            // so it crossed. From 1.8 to 2.1, low is 1.05 and k 2, which is above 1.35, so it did
            // not. A fresh state rounds up instead, so that starting exactly on the exit point
            // counts.
            double k = fresh ? std::ceil(low) : std::floor(low) + 1.0;
            k = std::max(k, 0.0);
            if (k > to - exit) return false;
        } else if (to < exit) {
            return false;
        }
    }
    for (const AnimatorCondition& condition : transition.conditions) {
        if (!ConditionHolds(condition)) return false;
    }
    return true;
}

bool Animator::TryTransitions(size_t layer, double previousTime, bool fresh) {
    LayerState& ls = layers_[layer];
    const AnimatorControllerLayer& def = runtimeAnimatorController->Layer(layer);
    const AnimatorState& state = def.states[static_cast<size_t>(ls.current)];

    // Takes a ready transition. The destination is checked before triggers are touched, so a
    // missing state consumes nothing and the search goes on with the next transition.
    auto fire = [&](const AnimatorStateTransition& t) {
        const int destination = def.FindState(t.destinationState);
        if (destination < 0) {
            Log::Write(LogLevel::Warning,
                       fmt::format("Animator: transition to a missing state '{}'", t.destinationState), this);
            return false;
        }
        for (const AnimatorCondition& c : t.conditions) {
            const int index = runtimeAnimatorController->FindParameter(StringToHash(c.parameter));
            if (index >= 0 && runtimeAnimatorController->Parameters()[static_cast<size_t>(index)].type ==
                                  AnimatorControllerParameterType::Trigger) {
                // Every trigger among the conditions is cleared so that one SetTrigger fires one
                // transition. Values are shared by the layers, so a later layer in the same
                // evaluation no longer sees it.
                values_[static_cast<size_t>(index)].b = false;
            }
        }
        return Enter(layer, destination, t.offset, t.duration);
    };

    // Transitions from any state are tried before the state's own, and within each list the first
    // that is ready wins.
    for (const AnimatorStateTransition& t : def.anyStateTransitions) {
        // Without this, a condition that stays true would restart the destination again and again.
        if (!t.canTransitionToSelf && def.FindState(t.destinationState) == ls.current) continue;
        if (TransitionReady(t, state, previousTime, ls.time, fresh) && fire(t)) return true;
    }
    for (const AnimatorStateTransition& t : state.transitions) {
        if (TransitionReady(t, state, previousTime, ls.time, fresh) && fire(t)) return true;
    }
    return false;
}

// ---- evaluation ----

void Animator::CollectEvents(const AnimatorState& state, double from, double to, bool inclusive,
                             std::vector<PendingEvent>& events) const {
    const AnimationClip* clip = state.motion.Get();
    if (clip == nullptr || clip->Events().empty()) return;
    const double length = clip->Length();
    auto collect = [&](double low, double high, bool lowInclusive) {
        for (const AnimationEvent& e : clip->Events()) {
            const double t = e.time;
            if ((lowInclusive ? t >= low : t > low) && t <= high) events.push_back({e, clip->GetName()});
        }
    };
    if (!state.IsLooping() || length <= 0.0) {
        // Both ends are clamped to the clip's length. Once the state is past its end the span is
        // empty and excludes its start, so an event on the last frame is not repeated while the
        // pose is held.
        collect(std::min(from, length), std::min(to, length), inclusive);
        return;
    }
    double first = std::floor(from / length);
    const double last = std::floor(to / length);
    if (last - first > kMaxPassesPerStep) {
        // The first pass walked now begins after from, so from - base is negative and that pass is
        // collected whole. With length 1 and a step from 0.5 to 100.2, the walk starts at pass 36.
        first = last - kMaxPassesPerStep;
        inclusive = true;
    }
    // Each pass is searched in clip-local time. With length 1, a step from 1.8 to 2.3 looks at 0.8
    // to 1.0 without its start, then at 0 to 0.3 with it. A step ending exactly at 2.0 already
    // collects events at 0, and the next one excludes them.
    for (double pass = first; pass <= last; pass += 1.0) {
        const double base = pass * length;
        const bool firstPass = pass == first;
        collect(firstPass ? from - base : 0.0, std::min(to - base, length), firstPass ? inclusive : true);
    }
}

void Animator::PrepareStorage() {
    if (!EnsureBound() || GetSceneObject() == nullptr) return;
    const AnimatorController& controller = *runtimeAnimatorController;
    size_t curves = 0;
    for (size_t layer = 0; layer < controller.LayerCount(); ++layer) {
        for (const AnimatorState& state : controller.Layer(layer).states) {
            if (const AnimationClip* clip = state.motion.Get()) {
                Binding(*clip);
                // Counted per state, so a clip of 10 curves used by two states reserves 20; a
                // blend needs the channels of both its states in the pose together.
                curves += clip->Curves().size();
            }
        }
    }
    pose_.Reserve(curves);
}

// Returns the clip's curves resolved below this object, in the order of clip.Curves(). The
// reference points into clipBindings_ and is valid only until another clip is added or Rebind is
// called.
const std::vector<BoundCurve>& Animator::Binding(const AnimationClip& clip) {
    ClipBinding* binding = nullptr;
    for (ClipBinding& b : clipBindings_) {
        if (b.clipId == clip.GetInstanceID()) binding = &b;
    }
    if (binding == nullptr) {
        binding = &clipBindings_.emplace_back();
        binding->clipId = clip.GetInstanceID();
        // A revision that differs from the clip's makes the test below resolve the new entry.
        binding->revision = clip.Revision() + 1;
    }
    if (binding->revision != clip.Revision()) {
        BindClip(clip, *GetSceneObject(), binding->curves);
        binding->revision = clip.Revision();
    } else {
        // Targets that did not exist yet (or were destroyed) are looked for again.
        for (size_t i = 0; i < binding->curves.size(); ++i) {
            BoundCurve& curve = binding->curves[i];
            // Curves with an unknown property are left out, since finding a target would not make
            // them usable.
            if (curve.property != PoseProperty::Unknown && !curve.target) {
                curve.target = FindAnimatedTarget(*GetSceneObject(), clip.Curves()[i].path);
            }
        }
    }
    return binding->curves;
}

void Animator::AddToPose(const AnimatorState& state, double time, float weight) {
    const AnimationClip* clip = state.motion.Get();
    if (clip == nullptr || clip->Curves().empty()) return;
    const double length = clip->Length();
    double clipTime = 0.0;
    // A looping state wraps, so 5.0 seconds in a clip of 2 seconds samples 1.0; the others hold
    // their last frame. Without length, time 0 is sampled.
    if (length > 0.0) clipTime = state.IsLooping() ? std::fmod(time, length) : std::min(time, length);
    pose_.AddClip(*clip, Binding(*clip), static_cast<float>(clipTime), weight);
}

void Animator::StepLayer(size_t layer, double deltaTime, std::vector<PendingEvent>& events) {
    LayerState& ls = layers_[layer];
    const AnimatorControllerLayer& def = runtimeAnimatorController->Layer(layer);
    if (ls.current < 0) {
        // A reset or new layer enters its default state here, not when it is bound. A layer
        // without one contributes nothing to the pose.
        ls.current = def.DefaultStateIndex();
        ls.time = 0.0;
        ls.fresh = true;
        if (ls.current < 0) return;
    }

    const AnimatorState* current = &def.states[static_cast<size_t>(ls.current)];
    const double previous = ls.time;
    ls.time += deltaTime * StateSpeed(*current);
    const bool fresh = ls.fresh;
    CollectEvents(*current, previous, ls.time, fresh, events);
    // Cleared before transitions are tried: Enter sets it again for a state it jumps to, and
    // clearing it afterwards would lose the events at that state's start.
    ls.fresh = false;

    if (ls.next >= 0) {
        const AnimatorState& next = def.states[static_cast<size_t>(ls.next)];
        const double nextPrevious = ls.nextTime;
        ls.nextTime += deltaTime * StateSpeed(next);
        CollectEvents(next, nextPrevious, ls.nextTime, ls.nextFresh, events);
        ls.nextFresh = false;
        // The blend runs in plain seconds, untouched by state speeds, while both states advance
        // and raise events at their own speed.
        ls.blendTime += static_cast<float>(deltaTime);
        if (ls.blendTime >= ls.blendDuration) {
            ls.current = ls.next;
            // The target keeps the time it reached while blending, so the pose does not jump at
            // the handover. Its start events are already collected, and fresh is already false.
            ls.time = ls.nextTime;
            ls.next = -1;
        }
    } else {
        // Transitions are not tried during a blend, nor in the step that ends it, so a trigger set
        // meanwhile waits. A looping state that crosses its exit point during the blend waits for
        // the next pass.
        TryTransitions(layer, previous, fresh);
    }

    // Looked up again, as a finished blend or a jump may have changed the state. The new one is
    // posed in this same step.
    current = &def.states[static_cast<size_t>(ls.current)];
    AddToPose(*current, ls.time, 1.0f);
    if (ls.next >= 0) {
        // 0.1 seconds into a blend of 0.25 gives weight 0.4 over the current state's values, which
        // went in first at full weight. A blend begun in this step has weight 0 and first shows in
        // the next one.
        const float weight = ls.blendDuration > 0.0f ? std::min(ls.blendTime / ls.blendDuration, 1.0f) : 1.0f;
        AddToPose(def.states[static_cast<size_t>(ls.next)], ls.nextTime, weight);
    }
}

void Animator::Evaluate(float deltaTime) {
    if (!EnsureBound() || GetSceneObject() == nullptr) return;
    // Negative time counts as 0. A step of 0 still enters default states, tries transitions and
    // writes the pose.
    const double dt = deltaTime > 0.0f ? deltaTime : 0.0f;
    std::vector<PendingEvent> events;
    pose_.Clear();
    // Layers in order; a later layer's values replace an earlier one's.
    for (size_t layer = 0; layer < layers_.size(); ++layer) StepLayer(layer, dt, events);

    Ref<Animator> self(this);
    pose_.Apply();
    // Events come after the pose, so an operation at the end of a clip sees its final pose.
    for (const PendingEvent& pending : events) {
        // A receiver may destroy this animator. The remaining events are then dropped, because no
        // member may be touched any more; the list itself is local and holds copies, so receivers
        // are also free to change states or clips.
        if (!self) return;
        SceneObject* object = GetSceneObject();
        if (AnimationEventOperations::Invoke(*object, pending.event) == 0) {
            Log::Write(LogLevel::Warning,
                       fmt::format("Animation event '{}' of clip '{}' has no receiver",
                                   pending.event.functionName, pending.clipName),
                       object);
        }
    }
}

void RegisterAnimTypes() {
    RegisterType<AnimationCurveBinding>();
    RegisterType<AnimationEvent>();
    RegisterType<AnimationClip>();
    RegisterType<AnimatorControllerParameter>();
    RegisterType<AnimatorCondition>();
    RegisterType<AnimatorStateTransition>();
    RegisterType<AnimatorState>();
    RegisterType<AnimatorControllerLayer>();
    RegisterType<AnimatorController>();
    RegisterType<Animator>();
}

void Animator::Update() {
    const Clock& clock = GetWorld()->GetClock();
    // A scaled frame time of 0 still evaluates, so a paused animator in Normal mode keeps writing
    // its pose and reacting to parameters.
    Evaluate(updateMode == AnimatorUpdateMode::UnscaledTime ? clock.UnscaledDeltaTime() : clock.DeltaTime());
}

}  // namespace Engine
