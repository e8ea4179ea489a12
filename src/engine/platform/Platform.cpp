/*
 * Opens the SDL window with an OpenGL context and feeds its events to a world's input and
 * application callbacks. Create builds everything in order, and the destructor undoes whatever
 * part of it was reached. PollEvents drains SDL's queue through HandleEvent, which converts
 * positions to drawable pixels counted from the bottom left and gives fingers small ids. The debug
 * GUI, once started on an existing ImGui context, sees events first and can hold some back from
 * the game.
 */
#include "engine/platform/Platform.hpp"

#include <algorithm>
#include <cstdlib>

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/ProcessMemory.hpp"

namespace Engine {

namespace {

// Start and shutdown share this mask because SDL counts uses per subsystem, and the two must
// balance.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

KeyCode KeyFromSdl(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_F5:
            return KeyCode::F5;
        default:
            break;
    }
    // Printable keys carry their (lower-case) ASCII code, which is what the input model uses.
    if (key >= SDLK_SPACE && key <= '~') return static_cast<KeyCode>(key);
    // SDL sets a high bit in the codes of keys without a character, such as the arrows, so they
    // fall outside the range and end here. Delete, at 127, is just past '~' at 126.
    return KeyCode::None;
}

int MouseButtonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            // HandleEvent drops negative buttons, so extra mouse buttons never reach the input.
            return -1;
    }
}

// Tries one context kind; leaves the attributes as they were tried.
SDL_GLContext TryContext(SDL_Window* window, int profile, int major, int minor) {
    // These attributes are global to SDL and stay set after a failed try, so each attempt has to
    // write all three.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    return SDL_GL_CreateContext(window);
}

}  // namespace

std::unique_ptr<Platform> Platform::Create(const WindowConfig& config, std::string& error) {
    // On failure no Platform exists yet, so its destructor cannot quit a subsystem that never
    // started.
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        error = fmt::format("SDL could not start its video: {}", SDL_GetError());
        return nullptr;
    }
    // From here on an early return destroys this object, which releases the window and context
    // made so far. Error texts are therefore formatted before returning, while SDL's last error is
    // still the relevant one.
    std::unique_ptr<Platform> platform(new Platform());
    // The GL driver's per-frame buffers.
    KeepFrameSizedBlocks();
    // Android's back key arrives as a key (SDLK_AC_BACK) instead of closing the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");

    // Sizes of at least 1 keep the divisions below valid.
    int width = std::max(1, config.width);
    int height = std::max(1, config.height);
    SDL_Rect usable;
    if (config.fitToDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 &&
        (width > usable.w || height > usable.h)) {
        // Leave room for the title bar.
        double scale = std::min(usable.w / static_cast<double>(width), (usable.h * 0.92) / height);
        // One scale for both sides keeps the aspect ratio. A 1080 x 1920 request on a usable 1920
        // x 1040 area gives min(1.78, 956.8 / 1920) = 0.498, so the window becomes 538 x 956.
        width = std::max(1, static_cast<int>(width * scale));
        height = std::max(1, static_cast<int>(height * scale));
    }

    // The framebuffer attributes must be set before the window is created, because SDL picks the
    // window's pixel format from them.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    platform->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         width, height, flags);
    if (platform->window_ == nullptr) {
        error = fmt::format("SDL could not open a window: {}", SDL_GetError());
        return nullptr;
    }

    // Shaders are written in the OpenGL ES 3.00 subset, which both context kinds compile.
    platform->context_ = TryContext(platform->window_, SDL_GL_CONTEXT_PROFILE_CORE, 3, 3);
    platform->contextDescription_ = "OpenGL 3.3 core";
    if (platform->context_ == nullptr) {
        // The ES context is tried on the same window, only after desktop OpenGL was refused.
        platform->context_ = TryContext(platform->window_, SDL_GL_CONTEXT_PROFILE_ES, 3, 0);
        platform->contextDescription_ = "OpenGL ES 3.0";
    }
    if (platform->context_ == nullptr) {
        error = fmt::format("SDL could not make an OpenGL 3.3 or OpenGL ES 3.0 context: {}", SDL_GetError());
        return nullptr;
    }
    // The swap interval set next applies to the current context, so this has to come first.
    SDL_GL_MakeCurrent(platform->window_, platform->context_);
    if (config.vsync) {
        // Adaptive vsync first, then plain vsync; without either the caller paces the frames.
        platform->vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    // A touch device known at start counts as touch support already; otherwise the first real
    // finger event turns it on.
    platform->sawFinger_ = SDL_GetNumTouchDevices() > 0;
    return platform;
}

