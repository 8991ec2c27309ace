/*
 * Reads zip archives through libarchive, from a file or from memory, and turns its status codes
 * and messages into ZipError values. open() and openMemory() differ just in the source they hand
 * to begin(), which builds the reader. The caller then alternates: next() moves to an entry, and
 * read() or readAll() takes its data. Impl holds the libarchive handle and remembers whether the
 * current entry is encrypted, which read() needs to judge a failure. Once failure_ is set, next()
 * and read() refuse without calling libarchive again.
 */
#include "platform/crypto/zip.h"

#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <cstring>

namespace platform::crypto {

namespace {

// libarchive tells what went wrong mostly in words; these are the ones its zip reader uses.
ZipError classifyZipFailure(struct archive* archive, bool entryEncrypted) {
    const char* text = archive_error_string(archive);
    std::string message = text ? text : "";
    // The checks below run in a fixed order and the first match wins. A message that names the
    // passphrase has to be caught before the general damage words, and the errno test for a
    // missing file comes late because the text says more.
    auto says = [&](const char* words) { return message.find(words) != std::string::npos; };
    int code = archive_errno(archive);
    if (code == ENOMEM)
        return ZipError::Memory;
    // Without its first letter the text matches both "Passphrase" and "passphrase".
    if (says("assphrase") || says("password"))
        return ZipError::Password;
    if (says("Truncated") || says("truncated") || says("premature"))
        return ZipError::Truncated;
    if (says("Unsupported") || says("unsupported") || says("not supported"))
        return ZipError::Unsupported;
    if (says("Unrecognized archive format"))
        return ZipError::Format;
    // A damaged encrypted entry and a wrong key look alike: the check value or the MAC fails.
    if (entryEncrypted && (says("Corrupted") || says("corrupted") || says("Bad") || says("mismatch")))
        return ZipError::Password;
    if (code == ENOENT || code == EACCES)
        return ZipError::Open;
    return ZipError::Format;
}

} // namespace

// Owns the libarchive handle, so a reader that begin() drops halfway still frees it.
struct ZipReader::Impl {
    struct archive* archive = nullptr;
    bool entryEncrypted = false;
    bool atEnd = false;
    ~Impl() {
        if (archive)
            archive_read_free(archive);
    }
};

ZipReader::ZipReader() : impl_(std::make_unique<Impl>()) {}
ZipReader::~ZipReader() = default;

// Call this right after the libarchive call that failed: the text is taken from the handle, which
// keeps the latest error.
void ZipReader::fail(ZipError why) {
    failure_ = why;
    const char* text = impl_->archive ? archive_error_string(impl_->archive) : nullptr;
    error_ = text ? text : "the zip archive cannot be read";
}

std::unique_ptr<ZipReader> ZipReader::begin(const std::function<int(struct archive*)>& open,
                                            std::string_view password, std::string* error, ZipError* why) {
    std::unique_ptr<ZipReader> reader(new ZipReader());
    struct archive* archive = archive_read_new();
    // Stored before anything can fail, so that each early return below frees the handle through
    // Impl.
    reader->impl_->archive = archive;
    if (!archive) {
        if (error)
            *error = "libarchive cannot read archives";
        if (why)
            *why = ZipError::Memory;
        return nullptr;
    }
    archive_read_support_format_zip(archive);
    // A string_view need not end in a zero byte, so a std::string copy is made for the C
    // interface.
    if (!password.empty())
        archive_read_add_passphrase(archive, std::string(password).c_str());
    if (open(archive) != ARCHIVE_OK) {
        int code = archive_errno(archive);
        reader->fail(code == ENOENT || code == EACCES ? ZipError::Open : ZipError::Format);
        if (error)
            *error = reader->error();
        if (why)
            *why = reader->failure();
        return nullptr;
    }
    return reader;
}

std::unique_ptr<ZipReader> ZipReader::open(const std::filesystem::path& archive, std::string_view password,
                                           std::string* error, ZipError* why) {
    std::string path = archive.string();
    return begin([&](struct archive* a) { return archive_read_open_filename(a, path.c_str(), 64 * 1024); },
                 password, error, why);
}

std::unique_ptr<ZipReader> ZipReader::openMemory(ByteView archive, std::string_view password,
                                                 std::string* error, ZipError* why) {
    // libarchive reads the caller's buffer in place, so the bytes behind `archive` must outlive
    // the reader.
    return begin(
        [&](struct archive* a) { return archive_read_open_memory(a, archive.data(), archive.size()); },
        password, error, why);
}

// nullopt stands for both the end and a failure; failure() tells them apart, being ZipError::None
// at the end.
std::optional<ZipEntryInfo> ZipReader::next() {
    if (failure_ != ZipError::None || impl_->atEnd)
        return std::nullopt;
    struct archive_entry* entry = nullptr;
    int status = archive_read_next_header(impl_->archive, &entry);
    if (status == ARCHIVE_EOF) {
        impl_->atEnd = true;
        return std::nullopt;
    }
    // libarchive's statuses grow more negative with severity. A warning still delivers a usable
    // header; what lies below it does not.
    if (status < ARCHIVE_WARN) {
        fail(classifyZipFailure(impl_->archive, false));
        return std::nullopt;
    }
    ZipEntryInfo info;
    // The UTF-8 form is missing when the stored name cannot be converted; the raw bytes are then
    // better than no name.
    const char* name = archive_entry_pathname_utf8(entry);
    if (!name)
        name = archive_entry_pathname(entry);
    // The name goes out as libarchive gives it. next() does not apply safeEntryPath(), so a caller
    // that writes to disk has to.
    info.name = name ? name : "";
    switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
        info.type = ZipEntryType::File;
        break;
    case AE_IFDIR:
        info.type = ZipEntryType::Directory;
        break;
    case AE_IFLNK:
        info.type = ZipEntryType::Symlink;
        break;
    default:
        info.type = ZipEntryType::Other;
        break;
    }
    if (const char* hardlink = archive_entry_hardlink(entry)) {
        info.hardLink = true;
        info.linkTarget = hardlink;
    } else if (const char* symlink = archive_entry_symlink(entry)) {
        info.linkTarget = symlink;
    }
    info.sizeKnown = archive_entry_size_is_set(entry) != 0;
    // A size of 0 means an empty entry only when sizeKnown is true.
    info.size = info.sizeKnown ? static_cast<std::uint64_t>(archive_entry_size(entry)) : 0;
    info.encrypted = archive_entry_is_encrypted(entry) != 0;
    info.mode = archive_entry_perm(entry);
    info.mtime = archive_entry_mtime(entry);
    // Kept for read(), whose failures come after `info` has gone to the caller.
    impl_->entryEncrypted = info.encrypted;
    return info;
}

