/*
 * Turns the pointer's state into handler calls on scene objects. Each update lays out the
 * canvases, casts a ray at the pointer, moves the hover to the topmost hit and then handles a
 * press or release, so enter handlers run before the down handler of the same frame. The pressed,
 * selected and hovered objects are held through Ref and looked up again after handlers run, since
 * a handler may destroy them or change the selection. Disabling the system ends a press and the
 * hover but leaves the selection as it is.
 */
#include "engine/ui/EventSystem.hpp"

#include <algorithm>

#include "engine/core/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"

namespace Engine {

namespace {

// Enabled systems in the order they were enabled; OnDisable must take each one out, as the list
// holds plain pointers.
std::vector<EventSystem*>& Registry() {
    static std::vector<EventSystem*> systems;
    return systems;
}

bool Contains(const std::vector<Ref<SceneObject>>& chain, const SceneObject* o) {
    return std::any_of(chain.begin(), chain.end(), [&](const Ref<SceneObject>& r) { return r.Get() == o; });
}

}  // namespace

void EventSystem::OnEnable() {
    Registry().push_back(this);
}

void EventSystem::OnDisable() {
    // Handlers get their up and exit calls while this system is still registered, so Current() can
    // still find it from inside them.
    ReleaseAll();
    std::erase(Registry(), this);
}

EventSystem* EventSystem::Current() {
    World* world = World::Current();
    const auto& systems = Registry();
    // Searched from the back so the latest enabled system wins. Without a current world the last
    // one in the list is taken, whatever its world.
    for (auto it = systems.rbegin(); it != systems.rend(); ++it) {
        if (world == nullptr || (*it)->GetWorld() == world) return *it;
    }
    return nullptr;
}

std::vector<RaycastResult> EventSystem::RaycastAll(const World& world, glm::vec2 screenPosition) {
    std::vector<RaycastResult> hits;
    RaycastAll(world, screenPosition, hits);
    return hits;
}

void EventSystem::RaycastAll(const World& world, glm::vec2 screenPosition, std::vector<RaycastResult>& out) {
    out.clear();
    const std::vector<Canvas*>& canvases = Canvas::RootCanvases(world);
    // One reference captured, so the visitor's callable needs no heap storage.
    struct Visit {
        glm::vec2 screenPosition;
        std::vector<RaycastResult>& out;
        Canvas* canvas = nullptr;
        int depth = 0;
    } visit{screenPosition, out};
    for (size_t c = canvases.size(); c-- > 0;) {
        Canvas* canvas = canvases[c];
        if (!canvas->IsScreenSpace()) continue;
        visit.canvas = canvas;
        visit.depth = 0;
        // Marks where this canvas's hits begin, so the reversal below leaves those of the canvases
        // already visited in place.
        const size_t first = out.size();
        canvas->VisitGraphics([&visit](Graphic& graphic, const CanvasGroupState& state) {
            // Counted before the filters, so depth stays the drawing index even when graphics are
            // skipped: if the second of three graphics is no target, the hits carry depths 2 and
            // 0.
            const int index = visit.depth++;
            if (!graphic.raycastTarget || !state.blocksRaycasts) return;
            const glm::mat4& m = graphic.GetTransform().LocalToWorldMatrix();
            // Invert the plane part of the matrix: screen point to the graphic's space.
            const glm::mat2 plane{glm::vec2(m[0]), glm::vec2(m[1])};
            // An element scaled to zero on an axis has no inverse and covers no area, so it cannot
            // be hit.
            if (glm::determinant(plane) == 0.0f) return;
            // Takes off the translation, then undoes rotation and scale: with scale 2 and
            // translation (100, 50), screen point (120, 60) becomes (10, 5).
            glm::vec2 local = glm::inverse(plane) * (visit.screenPosition - glm::vec2(m[3]));
            if (!graphic.GetRect().Contains(local) || !graphic.IsRaycastLocationValid(local)) return;
            visit.out.push_back({&graphic, graphic.GetSceneObject(), visit.canvas, index,
                                 visit.canvas->sortingOrder, visit.screenPosition, local});
        });
        // Topmost first within the canvas: reverse drawing order.
        std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
    }
}

std::vector<RaycastResult> EventSystem::RaycastAll(glm::vec2 screenPosition) const {
    if (GetWorld() == nullptr) return {};
    return RaycastAll(*GetWorld(), screenPosition);
}

void EventSystem::SetSelected(SceneObject* object) {
    SceneObject* previous = selected_.Get();
    if (previous == object) return;
    // Stored before the handlers run, so a deselect handler that asks for the selection already
    // sees the new one.
    selected_ = object;
    UIEvents::Execute<IDeselectHandler>(previous, [](IDeselectHandler& h) { h.OnDeselect(); });
    // A deselect handler may itself have selected something else; the object is then no longer the
    // selection and gets no select call.
    if (selected_.Get() == object)
        UIEvents::Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

// Compares the old and new ancestor chains, so objects in both hear nothing: moving from one child
// to its sibling exits the first and enters the second, while their parent stays hovered. A null
// object gives an empty chain and exits everything.
void EventSystem::Hover(SceneObject* over) {
    std::vector<Ref<SceneObject>> chain;
    for (SceneObject* o = over; o != nullptr; o = o->GetParent()) chain.emplace_back(o);
    // Leave from the innermost outwards, enter from the outermost inwards.
    for (const Ref<SceneObject>& old : hovered_) {
        if (old && !Contains(chain, old.Get())) {
            UIEvents::Execute<IPointerExitHandler>(
                old.Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(pointer_); });
        }
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (*it && !Contains(hovered_, it->Get())) {
            UIEvents::Execute<IPointerEnterHandler>(
                it->Get(), [&](IPointerEnterHandler& h) { h.OnPointerEnter(pointer_); });
        }
    }
    // Replaced after both loops, because the enter loop still compares against the old chain.
    hovered_ = std::move(chain);
}

void EventSystem::Press(SceneObject* over) {
    pointer_.pressed = true;
    pointer_.pressPosition = pointer_.position;
    pointer_.pressTime = GetWorld()->GetClock().UnscaledTime();
    // A press elsewhere takes the selection away from an input field.
    SceneObject* selectable = UIEvents::GetEventHandler<ISelectHandler>(over);
    if (selectable != selected_.Get()) SetSelected(selectable);
    SceneObject* target = UIEvents::ExecuteHierarchy<IPointerDownHandler>(
        over, [&](IPointerDownHandler& h) { h.OnPointerDown(pointer_); });
    // Something clickable without a down handler still takes the press.
    if (target == nullptr) target = UIEvents::GetEventHandler<IPointerClickHandler>(over);
    pressed_ = target;
    pointer_.pointerPress = target;
}

// Ends the press with an up call on the object that took it, wherever the pointer is now. A click
// follows when the nearest click handler at the release point is that same object and the release
// was not canceled.
void EventSystem::Release(SceneObject* over, bool canceled) {
    SceneObject* target = pressed_.Get();
    pointer_.pointerPress = target;
    UIEvents::Execute<IPointerUpHandler>(target, [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
    SceneObject* clickable = UIEvents::GetEventHandler<IPointerClickHandler>(over);
    // pressed_ is tested again because the up handler may have destroyed the target, which leaves
    // the raw pointer dangling.
    if (!canceled && target != nullptr && target == clickable && pressed_) {
        UIEvents::Execute<IPointerClickHandler>(target,
                                                [&](IPointerClickHandler& h) { h.OnPointerClick(pointer_); });
    }
    pressed_.Reset();
    pointer_.pointerPress = nullptr;
    pointer_.pressed = false;
}

void EventSystem::ReleaseAll() {
    if (pressed_) {
        SceneObject* target = pressed_.Get();
        UIEvents::Execute<IPointerUpHandler>(target, [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
    }
    pressed_.Reset();
    pointer_.pressed = false;
    pointer_.pointerPress = nullptr;
    Hover(nullptr);
}

void EventSystem::Update() {
    // With several event systems in a world only the latest one reads the pointer.
    if (Current() != this) return;
    World& world = *GetWorld();
    const Input& input = world.GetInput();
    // Layout comes first so the raycast tests this frame's rectangles, not those of the last one.
    Canvas::UpdateLayouts(world);

    const bool touching = input.TouchCount() > 0;
    // Without a touch device the mouse hovers between presses.
    const bool present = touching || !input.TouchSupported();
    glm::vec2 position = touching ? input.GetTouch(0).position : input.MousePosition();
    pointer_.delta = position - pointer_.position;
    pointer_.position = position;

    SceneObject* over = nullptr;
    // A touch device with no finger down skips the raycast; over stays null and the hover below is
    // cleared.
    if (present) {
        RaycastAll(world, position, hits_);
        if (!hits_.empty()) over = hits_.front().object;
    }
    pointer_.pointerCurrentRaycast = over;
    Hover(over);
    if (!touching) {
        // A finger lifted without its release being seen (the touch went away) ends the press.
        if (pointer_.pressed) Release(nullptr, true);
        return;
    }
    const Touch& touch = input.GetTouch(0);
    if (touch.phase == TouchPhase::Began) {
        // A press still open when a new touch begins is canceled first, so its target gets an up
        // call before pressed_ is overwritten.
        if (pointer_.pressed) Release(nullptr, true);
        Press(over);
    } else if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
        if (pointer_.pressed) Release(over, touch.phase == TouchPhase::Canceled);
        // A lifted finger no longer points anywhere; a mouse keeps hovering.
        if (input.TouchSupported()) Hover(nullptr);
    }
}

}  // namespace Engine
