// The input model: touches with their phases (index 0 is the first finger down), the mouse
// (which stands for one touch where there is no touch device), the keys released this frame and
// the text typed this frame.
// The platform backend and tests queue events; BeginFrame fixes the state every frame reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};       // pixels, origin at the bottom left
    glm::vec2 deltaPosition{0.0f};  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// Key codes follow ASCII for the keys the game reads; the back key is Escape.
enum class KeyCode : int32_t {
    None = 0,
    Backspace = 8,
    Return = 13,
    Escape = 27,
    Space = 32,
    D = 'd',
    Q = 'q',
    R = 'r',
    U = 'u',
    // Function keys, above the ASCII range.
    F5 = 0x105,
};

class Input {
public:
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    // The touch at index i (0 is the oldest finger still down).
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
    bool TouchSupported() const { return touchSupported_; }
    void SetTouchSupported(bool supported) { touchSupported_ = supported; }

    bool GetMouseButton(int button) const { return ButtonIndex(button) && mouseHeld_[button]; }
    bool GetMouseButtonDown(int button) const { return ButtonIndex(button) && mouseDown_[button]; }
    bool GetMouseButtonUp(int button) const { return ButtonIndex(button) && mouseUp_[button]; }
    glm::vec2 MousePosition() const { return mousePosition_; }
    bool GetKeyUp(KeyCode key) const { return Contains(keysUp_, static_cast<int32_t>(key)); }
    // The text typed this frame, UTF-8, with '\b' for each backspace and '\n' for each return.
    const std::string& InputString() const { return inputString_; }
    // Whether a text field has asked for typing (the platform starts its text entry or on-screen
    // keyboard while it is set).
    bool IsTextInputActive() const { return textInputActive_; }
    void SetTextInputActive(bool active) { textInputActive_ = active; }

    // Event feed, applied at the next BeginFrame in the order queued.
    void QueueTouchDown(int fingerId, glm::vec2 position);
    void QueueTouchMove(int fingerId, glm::vec2 position);
    void QueueTouchUp(int fingerId, glm::vec2 position);
    void QueueTouchCancel(int fingerId);
    void QueueMouseButton(int button, bool down, glm::vec2 position);
    void QueueMouseMove(glm::vec2 position);
    void QueueKeyUp(KeyCode key);
    void QueueText(std::string_view utf8) { pendingText_.append(utf8); }

    // Fixes this frame's state from the queued events.
    void BeginFrame();

private:
    enum class EventKind { TouchDown, TouchMove, TouchUp, TouchCancel, MouseDown, MouseUp, MouseMove, KeyUp };
    struct QueuedEvent {
        EventKind kind;
        int id;  // finger id, mouse button or key code
        glm::vec2 position;
    };
    static bool ButtonIndex(int button) { return button >= 0 && button < 3; }
    static bool Contains(const std::vector<int32_t>& items, int32_t item) {
        for (int32_t i : items)
            if (i == item) return true;
        return false;
    }
    Touch* FindTouch(int fingerId);
    // Returns false when the event must wait for the next frame.
    bool ApplyTouch(EventKind kind, int fingerId, glm::vec2 position);

    std::vector<Touch> touches_;
    // Flat vectors that keep their storage from frame to frame: reading input allocates nothing.
    std::vector<QueuedEvent> queue_;
    std::vector<QueuedEvent> later_;  // events waiting for the next frame
    std::vector<int32_t> keysUp_;
    std::vector<int32_t> beganThisFrame_;
    std::string pendingText_;
    std::string inputString_;
    bool textInputActive_ = false;
    bool touchSupported_ = false;
    bool mouseHeld_[3] = {false, false, false};
    bool mouseDown_[3] = {false, false, false};
    bool mouseUp_[3] = {false, false, false};
    glm::vec2 mousePosition_{0.0f};
};

}  // namespace Engine
