// The operating system's file system: reads tell a missing file from an unreadable one, and a
// replacement is written, flushed, renamed and its folder flushed, or leaves the old file as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/Preferences.hpp"
#include "engine/platform/PlatformFileSystem.hpp"

namespace {

namespace fs = std::filesystem;
using Engine::FileReadResult;
using Engine::FileSystem;
using Engine::PlatformFileSystem;

// Each test gets its own folder with one target path, the temporary path derived from it, and a
// call log. Recorded() fills log_ and names_ through lambdas that hold a pointer to the fixture,
// so a file system built from it must not be used after the test ends.
class PlatformFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The clock value joins the test's name in the folder name, so repeated runs of one test
        // do not meet each other's leftovers.
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        dir_ = fs::temp_directory_path() /
               ("wreckway-files-" + std::string(info->name()) + "-" + std::to_string(stamp));
        fs::create_directories(dir_);
        file_ = dir_ / "save.json";
        // Derived with the engine's own function, so the tests look for the temporary file where a
        // replacement is expected to create it.
        temp_ = FileSystem::TemporaryPathFor(file_);
    }
    void TearDown() override {
        std::error_code ec;
        // A folder without owner write or search permission could not be emptied. The error_code
        // overloads keep a failed cleanup from throwing.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    static void Write(const fs::path& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    // A file that cannot be opened gives an empty string, the same as an empty file, so callers
    // compare with text that is not empty.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The real calls, each recorded as "<call> <what>" where what is "temp", "file", "folder" or
    // a descriptor opened for one of them.
    PlatformFileSystem::Calls Recorded() {
        PlatformFileSystem::Calls calls = PlatformFileSystem::SystemCalls();
        // Captured by value in every lambda, so the wrappers go on to the system calls and not to
        // the replaced members of calls.
        const auto real = calls;
        calls.open = [this, real](const char* path, int flags, mode_t mode) {
            const int fd = real.open(path, flags, mode);
            const std::string what = Name(path);
            // Later calls get only a descriptor, so its name is remembered here. The system reuses
            // descriptor numbers, and a new open overwrites the old entry: the folder may well get
            // the number the temporary file had.
            if (fd >= 0) names_[fd] = what;
            log_.push_back("open " + what);
            return fd;
        };
        calls.write = [this, real](int fd, const void* buffer, size_t size) {
            // Logged before the real call, so no string work comes between a failing write and the
            // caller's look at errno.
            log_.push_back("write " + names_[fd]);
            return real.write(fd, buffer, size);
        };
        calls.fsync = [this, real](int fd) {
            log_.push_back("fsync " + names_[fd]);
            return real.fsync(fd);
        };
        calls.close = [this, real](int fd) {
            log_.push_back("close " + names_[fd]);
            return real.close(fd);
        };
        calls.rename = [this, real](const char* from, const char* to) {
            log_.push_back("rename " + Name(from) + " " + Name(to));
            return real.rename(from, to);
        };
        calls.unlink = [this, real](const char* path) {
            log_.push_back("unlink " + Name(path));
            return real.unlink(path);
        };
        return calls;
    }
    // Paths are compared as written, without resolving them. A relative path to the same file
    // would be logged as its own text, not as "file".
    std::string Name(const fs::path& path) const {
        if (path == temp_) return "temp";
        if (path == file_) return "file";
        if (path == dir_) return "folder";
        return path.string();
    }

    fs::path dir_;
    fs::path file_;
    fs::path temp_;
    std::vector<std::string> log_;
    std::map<int, std::string> names_;
};

