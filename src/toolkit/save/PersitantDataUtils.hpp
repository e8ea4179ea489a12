// Records kept as JSON files in the persistent data folder, written so that a crash or a power
// loss never leaves the player without a whole file: every save replaces the file atomically
// (through the engine's file system) and first keeps the previous file as "<name>.bak". A load
// that meets a file that does not parse moves it aside as "<name>.corrupt-<UTC time>" and falls
// back to the .bak; a file that cannot be read at all is left untouched and reported so that the
// caller writes nothing over it.
#pragma once

#include <cstddef>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/data/DataContext.hpp"
#include "engine/data/FieldCodecs.hpp"

namespace QEL::Toolkit {

// What a load found.
enum class SaveLoadStatus {
    Loaded,            // the file parsed
    LoadedFromBackup,  // the file was missing or did not parse; its .bak did
    Missing,           // neither the file nor its .bak exists
    Garbled,           // what exists does not parse (moved aside); nothing usable
    Unreadable,        // something cannot be read or moved aside: write nothing over it
};

class PersitantDataUtils {
public:
    // Larger files are not read: no save of this game comes near.
    static constexpr size_t kMaxFileBytes = size_t{4} << 20;

    // The persistent data folder, then "/", then subPath.
    static std::string GetFullPersitantPath(const std::string& subPath);
    static std::filesystem::path BackupPathFor(const std::filesystem::path& file);

    // Loads the record of subPath (or of its .bak, see above) into obj. False with no record
    // when there is none usable; status tells why.
    template <typename T>
    static bool LoadData(const std::string& subPath, std::unique_ptr<T>& obj,
                         SaveLoadStatus* status = nullptr);

    // Writes the record as compact JSON, keeping the previous file as the .bak. Failures are
    // logged and return false; nothing else changes.
    template <typename T>
    static bool SaveData(const std::string& subPath, const T& obj) {
        return WriteText(std::filesystem::path(GetFullPersitantPath(subPath)), ToText(obj));
    }

    // Deletes the file of subPath and its .bak when they exist.
    static void RemoveData(const std::string& subPath);

    // The stored text of a record: its declared fields in order, compact.
    template <typename T>
    static std::string ToText(const T& obj) {
        Engine::WriteContext context;
        return Engine::ValueCodec<T>::Write(obj, context)
            .dump(-1, ' ', false, Engine::Json::error_handler_t::replace);
    }

    // Reads one file: the record parsed from it, or why not.
    struct FileRead {
        enum class Kind { Missing, Parsed, Garbled, Unreadable } kind = Kind::Missing;
        std::string problem;  // names the file
    };
    template <typename T>
    static FileRead ReadRecord(const std::filesystem::path& file, std::unique_ptr<T>& obj);

private:
    // The file's JSON object, or why there is none.
    static FileRead ReadJson(const std::filesystem::path& file, Engine::Json& json);
    // Garbled unless every problem is a member the record does not have (ignored).
    static FileRead Judge(const std::filesystem::path& file, const std::vector<Engine::DataError>& errors);
    // Renames a garbled file aside; false (logged) when it cannot.
    static bool MoveAside(const std::filesystem::path& file, const std::string& problem);
    static bool WriteText(const std::filesystem::path& file, const std::string& text);
    // One file's outcome in a load: true when it settles the load (parsed or unreadable).
    static bool Settle(const FileRead& read, const std::filesystem::path& file, bool backup,
                       SaveLoadStatus& status);
};

template <typename T>
PersitantDataUtils::FileRead PersitantDataUtils::ReadRecord(const std::filesystem::path& file,
                                                            std::unique_ptr<T>& obj) {
    obj.reset();
    Engine::Json json;
    FileRead read = ReadJson(file, json);
    if (read.kind != FileRead::Kind::Parsed) return read;
    std::vector<Engine::DataError> errors;
    Engine::ReadContext context(file.string(), &errors);
    auto record = std::make_unique<T>();
    try {
        Engine::ValueCodec<T>::Read(*record, json, context);
        context.RunDeferred();
    } catch (const std::exception& e) {
        context.ErrorAt("/", e.what());
    }
    read = Judge(file, errors);
    if (read.kind == FileRead::Kind::Parsed) obj = std::move(record);
    return read;
}

template <typename T>
bool PersitantDataUtils::LoadData(const std::string& subPath, std::unique_ptr<T>& obj,
                                  SaveLoadStatus* status) {
    const std::filesystem::path file(GetFullPersitantPath(subPath));
    Engine::Log::Info("Loading " + file.string());
    SaveLoadStatus outcome = SaveLoadStatus::Missing;
    if (!Settle(ReadRecord(file, obj), file, false, outcome)) {
        const std::filesystem::path backup = BackupPathFor(file);
        Settle(ReadRecord(backup, obj), backup, true, outcome);
    }
    if (status != nullptr) *status = outcome;
    if (outcome != SaveLoadStatus::Loaded && outcome != SaveLoadStatus::LoadedFromBackup) obj.reset();
    return obj != nullptr;
}

}  // namespace QEL::Toolkit
