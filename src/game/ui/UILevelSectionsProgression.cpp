/*
 * Builds one marker per section prefab of the played level and repaints the row as the run moves
 * on. InitSections throws the old markers away, clones new ones into sections and ends with a
 * repaint; the two listeners added in Setup then repaint the same vector through RefreshSections.
 * The controller stored by Setup is the way to the level number and the builder, so Setup has to
 * come before InitSections.
 */
#include "game/ui/UILevelSectionsProgression.hpp"

#include "engine/core/World.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/core/AppController.hpp"
#include "game/core/CoreController.hpp"
#include "game/levelgen/LevelBuilderMultipleSections.hpp"

namespace {
// Far more markers than a strip can show; a level past it shows the first ones.
constexpr size_t kMaxMarkers = 64;

// Null when the controller or its core game is missing; callers test the result.
CoreController* Core(const Engine::Ref<AppController>& app) {
    return app ? app->coreGame.Get() : nullptr;
}
}  // namespace

void UILevelSectionsProgression::DeclareFields(Engine::FieldDeclarer<UILevelSectionsProgression>& f) {
    f.Field("startSection", &UILevelSectionsProgression::startSection)
        .Field("sectionPrefab", &UILevelSectionsProgression::sectionPrefab)
        .Field("sectionsCont", &UILevelSectionsProgression::sectionsCont);
}

void UILevelSectionsProgression::Setup(AppController* app) {
    appController = app;
    if (CoreController* core = Core(appController)) {
        core->onSectionCompleted.AddListener([this] { RefreshSections(true); }, this);
        core->onSectionChanged.AddListener([this] { RefreshSections(false); }, this);
    }
}

void UILevelSectionsProgression::InitSections() {
    AppController* app = appController.Get();
    const int64_t level = app != nullptr ? app->GetPlayedLevel() : 0;
    if (startSection) {
        // Levels count from 0 while the player reads them from 1: played level 4 puts 5 here and 6
        // on the last marker.
        startSection->SetLevel(level + 1);
        // The start marker is complete from the outset and is not in sections, so RefreshSections
        // leaves it alone.
        startSection->Refresh(false, true);
    }
    sections.clear();
    if (sectionsCont) {
        // Runs from the last child down, because detaching a child shifts those behind it and a
        // forward loop would skip some.
        for (size_t i = sectionsCont->ChildCount(); i > 0; --i) {
            Engine::SceneObject* child = sectionsCont->GetChild(i - 1)->GetSceneObject();
            // Detached now so that the new markers are the only children this frame.
            child->GetTransform().SetParent(nullptr);
            GetWorld()->Destroy(child);
        }
    }
    CoreController* core = Core(appController);
    auto* builder = core != nullptr ? core->levelBuilder.Get() : nullptr;
    if (builder != nullptr && sectionPrefab && sectionsCont) {
        const size_t count = std::min(builder->CurrentLevelPrefabs().size(), kMaxMarkers);
        for (size_t i = 0; i < count; ++i) {
            Engine::SceneObject* copy = Engine::Instantiate(*sectionPrefab->GetSceneObject(),
                                                            sectionsCont->GetSceneObject(), *GetWorld());
            auto* marker = copy != nullptr ? copy->GetComponent<UISection>() : nullptr;
            if (marker == nullptr) continue;
            // Side by side across the strip, whatever the count.
            if (auto* rect = copy->GetComponent<Engine::RectTransform>()) {
                const float n = static_cast<float>(count);
                // With 4 markers, the one at i = 1 spans 0.25 to 0.5 of the width.
                rect->SetAnchors({static_cast<float>(i) / n, 0.0f}, {static_cast<float>(i + 1) / n, 1.0f});
            }
            copy->SetActive(true);
            sections.emplace_back(marker);
        }
        if (!sections.empty()) sections.back()->SetLevel(level + 2);
    }
    RefreshSections(false);
}

void UILevelSectionsProgression::RefreshSections(bool currentComplete) {
    CoreController* core = Core(appController);
    auto* builder = core != nullptr ? core->levelBuilder.Get() : nullptr;
    const int c = builder != nullptr ? builder->CurrentSectionIndex() : 0;
    for (size_t i = 0; i < sections.size(); ++i) {
        UISection* marker = sections[i].Get();
        if (marker == nullptr) continue;
        const int idx = static_cast<int>(i);
        // With c = 2 of 4, markers 0 and 1 are complete, 2 is current and 3 is neither;
        // currentComplete makes 2 complete as well.
        marker->Refresh(idx == c, idx < c || (idx == c && currentComplete));
    }
}
