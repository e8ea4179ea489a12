/*
 * Builds the ordered template list of a level. GenerateLevel checks the configuration, gathers the
 * drawable templates with AllSections, has GetLevelSectionList supply the middle and puts the
 * initial and final sections around it. DrawSection fills one position at a time: it draws a
 * difficulty, then a template of that difficulty, taking drawn entries out of a pool that is
 * refilled when a difficulty runs out. The draws all come from the one generator passed in, so
 * their order decides the level.
 */
#include "game/levelgen/LevelGenerator.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "game/core/CoreDef.hpp"
#include "game/levelgen/ProgressionDef.hpp"
#include "game/levelgen/Section.hpp"
#include "toolkit/random/RandomExtensions.hpp"
#include "toolkit/random/RandomPool.hpp"

using QEL::Toolkit::RandomExtensions;
using QEL::Toolkit::RandomPoolUtils;

namespace {
bool Contains(const SectionList& list, const Section* section) {
    return std::any_of(list.begin(), list.end(),
                       [&](const Engine::Ref<Section>& s) { return s.Get() == section; });
}

// The folder as an asset-name prefix ("" for the whole asset folder).
std::string FolderPrefix(std::string dir) {
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    if (dir == "Assets") return "";
    if (dir.starts_with("Assets/")) dir.erase(0, 7);
    // "Assets/Prefabs/Sections/" ends up as "Prefabs/Sections/". The slash put back at the end
    // keeps the folder "sections" from also matching names under "sections2".
    return dir.empty() ? dir : dir + "/";
}
}  // namespace

SectionList LevelGenerator::AllSections(const ProgressionDef& progression, Engine::AssetDatabase& database) {
    SectionList all;
    // A template listed twice is twice as likely.
    for (const Engine::Ref<Section>& s : progression.sections) {
        if (s) all.push_back(s);
    }
    // The folders only stand in for a list designers have not filled: a listed pool is the pool.
    if (!all.empty() || progression.sectionDirs.empty()) return all;
    const std::vector<std::string> names = database.Names();
    for (const std::string& dir : progression.sectionDirs) {
        const std::string prefix = FolderPrefix(dir);
        for (const std::string& name : names) {
            if (!name.starts_with(prefix)) continue;
            // Only JSON files can be templates; others (sounds, textures) are not even loaded.
            if (database.PathOf(name).extension() != ".json" && !database.PathOf(name).empty()) continue;
            // Names for which the database gives an empty path get here too, so a template does
            // not need a file path to be found.
            Engine::SceneObject* root = database.LoadTemplate(name);
            Section* section = root ? root->GetComponent<Section>() : nullptr;
            // Folders may overlap, as "sections" and "sections/desert" do; without the Contains
            // test a template found through both would be twice as likely.
            if (section != nullptr && !Contains(all, section)) all.push_back(section);
        }
    }
    return all;
}

SectionList LevelGenerator::AllSections(const ProgressionDef& progression) {
    return AllSections(progression, Engine::AssetDatabase::Shared());
}

SectionList LevelGenerator::GenerateLevel(const CoreDef& def, int64_t levelIdx, Engine::SeededRandom& random,
                                          const SectionList& forceLevel,
                                          const SectionList& previousSections) {
    const ProgressionDef* progression = def.GetProgression();
    if (progression == nullptr) {
        Engine::Log::Error("The gameplay configuration has no progression: no level can be generated");
        return {};
    }
    SectionList middle;
    if (forceLevel.empty()) {
        if (progression->levels.empty()) {
            Engine::Log::Error("The progression has no levels: no level can be generated");
            return {};
        }
        const LevelDef* level = def.GetLevel(levelIdx);
        if (level->sectionCount > kMaxSectionCount) {
            Engine::Log::ErrorF(
                "Level {} asks for {} sections, more than the {} a level may have: no level can be generated",
                levelIdx, level->sectionCount, kMaxSectionCount);
            return {};
        }
        SectionList sections;
        if (level->forcedSections.empty()) {
            sections = AllSections(*progression);
            // Positions count the whole level, ends included: with both end sections set and a
            // sectionCount of 5, first is 1 and end is 4, so positions 1, 2 and 3 are drawn.
            // GetLevelSectionList repeats this arithmetic, so the two have to change together.
            const int first = progression->initialSection ? 1 : 0;
            const int end = progression->finalSection ? level->sectionCount - 1 : level->sectionCount;
            // An empty pool matters only when something is to be drawn: a sectionCount of 2 with
            // both ends set gives first 1 and end 1, and the level is made of its ends alone.
            if (sections.empty() && end > first) {
                Engine::Log::Error("The progression has no sections to draw: no level can be generated");
                return {};
            }
        }
        middle = GetLevelSectionList(def, levelIdx, random, previousSections, sections);
    } else {
        // A forced middle skips the checks on the levels list and on sectionCount, and leaves the
        // generator untouched.
        middle = forceLevel;
    }

    SectionList list;
    if (progression->initialSection) list.push_back(progression->initialSection);
    list.insert(list.end(), middle.begin(), middle.end());
    if (progression->finalSection) list.push_back(progression->finalSection);
    if (list.empty()) Engine::Log::ErrorF("Level {} has no sections: no level can be generated", levelIdx);
    return list;
}

