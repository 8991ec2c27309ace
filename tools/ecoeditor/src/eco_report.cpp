/*
 * Builds the job's report and error texts in memory and writes both to disk as whole files.
 * Opening starts both texts afresh and writes them at once, which shows early whether the two
 * paths can be written. Later lines and the closing lines only grow the texts, so a caller has to
 * write again after closing, or the files keep their earlier content.
 */
#include "eco_report.h"

#include "platform/atomic_file.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace ecoeditor {

std::string ecoFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up args, so the second pass needs its own copy. For "%d" with 42 it
    // measures 2, and the buffer takes 3 bytes with the terminator.
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    if (n > 0) {
        std::vector<char> buffer(size_t(n) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        out.assign(buffer.data(), size_t(n));
    }
    va_end(again);
    return out;
}

bool EcoReport::open(const std::filesystem::path& reportPath, const std::filesystem::path& errorPath,
                     std::string_view fileA, std::string_view fileB) {
    reportPath_ = reportPath;
    errorPath_ = errorPath;
    report_ = "EcoEditor Report\n";
    errorFile_ = "EcoEditor Error Report\n";
    const std::string files = ecoFormat("FILE-A: %.*s\nFILE-B: %.*s\n", int(fileA.size()), fileA.data(),
                                        int(fileB.size()), fileB.data());
    report_ += files;
    errorFile_ += files;
    errors_ = 0;
    open_ = write();
    return open_;
}

void EcoReport::line(std::string_view text) {
    report_ += text;
}

void EcoReport::error(std::string_view text) {
    report_ += text;
    errorFile_ += text;
    if (errors_ < 32767)
        ++errors_;
}

void EcoReport::errorFileOnly(std::string_view text) {
    errorFile_ += text;
}

void EcoReport::warning(std::string_view text) {
    report_ += text;
    errorFile_ += text;
}

std::string EcoReport::countLine(int32_t errors, bool zeroAsNumber) {
    // With 0 errors a completed job reads "No errors found", while a failed one passes true and
    // reads "0 errors found".
    if (errors == 0 && !zeroAsNumber)
        return "No errors found\n";
    if (errors == 1)
        return "1 error found\n";
    return ecoFormat("%d errors found\n", int(errors));
}

void EcoReport::closeCompleted() {
    report_ += "*EOF*\n";
    report_ += countLine(errors_, false);
    errorFile_ += countLine(errors_, false);
}

void EcoReport::closeFailed() {
    report_ += "*EOF*\nUnable to complete ECO due to errors\n";
    report_ += countLine(errors_, true);
    errorFile_ += "Unable to complete ECO due to errors\n";
    errorFile_ += countLine(errors_, true);
}

void EcoReport::closeCancelled() {
    report_ += "*EOF*\nECO cancelled by user\n";
    errorFile_ += "ECO cancelled by user\n";
}

bool EcoReport::write() {
    // Both writes run before their results are joined, so a failed report does not keep the error
    // file from being written.
    const bool a = platform::writeFileAtomically(reportPath_, report_);
    const bool b = platform::writeFileAtomically(errorPath_, errorFile_);
    return a && b;
}

} // namespace ecoeditor
