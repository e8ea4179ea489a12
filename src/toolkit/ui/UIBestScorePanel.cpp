/*
 * Places the panel and, when a counter is assigned, passes it the score.
 */
#include "toolkit/ui/UIBestScorePanel.hpp"

namespace QEL::Toolkit::UI {

void UIBestScorePanel::Setup(const glm::vec3& position, int score) {
    GetTransform().SetPosition(position);
    if (scoreCounter) scoreCounter->Init(score);
}

}  // namespace QEL::Toolkit::UI
