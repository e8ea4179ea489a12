// The publisher, analytics and social SDKs recorded in memory, one line per call, installed for
// the life of the recorder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game/services/ServiceSdks.hpp"

class SdkRecorder : public QEL::IPublisherSdk, public QEL::IAnalyticsSdk, public QEL::ISocialSdk {
public:
    std::vector<std::string> calls;

    void LevelStart(const std::string& levelName) override { calls.push_back("level start " + levelName); }
    void LevelEnd(bool levelComplete, float score, const std::string& levelName) override {
        calls.push_back(fmt::format("level end {} {} {}", levelComplete, score, levelName));
    }
    void SetBuild(const std::string& buildName) override { calls.push_back("build " + buildName); }
    void ProgressionEvent(QEL::ProgressionStatus status, const std::string& progressionName,
                          std::optional<int> score) override {
        calls.push_back(fmt::format("progression {} {}{}", QEL::ProgressionStatusName(status),
                                    progressionName, score ? fmt::format(" {}", *score) : std::string()));
    }
    void Initialise() override { calls.push_back("social init"); }
};

// Installs a recorder as all three SDKs and puts the previous ones back afterwards.
class InstalledRecorder {
public:
    InstalledRecorder() : recorder_(std::make_shared<SdkRecorder>()) {
        previous_ = QEL::ServiceSdks::Install({recorder_, recorder_, recorder_});
    }
    ~InstalledRecorder() { QEL::ServiceSdks::Install(previous_); }
    InstalledRecorder(const InstalledRecorder&) = delete;
    InstalledRecorder& operator=(const InstalledRecorder&) = delete;

    std::vector<std::string>& Calls() { return recorder_->calls; }

private:
    std::shared_ptr<SdkRecorder> recorder_;
    QEL::ServiceSdks previous_;
};