// Tears down in reverse order of creation: the GUI backend uses the window and context, and the
// context belongs to the window. The null checks let it run on a half-built object from Create.
Platform::~Platform() {
    ShutdownDebugGui();
    if (context_ != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(kSubsystems);
}

glm::ivec2 Platform::WindowSize() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Platform::DrawableSize() const {
    int w = 0;
    int h = 0;
    // On a high-DPI display this can be larger than the window size, which is in points; the ratio
    // of the two drives ToPixels.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

float Platform::DisplayDpi() const {
    float dpi = 0.0f;
    int display = SDL_GetWindowDisplayIndex(window_);
    // Zero tells the caller that the density is unknown.
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0) return 0.0f;
    return dpi;
}

void Platform::SwapWindow() {
    SDL_GL_SwapWindow(window_);
}

glm::vec2 Platform::ToPixels(int x, int y) const {
    // Window points with the origin at the top left -> drawable pixels from the bottom left.
    glm::ivec2 window = WindowSize();
    glm::ivec2 drawable = DrawableSize();
    // A window reported with zero width or height falls back to a ratio of 1 instead of dividing
    // by zero.
    float sx = window.x > 0 ? static_cast<float>(drawable.x) / static_cast<float>(window.x) : 1.0f;
    float sy = window.y > 0 ? static_cast<float>(drawable.y) / static_cast<float>(window.y) : 1.0f;
    // With an 800 x 600 window and a 1600 x 1200 drawable, (10, 20) becomes (20, 1199 - 40) = (20,
    // 1159).
    return {static_cast<float>(x) * sx, static_cast<float>(drawable.y - 1) - static_cast<float>(y) * sy};
}

glm::vec2 Platform::FingerToPixels(float x, float y) const {
    // Finger positions are normalised to the window, 0 at the top.
    glm::ivec2 drawable = DrawableSize();
    // Scaling by size minus one keeps both edges on real pixels: in a 1600 x 1200 drawable, (0.5,
    // 0.25) becomes (799.5, 899.25), and y = 0 gives the top row, 1199.
    return {x * static_cast<float>(drawable.x - 1), (1.0f - y) * static_cast<float>(drawable.y - 1)};
}

int Platform::FingerSlot(int64_t sdlFinger, bool create) {
    auto it = fingers_.find(sdlFinger);
    if (it != fingers_.end()) return it->second;
    // Moves and releases pass false, so a finger whose press was not seen gets no id and is
    // ignored.
    if (!create) return -1;
    // The lowest id no finger holds, as phones number their touches.
    int id = 0;
    // With ids 0 and 2 held, 0 is taken and 1 is free, so the new finger gets 1. The lambda copies
    // id, and a fresh one is made on each pass to see the raised value.
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; }))
        ++id;
    fingers_[sdlFinger] = id;
    return id;
}

void Platform::SetPaused(World& world, bool paused) {
    // Minimising and going to the background both lead here, so repeats are dropped and the world
    // is told only of real changes.
    if (paused_ == paused) return;
    paused_ = paused;
    world.SendApplicationPause(paused);
}

void Platform::PollEvents(World& world) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) HandleEvent(world, event);
    // Set after the queue is drained, so a first touch in this batch already counts.
    world.GetInput().SetTouchSupported(sawFinger_);
}

