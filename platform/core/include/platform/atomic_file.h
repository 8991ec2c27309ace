#pragma once
// The one way files are replaced. The new content goes to a staging file beside the target
// (".<name>.XXXXXX.saving", created exclusively, close-on-exec, locked while it lives); it is
// synced to disk, given the old file's mode (or the default of a new file), renamed over the
// target, and the folder is synced so that the rename survives a power loss. A failure at any
// step before the rename leaves the old file byte-identical, and a read-only target is refused
// as a plain open for writing would refuse it. A save through a symbolic link replaces the
// file the link names; the link stays. Staging files left by interrupted saves are removed
// when the same target is next saved.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class StagingFile;

// What a save does with a symbolic link at its target. Documents and settings are saved to the
// file the link names, and the link stays (FollowToFile). A writer that must never write
// outside a folder it fills (extracting an archive) replaces the link itself (ReplaceLink).
enum class SaveThroughLinks { FollowToFile, ReplaceLink };

class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path target,
                              SaveThroughLinks links = SaveThroughLinks::FollowToFile);
    ~AtomicFileWriter(); // discards the staging file unless committed
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // True while content may be written: the staging file exists, nothing failed, no commit yet.
    bool ok() const;
    bool write(std::string_view bytes);
    // Flushes, keeps the old file's permissions, renames over the target and syncs the folder.
    bool commit();
    const std::string& error() const { return error_; }
    const std::filesystem::path& tempPath() const { return temp_; }

private:
    std::unique_ptr<StagingFile> staging_;
    std::filesystem::path temp_;
    std::string error_;
};

// The steps of a save, for the fault seam below. SyncFolder comes after the rename: a fault
// there is reported although the new content is already in place.
enum class AtomicWriteStep { None, Create, Write, Flush, Rename, SyncFolder };

// While an object of this class lives, every save of the process (AtomicFileWriter, and every
// StagingFile commit) fails at `step` as a full disk (Create, Write, Flush), a read-only
// folder (Rename) or a failing device (SyncFolder) would, once `skip` earlier passes through
// that step have succeeded. Tests use it to show that each saver reports the failure and
// leaves the old file byte-identical. Not for concurrent use by several threads.
class AtomicWriteFault {
public:
    explicit AtomicWriteFault(AtomicWriteStep step, int skip = 0);
    ~AtomicWriteFault();
    AtomicWriteFault(const AtomicWriteFault&) = delete;
    AtomicWriteFault& operator=(const AtomicWriteFault&) = delete;
    // How many times the fault fired.
    int fired() const;
};

bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         std::string* error = nullptr);

// The staging file of one save, for savers that write through a stream of their own (they
// open path() themselves) rather than through AtomicFileWriter.
class StagingFile {
public:
    // Creates the staging file for a save of `target` (links followed), after removing stale
    // staging files of earlier saves of it. Null with `error` filled when the target is
    // read-only or the folder takes no new file.
    static std::unique_ptr<StagingFile> create(const std::filesystem::path& target, std::string& error,
                                               SaveThroughLinks links = SaveThroughLinks::FollowToFile);
    ~StagingFile(); // removes the staging file unless it was committed
    StagingFile(const StagingFile&) = delete;
    StagingFile& operator=(const StagingFile&) = delete;

    // Open for reading and writing; it also holds the lock that marks the staging file live.
    int descriptor() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }
    // The file that commit() replaces: the target, with its links followed unless asked not to.
    const std::filesystem::path& target() const { return target_; }
    bool committed() const { return committed_; }

    // Syncs the content (written through any descriptor of the file), gives it the target's
    // mode, renames it over the target and syncs the folder; the descriptor is closed. False
    // with `error` filled on failure; before the rename the target is then unchanged and the
    // staging file is removed when this object goes.
    bool commit(std::string& error);

private:
    StagingFile(std::filesystem::path path, std::filesystem::path target, int fd)
        : path_(std::move(path)), target_(std::move(target)), fd_(fd) {}
    std::filesystem::path path_;
    std::filesystem::path target_;
    int fd_ = -1;
    bool committed_ = false;
};

// The file a save of `path` replaces: `path` itself, or the file its chain of symbolic links
// names (which need not exist yet). Empty with `error` filled for a loop of links.
std::filesystem::path resolveSaveTarget(const std::filesystem::path& path, std::string* error = nullptr);
// Why a save may not replace `target`, or empty when it may. A file without any write
// permission is read-only, whoever saves; otherwise this user must be allowed to write it.
std::string saveRefusal(const std::filesystem::path& target);
// Removes staging files of our own naming beside `target` that no live save holds; answers
// how many were removed.
int removeStaleStagingFiles(const std::filesystem::path& target);

} // namespace platform
