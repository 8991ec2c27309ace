#include "report_file.h"

namespace asciixchg {

bool ReportFile::open(const std::string& path) {
    auto writer = std::make_unique<platform::AtomicFileWriter>(path);
    if (!writer->ok())
        return false;
    writer_ = std::move(writer);
    path_ = path;
    return true;
}

void ReportFile::line(std::string_view text) {
    if (!writer_)
        return;
    std::string line(text);
    line += '\n';
    // A failed write is kept by the writer and reported when the report is committed.
    writer_->write(line);
}

bool ReportFile::commit(std::string& error) {
    if (!writer_)
        return true;
    const bool ok = writer_->commit();
    if (!ok)
        error = writer_->error();
    writer_.reset();
    return ok;
}

} // namespace asciixchg
