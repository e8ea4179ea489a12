// What the game needs of the publisher's SDK, the analytics SDK and the social SDK, and the set of
// them the publisher adapter talks to. Nothing is read back from them.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace QEL {

class IPublisherSdk {
public:
    virtual ~IPublisherSdk() = default;
    virtual void LevelStart(const std::string& levelName) = 0;
    virtual void LevelEnd(bool levelComplete, float score, const std::string& levelName) = 0;
};

enum class ProgressionStatus { Start, Complete, Fail };
const char* ProgressionStatusName(ProgressionStatus status);

class IAnalyticsSdk {
public:
    virtual ~IAnalyticsSdk() = default;
    // The build name reported for every platform.
    virtual void SetBuild(const std::string& buildName) = 0;
    virtual void ProgressionEvent(ProgressionStatus status, const std::string& progressionName,
                                  std::optional<int> score) = 0;
};

class ISocialSdk {
public:
    virtual ~ISocialSdk() = default;
    virtual void Initialise() = 0;
};

struct ServiceSdks {
    std::shared_ptr<IPublisherSdk> publisher;
    std::shared_ptr<IAnalyticsSdk> analytics;
    std::shared_ptr<ISocialSdk> social;

    // The installed set, else the local event log in the data folder for all three.
    static ServiceSdks Current();
    // Installs a set (empty members: the local event log for those); returns the one it replaces.
    static ServiceSdks Install(ServiceSdks sdks);
};

}  // namespace QEL
