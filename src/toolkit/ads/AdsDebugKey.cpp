/*
 * Requests one video per key release and logs its outcome.
 */
#include "toolkit/ads/AdsDebugKey.hpp"

#include <fmt/format.h>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace QEL::Toolkit::Ads {

void AdsDebugKey::Update() {
    if (!Engine::Application::Get().IsDevelopmentBuild() || !ads) return;
    if (!GetWorld()->GetInput().GetKeyUp(kKey)) return;
    // Captures nothing, so the result can still be logged if this component is gone by the time
    // the video ends.
    auto report = [](AdResult result) {
        Engine::Log::Info(fmt::format("Video ad result: {}", AdResultName(result)));
    };
    if (rewarded) {
        ads->ShowRewardedAd(report);
    } else {
        ads->ShowVideoAd(report);
    }
}

}  // namespace QEL::Toolkit::Ads
