// The key-value preference store (strings, ints, floats), kept in memory and written as one JSON
// object file in the persistent data folder.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace Engine {

// Loads the file on construction. Changes stay in memory until Save(): nothing is written implicitly,
// not even on destruction, so a caller decides when preferences become durable.
class Preferences {
public:
    // A missing file starts empty. A garbled one logs a warning naming the file and the problem,
    // is copied to "<file name>.corrupt", and the store starts empty; the original stays untouched
    // until the next Save.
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

    // Writes the store atomically (a temporary file in the same folder, then a rename), creating the
    // folder if needed. On failure logs an error with the path and the reason and returns false.
    bool Save() const;

    const std::filesystem::path& File() const { return file_; }

private:
    void Load();

    std::filesystem::path file_;
    nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
};

}  // namespace Engine
