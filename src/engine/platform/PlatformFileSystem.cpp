/*
 * Reads whole files into a string and replaces whole files through a temporary one, going through
 * the replaceable table of system calls in calls_. Errno is copied right after a failed call,
 * since the close or unlink done while cleaning up may change it. A replacement keeps a strict
 * order: write, flush, close, rename, flush the folder. Until the rename the old file stays
 * untouched, so earlier failures just remove the temporary file.
 */
#include "engine/platform/PlatformFileSystem.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include <fmt/format.h>

namespace Engine {

namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int code) {
    return std::error_code(code, std::generic_category()).message();
}

}  // namespace

// A substitute for one of these has to fail as the system does, with a negative result and errno
// set, because the callers read errno straight afterwards.
PlatformFileSystem::Calls PlatformFileSystem::SystemCalls() {
    Calls calls;
    calls.open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
    calls.read = [](int fd, void* buffer, size_t size) { return ::read(fd, buffer, size); };
    calls.write = [](int fd, const void* buffer, size_t size) { return ::write(fd, buffer, size); };
    calls.fsync = [](int fd) { return ::fsync(fd); };
    calls.close = [](int fd) { return ::close(fd); };
    calls.rename = [](const char* from, const char* to) { return ::rename(from, to); };
    calls.unlink = [](const char* path) { return ::unlink(path); };
    return calls;
}

void PlatformFileSystem::Install() {
    FileSystem::Install(std::make_shared<PlatformFileSystem>());
}

FileReadResult PlatformFileSystem::ReadFile(const fs::path& file) {
    FileReadResult result;
    const std::string name = file.string();
    // Clears the text as well, so a read that breaks off halfway does not hand back part of a
    // file.
    const auto fail = [&](const std::string& reason) {
        result.status = FileReadResult::Status::Failed;
        result.error = fmt::format("cannot read '{}': {}", name, reason);
        result.text.clear();
        return result;
    };

    // Non-blocking, so that a pipe or a device in the file's place fails instead of waiting.
    const int fd = calls_.open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
    if (fd < 0) {
        const int code = errno;
        // ENOTDIR means that a parent in the path is itself a file, so it counts as absence too:
        // the result goes back as first built, without an error text.
        if (code == ENOENT || code == ENOTDIR) return result;  // nothing there
        return fail(ErrnoText(code));
    }
    struct stat info {};
    // Asked of the open descriptor rather than the path, so the answer concerns the very file
    // being read. It bypasses calls_, so a substituted open must still return a real descriptor.
    if (::fstat(fd, &info) != 0) {
        const int code = errno;
        calls_.close(fd);
        return fail(ErrnoText(code));
    }
    if (!S_ISREG(info.st_mode)) {
        calls_.close(fd);
        return fail(S_ISDIR(info.st_mode) ? "a folder is in its place" : "it is not a regular file");
    }

    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = calls_.read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            const int code = errno;
            if (code == EINTR) continue;
            calls_.close(fd);
            return fail(ErrnoText(code));
        }
        result.text.append(buffer, static_cast<size_t>(n));
    }
    calls_.close(fd);
    result.status = FileReadResult::Status::Read;
    return result;
}

bool PlatformFileSystem::ReplaceFileAtomically(const fs::path& file, std::string_view contents,
                                               std::string& error) {
    const std::string name = file.string();
    const std::string temp = TemporaryPathFor(file).string();
    // A bare name such as "save.dat" has no parent, and the folder to flush is then the current
    // one.
    const std::string folder = file.has_parent_path() ? file.parent_path().string() : std::string(".");
    const auto fail = [&](const std::string& what, int code) {
        error = fmt::format("could not replace '{}': {}: {}", name, what, ErrnoText(code));
        return false;
    };

    // O_TRUNC reuses a temporary file left by an interrupted run, and O_NOFOLLOW refuses a
    // symbolic link in its place.
    const int fd = calls_.open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        const int code = errno;
        return fail(fmt::format("cannot create the temporary file '{}'", temp), code);
    }
    // Before the rename the file is untouched: give up by dropping the temporary file.
    const auto abandon = [&](const std::string& what, int code, bool open) {
        // Pass false once close has been tried: the descriptor number may already belong to
        // another file.
        if (open) calls_.close(fd);
        calls_.unlink(temp.c_str());
        return fail(what, code);
    };

    size_t written = 0;
    while (written < contents.size()) {
        const ssize_t n = calls_.write(fd, contents.data() + written, contents.size() - written);
        // A write that returns 0 sets no errno, so EIO is reported; carrying on could loop
        // forever.
        const int code = n < 0 ? errno : EIO;
        if (n < 0 && code == EINTR) continue;
        if (n <= 0) return abandon(fmt::format("cannot write '{}'", temp), code, true);
        written += static_cast<size_t>(n);
    }
    // Must come before the rename, or a power loss could leave the new name on a file whose data
    // never reached the disk.
    if (calls_.fsync(fd) != 0) {
        const int code = errno;
        return abandon(fmt::format("cannot flush '{}' to the disk", temp), code, true);
    }
    if (calls_.close(fd) != 0) {
        const int code = errno;
        return abandon(fmt::format("cannot close '{}'", temp), code, false);
    }
    if (calls_.rename(temp.c_str(), name.c_str()) != 0) {
        const int code = errno;
        return abandon(fmt::format("cannot rename '{}' over it", temp), code, false);
    }

    // The rename lives in the folder: flush it too, or a power loss may bring the old file back.
    const int dir = calls_.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    // The new contents are already in place from here on, so errors go through fail and not
    // abandon; false then means replaced but perhaps not durable.
    if (dir < 0) {
        const int code = errno;
        return fail(fmt::format("replaced, but cannot open the folder '{}' to flush it", folder), code);
    }
    if (calls_.fsync(dir) != 0) {
        const int code = errno;
        calls_.close(dir);
        // Some file systems cannot flush a folder; their renames are as durable as they get.
        if (code != EINVAL && code != ENOTSUP) {
            return fail(fmt::format("replaced, but cannot flush the folder '{}' to the disk", folder), code);
        }
        return true;
    }
    calls_.close(dir);
    return true;
}

}  // namespace Engine
