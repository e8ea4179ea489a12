#include "engine/core/Input.hpp"

#include <algorithm>

namespace Engine {

// The finger id the mouse uses when it stands for a touch.
static constexpr int kMouseFinger = 0;

void Input::QueueTouchDown(int fingerId, glm::vec2 position) {
    queue_.push_back({EventKind::TouchDown, fingerId, position});
}
void Input::QueueTouchMove(int fingerId, glm::vec2 position) {
    queue_.push_back({EventKind::TouchMove, fingerId, position});
}
void Input::QueueTouchUp(int fingerId, glm::vec2 position) {
    queue_.push_back({EventKind::TouchUp, fingerId, position});
}
void Input::QueueTouchCancel(int fingerId) {
    queue_.push_back({EventKind::TouchCancel, fingerId, {}});
}
void Input::QueueMouseButton(int button, bool down, glm::vec2 position) {
    queue_.push_back({down ? EventKind::MouseDown : EventKind::MouseUp, button, position});
}
void Input::QueueMouseMove(glm::vec2 position) {
    queue_.push_back({EventKind::MouseMove, 0, position});
}
void Input::QueueKeyUp(KeyCode key) {
    queue_.push_back({EventKind::KeyUp, static_cast<int>(key), {}});
}

Touch* Input::FindTouch(int fingerId) {
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.fingerId == fingerId; });
    return it == touches_.end() ? nullptr : &*it;
}

bool Input::ApplyTouch(EventKind kind, int fingerId, glm::vec2 position) {
    Touch* touch = FindTouch(fingerId);
    switch (kind) {
        case EventKind::TouchDown:
            if (touch != nullptr && touch->phase != TouchPhase::Ended &&
                touch->phase != TouchPhase::Canceled) {
                // A second down for a finger already down: treat as a move.
                return ApplyTouch(EventKind::TouchMove, fingerId, position);
            }
            if (touch != nullptr) return false;  // ended this frame: the new press starts next frame
            touches_.push_back({fingerId, position, {0.0f, 0.0f}, TouchPhase::Began});
            if (!Contains(beganThisFrame_, fingerId)) beganThisFrame_.push_back(fingerId);
            return true;
        case EventKind::TouchMove:
            if (touch == nullptr || touch->phase == TouchPhase::Ended ||
                touch->phase == TouchPhase::Canceled) {
                return true;  // a move without a finger down means nothing
            }
            touch->deltaPosition += position - touch->position;
            touch->position = position;
            if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
            return true;
        case EventKind::TouchUp:
        case EventKind::TouchCancel:
            if (touch == nullptr) return true;
            // A finger that went down this frame is seen down for one frame before it lifts.
            if (Contains(beganThisFrame_, fingerId)) return false;
            if (touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled) return true;
            if (kind == EventKind::TouchUp) {
                touch->deltaPosition += position - touch->position;
                touch->position = position;
                touch->phase = TouchPhase::Ended;
            } else {
                touch->phase = TouchPhase::Canceled;
            }
            return true;
        default:
            return true;
    }
}

void Input::BeginFrame() {
    // Room for a hand of fingers from the first frame, so that a run's first touch allocates nothing.
    constexpr size_t kFingers = 10;
    if (touches_.capacity() < kFingers) touches_.reserve(kFingers);
    if (beganThisFrame_.capacity() < kFingers) beganThisFrame_.reserve(kFingers);
    // Fingers lifted last frame are gone; the others are stationary until an event says otherwise.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0.0f, 0.0f};
    }
    beganThisFrame_.clear();
    keysUp_.clear();
    inputString_.swap(pendingText_);
    pendingText_.clear();
    for (int b = 0; b < 3; ++b) {
        mouseDown_[b] = false;
        mouseUp_[b] = false;
    }

    later_.clear();
    bool blocked = false;  // once an event waits, the rest of the queue waits too, keeping order
    for (const QueuedEvent& e : queue_) {
        if (blocked) {
            later_.push_back(e);
            continue;
        }
        bool applied = true;
        switch (e.kind) {
            case EventKind::TouchDown:
            case EventKind::TouchMove:
            case EventKind::TouchUp:
            case EventKind::TouchCancel:
                applied = ApplyTouch(e.kind, e.id, e.position);
                break;
            case EventKind::MouseDown:
            case EventKind::MouseUp: {
                if (!ButtonIndex(e.id)) break;
                bool down = e.kind == EventKind::MouseDown;
                if (!touchSupported_ && e.id == 0) {
                    applied = ApplyTouch(down ? EventKind::TouchDown : EventKind::TouchUp, kMouseFinger,
                                         e.position);
                    if (!applied) break;
                }
                if (!down && mouseDown_[e.id]) {
                    applied = false;  // pressed this frame: release next frame
                    break;
                }
                mousePosition_ = e.position;
                if (down && !mouseHeld_[e.id]) mouseDown_[e.id] = true;
                if (!down && mouseHeld_[e.id]) mouseUp_[e.id] = true;
                mouseHeld_[e.id] = down;
                break;
            }
            case EventKind::MouseMove:
                mousePosition_ = e.position;
                if (!touchSupported_ && mouseHeld_[0])
                    ApplyTouch(EventKind::TouchMove, kMouseFinger, e.position);
                break;
            case EventKind::KeyUp:
                if (!Contains(keysUp_, e.id)) keysUp_.push_back(e.id);
                break;
        }
        if (!applied) {
            blocked = true;
            later_.push_back(e);
        }
    }
    // Copied back (not swapped), so that the queue keeps the larger storage.
    queue_.assign(later_.begin(), later_.end());
}

}  // namespace Engine