void Platform::HandleEvent(World& world, const SDL_Event& event) {
    // Both stay false while the GUI is off or hidden, so it cannot hold input back then.
    bool guiWantsMouse = false;
    bool guiWantsKeys = false;
    if (debugGui_ && debugGuiShown_) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        // ImGui works these flags out when it begins a frame, so they reflect its layout as of
        // then, not this very event.
        guiWantsMouse = ImGui::GetIO().WantCaptureMouse;
        guiWantsKeys = ImGui::GetIO().WantCaptureKeyboard;
    }
    Input& input = world.GetInput();
    switch (event.type) {
        case SDL_QUIT:
            world.RequestQuit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(world, true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(world, false);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    world.SendApplicationFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    world.SendApplicationFocus(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimized_ = true;
                    SetPaused(world, true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimized_ = false;
                    SetPaused(world, false);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    world.RequestQuit();
                    break;
                default:
                    break;
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // SDL's copy of the mouse
            sawFinger_ = true;
            glm::vec2 at = FingerToPixels(event.tfinger.x, event.tfinger.y);
            if (event.type == SDL_FINGERDOWN) {
                input.QueueTouchDown(FingerSlot(event.tfinger.fingerId, true), at);
            } else if (event.type == SDL_FINGERMOTION) {
                int id = FingerSlot(event.tfinger.fingerId, false);
                if (id >= 0) input.QueueTouchMove(id, at);
            } else {
                int id = FingerSlot(event.tfinger.fingerId, false);
                if (id >= 0) input.QueueTouchUp(id, at);
                // Erased only after the release was queued under its id; from then on the next
                // finger may reuse that id.
                fingers_.erase(event.tfinger.fingerId);
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) break;  // SDL's copy of a touch
            int button = MouseButtonFromSdl(event.button.button);
            bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // A press the GUI takes stays there; a release always reaches the game so no touch hangs.
            if (button < 0 || (down && guiWantsMouse)) break;
            input.QueueMouseButton(button, down, ToPixels(event.button.x, event.button.y));
            break;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            // Moves are passed on even while the GUI wants the mouse, so a drag begun in the game
            // keeps tracking over a GUI window.
            input.QueueMouseMove(ToPixels(event.motion.x, event.motion.y));
            break;
        case SDL_KEYUP: {
            if (guiWantsKeys) break;
            KeyCode key = KeyFromSdl(event.key.keysym.sym);
            if (key != KeyCode::None) input.QueueKeyUp(key);
            break;
        }
        default:
            break;
    }
}

bool Platform::InitDebugGui() {
    if (debugGui_) return true;
    // The backend stores its state in the ImGui context, so the caller must create that first; a
    // failed call can be repeated later.
    if (ImGui::GetCurrentContext() == nullptr) return false;
    debugGui_ = ImGui_ImplSDL2_InitForOpenGL(window_, context_);
    return debugGui_;
}

void Platform::ShutdownDebugGui() {
    // If the ImGui context is already gone, the backend cannot be shut down through it and only
    // the flag is cleared. The flag also makes a second call harmless, which matters because the
    // destructor calls this too.
    if (debugGui_ && ImGui::GetCurrentContext() != nullptr) ImGui_ImplSDL2_Shutdown();
    debugGui_ = false;
}

void Platform::DebugGuiNewFrame() {
    if (debugGui_) ImGui_ImplSDL2_NewFrame();
}

std::filesystem::path Platform::DataFolder(const std::optional<std::filesystem::path>& override) {
    // The application's own resolution, including the override, wins; SDL's per-user folder comes
    // next and the temporary folder last.
    std::filesystem::path chosen = Application::ResolveDataFolder(override, {});
    if (!chosen.empty()) return chosen;
    char* pref = SDL_GetPrefPath("QEL", "Wreckway");
    if (pref == nullptr) {
        Log::Warning(fmt::format("No per-user data folder ({}); using the temporary folder", SDL_GetError()));
        return std::filesystem::temp_directory_path() / "wreckway-data";
    }
    std::filesystem::path path(pref);
    // SDL hands over ownership of the string, and the path above has already copied it.
    SDL_free(pref);
    return path;
}

void Platform::InstallURLOpener() {
    // The callback captures nothing, so it stays valid after this Platform is destroyed.
    Application::Get().SetURLOpener([](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0)
            Log::Warning(fmt::format("Could not open {}: {}", url, SDL_GetError()));
    });
}

}  // namespace Engine
