/*
 * Reads whole files and replaces files by way of a temporary file, using the standard library
 * alone, and holds the one process-wide file system that callers reach. Current and CurrentShared
 * look into the same slot that Install swaps, so a newly installed object serves the next call.
 * The slot starts with the portable implementation and Install never leaves it empty, which lets
 * Current dereference it unchecked. Failures of the file operations come back as a status or false
 * with a message naming the file.
 */
#include "engine/core/FileSystem.hpp"

#include <cerrno>
#include <fstream>
#include <system_error>
#include <utility>

#include <fmt/format.h>

namespace Engine {

namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int code) {
    return std::error_code(code, std::generic_category()).message();
}

// Standard C++ only: the rename is atomic where the system's rename is, but nothing asks the
// system to flush, so a power loss may still leave an empty file.
class PortableFileSystem final : public FileSystem {
public:
    FileReadResult ReadFile(const fs::path& file) override {
        FileReadResult result;
        std::error_code ec;
        const fs::file_status status = fs::status(file, ec);
        // Must come before the ec test: a missing path can set ec as well, and would then be
        // reported as Failed. The default status of result is already Missing.
        if (status.type() == fs::file_type::not_found) return result;
        if (ec) return Fail(result, fmt::format("cannot read '{}': {}", file.string(), ec.message()));
        if (!fs::is_regular_file(status)) {
            return Fail(result, fmt::format("cannot read '{}': it is not a regular file", file.string()));
        }
        // Cleared so that an error left by earlier code is not blamed on this file. Streams need
        // not set errno, hence the EIO fallback below.
        errno = 0;
        std::ifstream in(file, std::ios::binary);
        std::string text;
        char buffer[64 * 1024];
        while (in) {
            // The last read usually falls short and ends the loop, yet its gcount bytes still
            // count: 100000 bytes arrive as 65536, then 34464.
            in.read(buffer, sizeof buffer);
            text.append(buffer, static_cast<size_t>(in.gcount()));
        }
        // A failed system read sets badbit; the end of the file sets only eofbit and failbit.
        if (!in.is_open() || in.bad()) {
            const int code = errno != 0 ? errno : EIO;
            return Fail(result, fmt::format("cannot read '{}': {}", file.string(), ErrnoText(code)));
        }
        result.status = FileReadResult::Status::Read;
        result.text = std::move(text);
        return result;
    }

    bool ReplaceFileAtomically(const fs::path& file, std::string_view contents, std::string& error) override {
        const fs::path temp = TemporaryPathFor(file);
        std::error_code ec;
        errno = 0;
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            if (!out) {
                error = fmt::format("could not replace '{}': cannot create the temporary file '{}': {}",
                                    file.string(), temp.string(), ErrnoText(errno != 0 ? errno : EIO));
                return false;
            }
            out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
            // Closing pushes out buffered bytes, so a full disk may show only here; testing out
            // before it would miss that. It also releases the file before the rename.
            out.close();
            if (!out) {
                error = fmt::format("could not replace '{}': cannot write the temporary file '{}': {}",
                                    file.string(), temp.string(), ErrnoText(errno != 0 ? errno : EIO));
                fs::remove(temp, ec);
                return false;
            }
        }
        fs::rename(temp, file, ec);
        if (ec) {
            // The message is built before the cleanup, because remove overwrites ec.
            error = fmt::format("could not replace '{}': cannot rename '{}' over it: {}", file.string(),
                                temp.string(), ec.message());
            fs::remove(temp, ec);
            return false;
        }
        return true;
    }

private:
    static FileReadResult& Fail(FileReadResult& result, std::string error) {
        result.status = FileReadResult::Status::Failed;
        result.error = std::move(error);
        return result;
    }
};

std::shared_ptr<FileSystem>& Installed() {
    static std::shared_ptr<FileSystem> installed = std::make_shared<PortableFileSystem>();
    return installed;
}

}  // namespace

// The reference does not keep the object alive across an Install; hold CurrentShared for that.
FileSystem& FileSystem::Current() {
    return *Installed();
}

std::shared_ptr<FileSystem> FileSystem::CurrentShared() {
    return Installed();
}

std::shared_ptr<FileSystem> FileSystem::Install(std::shared_ptr<FileSystem> fileSystem) {
    if (!fileSystem) fileSystem = std::make_shared<PortableFileSystem>();
    return std::exchange(Installed(), std::move(fileSystem));
}

fs::path FileSystem::TemporaryPathFor(const fs::path& file) {
    fs::path temp = file;
    // Appends to the name itself, so "a.json" gives "a.json.tmp" in the same folder, where a
    // rename need not cross file systems.
    temp += ".tmp";
    return temp;
}

}  // namespace Engine
