#pragma once
// Starting the companion programs. A program's command line comes from the settings as one
// text; it is split into an argument vector (blanks separate, double quotes group, nothing else
// is interpreted: quotes, ';', '$(...)' and line ends inside a group reach the program as they
// are) and started without a shell. The start waits until the program has registered its name
// on the link, up to `WaitForApp` seconds, and fails at once when the program ends before.

#include <functional>
#include <string>
#include <vector>

namespace capture::companion {

constexpr int kNoCommandLine = 2695; // "No command line is configured for "

struct companionProgram {
    int bit = 0;
    int slot = -1;          // the connection cache's slot, -1 for none
    const char* name;       // registration name
    const char* commandKey; // the key of section "ZUDUZI" holding its command line
    const char* defaultCommand;
};

// The program of a bit (1 simulator, 2 waveform viewer, 8, 16, 32, 256, 512 layout program,
// 2048, 4096 text editor, 8192); null for a bit that names none. The simulator's name follows
// the `simulator` setting ("JORVEX", "ZUDUZI", else the mixed simulator).
const companionProgram* programOfBit(int bit, const std::string& simulatorSetting = "ZuduziAD");

// Splits a command line: blanks and tabs separate, a double-quoted group is one argument (the
// quotes dropped), a line end inside a group is kept. Nothing else is interpreted.
std::vector<std::string> splitCommandLine(const std::string& commandLine);

struct startSettings {
    std::string inifile;    // appended as "-i <file>" unless an argument starts with "-i"
    double waitForApp = 15; // seconds
    std::string simulator = "ZuduziAD";
};

// The argument vector a start runs: the split command line, then "-i" and the settings file
// unless an argument already starts with "-i" in either letter case.
std::vector<std::string> startArguments(const std::string& commandLine, const startSettings& settings);

// Where start failures are told: the message number and its extra text.
using errorSink = std::function<void(int code, const std::string& extra)>;

// Starts the program of `bit` with `commandLine` unless it is registered already. Answers 0
// when it is (or came up in time), 2641 after "Unable to start application" (program did not
// start, ended, or did not register within the wait), 2641 after 2695 for an empty command
// line. Bits that name no program answer 0 at once.
int startProgram(const std::string& commandLine, int bit, const startSettings& settings,
                 const errorSink& error);

} // namespace capture::companion