std::ptrdiff_t ZipReader::read(std::span<std::uint8_t> out) {
    if (failure_ != ZipError::None)
        return -1;
    la_ssize_t n = archive_read_data(impl_->archive, out.data(), out.size());
    // Any negative status ends the reading here, a warning included, unlike in next().
    if (n < 0) {
        fail(classifyZipFailure(impl_->archive, impl_->entryEncrypted));
        return -1;
    }
    return n;
}

std::optional<Bytes> ZipReader::readAll(std::size_t limit) {
    Bytes data;
    std::uint8_t piece[64 * 1024];
    for (;;) {
        std::ptrdiff_t n = read(piece);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return data;
        // Checked before the piece is added, so `data` never exceeds the limit. With a limit of
        // 100000, a first piece of 65536 bytes is kept and a second of 34465 is refused, as the
        // sum is 100001; 34464 would pass.
        if (data.size() + static_cast<std::size_t>(n) > limit) {
            // Set directly, not through fail(), because libarchive has no error to report. The
            // reader refuses later entries too.
            failure_ = ZipError::Memory;
            error_ = "the zip entry is larger than allowed";
            return std::nullopt;
        }
        data.insert(data.end(), piece, piece + n);
    }
}

std::optional<std::filesystem::path> safeEntryPath(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return std::nullopt;
    // Catches drive prefixes such as "C:", and with them any name whose second character is a
    // colon.
    if (name.size() >= 2 && name[1] == ':')
        return std::nullopt;
    std::filesystem::path path;
    std::size_t start = 0;
    // Both separators split the name on every platform, and empty or "." parts are dropped:
    // "a//b\./c" gives a/b/c. A name such as "./" gives an empty path, not nullopt.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = name.size();
        std::string_view part = name.substr(start, end - start);
        // Refused wherever it stands, even in "a/../b", which would stay inside the target.
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".")
            path /= std::string(part);
        start = end + 1;
    }
    return path;
}

} // namespace platform::crypto
