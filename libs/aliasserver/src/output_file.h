#pragma once
// The alias file being written. A mode beginning with "w" replaces the file atomically when
// it is closed, so a run that stops half-way never leaves a truncated alias file in place of
// a good one; other modes ("a", "r+") write through the ordinary stream.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class AtomicFileWriter;
}

namespace aliasserver {

class OutputFile {
public:
    // Null when the mode is not one the stream accepts or the file cannot be opened.
    static std::unique_ptr<OutputFile> open(const std::filesystem::path& path, const char* mode);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(std::string_view text);
    // False when any write, the flush or the replacement failed.
    bool close();

private:
    OutputFile() = default;
    bool flushPending();

    std::unique_ptr<platform::AtomicFileWriter> atomic_;
    std::string pending_; // lines collected for the atomic writer, written in large pieces
    std::FILE* stream_ = nullptr;
    bool failed_ = false;
};

// A mode the run-time library's stream open accepts: it begins with "r", "w" or "a".
bool isStreamMode(const char* mode);

} // namespace aliasserver
