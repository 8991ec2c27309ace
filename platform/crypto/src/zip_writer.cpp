/*
 * Writes zip archives through libarchive as a stream, handing the bytes to a caller's sink, with
 * AES-256 entries when a password is given. The order is create(), then beginEntry(), write() and
 * finishEntry() for each entry, then close(). Output passes through Impl::write, which forwards it
 * at once or, around the records that carry a CRC of an encrypted entry, collects it in `held`
 * until release() has rewritten it. writeZipToMemory() and writeZipFile() run that sequence over a
 * list of entries, with a byte buffer or an atomic file as the sink.
 */
#include "platform/crypto/zip.h"

#include "platform/atomic_file.h"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <ctime>

namespace platform::crypto {

namespace {

// The zip records the AES entries touch (APPNOTE 4.3.7, 4.3.9, 4.3.12; WinZip AES extra field).
constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kDescriptorSignature = 0x08074b50;
// Offsets count from the start of a record. The two-byte extra length follows the name length
// directly, at 28, and the fixed 30 bytes are followed by the name and then the extra field.
constexpr std::size_t kLocalCrcOffset = 14, kLocalNameLengthOffset = 26, kLocalHeaderSize = 30;
// Three two-byte lengths stand in a row here: name at 28, extra at 30, comment at 32.
constexpr std::size_t kCentralCrcOffset = 16, kCentralNameLengthOffset = 28, kCentralHeaderSize = 46;
constexpr std::uint16_t kAesExtraId = 0x9901;
constexpr std::uint16_t kAe2 = 2; // vendor version: the CRC field is not used

// No bounds check: the caller must know that at + 1 lies inside the buffer. le32 likewise needs
// four bytes.
std::uint16_t le16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t le32(const Bytes& b, std::size_t at) {
    return std::uint32_t(le16(b, at)) | std::uint32_t(le16(b, at + 2)) << 16;
}
void zero32(Bytes& b, std::size_t at) {
    std::fill(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + 4),
              0);
}

// Makes the AES extra field among `extra` bytes at `at` say AE-2; true when there is one.
bool markAe2(Bytes& b, std::size_t at, std::size_t length) {
    // The length comes from the record itself, so it is cut to what the buffer holds.
    const std::size_t end = std::min(b.size(), at + length);
    // Each extra block is a two-byte id, a two-byte size and then its data. Six bytes must remain
    // so that the vendor version, the first two data bytes, can be overwritten.
    while (at + 6 <= end) {
        const std::uint16_t id = le16(b, at), size = le16(b, at + 2);
        if (id == kAesExtraId) {
            b[at + 4] = static_cast<std::uint8_t>(kAe2);
            b[at + 5] = 0;
            return true;
        }
        // Steps over a foreign block: one with 9 data bytes at offset 40 puts the next at 53.
        at += 4 + std::size_t(size);
    }
    return false;
}

} // namespace

