// Whole-file reads and atomic replacement of files, behind an interface so that core code stays
// portable. The platform installs the operating system's version, whose replacement survives a
// power loss; until then a portable fallback serves (atomic rename, no flush to the disk).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

struct FileReadResult {
    enum class Status { Read, Missing, Failed };
    Status status = Status::Missing;
    std::string text;   // the whole file, when read
    std::string error;  // when failed: names the file and the reason
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Missing when nothing is at the path; Failed when something is there but cannot be read
    // (permission denied, an I/O error, a folder or another non-regular file in its place).
    virtual FileReadResult ReadFile(const std::filesystem::path& file) = 0;

    // Replaces the file with the contents as one step: a temporary file in the same folder is
    // written, flushed, renamed over the file and the folder flushed. On failure the previous
    // file is untouched, the temporary file is removed and error names the file and the reason.
    // The folder must exist.
    virtual bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view contents,
                                       std::string& error) = 0;

    // The installed file system, else the portable fallback.
    static FileSystem& Current();
    static std::shared_ptr<FileSystem> CurrentShared();
    // Installs a file system (nullptr: the fallback again); returns the one it replaces.
    static std::shared_ptr<FileSystem> Install(std::shared_ptr<FileSystem> fileSystem);

    // The temporary file a replacement writes before renaming it over the file.
    static std::filesystem::path TemporaryPathFor(const std::filesystem::path& file);
};

}  // namespace Engine
