// An on-screen imitation of a video ad: an overlay that fills its progress bar over real time
// (whatever the game's time scale), shows its finish button once the duration has passed, and
// offers a skip when allowed. It tells its caller the outcome once.
#pragma once

#include "engine/core/SceneObject.hpp"
#include "engine/ui/UIImage.hpp"
#include "toolkit/ads/IAdsProvider.hpp"

namespace QEL::Toolkit::Ads {

class UIFakeVideoAd : public Engine::Component {
public:
    // Shows the overlay and starts the video.
    void Show(AdCallback callback);
    // Calls back Finished and hides the overlay.
    void Finish();
    // Only when canSkip: calls back Skipped and hides the overlay.
    void Skip();

    // From 0 at Show to 1 once the duration has passed (not clamped).
    float Progress() const;
    bool CanSkip() const { return canSkip; }

    static void DeclareFields(Engine::FieldDeclarer<UIFakeVideoAd>& f);

protected:
    void Update() override;

private:
    void Close(AdResult result);
    double RealTime() const;
    void ShowProgress();

    AdCallback callback;
    float duration = 5.0f;
    bool canSkip = false;
    Engine::Ref<Engine::UIImage> gaugeImage;
    Engine::Ref<Engine::SceneObject> finishButton;
    // Shown exactly when canSkip; may be empty.
    Engine::Ref<Engine::SceneObject> skipButton;
    double startTime = 0.0;
};
ENGINE_REGISTER_COMPONENT(UIFakeVideoAd, Engine::Component);

}  // namespace QEL::Toolkit::Ads
