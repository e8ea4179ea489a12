// The SDL platform: injected mouse, touch, key and window events reach the input model and the
// application notifications; the system language and the data folder.
#include <cstdlib>
#include <filesystem>

#include <SDL.h>
#include <gtest/gtest.h>

#include "../GraphicsSanitizerOptions.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/platform/RumbleHaptics.hpp"
#include "engine/platform/SystemLanguage.hpp"
#include "support/TempFolder.hpp"

using namespace Engine;

namespace {

constexpr int kSize = 64;

// Records the application notifications it receives.
class NotificationLog : public Component {
public:
    std::vector<std::string> calls;

protected:
    void OnApplicationFocus(bool focused) override { calls.push_back(focused ? "focus" : "blur"); }
    void OnApplicationPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
};

class PlatformEvents : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        WindowConfig config;
        config.width = kSize;
        config.height = kSize;
        config.hidden = true;
        config.vsync = false;
        std::string error;
        auto platform = Platform::Create(config, error);
        ASSERT_NE(platform, nullptr) << error;
        platform_ = world_.AddSystem(std::move(platform));
        log_ = world_.CreateObject("Log")->AddComponent<NotificationLog>();
        world_.Tick(0.02f);  // drain what the window itself sent
        log_->calls.clear();
    }

    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    static void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        Push(e);
    }
    static void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    static void KeyUp(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYUP;
        e.key.keysym.sym = key;
        Push(e);
    }
    static void Window(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        Push(e);
    }

    const Input& In() const { return world_.GetInput(); }
    TouchPhase Phase(int i = 0) const { return In().GetTouch(i).phase; }

    World world_;
    Platform* platform_ = nullptr;
    NotificationLog* log_ = nullptr;
};

}  // namespace

TEST_F(PlatformEvents, LeftMouseIsOneTouchWithItsPhasesFromTheBottomLeft) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    world_.Tick(0.02f);
    ASSERT_EQ(In().TouchCount(), 1);
    EXPECT_EQ(Phase(), TouchPhase::Began);
    EXPECT_EQ(In().GetTouch(0).position, glm::vec2(10, kSize - 1 - 20));
    EXPECT_TRUE(In().GetMouseButtonDown(0));

    world_.Tick(0.02f);
    EXPECT_EQ(Phase(), TouchPhase::Stationary);

    Mouse(SDL_MOUSEMOTION, 30, 20);
    world_.Tick(0.02f);
    EXPECT_EQ(Phase(), TouchPhase::Moved);
    EXPECT_EQ(In().GetTouch(0).deltaPosition, glm::vec2(20, 0));

    Mouse(SDL_MOUSEBUTTONUP, 30, 0);
    world_.Tick(0.02f);
    EXPECT_EQ(Phase(), TouchPhase::Ended);
    EXPECT_EQ(In().GetTouch(0).position, glm::vec2(30, kSize - 1));
    EXPECT_TRUE(In().GetMouseButtonUp(0));
    world_.Tick(0.02f);
    EXPECT_EQ(In().TouchCount(), 0);
}

TEST_F(PlatformEvents, OtherButtonsAreNotTouches) {
    Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT);
    world_.Tick(0.02f);
    EXPECT_EQ(In().TouchCount(), 0);
    EXPECT_TRUE(In().GetMouseButton(1));
}

TEST_F(PlatformEvents, FingersBecomeTouchesAndSdlsMouseCopyIsIgnored) {
    Finger(SDL_FINGERDOWN, 501, 0.0f, 0.0f);
    Mouse(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);  // SDL's synthetic copy
    world_.Tick(0.02f);
    EXPECT_TRUE(In().TouchSupported());
    ASSERT_EQ(In().TouchCount(), 1);
    EXPECT_EQ(In().GetTouch(0).fingerId, 0);
    EXPECT_EQ(In().GetTouch(0).position, glm::vec2(0, kSize - 1));  // top left

    Finger(SDL_FINGERDOWN, 777, 1.0f, 1.0f);
    Finger(SDL_FINGERMOTION, 501, 0.5f, 0.0f);
    world_.Tick(0.02f);
    ASSERT_EQ(In().TouchCount(), 2);
    EXPECT_EQ(Phase(0), TouchPhase::Moved);
    EXPECT_EQ(In().GetTouch(1).fingerId, 1);
    EXPECT_EQ(Phase(1), TouchPhase::Began);
    EXPECT_EQ(In().GetTouch(1).position, glm::vec2(kSize - 1, 0));  // bottom right

    Finger(SDL_FINGERUP, 501, 0.5f, 0.0f);
    world_.Tick(0.02f);
    EXPECT_EQ(Phase(0), TouchPhase::Ended);
    EXPECT_EQ(Phase(1), TouchPhase::Stationary);
    world_.Tick(0.02f);
    ASSERT_EQ(In().TouchCount(), 1);
    EXPECT_EQ(In().GetTouch(0).fingerId, 1);

    // The freed id goes to the next finger down.
    Finger(SDL_FINGERDOWN, 900, 0.5f, 0.5f);
    world_.Tick(0.02f);
    ASSERT_EQ(In().TouchCount(), 2);
    EXPECT_EQ(In().GetTouch(1).fingerId, 0);
}

