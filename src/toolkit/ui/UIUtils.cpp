#include "toolkit/ui/UIUtils.hpp"

#include "engine/core/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/EventSystem.hpp"
#include "toolkit/ui/UIInputBlocker.hpp"

namespace QEL::Toolkit {

bool UIUtils::IsInputBlocked(glm::vec2 inputPos) {
    const Engine::World* world = Engine::World::Current();
    if (world == nullptr) return false;
    for (const Engine::RaycastResult& hit : Engine::EventSystem::RaycastAll(*world, inputPos)) {
        if (hit.object == nullptr) continue;
        if (hit.object->GetComponent<Engine::Button>() || hit.object->GetComponent<UIInputBlocker>())
            return true;
    }
    return false;
}

}  // namespace QEL::Toolkit
