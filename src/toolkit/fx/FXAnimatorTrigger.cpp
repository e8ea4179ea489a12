/*
 * Delivers triggers through a static list that instances join in OnEnable and leave in OnDisable.
 * Ids need not be unique: one entry reaches each enabled match, and an entry without a match does
 * nothing.
 */
#include "toolkit/fx/FXAnimatorTrigger.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"

namespace QEL::Toolkit {

void FXAnimatorTrigger::TriggerAll(const std::vector<TriggerData>& list) {
    for (const TriggerData& data : list) {
        // A copy: an animator's reaction may enable or disable receivers.
        std::vector<FXAnimatorTrigger*> receivers = CamAnimList;
        for (FXAnimatorTrigger* receiver : receivers) {
            if (receiver->id == data.targetId) receiver->Trigger(data.trigger);
        }
    }
}

void FXAnimatorTrigger::Trigger(const std::string& trigger) {
    if (Engine::Animator* a = animator.Get()) {
        a->SetTrigger(trigger);
    } else {
        // A missing animator only logs, so TriggerAll still goes on to the remaining receivers.
        Engine::Log::Warning("FXAnimatorTrigger has no animator for trigger " + trigger, this);
    }
}

void FXAnimatorTrigger::OnEnable() {
    CamAnimList.push_back(this);
}

void FXAnimatorTrigger::OnDisable() {
    std::erase(CamAnimList, this);
}

}  // namespace QEL::Toolkit
