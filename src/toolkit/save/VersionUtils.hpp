// The build's version asset "Version". The build writes it at configure time from the project's
// version and, in a git checkout, its branch and commit; a "Version" file in the asset folder
// takes its place.
#pragma once

#include "toolkit/save/VersionData.hpp"

namespace QEL::Toolkit {

class VersionUtils {
public:
    static constexpr const char* VersionDataPath = "Version";

    // The asset among the game's resources; none when it is missing or of another type.
    static VersionData* GetVersionData();
    // Only the editor writes the asset: at run time this logs an error and does nothing.
    static void SaveVersionData(VersionData* version);

    // The asset's text as the build wrote it.
    static const char* BuildVersionText();
};

}  // namespace QEL::Toolkit
