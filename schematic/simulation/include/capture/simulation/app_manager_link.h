#pragma once
// The simulator line's application manager as NimbCapture addresses it: requests about shared
// files (schematics, libraries, netlists, model and stimulus files) and program starts. No
// manager runs beside this program, so every request is answered here at once, with the answers
// of an absent manager: no other program holds a file, none is modified elsewhere, and a program
// start was requested (the companion link then waits for the program to connect). Each request
// text is formatted as the manager would receive it and then dropped.

#include <cstdint>
#include <string>

namespace capture::appmgr {

// A program start: 1 when the current folder cannot be read, else 0.
int startProgram(const std::string& command, const char* arguments, int programNumber);
// The request's text length; `status` becomes 1 (the file is free).
int request(const std::string& file, int mode, int& status);
// As `request`; `holder` is left as it was (nobody holds the file).
int query(const std::string& file, int mode, int& status, std::string& holder);
int release(const std::string& file, int mode);
int notifyModified(const std::string& file, int mode);
int notifyUnmodified(const std::string& file, int mode);
// `status` cleared to 0: the file is not modified elsewhere (bit 0 would say it is).
int queryModified(const std::string& file, int& status, std::uintptr_t window);
// 0.
int notifyHandle(std::uintptr_t window);

// The text the last request formatted (for tests and the log).
const std::string& lastRequestText();

} // namespace capture::appmgr
