// The fatal-error path: report, recovery file, host callback, end of the process.
#include "frame/fatal.h"

#include "boarddb/database.h"
#include "boarddb/errors.h"
#include "frame/db_block.h"
#include "frame/frame_internal.h"
#include "frame/messages.h"
#include "frame/work_folder.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace boarddb {

namespace {

bool firstFatal = true;
bool writingRecovery = false;
int trapDepth = 0;
RecoveryWriter recoveryWriter = nullptr;
void (*hostCallback)(int32_t) = nullptr;
void (*outOfMemoryStep)() = nullptr;

// Thrown by a fatal error raised while the recovery file is being written, so that the
// original error can go on to the callback and the exit.
struct RecoveryAborted {};

// Makes a file name from a design name. The backslash is no separator for std::filesystem here, so
// "C:\a\b.max" loses its extension and becomes "C__a_b"; an empty name gives "untitled".
std::string safeStem(const char* name) {
    std::string stem = std::filesystem::path(name).stem().string();
    for (char& c : stem)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < ' ')
            c = '_';
    return stem.empty() ? std::string("untitled") : stem;
}

void writeRecoveryFile() {
    DbBlock* db = activeDb();
    if (!db || !recoveryWriter)
        return;
    const std::string target = recoveryFilePath();
    // Written under a second name and renamed once complete, so a recovery file under the final
    // name is not replaced by a partial one.
    const std::string partial = target + ".part";
    bool written = false;
    // While this is set, fatal throws RecoveryAborted instead of starting over, and the catch
    // below turns that into a failed write.
    writingRecovery = true;
    try {
        written = recoveryWriter(partial.c_str());
    } catch (const RecoveryAborted&) {
        written = false;
    }
    writingRecovery = false;
    std::error_code ec;
    if (written)
        std::filesystem::rename(partial, target, ec);
    if (!written || ec) {
        std::filesystem::remove(partial, ec);
        LogStr(langFormat(kMsgRecoveryFailed, target.c_str()).c_str());
        return;
    }
    LogStr(langFormat(kMsgRecoverySaved, target.c_str()).c_str());
}

} // namespace

std::string formatErrorReport(int32_t code, std::string_view text) {
    // Brought into 0 to 9999999, negative codes included: 5200112 prints as 5200.112, 2 as
    // 0000.002 and -1 as 9999.999.
    const long long digits = ((static_cast<long long>(code) % 10000000) + 10000000) % 10000000;
    char number[16];
    std::snprintf(number, sizeof number, "%04lld.%03lld", digits / 1000, digits % 1000);
    std::string report = "Error code ";
    report += number;
    if (!text.empty()) {
        report += " (";
        report += text;
        report += ')';
    }
    return report;
}

std::string errorValueText(int32_t value) {
    // Only the low 16 bits are reported, so 70000 reads as 4464.
    const int16_t v = static_cast<int16_t>(value);
    std::string text = std::to_string(v);
    if (v < -1000)
        text += ", " + std::to_string(static_cast<uint16_t>(v));
    return text;
}

int32_t refuse(int32_t code, std::string_view text) {
    if (trapDepth > 0)
        throw FatalTrapped{code, std::string(text)};
    LogStr(formatErrorReport(code, text).c_str());
    return code;
}

std::string recoveryFilePath() {
    DbBlock* db = activeDb();
    const std::string stem = safeStem(db ? db->name : "");
    // Takes the name of the active database, or the fallback stem when there is none.
    return perProcessWorkFile(stem + ".recover", ".qel").string();
}

void fatal(int32_t code, std::string_view text) {
    // This test comes before the trap test, so that an error of the recovery writer reaches
    // writeRecoveryFile even inside a trap.
    if (writingRecovery)
        throw RecoveryAborted{};
    if (trapDepth > 0)
        throw FatalTrapped{code, std::string(text)};
    // A further fatal error, raised by the logging, the callback or the cleanup, skips the report
    // and the recovery file, which prevents endless recursion.
    if (!firstFatal) {
        if (hostCallback)
            hostCallback(code);
        _exit(DbFatalExitCode);
    }
    // Cleared before anything below can fail, so an error from there takes the short way out
    // above.
    firstFatal = false;
    const std::string report = formatErrorReport(code, text);
    LogStr(report.c_str());
    // The report goes to the standard error too: a program without a window of its own (a
    // batch run, a tool) would otherwise end with its exit code alone.
    std::fprintf(stderr, "%s\n", report.c_str());
    std::fflush(stderr);
    // Must come before the database is deleted, because it saves the active one.
    writeRecoveryFile();
    if (hostCallback)
        hostCallback(code);
    if (DbBlock* db = activeDb()) {
        // A copy, so the argument does not point into the database being deleted.
        const std::string name = db->name;
        DeleteNamedDatabase(name.c_str());
    }
    heapShutdown();
    OutMode(0);
    // _exit runs no static destructors or atexit handlers, so the cleanup needed is done
    // explicitly above.
    _exit(DbFatalExitCode);
}

FatalTrap::FatalTrap() {
    // A counter rather than a flag, so traps can nest: the end of an inner one leaves the outer
    // one in force.
    ++trapDepth;
}
FatalTrap::~FatalTrap() {
    --trapDepth;
}

void setRecoveryWriter(RecoveryWriter writer) {
    recoveryWriter = writer;
}
void setHostCallback(void (*callback)(int32_t)) {
    hostCallback = callback;
}
void setOutOfMemoryStep(void (*step)()) {
    outOfMemoryStep = step;
}

} // namespace boarddb

void ComErrVoid(int32_t code) {
    boarddb::fatal(code, {});
}

void ComErrInt(int32_t code, int32_t value) {
    boarddb::fatal(code, boarddb::errorValueText(value));
}

void ComErrLong(int32_t code, int32_t value) {
    boarddb::fatal(code, std::to_string(value));
}

void ComErrRam(int32_t code) {
    // The strategy module lowers its memory-hungry settings first, so that a retry after the
    // crash uses less.
    if (boarddb::outOfMemoryStep)
        boarddb::outOfMemoryStep();
    ComErrInt(code, -999);
}

// An expectation is fatal in debugging only; otherwise the call returns, and the caller must be
// able to go on.
void ComErrExpect(int32_t code) {
    if (DebugEnabled)
        boarddb::fatal(code, "Failed EXPECT");
}

void ComErrExpectAlt(int32_t, int32_t) {}

void SwError(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    boarddb::fatal(2, buffer);
}
