/*
 * Draws section templates and chains them end to end into a track, trying again when a layout
 * fails. GenerateLevelSteps gets the templates from the base class, Build places them under a new
 * root object, and the sections are set up only once a layout is accepted. An accepted layout is
 * kept in root, sectionInstances, startSectionInstance and endTransform; a rejected one is taken
 * down and these are cleared. The start, end and current-section queries read that state, so they
 * have something to return only after a successful build.
 */
#include "game/levelgen/LevelBuilderMultipleSections.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Instantiate.hpp"
#include "game/core/CoreController.hpp"
#include "game/levelgen/BuildInfo.hpp"
#include "game/levelgen/OptionalElement.hpp"
#include "game/levelgen/Section.hpp"
#include "game/levelgen/StartSection.hpp"
#include "game/runner/WinZonesGenerator.hpp"
#include "toolkit/pooling/PoolsManager.hpp"

void LevelBuilderMultipleSections::DeclareFields(Engine::FieldDeclarer<LevelBuilderMultipleSections>& f) {
    f.Field("startSectionInstance", &LevelBuilderMultipleSections::startSectionInstance)
        .Field("root", &LevelBuilderMultipleSections::root)
        .Field("levelContainerPrefab", &LevelBuilderMultipleSections::levelContainerPrefab)
        .Field("sectionInstances", &LevelBuilderMultipleSections::sectionInstances)
        .Field("endTransform", &LevelBuilderMultipleSections::endTransform);
}

void LevelBuilderMultipleSections::GenerateLevelSteps(CoreController* core, Engine::SeededRandom& random,
                                                      int currentSeed) {
    const int64_t levelIdx = core ? core->CurrentLevelIdx() : 0;
    lastAttempts_ = 0;
    usedFallback_ = false;
    built_ = false;
    sectionInstances.clear();

    int failures = 0;
    while (true) {
        // Each attempt goes on with the same generator, which is not reseeded, so a retry can draw
        // other templates and mirrorings while the whole series still follows from the level's
        // seed.
        currentLevelPrefabs = DrawTemplates(levelIdx, random);
        // A configuration that gives no level (already reported): retries would not cure it.
        if (currentLevelPrefabs.empty()) return;
        ++lastAttempts_;
        if (Build(random, currentLevelPrefabs, dynamicCont.Get())) {
            built_ = true;
            break;
        }
        ++failures;
        if (failures >= kMaxAttempts) {
            Engine::Log::Error(
                fmt::format("Could not create a correct level for level{} ; forcing level 1", levelIdx),
                this);
            usedFallback_ = true;
            // Index 0 is the level the message calls level 1. It gets a single build, and a
            // failure here ends the generation without a track.
            currentLevelPrefabs = DrawTemplates(0, random);
            if (currentLevelPrefabs.empty()) return;
            ++lastAttempts_;
            built_ = Build(random, currentLevelPrefabs, dynamicCont.Get());
            if (!built_)
                Engine::Log::Error("The first level could not be laid out either: the level has no track",
                                   this);
            break;
        }
        // After enough failures the previous level's templates are allowed again, which widens the
        // choice for the remaining attempts. The list stays empty until PrepareNewLevel fills it
        // again.
        if (failures >= kFailuresBeforeAllowingPrevious) previousSectionsToRemove.clear();
    }
    if (!built_) return;

    CoreDef* def = GetCoreDef();
    // Set-up waits until the whole layout is accepted and raised to its final height, so sections
    // of rejected attempts are never set up. The sections share one generator, so their order
    // affects what each one draws.
    for (const Engine::Ref<Section>& section : sectionInstances) {
        if (Section* s = section.Get()) s->Setup(core, def, random, currentSeed);
    }
}