TEST_F(PlatformEvents, KeyReleasesEscapeAndBackAreTheBackKey) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    };
    for (const Case& c : {Case{SDLK_ESCAPE, KeyCode::Escape}, Case{SDLK_AC_BACK, KeyCode::Escape},
                          Case{SDLK_r, KeyCode::R}, Case{SDLK_q, KeyCode::Q}, Case{SDLK_u, KeyCode::U},
                          Case{SDLK_d, KeyCode::D}, Case{SDLK_RETURN, KeyCode::Return}}) {
        KeyUp(c.sdl);
        world_.Tick(0.02f);
        EXPECT_TRUE(In().GetKeyUp(c.key)) << SDL_GetKeyName(c.sdl);
        world_.Tick(0.02f);
        EXPECT_FALSE(In().GetKeyUp(c.key)) << "a release lasts one frame";
    }
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.sym = SDLK_ESCAPE;
    Push(down);
    world_.Tick(0.02f);
    EXPECT_FALSE(In().GetKeyUp(KeyCode::Escape));
}

TEST_F(PlatformEvents, FocusMinimiseAndQuit) {
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_MINIMIZED);
    Window(SDL_WINDOWEVENT_MINIMIZED);  // already paused: no second call
    world_.Tick(0.02f);
    Window(SDL_WINDOWEVENT_RESTORED);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    world_.Tick(0.02f);
    EXPECT_EQ(log_->calls, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_FALSE(world_.QuitRequested());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    world_.Tick(0.02f);
    EXPECT_TRUE(world_.QuitRequested());
}

TEST_F(PlatformEvents, MakesAnOpenGLContextAtTheRequestedSize) {
    EXPECT_EQ(platform_->DrawableSize(), glm::ivec2(kSize, kSize));
    EXPECT_FALSE(platform_->ContextDescription().empty());
    EXPECT_NE(platform_->GLContext(), nullptr);
}

TEST(SystemLanguage, LanguageCodesHaveEnglishNames) {
    struct Case {
        const char* language;
        const char* country;
        const char* name;
    };
    for (const Case& c :
         {Case{"en", "US", "English"}, Case{"fr", "FR", "French"}, Case{"DE", "", "German"},
          Case{"pt", "BR", "Portuguese"}, Case{"zh", "CN", "ChineseSimplified"},
          Case{"zh", "tw", "ChineseTraditional"}, Case{"nb", "", "Norwegian"}, Case{"es-419", "", "Spanish"},
          Case{"xx", "", "Unknown"}, Case{"", "", "Unknown"}}) {
        EXPECT_EQ(LanguageNameForLocale(c.language, c.country), c.name) << c.language << "_" << c.country;
    }
}

TEST(SystemLanguage, FromTheEnvironmentWithEnglishWhenNoneIsReported) {
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANGUAGE");
    const char* saved = std::getenv("LANG");
    std::string keep = saved ? saved : "";
    setenv("LANG", "C.UTF-8", 1);
    EXPECT_EQ(QuerySystemLanguage(), "English");
    setenv("LANG", "fr_FR.UTF-8", 1);
    EXPECT_EQ(QuerySystemLanguage(), "French");
    setenv("LANG", "zh_TW.UTF-8", 1);
    EXPECT_EQ(QuerySystemLanguage(), "ChineseTraditional");
    if (saved)
        setenv("LANG", keep.c_str(), 1);
    else
        unsetenv("LANG");
}

TEST(DataFolder, OverrideThenEnvironmentThenTheUsersFolder) {
    TempFolder folder;
    const std::filesystem::path& scratch = folder.Path();
    setenv("XDG_DATA_HOME", (scratch / "xdg").c_str(), 1);
    unsetenv("WRECKWAY_DATA_DIR");
    EXPECT_EQ(Platform::DataFolder(scratch / "given"), scratch / "given");
    EXPECT_FALSE(std::filesystem::exists(scratch / "xdg")) << "the user's folder is made only when used";
    setenv("WRECKWAY_DATA_DIR", (scratch / "env").c_str(), 1);
    EXPECT_EQ(Platform::DataFolder(std::nullopt), scratch / "env");
    unsetenv("WRECKWAY_DATA_DIR");
    std::filesystem::path users = Platform::DataFolder(std::nullopt);
    ASSERT_TRUE(std::filesystem::is_directory(users));
    EXPECT_TRUE(std::filesystem::equivalent(users, scratch / "xdg" / "QEL" / "Wreckway"));
}

TEST(RumbleHaptics, RecordsEveryCallWithoutADevice) {
    LogCapture capture;
    RumbleHaptics haptics;
    haptics.Vibrate(100, 128);
    haptics.VibratePattern({0, 50, 100, 50}, {}, -1);
    haptics.Cancel();
    ASSERT_EQ(haptics.Calls().size(), 3u);
    EXPECT_EQ(haptics.Calls()[0].Describe(), "vibrate 100ms amplitude 128");
    EXPECT_EQ(haptics.Calls()[1].Describe(), "pattern [0, 50, 100, 50] repeat -1");
    EXPECT_EQ(haptics.Calls()[2].Describe(), "cancel");
    EXPECT_TRUE(capture.Contains("Haptics: vibrate 100ms amplitude 128", LogLevel::Info));
}
