/*
 * Writes the export to disk through a staging file, so that the target changes only when the
 * output is complete. Open creates the writer, Write appends to it and counts the bytes, and Close
 * commits. Discarding or destroying an open file drops what was staged.
 */
#include "ipc2581/output.h"

#include "platform/atomic_file.h"

namespace IPC2581ExportModule {

// A slash is looked for only when there is no backslash: "/out/board.xml" has its last slash at 4
// and gives "board.xml".
std::string FileNameOfPath(const std::string& path) {
    std::size_t cut = path.rfind('\\');
    if (cut == std::string::npos)
        cut = path.rfind('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

CIPC2581OutputFile::CIPC2581OutputFile() = default;
CIPC2581OutputFile::~CIPC2581OutputFile() { Discard(); }

bool CIPC2581OutputFile::Open(const std::string& path, bool) {
    // Text and binary files are the same here: lines end with a line feed.
    Discard();
    path_ = path;
    position_ = 0;
    committed_ = false;
    error_.clear();
    file_ = std::make_unique<platform::AtomicFileWriter>(path);
    if (!file_->ok()) {
        error_ = file_->error();
        // Dropping the writer makes IsOpen answer false; its error text is saved first.
        file_.reset();
        return false;
    }
    return true;
}

std::string CIPC2581OutputFile::GetFileName() { return FileNameOfPath(path_); }

bool CIPC2581OutputFile::IsOpen() { return file_ != nullptr; }

void CIPC2581OutputFile::Close() {
    if (!file_)
        return;
    committed_ = file_->commit();
    if (!committed_)
        error_ = file_->error();
    file_.reset();
}

void CIPC2581OutputFile::Discard() {
    file_.reset(); // the staging file goes, the target stays as it was
}

bool CIPC2581OutputFile::Write(const char* data, std::size_t length) {
    if (!file_)
        return false;
    if (!file_->write(std::string_view(data, length))) {
        error_ = file_->error();
        return false;
    }
    // Only bytes the writer accepted are counted.
    position_ += static_cast<int64_t>(length);
    return true;
}

void CIPC2581OutputFile::Flush() {}

int64_t CIPC2581OutputFile::Seek(int64_t, int) { return file_ ? position_ : 0; }

int64_t CIPC2581OutputFile::Tell() { return file_ ? position_ : 0; }

} // namespace IPC2581ExportModule
