// An icon that flies across the canvas from where it is to a target along two curves (one per
// axis), then raises onMoveDone and, when asked, goes back to its pool. A flight starts each time
// the icon is switched on, when it first runs with autoStart, and on every StartMove; switching
// the icon off ends them all.
#pragma once

#include "engine/core/AnimationCurve.hpp"
#include "engine/core/Event.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/ui/RectTransform.hpp"
#include "toolkit/pooling/PooledObjectListener.hpp"

namespace QEL::Toolkit::UI {

class UIMoveToTarget : public Engine::Component, public Pooling::PooledObjectListener {
public:
    // Where the icon flies to: its local position is compared with the icon's anchored position
    // (both share a parent frame with centred anchors).
    Engine::Ref<Engine::RectTransform> target;
    Engine::Event<> onMoveDone;

    void StartMove();
    // The horizontal curve, for callers that vary each flight.
    Engine::AnimationCurve& XCurve() { return xCurve; }
    void OnRelease() override {}
    void OnReset() override {}

    static void DeclareFields(Engine::FieldDeclarer<UIMoveToTarget>& f);

protected:
    void OnEnable() override;
    void Start() override;

private:
    Engine::Routine Move();

    Engine::Ref<Engine::RectTransform> rectTransform;
    float initialDelay = 0.0f;
    float animDuration = 0.0f;
    Engine::AnimationCurve xCurve;
    Engine::AnimationCurve yCurve;
    bool autoStart = true;
    bool destroyOnEnd = false;
};
ENGINE_REGISTER_COMPONENT(UIMoveToTarget, Engine::Component);

}  // namespace QEL::Toolkit::UI
