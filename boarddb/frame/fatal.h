#pragma once
// The fatal-error path and the hooks around it, for the library's own C++ code.

#include <cstdint>
#include <string>
#include <string_view>

namespace boarddb {

// Logs "Error code NNNN.NNN (text)", saves the active design to a recovery file, runs the
// host's callback and ends the process with exit code 6.
[[noreturn]] void fatal(int32_t code, std::string_view text);
// The report line for a code and text, e.g. "Error code 5255.000 (12)".
std::string formatErrorReport(int32_t code, std::string_view text);
// The text of an int16 value in a report: below -1000 its unsigned reading follows ("-1001, 64535").
std::string errorValueText(int32_t value);

// A call refused on a bad value that a file or a caller can bring: logs the report line a fatal
// error would log and returns the code; the process goes on and the caller leaves the design as
// it was. Under a FatalTrap it throws FatalTrapped as a fatal error does, so that a loader fails
// the load on such content.
int32_t refuse(int32_t code, std::string_view text);

// Writes the active database to a file; record-file code registers it so that a fatal error
// does not lose unsaved work. Returns true when the file was written completely.
using RecoveryWriter = bool (*)(const char* path);
void setRecoveryWriter(RecoveryWriter writer);
// The recovery file that a fatal error would write for the active database now: in the work
// folder, "<design name>.recover.<pid>.qel", never the design's own file.
std::string recoveryFilePath();

void setHostCallback(void (*callback)(int32_t));

// What a fatal error raised under a FatalTrap throws in place of ending the process.
struct FatalTrapped {
    int32_t code;
    std::string text;
};

// While an object of this class lives, a fatal error neither reports nor ends the process: it
// throws FatalTrapped to the code that set the trap. That code must drop whatever the error
// left half-done (the loaders set one while they fill a database that they delete when the
// file turns out to be damaged, so that no file content can end the process).
class FatalTrap {
public:
    FatalTrap();
    ~FatalTrap();
    FatalTrap(const FatalTrap&) = delete;
    FatalTrap& operator=(const FatalTrap&) = delete;
};

} // namespace boarddb

namespace boarddb {
// Run by ComErrRam before it reports (the strategy module lowers its settings there).
void setOutOfMemoryStep(void (*step)());
} // namespace boarddb
