// The debug output (debugger stream or the file debug.lis) and layout.log.
#include "boarddb/errors.h"
#include "frame/frame_internal.h"
#include "frame/work_folder.h"

#include "platform/log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

uint8_t DebugMode = 0;
uint8_t DebugEnabled = 0;

namespace {

enum : int32_t { ModeOff = 0, ModeDebugger = 2, ModeFileOpen = 3, ModeFilePerLine = 4 };

// Together with debugFile this is the state of the output: in ModeFileOpen the file is held open
// between lines, in the other modes debugFile is null. OutMode keeps the two in step.
int32_t outputMode = ModeOff;
std::FILE* debugFile = nullptr;

constexpr size_t kLineMax = 255;
constexpr long kLogLimit = 150000;

std::string debugFilePath() {
    return boarddb::workFile("debug.lis").string();
}

void closeDebugFile() {
    if (debugFile)
        std::fclose(debugFile);
    debugFile = nullptr;
}

// Text beyond 1023 characters is cut by vsnprintf. The result is a copy, so it outlives both the
// buffer and the argument list.
std::string vformat(const char* format, va_list args) {
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    return buffer;
}

} // namespace

std::string boarddb::logFilePath() {
    return workFile("layout.log").string();
}

// Sends one line to the current output. A null text counts as an empty line, and the length is
// limited to 255 characters before the line end is added.
void OutStr(const char* text) {
    if (outputMode == ModeOff)
        return;
    std::string line(text ? text : "");
    if (line.size() > kLineMax)
        line.resize(kLineMax);
    switch (outputMode) {
    case ModeDebugger:
        platform::logLine(line);
        return;
    case ModeFileOpen:
        if (!debugFile)
            ComErrVoid(5214012);
        line += '\n';
        std::fputs(line.c_str(), debugFile);
        // Flushed per line, since the process may end through _exit, which does not write out
        // stdio buffers.
        std::fflush(debugFile);
        return;
    case ModeFilePerLine: {
        // Opened for appending and closed again for each line, so no handle stays open between
        // calls; OutMode and OutReset are what empty the file.
        std::FILE* f = std::fopen(debugFilePath().c_str(), "a");
        if (!f)
            ComErrVoid(5214010);
        line += '\n';
        std::fputs(line.c_str(), f);
        std::fclose(f);
        return;
    }
    default:
        ComErrVoid(5214020);
    }
}

// Empties the debug file without changing the mode. The debugger stream cannot be emptied, so it
// gets a marker line instead.
void OutReset(void) {
    switch (outputMode) {
    case ModeOff:
        return;
    case ModeDebugger:
        platform::logLine("Reset");
        return;
    case ModeFileOpen:
        if (!debugFile)
            ComErrVoid(5214014);
        closeDebugFile();
        debugFile = std::fopen(debugFilePath().c_str(), "w");
        if (!debugFile)
            ComErrVoid(5214015);
        return;
    case ModeFilePerLine: {
        std::FILE* f = std::fopen(debugFilePath().c_str(), "w");
        if (!f)
            ComErrVoid(5214013);
        std::fclose(f);
        return;
    }
    default:
        ComErrVoid(5214030);
    }
}

// Any open file is closed first, whatever the new mode. Both file modes start with an empty file,
// and an unknown mode, such as 1, switches the output off and returns 0.
int32_t OutMode(int32_t mode) {
    closeDebugFile();
    switch (mode) {
    case ModeFileOpen:
        debugFile = std::fopen(debugFilePath().c_str(), "w");
        // A folder that cannot take the file leaves the output off rather than ending the
        // process: the caller learns it from the result.
        outputMode = debugFile ? ModeFileOpen : ModeOff;
        return debugFile ? 1 : 0;
    case ModeOff:
    case ModeDebugger:
        outputMode = mode;
        return 1;
    case ModeFilePerLine: {
        std::FILE* f = std::fopen(debugFilePath().c_str(), "w");
        if (!f) {
            outputMode = ModeOff;
            return 0;
        }
        // The file was opened just to empty it and to prove it can be written; OutStr opens it
        // again for each line.
        std::fclose(f);
        outputMode = ModeFilePerLine;
        return 1;
    }
    default:
        outputMode = ModeOff;
        return 0;
    }
}

void OutFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = vformat(format, args);
    va_end(args);
    OutStr(text.c_str());
}

// With the debug output on, the text appears there twice: plain here, and once more as the stamped
// line that LogStrStr passes to OutStr.
void FlashFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = vformat(format, args);
    va_end(args);
    OutStr("**** FlashFormat ****");
    OutStr(text.c_str());
    LogStrStr("*** Warning:", text.c_str());
}

void LogStrStr(const char* message, const char* argument) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[64];
    asctime_r(&local, stamp); // "Www Mmm dd hh:mm:ss yyyy\n", independent of the locale
    // The first 20 characters run up to the blank after the seconds, as in "Wed Jan  1 10:20:30 ",
    // so the year and the line end are dropped.
    std::string line(stamp, 20);
    line += message ? message : "";
    line += argument ? argument : "";
    // The limit includes the stamp, which leaves 235 characters for message and argument together.
    if (line.size() > kLineMax)
        line.resize(kLineMax);
    // The file first: a failing debug output ends the process, and the log line (often the
    // report of a fatal error) must be on disk by then.
    if (std::FILE* f = std::fopen(boarddb::logFilePath().c_str(), "a")) {
        std::fputs((line + '\n').c_str(), f);
        std::fclose(f);
    }
    OutStr(line.c_str());
}

void LogStr(const char* message) {
    LogStrStr(message, "");
}

// Tells whether the log still has room: 1 below 150000 bytes, 0 from there on. A size that cannot
// be read, as when there is no log yet, counts as room.
int32_t LogTest(void) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(boarddb::logFilePath(), ec);
    if (ec)
        return 1;
    return size < static_cast<uintmax_t>(kLogLimit) ? 1 : 0;
}
