#pragma once
// The job's report (.LIS) and error (.ERR) files. Lines are kept in memory and each file is
// written whole through the atomic writer, so a reader never sees half a report and an old
// report is replaced only by a complete new one.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ecoeditor {

class EcoReport {
public:
    // Names the two files and writes the header lines into both; false when either file
    // cannot be written (nothing of the job has happened yet).
    bool open(const std::filesystem::path& reportPath, const std::filesystem::path& errorPath,
              std::string_view fileA, std::string_view fileB);
    bool isOpen() const { return open_; }

    // A change line in the report.
    void line(std::string_view text);
    // An error line in both files; counts one error.
    void error(std::string_view text);
    // A line in the error file only, not counted (the footprint checks' warnings).
    void errorFileOnly(std::string_view text);
    // A warning in both files, not counted.
    void warning(std::string_view text);

    // The error count, saturating at the largest 16-bit count.
    int32_t errors() const { return errors_; }

    // The closing lines of a job that ran to its end, or of one whose step failed.
    void closeCompleted();
    void closeFailed();
    void closeCancelled();

    // Writes both files; false when either could not be written.
    bool write();

    const std::string& reportText() const { return report_; }
    const std::string& errorText() const { return errorFile_; }

private:
    static std::string countLine(int32_t errors, bool zeroAsNumber);

    bool open_ = false;
    std::filesystem::path reportPath_, errorPath_;
    std::string report_, errorFile_;
    int32_t errors_ = 0;
};

// printf-style formatting into a string, in the C locale for numbers.
std::string ecoFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace ecoeditor
