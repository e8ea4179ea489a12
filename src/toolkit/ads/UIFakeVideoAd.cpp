/*
 * Plays a pretend video: Show activates the overlay and starts the timer, Update moves the gauge
 * and reveals the finish button, and Finish or Skip closes it and reports the result.
 */
#include "toolkit/ads/UIFakeVideoAd.hpp"

#include "engine/core/World.hpp"

namespace QEL::Toolkit::Ads {

void UIFakeVideoAd::DeclareFields(Engine::FieldDeclarer<UIFakeVideoAd>& f) {
    // Up to ten minutes: longer would leave the player stuck behind the overlay.
    f.Field("duration", &UIFakeVideoAd::duration, {0, 600})
        .Field("canSkip", &UIFakeVideoAd::canSkip)
        .Field("gaugeImage", &UIFakeVideoAd::gaugeImage)
        .Field("finishButton", &UIFakeVideoAd::finishButton)
        .Field("skipButton", &UIFakeVideoAd::skipButton)
        .Operation("Finish", &UIFakeVideoAd::Finish)
        .Operation("Skip", &UIFakeVideoAd::Skip);
}

double UIFakeVideoAd::RealTime() const {
    // Unscaled time, so slowing or pausing the game's time does not stretch the video.
    return GetWorld()->GetClock().UnscaledTimeAsDouble();
}

void UIFakeVideoAd::Show(AdCallback onResult) {
    GetSceneObject()->SetActive(true);
    callback = std::move(onResult);
    startTime = RealTime();
    if (gaugeImage) gaugeImage->SetFillAmount(0.0f);
    if (skipButton) skipButton->SetActive(canSkip);
    // Sets the finish button right away instead of leaving its previous state until the next
    // Update.
    ShowProgress();
}

float UIFakeVideoAd::Progress() const {
    // Avoids dividing by zero; such a video can be finished at once.
    if (duration <= 0.0f) return 1.0f;
    // 12 seconds into a 30-second video gives 0.4. The value keeps growing past 1 after the end.
    return static_cast<float>((RealTime() - startTime) / static_cast<double>(duration));
}

void UIFakeVideoAd::ShowProgress() {
    const float progress = Progress();
    if (gaugeImage) gaugeImage->SetFillAmount(progress);
    if (finishButton) finishButton->SetActive(progress >= 1.0f);
}

void UIFakeVideoAd::Update() {
    ShowProgress();
}

void UIFakeVideoAd::Finish() {
    Close(AdResult::Finished);
}

void UIFakeVideoAd::Skip() {
    // Checked again because Skip is also exposed as an operation, apart from the button.
    if (canSkip) Close(AdResult::Skipped);
}

void UIFakeVideoAd::Close(AdResult result) {
    // Taken before the call: a caller that shows the video again from its callback gets its own.
    AdCallback notify = std::move(callback);
    // A moved-from std::function has an unspecified value, so it is cleared explicitly.
    callback = nullptr;
    // Must precede the callback, or a Show made from inside it would be hidden again.
    GetSceneObject()->SetActive(false);
    if (notify) notify(result);
}

}  // namespace QEL::Toolkit::Ads
