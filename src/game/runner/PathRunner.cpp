#include "game/runner/PathRunner.hpp"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/MathUtil.hpp"
#include "engine/core/World.hpp"
#include "game/levelgen/Section.hpp"
#include "game/runner/PathToRun.hpp"
#include "game/runner/Waypoints.hpp"

namespace {

// Turning rate: the blend factor per physics step is the step time times this.
constexpr float kTurnBlendPerSecond = 0.033333335f;

// Normalised linear blend along the shorter arc (q and -q are the same rotation; blending
// across them would pass through zero).
glm::quat Blend(const glm::quat& from, glm::quat to, float t) {
    if (glm::dot(from, to) < 0.0f) to = -to;
    const glm::quat q = from * (1.0f - t) + to * t;
    return glm::normalize(q);
}

}  // namespace

void PathRunner::DeclareFields(Engine::FieldDeclarer<PathRunner>& f) {
    f.Field("isRunning", &PathRunner::isRunning)
        .Field("speedRatio", &PathRunner::speedRatio)
        .Field("speed", &PathRunner::speed);
}

void PathRunner::Setup(const std::vector<Section*>& sections) {
    path.clear();
    for (const Section* section : sections) {
        const PathToRun* p = section != nullptr ? section->pathToRun.Get() : nullptr;
        if (p != nullptr) path.insert(path.end(), p->pathToEnd.begin(), p->pathToEnd.end());
    }
    speedRatio = 1.0f;
}

void PathRunner::FixedUpdate() {
    if (!isRunning) return;
    const float step = GetWorld()->GetClock().FixedDeltaTime();
    Engine::Transform& t = GetTransform();
    const auto [position, passed] =
        Waypoints::AdvanceWaypoints(t.GetPosition(), path, pathIndex, speed * speedRatio * step);
    pathIndex += passed;
    if (passed > 0) {
        pathIndex = std::min(pathIndex, static_cast<int>(path.size()) - 1);
        const glm::vec3 direction =
            path[static_cast<size_t>(pathIndex)] - path[static_cast<size_t>(std::max(0, pathIndex - 1))];
        // Two equal points give no direction: keep facing the way the last one did.
        if (glm::dot(direction, direction) > 0.0f) targetRotation = Engine::Math::LookRotation(direction);
    }
    t.SetPosition(position);
    if (targetRotation) {
        const float blend = Engine::Math::Clamp01(step * kTurnBlendPerSecond);
        t.SetRotation(Blend(t.GetRotation(), *targetRotation, blend));
    }
}
