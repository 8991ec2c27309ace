#pragma once
// The job's report file. Lines go to a staging file beside it and replace the old report only
// when the job closes it, so a report is never left half-written.

#include "platform/atomic_file.h"

#include <memory>
#include <string>
#include <string_view>

namespace asciixchg {

class ReportFile {
public:
    // False when the file cannot be created; the job then runs without a report file.
    bool open(const std::string& path);
    bool isOpen() const { return writer_ != nullptr; }
    void line(std::string_view text);
    // Replaces the report with what was written; false (and the error) when that failed.
    bool commit(std::string& error);
    const std::string& path() const { return path_; }

private:
    std::unique_ptr<platform::AtomicFileWriter> writer_;
    std::string path_;
};

} // namespace asciixchg
