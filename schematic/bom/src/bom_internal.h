#pragma once
// Helpers shared by the bill of materials' source files.

#include <string>
#include <string_view>
#include <vector>

namespace capture {

void registerBomStrings();

// Reads a text file as whole lines (line feeds and carriage returns removed): false when it
// cannot be opened.
bool readBomLines(const std::string& path, std::vector<std::string>& lines);

// Whether the texts are equal ignoring ASCII case.
bool bomSameText(std::string_view a, std::string_view b);

// Lines the readers skip: empty, only blanks, or a comment ('#' first).
bool bomSkippedLine(const std::string& line);

// The blank- or tab-separated fields of a line.
std::vector<std::string> bomFields(std::string_view line);

} // namespace capture
