/*
 * Measures the elements of each section in that section's own frame and describes in text those
 * that do not fit the steering band. RunnerDeltaMax supplies the half-width that Problems takes as
 * deltaMax. Problems then applies two tests: obstacles and spawners are judged by their position
 * alone, against deltaMax plus the margin, while win triggers are judged by the extent
 * SpanInSection computes, against deltaMax without the margin. An empty result means that no
 * problem was found.
 */
#include "game/levelgen/LevelBandCheck.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collider.hpp"
#include "game/core/CoreDef.hpp"
#include "game/levelgen/Section.hpp"
#include "game/runner/AISpawner.hpp"
#include "game/runner/AIZombie.hpp"
#include "game/runner/DamageScript.hpp"
#include "game/runner/Player.hpp"
#include "game/runner/SpawnVehicule.hpp"
#include "game/runner/StartWinZone.hpp"
#include "game/runner/SwerveRunnerRotation.hpp"
#include "game/runner/Vehicule.hpp"
#include "game/runner/WinZone.hpp"

namespace {

// Starts inverted, with min at the largest float and max at the lowest, so the first corner
// measured sets both ends.
struct Span {
    float min = std::numeric_limits<float>::max();
    float max = std::numeric_limits<float>::lowest();
};

// The x extent, in the section's frame, of a collider's local bounding box; none for a mesh.
std::optional<Span> SpanInSection(const Engine::Collider& collider, const Engine::Transform& section) {
    const Engine::ColliderShape shape = collider.DescribeShape();
    glm::vec3 half(0.0f);
    switch (shape.kind) {
        case Engine::ColliderShape::Kind::Box:
            half = shape.size * 0.5f;
            break;
        case Engine::ColliderShape::Kind::Sphere:
            half = glm::vec3(shape.radius);
            break;
        case Engine::ColliderShape::Kind::Capsule:
            half = glm::vec3(shape.radius);
            // Along its axis a capsule reaches half its height, but no less than its radius:
            // radius 0.5 and height 2 give 1, height 0.6 still gives 0.5. A direction outside 0 to
            // 2 leaves the radius on all three axes.
            if (shape.direction >= 0 && shape.direction < 3)
                half[shape.direction] = std::max(shape.radius, shape.height * 0.5f);
            break;
        case Engine::ColliderShape::Kind::Mesh:
            return std::nullopt;
    }
    const Engine::Transform& own = collider.GetTransform();
    Span span;
    // The three bits of corner pick the signs of x, y and z: corner 5 (binary 101) is +x, -y, +z.
    // All eight are needed because a collider turned relative to the section can have any of them
    // outermost.
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 local =
            shape.center + glm::vec3(corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                                     corner & 4 ? half.z : -half.z);
        const float x = section.InverseTransformPoint(own.TransformPoint(local)).x;
        span.min = std::min(span.min, x);
        span.max = std::max(span.max, x);
    }
    return span;
}

}  // namespace

std::optional<float> LevelBandCheck::RunnerDeltaMax(const CoreDef& def) {
    const Player* runner = def.player.prefab.Get();
    if (runner == nullptr) return std::nullopt;
    const SwerveRunnerRotation* swerve =
        runner->GetSceneObject()->GetComponentInChildren<SwerveRunnerRotation>(true);
    // No value is returned here, rather than 0, so the caller can tell missing steering from a
    // band without width.
    if (swerve == nullptr) return std::nullopt;
    return swerve->deltaMax;
}

std::vector<std::string> LevelBandCheck::Problems(const std::vector<Engine::Ref<Section>>& sections,
                                                  float deltaMax, float margin) {
    std::vector<std::string> problems;
    const float reach = deltaMax + margin;
    for (const Engine::Ref<Section>& ref : sections) {
        const Section* section = ref.Get();
        if (section == nullptr) continue;
        const Engine::SceneObject& root = *section->GetSceneObject();
        const Engine::Transform& frame = section->GetTransform();
        auto place = [&](const char* kind, const Engine::Component& element) {
            const float x = frame.InverseTransformPoint(element.GetTransform().GetPosition()).x;
            // Written as a negated comparison so that an x that is not a number is reported too.
            // With deltaMax 20 and margin 1, an element at 21 passes and one at -24 is reported.
            if (!(std::abs(x) <= reach))
                problems.push_back(
                    fmt::format("section '{}': {} '{}' at x {:.2f} lies outside the band (|x| > {:.2f})",
                                root.Name(), kind, element.GetSceneObject()->Name(), x, reach));
        };
        for (const DamageScript* damage : root.GetComponentsInChildren<DamageScript>()) {
            const Engine::SceneObject* o = damage->GetSceneObject();
            // Vehicles and zombies are checked through the points that spawn them.
            if (o->GetComponentInParent<Vehicule>() == nullptr &&
                o->GetComponentInParent<AIZombie>() == nullptr)
                place("obstacle", *damage);
        }
        for (const SpawnVehicule* spawner : root.GetComponentsInChildren<SpawnVehicule>())
            place("vehicle spawn point", *spawner);
        for (const AISpawner* spawner : root.GetComponentsInChildren<AISpawner>())
            place("zombie spawner", *spawner);

        auto spans = [&](const char* kind, const Engine::Component& owner) {
            bool found = false;
            // Looks at the colliders on the owner's own object, not at those of its children.
            for (const Engine::Collider* collider :
                 owner.GetSceneObject()->GetComponents<Engine::Collider>()) {
                // Solid or disabled colliders do not count as found, so an owner with nothing else
                // is reported below as having no trigger.
                if (!collider->isTrigger || !collider->IsEnabled()) continue;
                found = true;
                const std::optional<Span> span = SpanInSection(*collider, frame);
                // Each trigger must cover the band by itself: with deltaMax 20, one from -22 to 22
                // passes, but two halves from -20 to 0 and from 0 to 20 are both reported. A mesh
                // gives no span and so falls through to its own message.
                if (span && span->min <= -deltaMax && span->max >= deltaMax) continue;
                problems.push_back(
                    span ? fmt::format("section '{}': {} '{}' has a trigger from x {:.2f} to {:.2f}, "
                                       "narrower than the "
                                       "band from {:.2f} to {:.2f}",
                                       root.Name(), kind, owner.GetSceneObject()->Name(), span->min,
                                       span->max, -deltaMax, deltaMax)
                         : fmt::format("section '{}': {} '{}' has a mesh trigger whose width is not checked",
                                       root.Name(), kind, owner.GetSceneObject()->Name()));
            }
            if (!found)
                problems.push_back(fmt::format("section '{}': {} '{}' has no trigger", root.Name(), kind,
                                               owner.GetSceneObject()->Name()));
        };
        for (const StartWinZone* start : root.GetComponentsInChildren<StartWinZone>())
            spans("start win zone", *start);
        for (const WinZone* zone : root.GetComponentsInChildren<WinZone>()) spans("win zone", *zone);
    }
    return problems;
}
