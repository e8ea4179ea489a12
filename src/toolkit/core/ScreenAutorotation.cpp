/*
 * Copies an Android system setting into the screen's four orientation flags when focus arrives.
 * The setting is read through the bridge in a chain: the player class gives the current activity,
 * the activity gives its content resolver, and the settings class needs that resolver for the
 * query.
 */
#include "toolkit/core/ScreenAutorotation.hpp"

#include "engine/core/AndroidBridge.hpp"
#include "engine/render/Screen.hpp"

namespace QEL::Toolkit {

bool ScreenAutorotation::IsAutoRotationOn() {
    Engine::AndroidBridge& bridge = Engine::AndroidBridge::Get();
    Engine::AndroidObject player = bridge.FindClass(Engine::AndroidBridge::kPlayerClass);
    Engine::AndroidObject activity = bridge.GetStatic<Engine::AndroidObject>(player, "currentActivity");
    Engine::AndroidObject resolver = bridge.CallAs<Engine::AndroidObject>(activity, "getContentResolver");
    Engine::AndroidObject settings = bridge.FindClass("android.provider.Settings$System");
    int32_t value = bridge.CallStaticAs<int32_t>(
        settings, "getInt",
        {Engine::AndroidValue(resolver), Engine::AndroidValue(std::string("accelerometer_rotation"))});
    bridge.Release(settings);
    bridge.Release(player);
    return value == 1;
}

void ScreenAutorotation::OnApplicationFocus(bool focused) {
    // Losing focus changes nothing; the setting is read afresh on return, as the user may have
    // changed it in the meantime.
    if (!focused) return;
    bool on = IsAutoRotationOn();
    Engine::Screen::autorotateToPortrait = on;
    Engine::Screen::autorotateToPortraitUpsideDown = on;
    Engine::Screen::autorotateToLandscapeLeft = on;
    Engine::Screen::autorotateToLandscapeRight = on;
    // Comes after the flags, so automatic rotation is requested with the permitted orientations
    // already up to date.
    Engine::Screen::SetOrientation(Engine::ScreenOrientation::AutoRotation);
}

}  // namespace QEL::Toolkit