// Compares the new section's markers with those of every section accepted so far and stops at the
// first hit. The new section must not be in the accepted list yet, or it would be tested against
// itself. A section without markers never overlaps.
bool LevelBuilderMultipleSections::Overlaps(const std::vector<BuildInfo*>& accepted, const BuildInfo& info) {
    for (const BuildInfo* old : accepted) {
        for (const auto& oldMarker : old->avoidIntersections) {
            if (!oldMarker) continue;
            for (const auto& newMarker : info.avoidIntersections) {
                if (newMarker && newMarker->IsIntersecting(oldMarker->GetTransform())) return true;
            }
        }
    }
    return false;
}

bool LevelBuilderMultipleSections::Build(Engine::SeededRandom& random, const SectionList& sectionPrefabs,
                                         Engine::Transform* container) {
    Engine::World* world = GetWorld();
    if (world == nullptr) return false;
    Engine::SceneObject* rootObject = world->CreateObject("level root");
    rootObject->GetTransform().SetParent(container, true);
    root = &rootObject->GetTransform();
    sectionInstances.clear();
    startSectionInstance.Reset();
    endTransform.Reset();
    std::vector<BuildInfo*> accepted;

    // The first section starts at the origin without rotation; each later one starts at the end
    // pose of the section before it.
    glm::vec3 position(0.0f);
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    // Starts at 0, so only ends below height 0 can lower it and a level that never dips is not
    // moved.
    float lowestEnd = 0.0f;
    bool ok = true;
    for (size_t i = 0; i < sectionPrefabs.size() && ok; ++i) {
        Section* prefab = sectionPrefabs[i].Get();
        if (prefab == nullptr) {
            Engine::Log::Error(fmt::format("Section {} of the level has no template", i), this);
            ok = false;
            break;
        }
        // Drawn sections come from their pools (a copy given back at the last warm-up was put
        // back as its template made it); the others are copied.
        Section* copy =
            QEL::Toolkit::Pooling::PoolsManager::InstantiatePrefab(prefab, &rootObject->GetTransform());
        if (copy == nullptr) {
            ok = false;
            break;
        }
        copy->ApplyAmbiance();
        Engine::SceneObject* object = copy->GetSceneObject();
        Engine::Transform& t = object->GetTransform();
        if (i == 0) startSectionInstance = object->GetComponent<StartSection>();
        // The pose must be set before the overlap test and before the end is read, since both
        // depend on where the section stands.
        t.SetPositionAndRotation(position, rotation);
        if (WinZonesGenerator* winZones = object->GetComponentInChildren<WinZonesGenerator>())
            winZones->Setup();

        BuildInfo* info = object->GetComponent<BuildInfo>();
        if (info == nullptr || !info->endPosition) {
            Engine::Log::Error(
                fmt::format("Section '{}' has no BuildInfo with an end position", prefab->GetName()), this);
            ok = false;
            break;
        }
        // Next() is called only for sections that may be mirrored, so changing canMirror on one
        // template shifts all later draws of the level. An even number mirrors the section across
        // its own x axis.
        if (info->canMirror && random.Next() % 2 == 0) t.SetLocalScale({-1.0f, 1.0f, 1.0f});
        if (Overlaps(accepted, *info)) {
            if (!info->canMirror) {
                ok = false;
                break;
            }
            t.SetLocalScale({1.0f, 1.0f, 1.0f});
            if (Overlaps(accepted, *info)) {
                ok = false;
                break;
            }
        }
        sectionInstances.emplace_back(copy);
        accepted.push_back(info);
        // Read once the mirroring is settled: for an end point below the section's object, an exit
        // 3 to one side lies 3 to the other side when mirrored, and the next section must start
        // there.
        const Engine::Transform& end = *info->endPosition;
        position = end.GetPosition();
        rotation = end.GetRotation();
        lowestEnd = std::min(lowestEnd, position.y);
        if (i + 1 == sectionPrefabs.size()) endTransform = info->endPosition;
    }

    if (!ok) {
        // Pooled objects the attempt took (its drawn sections, win zones) go back to their pools
        // first.
        QEL::Toolkit::Pooling::PoolsManager::ReleaseAllPooledChildren(&rootObject->GetTransform());
        // Removed at once, because the next attempt can follow within the same call.
        world->DestroyImmediate(rootObject);
        root.Reset();
        sectionInstances.clear();
        startSectionInstance.Reset();
        endTransform.Reset();
        return false;
    }

    // Raise the level so that no section end lies below height 0.
    const glm::vec3 rootPosition = rootObject->GetTransform().GetPosition();
    // If the root starts at height 0 and the ends lie at 0, -4 and -1, lowestEnd is -4, the root
    // goes to 4 and the ends come to 4, 0 and 3.
    rootObject->GetTransform().SetPosition({rootPosition.x, -lowestEnd, rootPosition.z});
    if (Engine::Transform* prefab = levelContainerPrefab.Get()) {
        Engine::Transform* levelContainer = QEL::Toolkit::Pooling::PoolsManager::InstantiatePrefab(
            prefab, &rootObject->GetTransform(), glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), true);
        if (levelContainer != nullptr) {
            const glm::vec3 p = levelContainer->GetPosition();
            // The container hangs below the raised root, so its world height is put back to 0
            // while x and z stay.
            levelContainer->SetPosition({p.x, 0.0f, p.z});
        }
    }
    // Runs only for an accepted layout, so rejected attempts spend no draws here. It also comes
    // before the sections' Setup, which therefore finds the optional elements already chosen.
    OptionalElement::CheckChildrenAppearance(rootObject->GetTransform(), random);
    currentSectionIndex_ = 0;
    return true;
}

