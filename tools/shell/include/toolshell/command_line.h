#pragma once
// The tools' command line, taken from argv by BoardDb's `ParseArgv` into its shared buffers
// (`LoadFilename` ... `SixthFilename`, `Flags`), which the jobs and the library read: '-' or '/'
// and a letter is a switch ("/data/board.asc" is a file name, never switch d), an empty element
// is an empty name that holds its place, names after the sixth are ignored.

#include <cstdint>
#include <string>
#include <string_view>

namespace toolshell {

inline constexpr int32_t ToolFileNameMax = 512; // characters of a name; the buffers hold one more

struct CommandLineResult {
    bool ok = true;
    std::string error; // what was wrong when not ok
};

// Fills BoardDb's buffers (QELDEBUG is read too). A name longer than ToolFileNameMax is
// refused rather than cut.
CommandLineResult parseToolCommandLine(int argc, const char* const* argv);

// Whether switch `letter` was given; false before the command line was parsed.
bool switchGiven(char letter);

// Stores a name into one of the buffers; false when it does not fit.
bool storeFileName(char* buffer, std::string_view name);

} // namespace toolshell