// libarchive writes its AES-256 entries in the AE-1 form, which keeps the CRC-32 of the plain
// text in clear in the local header, the data descriptor and the central directory. The bytes
// of those records pass through here and are turned into AE-2: the vendor version says 2 and
// every CRC field of an AES entry is zero. The records are recognised by the phase that makes
// them: an entry's header, the end of an entry (the descriptor is its last bytes), the close
// (the central directory).
struct ZipStreamWriter::Impl {
    // Pass forwards bytes untouched, which is how entry data travels; the other three collect them
    // until release().
    enum class Phase { Pass, Header, EntryEnd, Close };
    struct archive* archive = nullptr;
    Sink sink;
    // Stays set after the first refusal, so the sink is not called again and later operations fail
    // too.
    bool sinkFailed = false;
    bool entryOpen = false;
    bool closed = false;
    bool aes = false;
    // Found out from the local header and used again at the entry's end, since the descriptor
    // itself does not say whether the entry is encrypted.
    bool entryIsAes = false;
    Phase phase = Phase::Pass;
    // Holds one phase's output. For Close that is the whole central directory, so it grows with
    // the number of entries.
    Bytes held;
    ~Impl() {
        if (archive)
            archive_write_free(archive);
    }
    // An empty view is not passed on but still reports an earlier sink failure, which release()
    // relies on when nothing was held.
    bool forward(ByteView bytes) {
        if (!sinkFailed && !bytes.empty() && !sink(bytes))
            sinkFailed = true;
        return !sinkFailed;
    }
    static la_ssize_t write(struct archive*, void* client, const void* buffer, size_t length) {
        auto* self = static_cast<Impl*>(client);
        const ByteView bytes(static_cast<const std::uint8_t*>(buffer), length);
        // Held bytes are reported to libarchive as written although the sink has not seen them. A
        // sink failure for them shows in the result of release(), so callers must check it.
        if (self->phase != Phase::Pass)
            self->held.insert(self->held.end(), bytes.begin(), bytes.end());
        else if (!self->forward(bytes))
            return -1;
        return static_cast<la_ssize_t>(length);
    }
    // Starts holding what libarchive writes in the coming phase.
    void hold(Phase next) {
        // Without encryption there is nothing to rewrite, so the phase stays Pass and the bytes go
        // straight through.
        phase = aes ? next : Phase::Pass;
        held.clear();
    }
    // Rewrites what the phase held and hands it on.
    bool release() {
        // The phase goes back to Pass before anything else, so the entry data that follows a
        // header is forwarded, not collected.
        const Phase done = phase;
        phase = Phase::Pass;
        if (done == Phase::Header && held.size() >= kLocalHeaderSize &&
            le32(held, 0) == kLocalHeaderSignature) {
            // Name length 5 puts the extra field at 30 + 5 = 35.
            const std::size_t nameLength = le16(held, kLocalNameLengthOffset);
            const std::size_t extraLength = le16(held, kLocalNameLengthOffset + 2);
            entryIsAes = markAe2(held, kLocalHeaderSize + nameLength, extraLength);
            if (entryIsAes)
                zero32(held, kLocalCrcOffset);
        } else if (done == Phase::EntryEnd && entryIsAes) {
            // The descriptor: signature, CRC, then 32- or 64-bit sizes.
            for (std::size_t size : {std::size_t(16), std::size_t(24)})
                if (held.size() >= size && le32(held, held.size() - size) == kDescriptorSignature) {
                    // The held bytes may begin with the tail of the entry's data, so the
                    // descriptor is sought from the end. It takes 4 + 4 + 2 * 4 = 16 bytes or 4 +
                    // 4 + 2 * 8 = 24. With 40 bytes held and the short form, the signature is at
                    // 24 and the CRC at 28.
                    zero32(held, held.size() - size + 4);
                    break;
                }
        } else if (done == Phase::Close) {
            std::size_t at = 0;
            // Central headers lie back to back from offset 0 of the held bytes; the walk ends at
            // the first record with another signature.
            while (at + kCentralHeaderSize <= held.size() && le32(held, at) == kCentralHeaderSignature) {
                const std::size_t nameLength = le16(held, at + kCentralNameLengthOffset);
                const std::size_t extraLength = le16(held, at + kCentralNameLengthOffset + 2);
                const std::size_t commentLength = le16(held, at + kCentralNameLengthOffset + 4);
                if (markAe2(held, at + kCentralHeaderSize + nameLength, extraLength))
                    zero32(held, at + kCentralCrcOffset);
                // A header with a 5-byte name, 20 extra bytes and no comment is 46 + 5 + 20 = 71
                // bytes long.
                at += kCentralHeaderSize + nameLength + extraLength + commentLength;
            }
        }
        const bool ok = forward(held);
        held.clear();
        return ok;
    }
};

ZipStreamWriter::ZipStreamWriter() : impl_(std::make_unique<Impl>()) {}

