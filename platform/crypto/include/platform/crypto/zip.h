#pragma once
// Zip archives through libarchive: writing entries (plain, or AES-256 encrypted in the format
// that common zip tools read), reading them back, and extracting an archive into a folder
// without letting any entry land outside it.

#include "platform/crypto/bytes.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

struct archive;

namespace platform::crypto {

// Why a zip operation failed.
enum class ZipError {
    None,
    Open,        // the archive or a file could not be opened
    Format,      // not a zip archive, or a damaged one
    Truncated,   // the archive ends early
    Password,    // an encrypted entry without the right password
    Unsupported, // a compression or encryption the reader does not have
    Unsafe,      // an entry would land outside the destination
    Write,       // writing the archive or an extracted file failed
    DiskFull,    // ... because the disk is full
    Aborted,     // the caller asked to stop
    Memory,
};

struct ZipWriteOptions {
    // Entries are encrypted with AES-256 when not empty.
    std::string password;
    // Deflate level, 0 (store) to 9.
    int compressionLevel = 6;
};

struct ZipEntryData {
    std::string name; // path inside the archive, '/' between folders
    std::string data;
    unsigned mode = 0644;   // permission bits
    std::int64_t mtime = 0; // seconds since 1970; 0 means now
};

// A zip archive written as a stream: every byte goes to the sink as soon as it is made.
class ZipStreamWriter {
public:
    using Sink = std::function<bool(ByteView)>;
    // Null, with the reason in `error`, when libarchive cannot make such an archive (among others
    // when it has no AES support and a password is given: nothing is then written in the clear).
    static std::unique_ptr<ZipStreamWriter> create(Sink sink, const ZipWriteOptions& options = {},
                                                   std::string* error = nullptr);
    ~ZipStreamWriter();
    ZipStreamWriter(const ZipStreamWriter&) = delete;
    ZipStreamWriter& operator=(const ZipStreamWriter&) = delete;

    bool beginEntry(std::string_view name, unsigned mode = 0644, std::int64_t mtime = 0);
    bool write(ByteView data);
    bool finishEntry();
    // Writes the central directory; nothing may be added afterwards.
    bool close();
    const std::string& error() const { return error_; }

private:
    ZipStreamWriter();
    bool failed(std::string_view what);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string error_;
};

std::optional<Bytes> writeZipToMemory(const std::vector<ZipEntryData>& entries,
                                      const ZipWriteOptions& options = {}, std::string* error = nullptr);
// Through the atomic writer: a failure leaves an existing target as it was.
bool writeZipFile(const std::filesystem::path& target, const std::vector<ZipEntryData>& entries,
                  const ZipWriteOptions& options = {}, std::string* error = nullptr);

enum class ZipEntryType { File, Directory, Symlink, Other };

struct ZipEntryInfo {
    std::string name;
    ZipEntryType type = ZipEntryType::File;
    std::uint64_t size = 0;
    bool sizeKnown = false;
    bool encrypted = false;
    unsigned mode = 0;
    std::int64_t mtime = 0;
    std::string linkTarget; // symlinks and hard links
    bool hardLink = false;
};

// Reads the entries of an archive one after the other.
class ZipReader {
public:
    static std::unique_ptr<ZipReader> open(const std::filesystem::path& archive,
                                           std::string_view password = {}, std::string* error = nullptr,
                                           ZipError* why = nullptr);
    // The bytes must outlive the reader.
    static std::unique_ptr<ZipReader> openMemory(ByteView archive, std::string_view password = {},
                                                 std::string* error = nullptr, ZipError* why = nullptr);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // The next entry; std::nullopt at the end (failure() None) or on a failure.
    std::optional<ZipEntryInfo> next();
    // Reads the current entry's data into `out`: the count read, 0 at its end, -1 on a failure.
    std::ptrdiff_t read(std::span<std::uint8_t> out);
    // The whole current entry, refused (ZipError::Memory) beyond `limit` bytes.
    std::optional<Bytes> readAll(std::size_t limit = std::size_t(1) << 30);

    ZipError failure() const { return failure_; }
    const std::string& error() const { return error_; }

private:
    ZipReader();
    static std::unique_ptr<ZipReader> begin(const std::function<int(struct archive*)>& open,
                                            std::string_view password, std::string* error, ZipError* why);
    void fail(ZipError why);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    ZipError failure_ = ZipError::None;
    std::string error_;
};

// The relative path an entry name stands for inside a destination folder, with '\' taken as a
// separator too; std::nullopt for an empty, absolute or drive-lettered name or one that climbs
// with "..".
std::optional<std::filesystem::path> safeEntryPath(std::string_view name);

struct ExtractOptions {
    std::string password;
    // Existing files are replaced when set, else kept (and counted as skipped).
    bool overwrite = true;
    // After each file is written.
    std::function<void(const ZipEntryInfo&)> onExtracted;
    // Asked between entries and between blocks; true stops the extraction.
    std::function<bool()> shouldStop;
};

struct ExtractResult {
    ZipError failure = ZipError::None;
    std::string error;
    int extracted = 0; // files written
    int skipped = 0;   // files kept because they existed
    bool ok() const { return failure == ZipError::None; }
};

// Extracts every entry under the destination folder (created when missing). Entries that would
// leave it (absolute names, "..", symbolic links pointing out, writing through a link) are
// refused and end the extraction with ZipError::Unsafe; devices and other special entries are
// refused the same way. Files are written through the atomic writer, so an existing file is
// replaced only by a whole new one.
ExtractResult extractZip(const std::filesystem::path& archive, const std::filesystem::path& destination,
                         const ExtractOptions& options = {});

} // namespace platform::crypto
