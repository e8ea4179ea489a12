// --fake-ads: the toolkit's placeholder videos behind the ads facade, and the player in the
// cohort that has the gameplay offers, so a tester sees the revive offer and the multiplier
// gauge in the window.
#pragma once

namespace Engine {
class World;
}

namespace App {

// Logs a warning and changes nothing when the scene lacks the facade or the ads controller.
void InstallFakeAds(Engine::World& world);

}  // namespace App
