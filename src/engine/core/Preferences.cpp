#include "engine/core/Preferences.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.hpp"

namespace Engine {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {
fs::path WithSuffix(const fs::path& file, const char* suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

std::string LastSystemError() {
    return std::error_code(errno, std::generic_category()).message();
}
}  // namespace

Preferences::Preferences(fs::path file) : file_(std::move(file)) {
    Load();
}

void Preferences::Load() {
    std::error_code ec;
    const fs::file_status status = fs::status(file_, ec);
    if (!fs::exists(status)) return;
    if (!fs::is_regular_file(status)) {
        Log::WarningF("Preferences: '{}' is not a regular file; starting empty", file_.string());
        return;
    }

    std::ifstream in(file_, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        Log::WarningF("Preferences: could not read '{}' ({}); starting empty", file_.string(),
                      LastSystemError());
        return;
    }

    std::string problem;
    try {
        Json parsed = Json::parse(text.str());
        if (parsed.is_object()) {
            values_ = std::move(parsed);
            return;
        }
        problem = "the top level is not a JSON object";
    } catch (const Json::exception& e) {
        problem = e.what();
    }

    // Keep the garbled bytes next to the file: the next Save replaces the original.
    const fs::path corrupt = WithSuffix(file_, ".corrupt");
    fs::copy_file(file_, corrupt, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        Log::WarningF("Preferences: '{}' is garbled ({}); starting empty. Could not keep a copy as '{}': {}",
                      file_.string(), problem, corrupt.string(), ec.message());
    } else {
        Log::WarningF("Preferences: '{}' is garbled ({}); starting empty, a copy is kept as '{}'",
                      file_.string(), problem, corrupt.string());
    }
}

void Preferences::SetString(const std::string& key, const std::string& value) {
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
    if (it == values_.end() || !it->is_number_integer()) return defaultValue;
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
    values_ = Json::object();
}

bool Preferences::Save() const {
    const auto fail = [this](const std::string& reason) {
        Log::ErrorF("Preferences: could not save '{}': {}", file_.string(), reason);
        return false;
    };

    std::error_code ec;
    const fs::path folder = file_.parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) return fail("cannot create the folder '" + folder.string() + "': " + ec.message());
    }

    // Invalid UTF-8 in a key or value is written as U+FFFD rather than failing the whole save.
    const std::string text = values_.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    const fs::path temp = WithSuffix(file_, ".tmp");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return fail("cannot open '" + temp.string() + "': " + LastSystemError());
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) {
            const std::string reason = "cannot write '" + temp.string() + "': " + LastSystemError();
            fs::remove(temp, ec);
            return fail(reason);
        }
    }
    fs::rename(temp, file_, ec);
    if (ec) {
        const std::string reason = "cannot replace the file: " + ec.message();
        fs::remove(temp, ec);
        return fail(reason);
    }
    return true;
}

}  // namespace Engine
