/*
 * Turns each SDK call into one JSON line and appends it to the log. The event methods only gather
 * their fields; Write adds the time and event name, and Append rotates a full log before adding
 * the line. The log is opened and closed for each event, so Rotate can rename it between two
 * writes. The process-wide SDK set is kept here too, with one shared log standing in for its empty
 * members.
 */
#include "game/services/LocalEventLog.hpp"

#include <fstream>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"

namespace QEL {

LocalEventLog::LocalEventLog() = default;

LocalEventLog::LocalEventLog(std::filesystem::path file, uintmax_t rotateBytes)
    : file_(std::move(file)), rotateBytes_(rotateBytes) {}

std::filesystem::path LocalEventLog::File() const {
    if (!file_.empty()) return file_;
    return Engine::Application::Get().PersistentDataPath() / kFileName;
}

std::filesystem::path LocalEventLog::PreviousFile(const std::filesystem::path& file) {
    std::filesystem::path previous = file;
    // Extends the file name itself, where /= would add a path level: analytics.jsonl becomes
    // analytics.jsonl.1 in the same folder.
    previous += ".1";
    return previous;
}

std::string LocalEventLog::FormatUtc(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    // floor rounds toward the past even before 1970, which keeps the clock part from going
    // negative: -1 ms falls on 1969-12-31 at 23:59:59.999.
    const auto ms = floor<milliseconds>(time);
    const auto day = floor<days>(ms);
    const year_month_day date(day);
    const hh_mm_ss<milliseconds> clock(ms - day);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       clock.hours().count(), clock.minutes().count(), clock.seconds().count(),
                       clock.subseconds().count());
}

void LocalEventLog::LevelStart(const std::string& levelName) {
    Write("level_start", {{"level", levelName}});
}

void LocalEventLog::LevelEnd(bool levelComplete, float score, const std::string& levelName) {
    Write("level_end", {{"level", levelName}, {"completed", levelComplete}, {"score", score}});
}

void LocalEventLog::SetBuild(const std::string& buildName) {
    Write("build", {{"build", buildName}});
}

void LocalEventLog::ProgressionEvent(ProgressionStatus status, const std::string& progressionName,
                                     std::optional<int> score) {
    nlohmann::ordered_json fields = {{"status", ProgressionStatusName(status)},
                                     {"progression", progressionName}};
    // Without a score the key is left out rather than written as null.
    if (score) fields["score"] = *score;
    Write("progression", std::move(fields));
}

void LocalEventLog::Initialise() {
    Write("social_init", nlohmann::ordered_json::object());
}

void LocalEventLog::Write(const char* event, nlohmann::ordered_json fields) {
    const auto now = clock_ ? clock_() : std::chrono::system_clock::now();
    nlohmann::ordered_json line = {{"time", FormatUtc(now)}, {"event", event}};
    // Ordered JSON keeps insertion order, so each line begins with time and event. A field with
    // one of those two names would overwrite the value set above.
    for (auto& [key, value] : fields.items()) line[key] = std::move(value);
    // A score that is not a number cannot be written as JSON: it becomes null rather than throw.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    const std::filesystem::path file = File();
    std::string error;
    if (Append(file, text, error)) {
        failing_ = false;
        return;
    }
    // Only the first failure in a row is logged. If events 2, 3 and 5 fail, 2 and 5 are logged,
    // because the success of 4 clears the flag.
    if (!failing_)
        Engine::Log::Error(fmt::format("Analytics events are not written to {}: {}", file.string(), error));
    failing_ = true;
}

bool LocalEventLog::Append(const std::filesystem::path& file, const std::string& line, std::string& error) {
    std::error_code ec;
    // A folder that cannot be made is not reported here: opening the file below fails then, and
    // that returns the error.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // A pipe would block the game until someone reads it; folders and sockets cannot take lines.
    const auto type = std::filesystem::status(file, ec).type();
    if (type == std::filesystem::file_type::fifo || type == std::filesystem::file_type::directory ||
        type == std::filesystem::file_type::socket) {
        error = "something other than a file is in its place";
        return false;
    }
    // Must come before the file is opened, so that the line lands in the fresh file and not in the
    // one just renamed.
    Rotate(file, line.size());
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (!out) {
        error = ec ? ec.message() : std::string("the file cannot be opened for writing");
        return false;
    }
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    // The stream buffers its output, so a full disk may show only at the flush; the state is
    // checked after it.
    out.flush();
    if (!out) {
        error = "the event could not be written (the disk may be full)";
        return false;
    }
    return true;
}

void LocalEventLog::Rotate(const std::filesystem::path& file, uintmax_t incoming) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    // The limit itself is still allowed: with 1048576, a file of 1048500 bytes takes a line of 76
    // bytes, while one of 77 rotates it first. An empty file is never rotated, so a line longer
    // than the limit is still written.
    if (ec || size == 0 || size + incoming <= rotateBytes_) return;
    const std::filesystem::path previous = PreviousFile(file);
    std::filesystem::remove(previous, ec);
    std::filesystem::rename(file, previous, ec);
    // A failed rename leaves the file growing; the next event tries again.
}

const char* ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    // Reached only by a value outside the enumeration.
    return "start";
}

namespace {
// A function-local static is built on first use, so a set can be installed during static
// initialisation too.
ServiceSdks& Installed() {
    static ServiceSdks sdks;
    return sdks;
}
std::shared_ptr<LocalEventLog> DataFolderLog() {
    static const auto log = std::make_shared<LocalEventLog>();
    return log;
}
}  // namespace

// Fills the gaps in a copy and leaves the installed set as it is. Install therefore returns the
// earlier set with its empty members, and installing that again restores the earlier state.
ServiceSdks ServiceSdks::Current() {
    ServiceSdks sdks = Installed();
    if (!sdks.publisher) sdks.publisher = DataFolderLog();
    if (!sdks.analytics) sdks.analytics = DataFolderLog();
    if (!sdks.social) sdks.social = DataFolderLog();
    return sdks;
}

ServiceSdks ServiceSdks::Install(ServiceSdks sdks) {
    ServiceSdks previous = Installed();
    Installed() = std::move(sdks);
    return previous;
}

}  // namespace QEL