// Only rewinds the walk through the sections to the first one; the level itself stays as built.
void LevelBuilderMultipleSections::Setup(Engine::Transform* /*root*/) {
    currentSectionIndex_ = 0;
}

std::vector<Engine::Transform*> LevelBuilderMultipleSections::GetStartPositions() const {
    std::vector<Engine::Transform*> points;
    const StartSection* start = startSectionInstance.Get();
    Engine::Transform* parent = start ? start->startPositions.Get() : nullptr;
    if (parent == nullptr) return points;
    parent->GetSceneObject()->VisitHierarchy([&](Engine::SceneObject& o) {
        // The visit includes the parent itself, which is only a holder and not a start point.
        // Inactive points are left out.
        if (&o.GetTransform() != parent && o.IsActiveInHierarchy()) points.push_back(&o.GetTransform());
    });
    return points;
}

Engine::Transform* LevelBuilderMultipleSections::GetFirstStartPosition() const {
    const StartSection* start = startSectionInstance.Get();
    Engine::Transform* parent = start ? start->startPositions.Get() : nullptr;
    if (parent == nullptr) return nullptr;
    Engine::Transform* first = nullptr;
    parent->GetSceneObject()->VisitHierarchy([&](Engine::SceneObject& o) {
        // Applies the same filter as GetStartPositions, so the result is the first entry of that
        // list, or null when the list would be empty.
        if (first == nullptr && &o.GetTransform() != parent && o.IsActiveInHierarchy())
            first = &o.GetTransform();
    });
    return first;
}

// Returns the origin when there is no level, which a caller cannot tell from a track that really
// ends there.
glm::vec3 LevelBuilderMultipleSections::GetEndPosition() const {
    const Engine::Transform* end = endTransform.Get();
    return end ? end->GetPosition() : glm::vec3(0.0f);
}

Section* LevelBuilderMultipleSections::CurrentSection() {
    // The index can be 0 while the list is empty, after a failed generation, so the upper bound is
    // needed as well.
    if (currentSectionIndex_ < 0 || static_cast<size_t>(currentSectionIndex_) >= sectionInstances.size())
        return nullptr;
    return sectionInstances[static_cast<size_t>(currentSectionIndex_)].Get();
}

bool LevelBuilderMultipleSections::NextSection(CoreController* /*core*/, int /*currentSeed*/) {
    // Adding 1 on the left avoids size() - 1, which would wrap around on an empty list. With three
    // sections, index 2 gives 3 >= 3, so the walk stays on the last one.
    if (static_cast<size_t>(currentSectionIndex_) + 1 >= sectionInstances.size()) return false;
    ++currentSectionIndex_;
    return true;
}
