#pragma once
// The one way files are replaced: the new content goes to an unpredictable temporary file in
// the target's folder, is flushed to disk, and only then renamed over the target. A failure at
// any step leaves the old file as it was.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path target);
    ~AtomicFileWriter(); // discards the temporary file unless committed
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool ok() const { return fd_ >= 0 && error_.empty(); }
    bool write(std::string_view bytes);
    // Flushes, keeps the old file's permissions, and renames over the target.
    bool commit();
    const std::string& error() const { return error_; }
    const std::filesystem::path& tempPath() const { return temp_; }

private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
    int fd_ = -1;
    bool committed_ = false;
    std::string error_;
};

// The steps of a save, for the fault seam below.
enum class AtomicWriteStep { None, Create, Write, Flush, Rename };

// While an object of this class lives, every AtomicFileWriter of the process fails at `step`
// as a full disk (Create, Write, Flush) or a read-only folder (Rename) would, once `skip` earlier
// passes through that step have succeeded. Tests use it to show that each saver reports the
// failure and leaves the old file byte-identical. Not for concurrent use by several threads.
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

} // namespace platform
