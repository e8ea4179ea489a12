#include "ButtonLog.hpp"

#include <fmt/format.h>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectTransform.hpp"

namespace App {

std::string ButtonLog::PathOf(const Engine::SceneObject& object) {
    std::string path = object.Name();
    // Scenes nest a few dozen levels at most; the bound keeps a cycle from hanging the log.
    int depth = 0;
    for (const Engine::SceneObject* p = object.GetParent(); p != nullptr && depth < 256;
         p = p->GetParent(), ++depth)
        path = p->Name() + "/" + path;
    return path;
}

void ButtonLog::LateFrame(Engine::World& world) {
    ++frame_;
    for (const Engine::Button* button : world.FindObjectsOfType<Engine::Button>()) {
        if (!button->IsActiveAndEnabled() || !button->IsInteractable()) continue;
        const Engine::SceneObject* object = button->GetSceneObject();
        const auto* rect = object->GetComponent<Engine::RectTransform>();
        if (rect == nullptr) continue;
        const auto corners = rect->GetWorldCorners();
        const glm::vec2 middle = 0.5f * (glm::vec2(corners[0]) + glm::vec2(corners[2]));
        Seen& seen = seen_[button->GetInstanceID()];
        // Away for a frame or more: it is logged again when it comes back.
        if (seen.frame + 1 != frame_) seen = Seen{middle, 0, false, frame_};
        seen.frame = frame_;
        if (seen.middle != middle) {
            seen.middle = middle;
            seen.stillFrames = 0;
            seen.logged = false;
            continue;
        }
        if (seen.logged || ++seen.stillFrames < kSettleFrames) continue;
        seen.logged = true;
        Engine::Log::Info(
            fmt::format("Button {} ready at {:.0f} {:.0f}", PathOf(*object), middle.x, middle.y));
    }
    // Forget buttons that went away, so the map holds only the ones on screen.
    if (seen_.size() > 64) std::erase_if(seen_, [this](const auto& e) { return e.second.frame != frame_; });
}

}  // namespace App
