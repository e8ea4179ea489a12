/*
 * Finds the version asset in the shared database, adding the build's own text on demand.
 */
#include "toolkit/save/VersionUtils.hpp"

#include "engine/core/Log.hpp"
#include "engine/data/AssetDatabase.hpp"

namespace QEL::Toolkit {

VersionData* VersionUtils::GetVersionData() {
    Engine::AssetDatabase& database = Engine::AssetDatabase::Shared();
    // An entry already present wins, so the test must come before the text is added.
    if (!database.Contains(VersionDataPath)) database.AddFromText(VersionDataPath, BuildVersionText());
    return database.Load<VersionData>(VersionDataPath);
}

void VersionUtils::SaveVersionData(VersionData*) {
    Engine::Log::Error("SaveVersionData should be called only in editor (nothing done outside editor)");
}

}  // namespace QEL::Toolkit
