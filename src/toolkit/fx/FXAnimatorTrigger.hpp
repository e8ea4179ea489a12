// Remote animator triggers: an animator registered under a string id while enabled, so that an
// effect can set a trigger on it by naming the id.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/data/Reflection.hpp"

namespace QEL::Toolkit {

class FXAnimatorTrigger : public Engine::Component {
public:
    // One remote trigger: the id of the receivers and the trigger to set on their animators.
    struct TriggerData {
        std::string targetId;
        std::string trigger;

        static void DeclareFields(Engine::FieldDeclarer<TriggerData>& f) {
            f.Field("targetId", &TriggerData::targetId).Field("trigger", &TriggerData::trigger);
        }
    };

    // Instances currently enabled.
    static inline std::vector<FXAnimatorTrigger*> CamAnimList;

    // For each entry in order, sets its trigger on every enabled instance of its target id.
    static void TriggerAll(const std::vector<TriggerData>& list);
    // Sets a trigger on its own animator.
    void Trigger(const std::string& trigger);

    const std::string& Id() const { return id; }
    void SetId(std::string value) { id = std::move(value); }
    void SetAnimator(Engine::Animator* value) { animator = value; }

    static void DeclareFields(Engine::FieldDeclarer<FXAnimatorTrigger>& f) {
        f.Field("id", &FXAnimatorTrigger::id)
            .Field("animator", &FXAnimatorTrigger::animator)
            .Operation("Trigger", &FXAnimatorTrigger::Trigger);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string id;
    Engine::Ref<Engine::Animator> animator;
};
ENGINE_REGISTER_COMPONENT(FXAnimatorTrigger, Engine::Component);
ENGINE_REGISTER_RECORD(FXAnimatorTrigger::TriggerData);

}  // namespace QEL::Toolkit
