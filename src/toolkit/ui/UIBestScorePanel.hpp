// A small panel that shows a score at a place in the world.
#pragma once

#include <glm/vec3.hpp>

#include "engine/data/Reflection.hpp"
#include "toolkit/ui/UIIncrementableCounter.hpp"

namespace QEL::Toolkit::UI {

class UIBestScorePanel : public Engine::Component {
public:
    Engine::Ref<UIIncrementableCounter> scoreCounter;

    // Moves the panel to the world position and shows the score at once, without a count.
    void Setup(const glm::vec3& position, int score);

    static void DeclareFields(Engine::FieldDeclarer<UIBestScorePanel>& f) {
        f.Field("scoreCounter", &UIBestScorePanel::scoreCounter);
    }
};
ENGINE_REGISTER_COMPONENT(UIBestScorePanel, Engine::Component);

}  // namespace QEL::Toolkit::UI
