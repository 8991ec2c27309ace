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

bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         std::string* error = nullptr);

} // namespace platform
