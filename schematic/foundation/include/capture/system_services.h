#pragma once
// Small services of the operating system: command-line quoting and splitting, and opening a
// help file with the desktop's program.

#include <string>

namespace capture {

std::string quoteForCommandLine(const std::string& text);
void splitCommandLine(const std::string& line, std::string& program, std::string& arguments);

} // namespace capture