TEST_F(PlatformFiles, ReplaceWritesFlushesRenamesThenFlushesTheFolder) {
    Write(file_, "old");
    PlatformFileSystem files(Recorded());
    std::string error;
    // The length is needed because of the embedded null: 3 + 1 + 8 = 12 bytes. Without it the
    // string would end after "new".
    const std::string contents("new\0contents", 12);
    ASSERT_TRUE(files.ReplaceFileAtomically(file_, contents, error)) << error;
    EXPECT_EQ(Read(file_), contents);
    EXPECT_FALSE(fs::exists(temp_));
    // The whole log is compared, so an extra call, such as an unlink after success, fails the test
    // as much as a wrong order does.
    EXPECT_EQ(log_,
              (std::vector<std::string>{"open temp", "write temp", "fsync temp", "close temp",
                                        "rename temp file", "open folder", "fsync folder", "close folder"}));

    // A new file in a folder given relative to the working directory.
    const fs::path cwd = fs::current_path();
    // "fresh.json" has no parent path, so the folder to flush must be taken as the working
    // directory. That directory belongs to the whole process, so it is put back before the other
    // tests run.
    fs::current_path(dir_);
    EXPECT_TRUE(files.ReplaceFileAtomically("fresh.json", "{}", error)) << error;
    fs::current_path(cwd);
    EXPECT_EQ(Read(dir_ / "fresh.json"), "{}");
}

TEST_F(PlatformFiles, ShortAndInterruptedWritesAreCompleted) {
    PlatformFileSystem::Calls calls = PlatformFileSystem::SystemCalls();
    int interruptions = 3;
    calls.write = [&](int fd, const void* buffer, size_t size) -> ssize_t {
        // Counting down from 3, the first call fails (3 is odd), the second writes (2 is even) and
        // the third fails (1 is odd). At 0 the left side stops the countdown and the remaining
        // calls write.
        if (interruptions > 0 && interruptions-- % 2 == 1) {
            errno = EINTR;
            return -1;
        }
        // At most 7 bytes go out at a time, so 1000 bytes take 142 full writes and a last one of
        // 6. The caller has to advance by the returned count, not by the size it asked for.
        return ::write(fd, buffer, std::min<size_t>(size, 7));
    };
    PlatformFileSystem files(calls);
    const std::string contents(1000, 'x');
    std::string error;
    ASSERT_TRUE(files.ReplaceFileAtomically(file_, contents, error)) << error;
    EXPECT_EQ(Read(file_), contents);
}