ZipStreamWriter::~ZipStreamWriter() {
    // An archive that was never closed is abandoned: libarchive must not add a central
    // directory to a stream the caller has given up.
    if (impl_->archive && !impl_->closed)
        archive_write_fail(impl_->archive);
}

// Returns false so that callers can write `return failed(...)`. A sink failure outranks
// libarchive's own text, which would know only that its callback returned an error.
bool ZipStreamWriter::failed(std::string_view what) {
    error_ = std::string(what);
    if (impl_->sinkFailed)
        error_ += ": the output could not be written";
    else if (const char* text = archive_error_string(impl_->archive))
        error_ += std::string(": ") + text;
    return false;
}

std::unique_ptr<ZipStreamWriter> ZipStreamWriter::create(Sink sink, const ZipWriteOptions& options,
                                                         std::string* error) {
    std::unique_ptr<ZipStreamWriter> writer(new ZipStreamWriter());
    Impl& impl = *writer->impl_;
    impl.sink = std::move(sink);
    impl.archive = archive_write_new();
    auto refuse = [&](std::string_view what) -> std::unique_ptr<ZipStreamWriter> {
        writer->failed(what);
        if (error)
            *error = writer->error();
        return nullptr;
    };
    if (!impl.archive)
        return refuse("libarchive cannot make an archive");
    // Out-of-range levels are clamped: -3 becomes 0, which stores without compression, and 12
    // becomes 9.
    int level = options.compressionLevel < 0   ? 0
                : options.compressionLevel > 9 ? 9
                                               : options.compressionLevel;
    // Level 6 gives "zip:hdrcharset=UTF-8,zip:compression=deflate,zip:compression-level=6"; level
    // 0 selects "store" and leaves the level out.
    std::string settings =
        "zip:hdrcharset=UTF-8,zip:compression=" + std::string(level == 0 ? "store" : "deflate");
    if (level > 0)
        settings += ",zip:compression-level=" + std::to_string(level);
    if (archive_write_set_format_zip(impl.archive) != ARCHIVE_OK ||
        archive_write_set_options(impl.archive, settings.c_str()) != ARCHIVE_OK)
        return refuse("libarchive cannot write zip archives");
    if (!options.password.empty() &&
        (archive_write_set_options(impl.archive, "zip:encryption=aes256") != ARCHIVE_OK ||
         archive_write_set_passphrase(impl.archive, options.password.c_str()) != ARCHIVE_OK))
        return refuse("libarchive cannot encrypt zip entries with AES-256");
    // hold() consults this flag, so it must be right before the first entry begins.
    impl.aes = !options.password.empty();
    // Hand every byte on as soon as it is made, and do not pad the end to a block.
    archive_write_set_bytes_per_block(impl.archive, 0);
    // The rewriting depends on this unbuffered output: were libarchive to keep bytes back, a
    // header could arrive in a later phase and slip through unchanged.
    archive_write_set_bytes_in_last_block(impl.archive, 1);
    // The callback gets the address of Impl, not of the writer. Impl lives on the heap and stays
    // put when the unique_ptr is moved to the caller.
    if (archive_write_open(impl.archive, &impl, nullptr, &Impl::write, nullptr) != ARCHIVE_OK)
        return refuse("cannot start the zip archive");
    return writer;
}

