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

// The argument vector of a tool's command text for a file.
std::vector<std::string> toolCommandArgv(const std::string& command, const std::string& file);
// Starts the tool on the file without waiting: 1 when the program started; 0 when it could not
// be started, after the message that says why and names the program (414 "Can't find file: ",
// 415 "Path not found", 417 "Invalid .EXE file format for file: ", 418 "Can't run file: "). An
// empty command opens the file with the desktop's program for it (xdg-open).
int launchToolWithFile(const std::string& command, const std::string& file);

} // namespace capture
