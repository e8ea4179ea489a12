// The operating system's file system (POSIX: Linux, Android, macOS, iOS): whole-file reads that
// never block on a pipe or device, and replacements that survive a power loss (the file and its
// folder are flushed to the disk).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/FileSystem.hpp"

namespace Engine {

class PlatformFileSystem final : public FileSystem {
public:
    // The system calls it makes; tests replace some to inject failures or record the order.
    struct Calls {
        std::function<int(const char* path, int flags, mode_t mode)> open;
        std::function<ssize_t(int fd, void* buffer, size_t size)> read;
        std::function<ssize_t(int fd, const void* buffer, size_t size)> write;
        std::function<int(int fd)> fsync;
        std::function<int(int fd)> close;
        std::function<int(const char* from, const char* to)> rename;
        std::function<int(const char* path)> unlink;
    };
    static Calls SystemCalls();

    PlatformFileSystem() : calls_(SystemCalls()) {}
    explicit PlatformFileSystem(Calls calls) : calls_(std::move(calls)) {}

    FileReadResult ReadFile(const std::filesystem::path& file) override;
    bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view contents,
                               std::string& error) override;

    // Makes this the engine's file system.
    static void Install();

private:
    Calls calls_;
};

}  // namespace Engine
