/*
 * Averages the frame rate over windows of unscaled time: updates add up frames and seconds until
 * the sum passes refreshRate, then the label gets the quotient and both totals restart.
 */
#include "toolkit/core/FpsCounter.hpp"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/World.hpp"

namespace QEL::Toolkit {

void FpsCounter::DeclareFields(Engine::FieldDeclarer<FpsCounter>& f) {
    f.Field("refreshRate", &FpsCounter::refreshRate, {0.01, 60.0})
        .Field("targetText", &FpsCounter::targetText)
        .Field("startVisible", &FpsCounter::startVisible)
        .Operation("ToggleVisibility", &FpsCounter::ToggleVisibility);
}

void FpsCounter::Start() {
    frameCount = 0;
    accum = 0.0f;
    if (!startVisible) GetSceneObject()->SetActive(false);
}

void FpsCounter::Update() {
    ++frameCount;
    accum += GetWorld()->GetClock().UnscaledDeltaTime();
    if (accum <= refreshRate) return;
    // 61 frames in 1.02 seconds are 59.8 per second, written as 60. The test above leaves accum
    // greater than zero here for a refreshRate of 0 or more.
    lastFpsValueStr = fmt::format("{}", std::lround(static_cast<double>(frameCount) / accum));
    frameCount = 0;
    accum = 0.0f;
    if (targetText) targetText->SetText(lastFpsValueStr);
}

void FpsCounter::ToggleVisibility() {
    GetSceneObject()->SetActive(!GetSceneObject()->IsActiveSelf());
}

}  // namespace QEL::Toolkit
