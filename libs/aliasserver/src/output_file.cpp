/*
 * Opens a file for output in one of two ways, collecting text for an atomic replacement in "w"
 * modes and passing it to a C stream in the others. Failures during writing are remembered, so the
 * result of close must be checked. Destruction without close does not flush or commit collected
 * text.
 */
#include "output_file.h"

#include "platform/atomic_file.h"

namespace aliasserver {

bool isStreamMode(const char* mode) {
    return mode != nullptr && (mode[0] == 'r' || mode[0] == 'w' || mode[0] == 'a');
}

std::unique_ptr<OutputFile> OutputFile::open(const std::filesystem::path& path, const char* mode) {
    if (!isStreamMode(mode))
        return nullptr;
    std::unique_ptr<OutputFile> file(new OutputFile);
    if (mode[0] == 'w') {
        file->atomic_ = std::make_unique<platform::AtomicFileWriter>(path);
        if (!file->atomic_->ok())
            return nullptr;
    } else {
        file->stream_ = std::fopen(path.c_str(), mode);
        if (file->stream_ == nullptr)
            return nullptr;
    }
    return file;
}

OutputFile::~OutputFile() {
    if (stream_ != nullptr)
        std::fclose(stream_);
}

namespace {
constexpr size_t kFlushSize = 64 * 1024;
}

bool OutputFile::flushPending() {
    const bool written = atomic_->write(pending_);
    pending_.clear();
    return written;
}

void OutputFile::write(std::string_view text) {
    if (atomic_) {
        pending_ += text;
        // The flush stands before the "||" so that it still runs after an earlier failure and
        // empties the buffer.
        if (pending_.size() >= kFlushSize)
            failed_ = !flushPending() || failed_;
    } else if (stream_ != nullptr)
        failed_ = std::fwrite(text.data(), 1, text.size(), stream_) != text.size() || failed_;
}

bool OutputFile::close() {
    if (atomic_) {
        // The commit comes last and is skipped after a failure, which leaves the target file
        // unreplaced.
        const bool committed = flushPending() && !failed_ && atomic_->commit();
        atomic_.reset();
        return committed;
    }
    if (stream_ == nullptr)
        return !failed_;
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    return closed && !failed_;
}

} // namespace aliasserver
