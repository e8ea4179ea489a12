// The build's version: numbers, the cloud build number and the source branch and commit, as
// shown on screens and given to analytics.
#pragma once

#include <string>

#include "engine/data/Asset.hpp"
#include "engine/data/Reflection.hpp"

namespace QEL::Toolkit {

class VersionData : public Engine::Asset {
public:
    int VersionMajor = 0;
    int VersionMinor = 1;
    int VersionBuild = 1;
    int CloudBuildNumber = 0;
    std::string Branch = "local";
    std::string CommitId = "unknown";

    // major * 1000000 + minor * 1000 + build.
    int GetVersionCode() const;
    std::string GetVersionLongName() const;   // "2.5.7"
    std::string GetVersionName() const;       // "2.5"
    std::string GetSourceVersion() const;     // "main-1a2b3c"
    std::string GetFullDebugVersion() const;  // "2.5.7-12-main-1a2b3c"

    static void DeclareFields(Engine::FieldDeclarer<VersionData>& f);
};
ENGINE_REGISTER_ASSET(VersionData, Engine::Asset);

}  // namespace QEL::Toolkit
