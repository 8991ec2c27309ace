#pragma once
// Advisory whole-file locks shared by the named mutexes, the deny-write lock, the settings
// update lock and the staging files of saves.
//
// Two kinds are used. flock() locks need only read access to the lock file, so several users
// can share one lock file beside a design; they belong to the open file, not the process.
// The named mutexes use open-file-description record locks instead, because those can be
// probed (F_OFD_GETLK) without taking anything: asking whether a mutex exists must never make
// a creator fail.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform::detail {

// An exclusive flock() without waiting; false when another open of the file holds a lock.
bool tryLockExclusive(int fd);
// An exclusive flock(), waiting while another holder has it, at most `patience`.
bool lockExclusiveWaiting(int fd, std::chrono::milliseconds patience);

// An exclusive record lock on the whole file, without waiting (the mutex's lock).
bool tryRecordLock(int fd);
// Whether some other open of the file holds the mutex's record lock. Takes no lock.
bool recordLockedElsewhere(int fd);

// The hidden lock file ".<name><suffix>" beside the file that a save of `file` replaces (links
// followed), so that every name of one file leads to one lock.
std::filesystem::path lockFileBeside(const std::filesystem::path& file, std::string_view suffix);

// An exclusive flock() held on a lock file beside the file it guards. The lock file is
// created when missing (readable by everyone who may read the folder, so that other users'
// editors can take the same lock), never through a symbolic link, and removed again when the
// hold ends. A holder checks after locking that the name still leads to the file it locked,
// so removing the file on release never lets two holders in.
class HeldLockFile {
public:
    // Null with `error` filled when the lock file cannot be made or another holder kept it
    // for longer than `patience` (zero: do not wait).
    static std::unique_ptr<HeldLockFile> acquire(const std::filesystem::path& path,
                                                 std::chrono::milliseconds patience, std::string& error);
    ~HeldLockFile();
    HeldLockFile(const HeldLockFile&) = delete;
    HeldLockFile& operator=(const HeldLockFile&) = delete;

private:
    HeldLockFile(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
    std::filesystem::path path_;
    int fd_;
};

} // namespace platform::detail
