/*
 * Reads a JSON object file into memory at construction, answers typed reads and writes from that
 * copy, and writes it back when Save is called. Load leaves the store empty in three cases that
 * differ in what follows: a missing file can be saved normally, an unreadable one sets readError_,
 * which Save checks and refuses on, and garbled text is first copied aside. Setters and getters
 * touch just values_, so they behave the same whichever way loading went.
 */
#include "engine/core/Preferences.hpp"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "engine/core/Log.hpp"

namespace Engine {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {
// The number of ".corrupt" copies of one second that get distinct names.
constexpr int kMaxCorruptCopiesPerSecond = 1000;

// Thrown from the parse callback to abandon the parse. It does not derive from Json::exception, so
// Load needs its own catch for it.
struct TooDeep {};

// Appends with +=, which adds no path separator, so "prefs.json" becomes "prefs.json.corrupt-..."
// in the same folder rather than a child path.
fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}
}  // namespace

// The FileSystem pointer is kept, so a later Save goes through the same one that Load read from.
Preferences::Preferences(fs::path file) : file_(std::move(file)), files_(FileSystem::CurrentShared()) {
    Load();
}

void Preferences::Load() {
    FileReadResult read = files_->ReadFile(file_);
    if (read.status == FileReadResult::Status::Missing) return;
    if (read.status == FileReadResult::Status::Failed) {
        // Unreadable is not garbled: the player's data may be intact, so never write over it.
        readError_ = read.error;
        Log::ErrorF(
            "Preferences: {}; starting empty, and the file is kept as it is (not saved over "
            "while this session lasts)",
            readError_);
        return;
    }

    std::string problem;
    try {
        const auto limitDepth = [](int depth, Json::parse_event_t event, Json& /*value*/) {
            const bool opens =
                event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
            // The outermost bracket arrives with depth 0, so 256 nested levels pass and the
            // opening of the 257th throws.
            if (opens && depth >= kMaxDepth) throw TooDeep{};
            return true;
        };
        Json parsed = Json::parse(read.text, limitDepth);
        // Valid JSON such as [1, 2] still fails here, since the store needs keys. values_ is
        // assigned only on success, so every other path leaves it the empty object.
        if (parsed.is_object()) {
            values_ = std::move(parsed);
            return;
        }
        problem = "the top level is not a JSON object";
    } catch (const Json::exception& e) {
        problem = e.what();
    } catch (const TooDeep&) {
        problem = fmt::format("values are nested deeper than {} levels", kMaxDepth);
    }
    KeepCorruptCopy(read.text, problem);
}

// Keeps the garbled bytes next to the file, since the next Save replaces the original; each
// garbled file gets its own copy.
void Preferences::KeepCorruptCopy(const std::string& text, const std::string& problem) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    const std::string base = fmt::format(".corrupt-{:%Y%m%dT%H%M%SZ}", fmt::gmtime(now));
    fs::path copy;
    // An empty copy path means no free name yet. The first candidate has no number and the second
    // ends in "-2".
    for (int n = 1; n <= kMaxCorruptCopiesPerSecond && copy.empty(); ++n) {
        const fs::path candidate = WithSuffix(file_, n == 1 ? base : fmt::format("{}-{}", base, n));
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link also counts as a taken name.
        if (!fs::exists(fs::symlink_status(candidate, ec))) copy = candidate;
    }
    // Stays the logged reason when no free name was found, because && then skips the write.
    std::string error = "every name for a copy is taken";
    if (!copy.empty() && files_->ReplaceFileAtomically(copy, text, error)) {
        Log::WarningF("Preferences: '{}' is garbled ({}); starting empty, a copy is kept as '{}'",
                      file_.string(), problem, copy.string());
        return;
    }
    Log::WarningF("Preferences: '{}' is garbled ({}); starting empty. Could not keep a copy: {}",
                  file_.string(), problem, error);
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    // ordered_json keeps insertion order: a new key goes last in the file, an existing one keeps
    // its place.
    values_[key] = value;
}

void Preferences::SetInt(const std::string& key, int value) {
    values_[key] = value;
}

void Preferences::SetFloat(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        Log::WarningF("Preferences: cannot store the non-finite float {} for key '{}'", value, key);
        return;
    }
    // Store the double that prints like the float (0.1f is kept as 0.1, not 0.10000000149011612);
    // it converts back to the same float.
    const std::string shortest = fmt::format("{}", value);
    // Starts as the plainly widened float, which remains if from_chars cannot parse, since it
    // leaves its output alone on failure.
    double asDouble = value;
    std::from_chars(shortest.data(), shortest.data() + shortest.size(), asDouble);
    values_[key] = asDouble;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end() || !it->is_string()) return defaultValue;
    return it->get<std::string>();
}

int Preferences::GetInt(const std::string& key, int defaultValue) const {
    const auto it = values_.find(key);
    // A number written with a fraction, even 3.0, is not an integer to the parser and gives the
    // default.
    if (it == values_.end() || !it->is_number_integer()) return defaultValue;
    // The parser holds non-negative integers as unsigned while SetInt stores signed ones, so each
    // kind is range-checked in its own type before narrowing. A stored 3000000000 is above
    // 2147483647 and gives the default.
    if (it->is_number_unsigned()) {
        const auto v = it->get<uint64_t>();
        return v <= static_cast<uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(v)
                                                                           : defaultValue;
    }
    const auto v = it->get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(v);
}

float Preferences::GetFloat(const std::string& key, float defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end() || !it->is_number()) return defaultValue;
    return static_cast<float>(it->get<double>());
}

bool Preferences::HasKey(const std::string& key) const {
    return values_.contains(key);
}

void Preferences::DeleteKey(const std::string& key) {
    values_.erase(key);
}

void Preferences::DeleteAll() {
    // Must stay an object: it saves as {}, whereas a null value would save as "null", which Load
    // treats as garbled.
    values_ = Json::object();
}

bool Preferences::Save() const {
    if (!readError_.empty()) {
        Log::ErrorF(
            "Preferences: not saving '{}': it exists but could not be read at start ({}), and "
            "saving would overwrite it",
            file_.string(), readError_);
        return false;
    }
    const auto fail = [this](const std::string& reason) {
        Log::ErrorF("Preferences: could not save '{}': {}", file_.string(), reason);
        return false;
    };

    std::error_code ec;
    const fs::path folder = file_.parent_path();
    // A bare file name has no parent folder, so there is nothing to create.
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        // Only ec signals failure; create_directories also returns false when the folder already
        // exists.
        if (ec) return fail("cannot create the folder '" + folder.string() + "': " + ec.message());
    }

    // Invalid UTF-8 in a key or value is written as U+FFFD rather than failing the whole save.
    const std::string text = values_.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    std::string error;
    if (!files_->ReplaceFileAtomically(file_, text, error)) {
        Log::ErrorF("Preferences: {}", error);
        return false;
    }
    return true;
}

}  // namespace Engine
