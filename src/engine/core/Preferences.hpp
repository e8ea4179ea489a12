// The key-value preference store (strings, ints, floats), kept in memory and written as one JSON
// object file in the persistent data folder.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/FileSystem.hpp"

namespace Engine {

// Loads the file on construction. Changes stay in memory until Save(): nothing is written implicitly,
// not even on destruction, so a caller decides when preferences become durable. Files go through
// the engine's FileSystem.
class Preferences {
public:
    // Deeper nesting than this in the file counts as garbled (saving it again would recurse that deep).
    static constexpr int kMaxDepth = 256;

    // A missing file starts empty. A garbled one logs a warning naming the file and the problem,
    // is copied to "<file name>.corrupt-<UTC time>" (with "-2", "-3", ... when that name is taken),
    // and the store starts empty; the original stays untouched until the next Save. A file that
    // exists but cannot be read logs an error and the store starts empty without ever writing over
    // it: every Save of this store is refused.
    explicit Preferences(std::filesystem::path file);

    void SetString(const std::string& key, const std::string& value);
    void SetInt(const std::string& key, int value);
    // A non-finite value cannot be stored in JSON: it logs a warning and leaves the key unchanged.
    void SetFloat(const std::string& key, float value);

    // Getters return the default when the key is missing or holds another type; GetFloat also reads
    // an int.
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Replaces the file atomically, creating the folder if needed. On failure (or when the file
    // could not be read at load) logs an error with the path and the reason and returns false.
    bool Save() const;

    const std::filesystem::path& File() const { return file_; }
    // Why the file could not be read at load; empty when it was read, missing or garbled.
    const std::string& ReadError() const { return readError_; }

private:
    void Load();
    void KeepCorruptCopy(const std::string& text, const std::string& problem);

    std::filesystem::path file_;
    std::shared_ptr<FileSystem> files_;
    std::string readError_;
    nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
};

}  // namespace Engine
