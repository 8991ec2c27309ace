#pragma once
// The rules that turn schematic names into names that the simulator, EDIF and the checks accept.
// Each answers a new text; none has a length limit of its own.

#include <string>
#include <string_view>

namespace capture {

// The name without its '[' and ']' characters.
std::string copyWithoutBrackets(std::string_view name);
// '<' becomes "lt", '=' "eq", '>' "gt"; backslashes mark overbar spans: the 1st, 3rd, 5th ...
// backslash of the name is dropped and the 2nd, 4th ... becomes "bar".
std::string spellOutNameSymbols(std::string_view name);
// As spellOutNameSymbols, and '$' and '.' become '_', '*' "star", '+' "plus", '-' "minus", and
// '/' is dropped.
std::string makeEdifName(std::string_view name);
// '!' anywhere and '.' anywhere but in the first position become '_'.
std::string makeSimulatorNodeName(std::string_view name);
// 2413 when the name holds one of the characters the simulator refuses, else 0.
int illegalNameCheck(std::string_view name);
// The name of one signal as a member pin or label carries it: symbols spelled out, brackets gone.
std::string memberSignalName(std::string_view name);
// '.' turned into '_'.
std::string dotsToUnderscores(std::string_view text);
// True for a text that holds a character other than white space.
bool isNonBlank(std::string_view text);
// Case-blind equality of two names.
bool sameName(std::string_view a, std::string_view b);
// Case-blind: does the text start with the prefix.
bool startsWithNoCase(std::string_view text, std::string_view prefix);

} // namespace capture
