// The screen: its size in pixels (the drawable area the platform reports, or the default portrait
// size when headless), its density, and the orientation settings phones honour.
#pragma once

namespace Engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

class Screen {
public:
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    static int Width() { return State().width; }
    static int Height() { return State().height; }
    static void SetSize(int width, int height);
    // Dots per inch; 0 when unknown.
    static float Dpi() { return State().dpi; }
    static void SetDpi(float dpi) { State().dpi = dpi; }

    static ScreenOrientation Orientation() { return State().orientation; }
    static void SetOrientation(ScreenOrientation orientation) { State().orientation = orientation; }
    // Which orientations automatic rotation may take.
    static bool autorotateToPortrait;
    static bool autorotateToPortraitUpsideDown;
    static bool autorotateToLandscapeLeft;
    static bool autorotateToLandscapeRight;

    // Back to the defaults (tests).
    static void Reset();

private:
    struct Data {
        int width = kDefaultWidth;
        int height = kDefaultHeight;
        float dpi = 0.0f;
        ScreenOrientation orientation = ScreenOrientation::Portrait;
    };
    static Data& State();
};

}  // namespace Engine