TEST_F(PlatformFiles, FailureBeforeTheRenameLeavesTheOldFileAndNoTemporary) {
    struct Case {
        const char* call;  // the call that fails
        int code;
        const char* step;  // part of the error
    };
    // One row for each step up to the rename. "write0" is a write that returns 0 without setting
    // errno: no progress, yet no reason given by the system.
    const Case cases[] = {
        {"open", EACCES, "cannot create the temporary file"},
        {"write", ENOSPC, "cannot write"},
        {"write0", 0, "cannot write"},
        {"fsync", EIO, "cannot flush"},
        {"close", EIO, "cannot close"},
        {"rename", EXDEV, "cannot rename"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Write(file_, "the player's data");
        PlatformFileSystem::Calls calls = PlatformFileSystem::SystemCalls();
        const std::string call = c.call;
        const int code = c.code;
        const auto real = PlatformFileSystem::SystemCalls();
        if (call == "open") {
            // The comma operator sets errno first and then yields -1, as a failing system call
            // would. The other replacements use the same form.
            calls.open = [code](const char*, int, mode_t) { return errno = code, -1; };
        } else if (call == "write") {
            calls.write = [code](int, const void*, size_t) -> ssize_t { return errno = code, -1; };
        } else if (call == "write0") {
            calls.write = [](int, const void*, size_t) -> ssize_t { return 0; };
        } else if (call == "fsync") {
            calls.fsync = [code](int) { return errno = code, -1; };
        } else if (call == "close") {
            // The descriptor is really closed so that it does not leak, and errno is set
            // afterwards because the real close may change it.
            calls.close = [code, real](int fd) { return real.close(fd), errno = code, -1; };
        } else {
            calls.rename = [code](const char*, const char*) { return errno = code, -1; };
        }
        PlatformFileSystem files(calls);
        std::string error;
        EXPECT_FALSE(files.ReplaceFileAtomically(file_, "new data", error));
        EXPECT_EQ(Read(file_), "the player's data");
        // In the "open" case no temporary was ever created. In the later cases one exists when the
        // call fails, and the replacement has to remove it through the real unlink.
        EXPECT_FALSE(fs::exists(temp_));
        EXPECT_NE(error.find(file_.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.step), std::string::npos) << error;
        // Code 0 stands for the write that made no progress, which must be reported as EIO instead
        // of as success.
        const std::string reason = std::error_code(code == 0 ? EIO : code, std::generic_category()).message();
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

TEST_F(PlatformFiles, RealFailuresNameTheFileAndTheReason) {
    PlatformFileSystem files;
    std::string error;
    // The folder does not exist.
    EXPECT_FALSE(files.ReplaceFileAtomically(dir_ / "missing" / "save.json", "x", error));
    EXPECT_NE(error.find((dir_ / "missing" / "save.json").string()), std::string::npos) << error;
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;

    // A folder with contents in the file's place.
    fs::create_directories(file_ / "inside");
    EXPECT_FALSE(files.ReplaceFileAtomically(file_, "x", error));
    EXPECT_NE(error.find("cannot rename"), std::string::npos) << error;
    EXPECT_TRUE(fs::exists(file_ / "inside"));
    EXPECT_FALSE(fs::exists(temp_));

    // A folder that cannot be written (root writes anyway).
    if (geteuid() != 0) {
        const fs::path locked = dir_ / "locked";
        fs::create_directories(locked);
        Write(locked / "save.json", "kept");
        // Read and search permission still let the old file be found, but no entry can be added,
        // so creating the temporary fails.
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(files.ReplaceFileAtomically(locked / "save.json", "x", error));
        EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
        // Restored here because TearDown adds permissions only to the top folder and could not
        // delete the contents of this one.
        fs::permissions(locked, fs::perms::owner_all);
        EXPECT_EQ(Read(locked / "save.json"), "kept");
    }
}

// Once the rename is done the old contents are gone, so even a result of false leaves "new" in the
// file. Such a failure means the replacement may not survive a crash, not that it was undone.
TEST_F(PlatformFiles, FolderFlushFailureAfterTheRenameIsReported) {
    struct Case {
        int code;
        bool ok;
    };
    // Some file systems cannot flush a folder (EINVAL): that is not an error.
    for (const Case c : {Case{EIO, false}, Case{EINVAL, true}}) {
        Write(file_, "old");
        PlatformFileSystem::Calls calls = PlatformFileSystem::SystemCalls();
        // Kept open so that the replaced fsync can recognise the folder, whatever descriptor
        // number the replacement opens it under.
        const int folder = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
        calls.fsync = [&, folder](int fd) {
            struct stat a {
            }, b{};
            ::fstat(fd, &a);
            ::fstat(folder, &b);
            // Equal inode numbers mean the descriptor is the folder's. The temporary lies on the
            // same file system with another inode, so its flush goes through and the rename is
            // reached.
            if (a.st_ino == b.st_ino) return errno = c.code, -1;
            return ::fsync(fd);
        };
        PlatformFileSystem files(calls);
        std::string error;
        EXPECT_EQ(files.ReplaceFileAtomically(file_, "new", error), c.ok) << error;
        ::close(folder);
        EXPECT_EQ(Read(file_), "new") << "the rename has happened";
        if (!c.ok) {
            EXPECT_NE(error.find("cannot flush the folder"), std::string::npos) << error;
            EXPECT_NE(error.find("Input/output error"), std::string::npos) << error;
        }
    }
}

TEST_F(PlatformFiles, ReadTellsMissingFromUnreadable) {
    PlatformFileSystem files;
    EXPECT_EQ(files.ReadFile(file_).status, FileReadResult::Status::Missing);
    Write(dir_ / "plain", "x");
    // A path below a regular file cannot exist, and the system reports it with a different error
    // (ENOTDIR) from a plain absence. Both count as Missing.
    EXPECT_EQ(files.ReadFile(dir_ / "plain" / "below").status, FileReadResult::Status::Missing);

    // Five bytes with a null and a newline, so a read that stops at either one or translates line
    // ends is noticed.
    const std::string bytes("a\0b\nc", 5);
    Write(file_, bytes);
    FileReadResult read = files.ReadFile(file_);
    EXPECT_EQ(read.status, FileReadResult::Status::Read);
    EXPECT_EQ(read.text, bytes);
    const std::string big(300000, 'z');  // more than one read
    Write(file_, big);
    EXPECT_EQ(files.ReadFile(file_).text, big);

    struct Case {
        const char* name;
        fs::path path;
        const char* reason;
    };
    std::vector<Case> cases;
    fs::create_directories(dir_ / "folder");
    cases.push_back({"a folder", dir_ / "folder", "a folder is in its place"});
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    cases.push_back({"a pipe (must not wait for a writer)", dir_ / "pipe", "not a regular file"});
    if (fs::exists("/proc/self/mem")) {
        // The link opens like a regular file, but reading from offset 0 touches an unmapped
        // address and gives EIO. The failure thus comes from the read, not from the open.
        fs::create_symlink("/proc/self/mem", dir_ / "mem");
        cases.push_back({"an I/O error", dir_ / "mem", "Input/output error"});
    }
    if (geteuid() != 0) {
        Write(dir_ / "locked", "x");
        // Root ignores these bits, hence the check above. TearDown can still delete the file, as
        // that needs write permission on the folder only.
        fs::permissions(dir_ / "locked", fs::perms::none);
        cases.push_back({"no permission", dir_ / "locked", "Permission denied"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        read = files.ReadFile(c.path);
        EXPECT_EQ(read.status, FileReadResult::Status::Failed);
        EXPECT_NE(read.error.find(c.path.string()), std::string::npos) << read.error;
        EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
        // A failed read must not hand over partial text that a caller could take for the whole
        // file.
        EXPECT_TRUE(read.text.empty());
    }

    // An interrupted read is retried; a failed one is reported.
    PlatformFileSystem::Calls calls = PlatformFileSystem::SystemCalls();
    int interrupted = 1;
    calls.read = [&](int fd, void* buffer, size_t size) -> ssize_t {
        // Only the first call is interrupted: 1 > 0 fails it, and from 0 downwards every call
        // reaches the real read, including the one that finds the end of the file.
        if (interrupted-- > 0) return errno = EINTR, -1;
        return ::read(fd, buffer, size);
    };
    Write(file_, "after a signal");
    EXPECT_EQ(PlatformFileSystem(calls).ReadFile(file_).text, "after a signal");
    // This fails on every call, so a reader that retried all errors and not just EINTR would never
    // return.
    calls.read = [](int, void*, size_t) -> ssize_t { return errno = EIO, -1; };
    read = PlatformFileSystem(calls).ReadFile(file_);
    EXPECT_EQ(read.status, FileReadResult::Status::Failed);
    EXPECT_NE(read.error.find("Input/output error"), std::string::npos) << read.error;
}

TEST_F(PlatformFiles, PreferencesSaveThroughTheInstalledFileSystem) {
    auto recorded = std::make_shared<PlatformFileSystem>(Recorded());
    // The installed file system is shared by the whole process. The previous one is kept so that
    // it can be put back before the fixture, which the recorder writes to, is destroyed.
    const std::shared_ptr<FileSystem> previous = FileSystem::Install(recorded);
    {
        Engine::Preferences prefs(file_);
        prefs.SetInt("coins", 5);
        EXPECT_TRUE(prefs.Save());
    }
    FileSystem::Install(previous);
    // A new object has to load the value from the file, so this does not merely see what the first
    // one held in memory. The recorder is no longer installed, so the log stays as the save left
    // it.
    EXPECT_EQ(Engine::Preferences(file_).GetInt("coins"), 5);
    // The file is flushed before the rename and the folder after it.
    const auto at = [this](const std::string& entry) {
        // Gives the index of the first matching entry, or the log's size if there is none.
        return std::find(log_.begin(), log_.end(), entry) - log_.begin();
    };
    // A missing entry would have the size as its index and could pass as "later", so presence is
    // checked for both flushes. A missing rename is caught too: its index would be the size, and
    // no folder flush can come after that.
    ASSERT_LT(at("fsync temp"), static_cast<long>(log_.size()));
    EXPECT_LT(at("fsync temp"), at("rename temp file"));
    EXPECT_LT(at("rename temp file"), at("fsync folder"));
    ASSERT_LT(at("fsync folder"), static_cast<long>(log_.size()));

    // PlatformFileSystem::Install makes it the engine's.
    PlatformFileSystem::Install();
    // The cast gives null if the current file system is of another type.
    EXPECT_NE(dynamic_cast<PlatformFileSystem*>(&FileSystem::Current()), nullptr);
    FileSystem::Install(previous);
}

}  // namespace
