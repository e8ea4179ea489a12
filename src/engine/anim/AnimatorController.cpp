/*
 * Holds the content of an animation state machine: parameters found by name hash, and layers whose
 * states are found by name. Content comes either from the Add calls or from loaded data, which
 * OnLoaded completes with the hashes the data does not carry. Both routes raise one revision
 * counter, so an index taken earlier can be recognised as out of date. Lookups are linear scans
 * that answer with an index, or -1.
 */
#include "engine/anim/AnimatorController.hpp"

#include "engine/anim/Animator.hpp"

namespace Engine {

// AddState accepts repeated names, and then the first state with the name is the one found.
int AnimatorControllerLayer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) return static_cast<int>(i);
    }
    return -1;
}

// Gives -1 only for a layer without states. A default name that matches no state falls back to
// index 0, so a renamed state still leaves a valid start.
int AnimatorControllerLayer::DefaultStateIndex() const {
    if (states.empty()) return -1;
    if (defaultState.empty()) return 0;
    int index = FindState(defaultState);
    return index >= 0 ? index : 0;
}

AnimatorController::AnimatorController(std::string name) {
    SetName(std::move(name));
    // Makes layer 0 exist, which AddState and the other layer calls use by default.
    AddLayer("Base Layer");
}

void AnimatorController::OnLoaded() {
    // The hash is not a declared field, so loaded parameters lack it and FindParameter would miss
    // them without this step.
    for (AnimatorControllerParameter& p : parameters_) p.nameHash = Animator::StringToHash(p.name);
    ++revision_;
}

AnimatorControllerParameter& AnimatorController::AddParameter(std::string name,
                                                              AnimatorControllerParameterType type) {
    // Must come before the move below, which leaves name unspecified.
    const int hash = Animator::StringToHash(name);
    for (AnimatorControllerParameter& p : parameters_) {
        if (p.name == name) return p;
    }
    ++revision_;
    AnimatorControllerParameter& p = parameters_.emplace_back();
    p.name = std::move(name);
    p.type = type;
    p.nameHash = hash;
    return p;
}

// On a repeated name the parameter keeps its first type, while its bool default is still
// overwritten; AddFloat and AddInt do the same with theirs.
AnimatorControllerParameter& AnimatorController::AddBool(std::string name, bool defaultValue) {
    AnimatorControllerParameter& p = AddParameter(std::move(name), AnimatorControllerParameterType::Bool);
    p.defaultBool = defaultValue;
    return p;
}

AnimatorControllerParameter& AnimatorController::AddFloat(std::string name, float defaultValue) {
    AnimatorControllerParameter& p = AddParameter(std::move(name), AnimatorControllerParameterType::Float);
    p.defaultFloat = defaultValue;
    return p;
}

AnimatorControllerParameter& AnimatorController::AddInt(std::string name, int defaultValue) {
    AnimatorControllerParameter& p = AddParameter(std::move(name), AnimatorControllerParameterType::Int);
    p.defaultInt = defaultValue;
    return p;
}

AnimatorControllerParameter& AnimatorController::AddTrigger(std::string name) {
    return AddParameter(std::move(name), AnimatorControllerParameterType::Trigger);
}

// Expects a hash made by Animator::StringToHash, as the stored ones are.
int AnimatorController::FindParameter(int nameHash) const {
    for (size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].nameHash == nameHash) return static_cast<int>(i);
    }
    return -1;
}

AnimatorControllerLayer& AnimatorController::AddLayer(std::string name) {
    ++revision_;
    AnimatorControllerLayer& layer = layers_.emplace_back();
    layer.name = std::move(name);
    return layer;
}

AnimatorState& AnimatorController::AddState(std::string name, AnimationClip* motion, size_t layer) {
    ++revision_;
    // A layer index out of range throws std::out_of_range.
    AnimatorState& state = layers_.at(layer).states.emplace_back();
    state.name = std::move(name);
    state.motion = motion;
    return state;
}

// Leaves the revision unchanged, unlike AddState.
AnimatorStateTransition& AnimatorController::AddAnyStateTransition(std::string destination, size_t layer) {
    auto& transitions = layers_.at(layer).anyStateTransitions;
    transitions.push_back({});
    transitions.back().destinationState = std::move(destination);
    return transitions.back();
}

void AnimatorController::SetDefaultState(std::string name, size_t layer) {
    ++revision_;
    layers_.at(layer).defaultState = std::move(name);
}

}  // namespace Engine
