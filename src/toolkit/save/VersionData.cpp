/*
 * Turns the version's numbers and source strings into one comparable integer and several display
 * strings, and declares the six fields that data can fill. Each getter computes its result afresh
 * from the fields and changes nothing.
 */
#include "toolkit/save/VersionData.hpp"

#include <cstdint>
#include <limits>

#include <fmt/format.h>

namespace QEL::Toolkit {

// 2.5.7 gives 2 * 1000000 + 5 * 1000 + 7 = 2005007. Codes sort like the versions themselves as
// long as minor and build stay within 0 to 999.
int VersionData::GetVersionCode() const {
    // Computed wide: designer numbers past the int range saturate instead of wrapping.
    const int64_t code = int64_t{VersionMajor} * 1000000 + int64_t{VersionMinor} * 1000 + VersionBuild;
    // 2148.0.0 gives 2148000000, above the 32-bit maximum of 2147483647, so that maximum is
    // returned.
    if (code > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (code < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(code);
}

std::string VersionData::GetVersionLongName() const {
    return fmt::format("{}.{}.{}", VersionMajor, VersionMinor, VersionBuild);
}

std::string VersionData::GetVersionName() const {
    return fmt::format("{}.{}", VersionMajor, VersionMinor);
}

std::string VersionData::GetSourceVersion() const {
    return fmt::format("{}-{}", Branch, CommitId);
}

std::string VersionData::GetFullDebugVersion() const {
    return fmt::format("{}.{}.{}-{}-{}-{}", VersionMajor, VersionMinor, VersionBuild, CloudBuildNumber,
                       Branch, CommitId);
}

void VersionData::DeclareFields(Engine::FieldDeclarer<VersionData>& f) {
    f.Field("VersionMajor", &VersionData::VersionMajor)
        .Field("VersionMinor", &VersionData::VersionMinor)
        .Field("VersionBuild", &VersionData::VersionBuild)
        .Field("CloudBuildNumber", &VersionData::CloudBuildNumber)
        .Field("Branch", &VersionData::Branch)
        .Field("CommitId", &VersionData::CommitId);
}

}  // namespace QEL::Toolkit
