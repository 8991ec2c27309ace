#include "platform/crypto/zip.h"

#include "platform/atomic_file.h"

#include <archive.h>
#include <archive_entry.h>
#include <ctime>

namespace platform::crypto {

struct ZipStreamWriter::Impl {
    struct archive* archive = nullptr;
    Sink sink;
    bool sinkFailed = false;
    bool entryOpen = false;
    bool closed = false;
    ~Impl() {
        if (archive)
            archive_write_free(archive);
    }
    static la_ssize_t write(struct archive*, void* client, const void* buffer, size_t length) {
        auto* self = static_cast<Impl*>(client);
        if (!self->sink(ByteView(static_cast<const std::uint8_t*>(buffer), length))) {
            self->sinkFailed = true;
            return -1;
        }
        return static_cast<la_ssize_t>(length);
    }
};

ZipStreamWriter::ZipStreamWriter() : impl_(std::make_unique<Impl>()) {}

ZipStreamWriter::~ZipStreamWriter() {
    // An archive that was never closed is abandoned: libarchive must not add a central
    // directory to a stream the caller has given up.
    if (impl_->archive && !impl_->closed)
        archive_write_fail(impl_->archive);
}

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
    int level = options.compressionLevel < 0   ? 0
                : options.compressionLevel > 9 ? 9
                                               : options.compressionLevel;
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
    // Hand every byte on as soon as it is made, and do not pad the end to a block.
    archive_write_set_bytes_per_block(impl.archive, 0);
    archive_write_set_bytes_in_last_block(impl.archive, 1);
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
    archive_entry_set_perm(entry, mode & 07777);
    archive_entry_set_mtime(entry, mtime != 0 ? static_cast<time_t>(mtime) : std::time(nullptr), 0);
    int status = archive_write_header(impl_->archive, entry);
    archive_entry_free(entry);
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
    impl_->entryOpen = false;
    if (archive_write_finish_entry(impl_->archive) < ARCHIVE_WARN)
        return failed("cannot finish the zip entry");
    return true;
}

bool ZipStreamWriter::close() {
    if (impl_->closed)
        return true;
    if (impl_->entryOpen && !finishEntry())
        return false;
    impl_->closed = true;
    if (archive_write_close(impl_->archive) != ARCHIVE_OK || impl_->sinkFailed)
        return failed("cannot finish the zip archive");
    return true;
}

namespace {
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
        if (error)
            *error = file.ok() ? writer->error() : file.error();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.error();
        return false;
    }
    return true;
}

} // namespace platform::crypto
