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

// A file that another program holds open.
inline constexpr int errFileInUse = 2610;
// A program that could not be started.
inline constexpr int errCannotStartProgram = 415;

// The companion-program link that reserves a file for a program about to use it. The shell
// installs it; without one every file is free.
struct companionFiles {
    // false when another application holds the file.
    bool (*reserve)(const std::string& file, int mode) = nullptr;
    void (*release)(const std::string& file) = nullptr;
};
companionFiles& installedCompanionFiles();

// The argument vector of a tool's command text for a file.
std::vector<std::string> toolCommandArgv(const std::string& command, const std::string& file);
// Reserves the file, starts the tool without waiting, releases the file: 1 when the program
// started; 2610 (after the message) when the file is busy; 0 (after message 415) when the
// program could not be started.
int launchToolWithFile(const std::string& command, const std::string& file);

// Sets GRIDON and answers the previous value; a change flips the item's changed mark.
int setGridOn(int value);

} // namespace capture
