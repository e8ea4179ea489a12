// The SDKs of this build: every publisher, analytics and social call becomes one JSON object per
// line in analytics.jsonl in the data folder (UTC time, the event and its fields), appended and
// flushed at once. The file is rotated past 1 MB, keeping one previous file. Writing never stops
// or fails the game: a write error is logged once, until a write succeeds again.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/services/ServiceSdks.hpp"

namespace QEL {

class LocalEventLog final : public IPublisherSdk, public IAnalyticsSdk, public ISocialSdk {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr uintmax_t kRotateBytes = 1024 * 1024;

    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // Writes to the application's data folder as it is at each event.
    LocalEventLog();
    // Writes to this file (tests, tools); rotates once the file would pass rotateBytes.
    explicit LocalEventLog(std::filesystem::path file, uintmax_t rotateBytes = kRotateBytes);

    void LevelStart(const std::string& levelName) override;
    void LevelEnd(bool levelComplete, float score, const std::string& levelName) override;
    void SetBuild(const std::string& buildName) override;
    void ProgressionEvent(ProgressionStatus status, const std::string& progressionName,
                          std::optional<int> score) override;
    void Initialise() override;

    void SetClock(Clock clock) { clock_ = std::move(clock); }
    // The file the next event goes to.
    std::filesystem::path File() const;
    // The previous file kept by rotation: the log's name with ".1".
    static std::filesystem::path PreviousFile(const std::filesystem::path& file);
    // "2025-03-01T09:30:12.345Z".
    static std::string FormatUtc(std::chrono::system_clock::time_point time);
    // Whether the last write failed.
    bool Failing() const { return failing_; }

private:
    void Write(const char* event, nlohmann::ordered_json fields);
    bool Append(const std::filesystem::path& file, const std::string& line, std::string& error);
    void Rotate(const std::filesystem::path& file, uintmax_t incoming);

    std::filesystem::path file_;  // empty: the data folder's
    uintmax_t rotateBytes_ = kRotateBytes;
    Clock clock_;
    bool failing_ = false;
};

}  // namespace QEL