SectionList LevelGenerator::GetLevelSectionList(const CoreDef& def, int64_t levelIdx,
                                                Engine::SeededRandom& random,
                                                const SectionList& sectionsToAvoid,
                                                const SectionList& sections) {
    const LevelDef& level = *def.GetLevel(levelIdx);
    if (!level.forcedSections.empty()) return level.forcedSections;

    // A copy, because draws shrink the pool while sections has to stay whole for DrawSection to
    // refill from.
    SectionList pool = sections;
    // Avoiding is a preference: if this removes every template of a difficulty, DrawSection goes
    // back to the full list and may pick an avoided one.
    if (!sectionsToAvoid.empty()) {
        std::erase_if(pool,
                      [&](const Engine::Ref<Section>& s) { return Contains(sectionsToAvoid, s.Get()); });
    }
    const ProgressionDef& progression = *def.GetProgression();
    const int first = progression.initialSection ? 1 : 0;
    const int end = progression.finalSection ? level.sectionCount - 1 : level.sectionCount;
    SectionList middle;
    for (int index = first; index < end; ++index)
        middle.push_back(DrawSection(level, sections, index, levelIdx, pool, random));
    return middle;
}

Engine::Ref<Section> LevelGenerator::DrawSection(const LevelDef& level, const SectionList& sections,
                                                 int index, int64_t levelIdx,
                                                 SectionList& currentSectionsPool,
                                                 Engine::SeededRandom& random) {
    // The index is the position in the whole level, so when there is an initial section the first
    // drawn one sits at 1 and already uses the alternate pool, if that has entries.
    const bool alternate = index % 2 != 0 && !level.randomDiffPoolAlt.empty();
    const int diff = RandomPoolUtils::DrawElementFromPool(
        random, alternate ? level.randomDiffPoolAlt : level.randomDiffPool);

    auto ofDiff = [diff](const SectionList& from) {
        SectionList out;
        for (const Engine::Ref<Section>& s : from) {
            if (s && s->difficulty == diff) out.push_back(s);
        }
        return out;
    };
    SectionList candidates = ofDiff(currentSectionsPool);
    if (candidates.empty()) {
        Engine::Log::InfoF("No more section with diff {}", diff);
        candidates = ofDiff(sections);
        if (!candidates.empty()) {
            // All entries of this difficulty come back at once, and the one picked below is taken
            // out again, so the following draws go through the others first.
            currentSectionsPool.insert(currentSectionsPool.end(), candidates.begin(), candidates.end());
        } else {
            Engine::Log::WarningF(
                "No section with difficulty {} found, referenced in level {}. Will use random other "
                "difficulty",
                diff, levelIdx);
            // Any difficulty will do now, and the choice is made from the full list instead of the
            // pool, so a section already used in this level can come up again.
            candidates = sections;
        }
    }
    Engine::Ref<Section> section = RandomExtensions::ListElem(random, candidates);
    // Removes a single entry, so a template listed twice can be drawn once more before a refill.
    // After the fallback to any difficulty the section may no longer be in the pool, hence the
    // test against end().
    auto it = std::find(currentSectionsPool.begin(), currentSectionsPool.end(), section);
    if (it != currentSectionsPool.end()) currentSectionsPool.erase(it);
    return section;
}
