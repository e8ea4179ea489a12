// Turns a level index and the level's seeded generator into the ordered list of section
// templates of that level: the initial section, the drawn (or forced) middle, the final section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/data/Reflection.hpp"

class CoreDef;
class ProgressionDef;
class Section;
struct LevelDef;
namespace Engine {
class AssetDatabase;
}

using SectionList = std::vector<Engine::Ref<Section>>;

class LevelGenerator {
public:
    // The level's templates. forceLevel, when not empty, is the middle; previousSections are kept
    // out of the draw. A configuration that cannot give a level (no progression, no levels, no
    // sections to draw, more than kMaxSectionCount sections) is logged as an error and gives an
    // empty list.
    static SectionList GenerateLevel(const CoreDef& def, int64_t levelIdx, Engine::SeededRandom& random,
                                     const SectionList& forceLevel, const SectionList& previousSections);

    // The templates that may be drawn: progression.sections as listed (a template listed twice
    // is drawn twice as often; empty entries are left out); only when that list is
    // empty, the templates found under each of progression.sectionDirs in the database (asset
    // names below the folder, in name order, whose root carries a Section). A leading "Assets/"
    // of a folder names the asset folder itself.
    static SectionList AllSections(const ProgressionDef& progression, Engine::AssetDatabase& database);
    // The same over the database the game loads from.
    static SectionList AllSections(const ProgressionDef& progression);

private:
    static SectionList GetLevelSectionList(const CoreDef& def, int64_t levelIdx, Engine::SeededRandom& random,
                                           const SectionList& sectionsToAvoid, const SectionList& sections);
    static Engine::Ref<Section> DrawSection(const LevelDef& level, const SectionList& sections, int index,
                                            int64_t levelIdx, SectionList& currentSectionsPool,
                                            Engine::SeededRandom& random);
};
