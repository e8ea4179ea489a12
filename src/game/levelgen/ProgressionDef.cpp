/*
 * Binds the progression's fields to their names in the data and checks a progression against the
 * limits level generation relies on. Validate reports through the read context, so a level count,
 * section count or template pool that LevelGenerator would refuse at warm-up already shows up as a
 * data error.
 */
#include "game/levelgen/ProgressionDef.hpp"

#include <fmt/format.h>

#include "engine/data/DataContext.hpp"
#include "game/levelgen/LevelGenerator.hpp"
#include "game/levelgen/Section.hpp"

void LevelDef::DeclareFields(Engine::FieldDeclarer<LevelDef>& f) {
    f.Field("levelCount", &LevelDef::levelCount)
        .Field("sectionCount", &LevelDef::sectionCount)
        .Field("randomDiffPool", &LevelDef::randomDiffPool)
        .Field("randomDiffPoolAlt", &LevelDef::randomDiffPoolAlt)
        .Field("forcedSections", &LevelDef::forcedSections);
}

void ProgressionDef::DeclareFields(Engine::FieldDeclarer<ProgressionDef>& f) {
    f.Field("replaySameLevelsAfterGameOver", &ProgressionDef::replaySameLevelsAfterGameOver)
        .Field("removePreviousSectionsForNextGame", &ProgressionDef::removePreviousSectionsForNextGame)
        .Field("levels", &ProgressionDef::levels)
        .Field("initialSection", &ProgressionDef::initialSection)
        .Field("finalSection", &ProgressionDef::finalSection)
        .Field("sections", &ProgressionDef::sections)
        .Field("sectionDirs", &ProgressionDef::sectionDirs);
}

void ProgressionDef::Validate(Engine::ReadContext& context) const {
    if (levels.empty()) {
        context.Error("the progression has no levels: no level can be generated");
        return;
    }
    // The loop does not stop at the first bad count, so one pass reports each of them with its own
    // path, such as "/levels/2/sectionCount" for the third entry.
    for (size_t i = 0; i < levels.size(); ++i) {
        const int count = levels[i].sectionCount;
        if (count < 0 || count > kMaxSectionCount)
            context.ErrorAt(
                fmt::format("/levels/{}/sectionCount", i),
                fmt::format("sectionCount {} is outside 0 to {} (the most sections a level may have)", count,
                            kMaxSectionCount));
    }
    // With both ends set, a level of 2 sections is filled by them and draws nothing; 3 is the
    // smallest count that needs a template to draw.
    const int ends = (initialSection ? 1 : 0) + (finalSection ? 1 : 0);
    bool draws = false;
    for (const LevelDef& level : levels)
        draws = draws || (level.forcedSections.empty() && level.sectionCount > ends);
    // The search below may load templates from the folders, so it runs only when some level draws,
    // the sections list is empty and there is a database to look in.
    if (!draws || !sections.empty() || context.Database() == nullptr) return;
    if (LevelGenerator::AllSections(*this, *context.Database()).empty())
        context.Error("the progression has no sections to draw (neither in sections nor under sectionDirs)");
}
