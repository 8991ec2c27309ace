#pragma once
// Starting a configured outside tool on a file (text editor, waveform viewer, layout editor).
//
// A tool's command text is a program and its arguments, split at blanks, tabs and line feeds
// with double quotes grouping. The first argument that begins with "%f" (either case) takes
// the file name in place of those two characters ("%file" becomes the name followed by
// "ile"); without one the file name is the last argument. The program is started with an
// argument vector, never through a shell, so a file name stays one argument whatever it holds.

#include <string>
#include <vector>

namespace capture {

// A program that could not be started.
inline constexpr int errCannotStartProgram = 415;

// The argument vector of a tool's command text for a file.
std::vector<std::string> toolCommandArgv(const std::string& command, const std::string& file);
// Starts the tool on the file without waiting: 1 when the program started; 0 (after message
// 415) when it could not be started.
int launchToolWithFile(const std::string& command, const std::string& file);

} // namespace capture