bool ZipStreamWriter::beginEntry(std::string_view name, unsigned mode, std::int64_t mtime) {
    if (impl_->closed || impl_->entryOpen) {
        error_ = impl_->closed ? "the archive is closed" : "the previous entry is still open";
        return false;
    }
    struct archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname_utf8(entry, std::string(name).c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    // Keeps permission bits and drops file-type bits: 0100644 becomes 0644.
    archive_entry_set_perm(entry, mode & 07777);
    // An mtime of 0 stands for "now", so the epoch itself cannot be asked for.
    archive_entry_set_mtime(entry, mtime != 0 ? static_cast<time_t>(mtime) : std::time(nullptr), 0);
    impl_->hold(Impl::Phase::Header);
    int status = archive_write_header(impl_->archive, entry);
    archive_entry_free(entry);
    // Called even when the header failed, because it also ends the Header phase.
    if (!impl_->release())
        status = ARCHIVE_FATAL;
    if (status < ARCHIVE_WARN)
        return failed("cannot begin the zip entry " + std::string(name));
    impl_->entryOpen = true;
    return true;
}

bool ZipStreamWriter::write(ByteView data) {
    if (!impl_->entryOpen) {
        error_ = "no entry is open";
        return false;
    }
    while (!data.empty()) {
        la_ssize_t n = archive_write_data(impl_->archive, data.data(), data.size());
        // libarchive may take fewer bytes than offered, hence the loop. Zero counts as failure, or
        // the loop would never end.
        if (n <= 0)
            return failed("cannot write the zip entry");
        data = data.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

bool ZipStreamWriter::finishEntry() {
    if (!impl_->entryOpen) {
        error_ = "no entry is open";
        return false;
    }
    // Cleared before the attempt, so a failed finish is not tried again by close().
    impl_->entryOpen = false;
    impl_->hold(Impl::Phase::EntryEnd);
    const int status = archive_write_finish_entry(impl_->archive);
    // release() stands first in the condition so that it runs whatever the status is.
    if (!impl_->release() || status < ARCHIVE_WARN)
        return failed("cannot finish the zip entry");
    return true;
}

bool ZipStreamWriter::close() {
    if (impl_->closed)
        return true;
    if (impl_->entryOpen && !finishEntry())
        return false;
    impl_->closed = true;
    impl_->hold(Impl::Phase::Close);
    const int status = archive_write_close(impl_->archive);
    // A mere warning fails the close, while beginEntry() and finishEntry() let one pass.
    if (!impl_->release() || status != ARCHIVE_OK || impl_->sinkFailed)
        return failed("cannot finish the zip archive");
    return true;
}

namespace {
// Stops at the first failure and leaves the reason in writer.error(). The close belongs to the
// success path: without it the archive has no central directory.
bool writeEntries(ZipStreamWriter& writer, const std::vector<ZipEntryData>& entries) {
    for (const ZipEntryData& entry : entries)
        if (!writer.beginEntry(entry.name, entry.mode, entry.mtime) || !writer.write(bytesOf(entry.data)) ||
            !writer.finishEntry())
            return false;
    return writer.close();
}
} // namespace

std::optional<Bytes> writeZipToMemory(const std::vector<ZipEntryData>& entries,
                                      const ZipWriteOptions& options, std::string* error) {
    Bytes out;
    // The sink refers to `out`, which is declared first and therefore outlives the writer.
    auto writer = ZipStreamWriter::create(
        [&](ByteView bytes) {
            out.insert(out.end(), bytes.begin(), bytes.end());
            return true;
        },
        options, error);
    if (!writer)
        return std::nullopt;
    if (!writeEntries(*writer, entries)) {
        if (error)
            *error = writer->error();
        return std::nullopt;
    }
    return out;
}

bool writeZipFile(const std::filesystem::path& target, const std::vector<ZipEntryData>& entries,
                  const ZipWriteOptions& options, std::string* error) {
    AtomicFileWriter file(target);
    auto writer =
        ZipStreamWriter::create([&](ByteView bytes) { return file.write(textOf(bytes)); }, options, error);
    if (!writer)
        return false;
    if (!writeEntries(*writer, entries)) {
        // When the file refused bytes, the writer knows only that its sink failed, so the file's
        // own error is the one reported.
        if (error)
            *error = file.ok() ? writer->error() : file.error();
        return false;
    }
    // Only after close() has delivered the central directory is the file complete and ready to
    // take the target's place.
    if (!file.commit()) {
        if (error)
            *error = file.error();
        return false;
    }
    return true;
}

} // namespace platform::crypto
