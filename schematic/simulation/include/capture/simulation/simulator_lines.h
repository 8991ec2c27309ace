#pragma once
// The lines of a simulator netlist. The simulator reads lines of limited width, continues a
// statement on lines that begin with '+', and needs the file names of include commands in
// quotes: every simulator netlist line and every analysis command goes through these writers,
// which append to the text of a file being built.

#include <string>

namespace capture {

// Appends the text wrapped before column 79 at a blank, tab or '{' ("\n+ " then the character
// that caused the break), followed by one line break (also when the text ends with one).
void writeWrappedLine(std::string& out, const std::string& text);
// An include or library command (".lib", ".inc", ".stmlib") gets its file name quoted and is
// broken into lines of 132 characters; any other text is wrapped. Answers 0.
int writeCommandLine(std::string& out, const std::string& text);
// ".INC "name"" through writeCommandLine.
int writeIncludeLine(std::string& out, const std::string& fileName);
// True when a dot command stays inside its subcircuit: .func, .ic, .model, .nodeset, and .param
// unless .PARAM lines are made global.
bool isLocalDotCommand(const std::string& line, bool paramGlobal);
// True when an expanded template gives more than one device line.
bool isMultiDeviceTemplate(const std::string& text);
// The text with every character that is not a letter or digit made '_', at most 1023 characters.
std::string makeIdentifier(const std::string& text);

} // namespace capture
