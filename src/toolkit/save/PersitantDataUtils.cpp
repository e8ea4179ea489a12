/*
 * Handles save files on disk: builds their paths, reads and classifies them, sets damaged ones
 * aside, and writes new ones while keeping the previous as a backup. ReadJson and Judge both
 * describe a file as a FileRead, the first from its bytes and JSON syntax, the second from the
 * errors of decoding its members. Settle turns that FileRead into a load status and calls
 * MoveAside for garbled files. WriteText renames the current file to the backup name before it
 * puts the new text in place.
 */
#include "toolkit/save/PersitantDataUtils.hpp"

#include <ctime>
#include <string_view>
#include <system_error>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "engine/core/Application.hpp"
#include "engine/core/FileSystem.hpp"
#include "engine/data/JsonText.hpp"

namespace QEL::Toolkit {

namespace fs = std::filesystem;

namespace {

// The number of files of one name moved aside in the same second that get distinct names.
constexpr int kMaxAsideCopies = 100;

// The problems of a read, as "<json path>: <message>".
std::string Describe(const Engine::DataError& error) {
    return error.path + ": " + error.message;
}

// The test depends on the wording of the reader's message: if that prefix changes, Judge treats
// saves with unknown members as garbled.
bool IsUnknownMember(const Engine::DataError& error) {
    // A member of a newer build's record: the engine's reader names it so.
    return error.message.rfind("unknown field ", 0) == 0;
}

}  // namespace

std::string PersitantDataUtils::GetFullPersitantPath(const std::string& subPath) {
    return Engine::Application::Get().PersistentDataPath().string() + "/" + subPath;
}

fs::path PersitantDataUtils::BackupPathFor(const fs::path& file) {
    fs::path backup = file;
    // Appended to the whole name rather than replacing the extension, so save.json becomes
    // save.json.bak.
    backup += ".bak";
    return backup;
}

void PersitantDataUtils::RemoveData(const std::string& subPath) {
    const fs::path file(GetFullPersitantPath(subPath));
    std::error_code ec;
    // The backup goes too, or a later load could bring the removed progress back. A failure on one
    // file is logged and the other is still tried.
    for (const fs::path& path : {file, BackupPathFor(file)}) {
        // symlink_status looks at the link itself, so a symbolic link is not a regular file here
        // and stays.
        if (fs::is_regular_file(fs::symlink_status(path, ec)) && !fs::remove(path, ec)) {
            Engine::Log::ErrorF("Could not remove '{}': {}", path.string(), ec.message());
        }
    }
}

PersitantDataUtils::FileRead PersitantDataUtils::ReadJson(const fs::path& file, Engine::Json& json) {
    FileRead read;
    const auto garbled = [&](std::string problem) {
        read.kind = FileRead::Kind::Garbled;
        read.problem = std::move(problem);
        return read;
    };
    // A huge file is refused before it is read into memory.
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    // When the size cannot be had, the read below decides whether the file is missing or
    // unreadable.
    if (!ec && size > kMaxFileBytes) {
        return garbled(
            fmt::format("the file is {} bytes, more than the {} a save may have", size, kMaxFileBytes));
    }

    Engine::FileReadResult result = Engine::FileSystem::Current().ReadFile(file);
    // Absence is not a problem to report: the result goes back as constructed, with no text.
    if (result.status == Engine::FileReadResult::Status::Missing) return read;
    if (result.status == Engine::FileReadResult::Status::Failed) {
        read.kind = FileRead::Kind::Unreadable;
        read.problem = result.error;
        return read;
    }
    // Checked again on the text actually read, since the size query may have failed or the file
    // may have grown since.
    if (result.text.size() > kMaxFileBytes) {
        return garbled(fmt::format("the file is {} bytes, more than the {} a save may have",
                                   result.text.size(), kMaxFileBytes));
    }
    if (result.text.empty()) return garbled("the file is empty");

    std::vector<Engine::DataError> errors;
    Engine::ReadContext context(file.string(), &errors);
    // Errors can be collected even when parsing returns true, so both are checked; only the first
    // is reported.
    if (!Engine::ParseJsonText(result.text, context, json) || !errors.empty()) {
        return garbled(errors.empty() ? std::string("it is not JSON") : Describe(errors.front()));
    }
    if (!json.is_object()) return garbled("/: expected a JSON object, got " + Engine::DescribeJson(json));
    read.kind = FileRead::Kind::Parsed;
    return read;
}

// Unknown members alone leave the file Parsed, with one log line for all of them. The first error
// of another sort makes it Garbled and becomes the problem, even if unknown members came before
// it.
PersitantDataUtils::FileRead PersitantDataUtils::Judge(const fs::path& file,
                                                       const std::vector<Engine::DataError>& errors) {
    FileRead read;
    read.kind = FileRead::Kind::Parsed;
    for (const Engine::DataError& error : errors) {
        if (IsUnknownMember(error)) continue;
        read.kind = FileRead::Kind::Garbled;
        read.problem = Describe(error);
        break;
    }
    if (read.kind == FileRead::Kind::Parsed && !errors.empty()) {
        Engine::Log::InfoF("'{}': members this build does not know are ignored", file.string());
    }
    return read;
}

bool PersitantDataUtils::MoveAside(const fs::path& file, const std::string& problem) {
    const std::string stamp = fmt::format(".corrupt-{:%Y%m%dT%H%M%SZ}", fmt::gmtime(std::time(nullptr)));
    std::error_code ec;
    for (int copy = 1; copy <= kMaxAsideCopies; ++copy) {
        fs::path aside = file;
        // The first try uses the bare stamp, the next adds -2, and so on up to -100.
        aside += copy == 1 ? stamp : fmt::format("{}-{}", stamp, copy);
        // A rename can replace an existing file, so taken names are skipped to keep earlier
        // damaged saves.
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        fs::rename(file, aside, ec);
        // Leaves ec set for the message below; when the loop runs out of names instead, ec is
        // clear and the message says so.
        if (ec) break;
        Engine::Log::ErrorF("The save '{}' does not parse ({}); it is kept as '{}'", file.string(), problem,
                            aside.filename().string());
        return true;
    }
    Engine::Log::ErrorF(
        "The save '{}' does not parse ({}) and cannot be moved aside ({}); it is left untouched and nothing "
        "is "
        "saved this session",
        file.string(), problem, ec ? ec.message() : std::string("every name is taken"));
    return false;
}

// Returns true when the status is final for this load, and false when nothing is left at the path:
// the file was missing or has just been moved aside. A missing file leaves status as the caller
// set it.
bool PersitantDataUtils::Settle(const FileRead& read, const fs::path& file, bool backup,
                                SaveLoadStatus& status) {
    switch (read.kind) {
        case FileRead::Kind::Parsed:
            status = backup ? SaveLoadStatus::LoadedFromBackup : SaveLoadStatus::Loaded;
            if (backup) Engine::Log::WarningF("Progress restored from the backup '{}'", file.string());
            return true;
        case FileRead::Kind::Unreadable:
            Engine::Log::ErrorF("The save {}; it is left untouched and nothing is saved this session",
                                read.problem);
            status = SaveLoadStatus::Unreadable;
            return true;
        case FileRead::Kind::Garbled:
            // A garbled file that cannot be moved is still in place, so it counts as Unreadable
            // rather than Garbled.
            if (!MoveAside(file, read.problem)) {
                status = SaveLoadStatus::Unreadable;
                return true;
            }
            status = SaveLoadStatus::Garbled;
            return false;
        case FileRead::Kind::Missing:
            return false;
    }
    return false;
}

bool PersitantDataUtils::WriteText(const fs::path& file, const std::string& text) {
    std::error_code ec;
    const fs::path folder = file.parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        // Tests ec, not the return value, which is also false when the folder already exists.
        if (ec) {
            Engine::Log::ErrorF("Could not save '{}': cannot create the folder '{}': {}", file.string(),
                                folder.string(), ec.message());
            return false;
        }
    }
    // The file on disk is the last good save: it becomes the .bak. Until the replacement lands the
    // .bak alone holds the progress, and a load finds it there.
    if (fs::is_regular_file(fs::symlink_status(file, ec))) {
        // Replaces any older .bak, so one earlier save is kept.
        fs::rename(file, BackupPathFor(file), ec);
        if (ec) {
            // Only a warning: the new text is still written, just without a fresh backup.
            Engine::Log::WarningF("Could not keep '{}' as its .bak: {}", file.string(), ec.message());
        }
    }
    std::string error;
    if (!Engine::FileSystem::Current().ReplaceFileAtomically(file, text, error)) {
        Engine::Log::Error("Could not save: " + error);
        return false;
    }
    return true;
}

}  // namespace QEL::Toolkit
