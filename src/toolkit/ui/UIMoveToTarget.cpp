/*
 * Runs each flight as a routine: StartMove launches Move, which waits, reads both end points once,
 * then writes a position per frame until the time is used up. OnEnable, Start and outside callers
 * all enter through StartMove.
 */
#include "toolkit/ui/UIMoveToTarget.hpp"

#include "engine/core/World.hpp"
#include "toolkit/pooling/PoolsManager.hpp"

namespace QEL::Toolkit::UI {

void UIMoveToTarget::DeclareFields(Engine::FieldDeclarer<UIMoveToTarget>& f) {
    f.Field("target", &UIMoveToTarget::target)
        .Field("initialDelay", &UIMoveToTarget::initialDelay, {0.0, 3600.0})
        .Field("animDuration", &UIMoveToTarget::animDuration, {0.0, 3600.0})
        .Field("xCurve", &UIMoveToTarget::xCurve)
        .Field("yCurve", &UIMoveToTarget::yCurve)
        .Field("autoStart", &UIMoveToTarget::autoStart)
        .Field("destroyOnEnd", &UIMoveToTarget::destroyOnEnd)
        .Field("onMoveDone", &UIMoveToTarget::onMoveDone)
        .Operation("StartMove", &UIMoveToTarget::StartMove);
}

void UIMoveToTarget::OnEnable() {
    StartMove();
}

void UIMoveToTarget::Start() {
    rectTransform = GetComponent<Engine::RectTransform>();
    if (autoStart) StartMove();
}

void UIMoveToTarget::StartMove() {
    // A call on an inactive or disabled component is dropped, not kept for later.
    if (IsActiveAndEnabled()) StartRoutine(Move());
}

Engine::Routine UIMoveToTarget::Move() {
    // Start and target are read only after this wait, so code that switches the icon on can still
    // place it and set its target in the same frame.
    co_await Engine::EndOfFrame{};
    co_await Engine::WaitSeconds{initialDelay};
    if (!rectTransform) rectTransform = GetComponent<Engine::RectTransform>();
    float timeLeft = animDuration;
    const glm::vec2 start = rectTransform ? rectTransform->GetAnchoredPosition() : glm::vec2(0.0f);
    // The end point is fixed here: a target that moves later is not followed. Without a target the
    // distance is zero.
    const glm::vec2 end = target ? glm::vec2(target->GetTransform().GetLocalPosition()) : start;
    const glm::vec2 distance = end - start;
    // A duration of 0 skips the loop, and with it the division by animDuration.
    while (timeLeft > 0.0f) {
        timeLeft -= GetWorld()->GetClock().DeltaTime();
        // May pass 1 on the last moving frame; the curves clamp as they are set to.
        const float t = 1.0f - timeLeft / animDuration;
        // With 0.2 of 0.5 seconds left, t is 0.6. If xCurve gives 0.5 there, a start of 100 and a
        // distance of 200 put x at 200.
        if (rectTransform)
            rectTransform->SetAnchoredPosition(
                {start.x + xCurve.Evaluate(t) * distance.x, start.y + yCurve.Evaluate(t) * distance.y});
        co_await Engine::EndOfFrame{};
    }
    onMoveDone.Invoke();
    // The release comes last, so listeners run before the icon goes back to its pool.
    if (destroyOnEnd) Pooling::PoolsManager::ReleaseObject(GetSceneObject());
}

}  // namespace QEL::Toolkit::UI
