#pragma once
// The text layout files of outside layout tools, read for the choice of signals to extract: the
// signal names of a layout file, or its parts with their pin counts. Formats by name (any case):
// "pads", "pcad", "cadstar", "tango", "wendaro" (signals); "pads", "cadstar", "pcad", "tango"
// (parts). Names listed in the exclusion file (the layout path with ".snf") are never listed.

#include <filesystem>
#include <string>
#include <vector>

namespace capture::si {

struct layoutPart {
    std::string refdes;
    int pins = 0;
};

// The signal names in file order (duplicates kept); -1 for a format without a signal reader,
// else 0 (a file that cannot be read lists nothing).
int readLayoutSignals(const std::filesystem::path& layoutPath, const std::string& format,
                      std::vector<std::string>& names);

// Appends the parts; 0, or 1 when the file breaks the format (reading stops there and `error`
// says where: the file and line). A format without a part reader adds nothing.
int readLayoutParts(const std::filesystem::path& layoutPath, const std::string& format, std::vector<layoutPart>& parts,
                    std::string* error = nullptr);

// Words of a brace-structured text: "{" (kind 0), "}" (kind 1), a word (kind 2), the end (4).
// '%' passes over the rest of the line; a backslash passes over itself and the next character
// of the same line (never past its end); lines beginning with '#' and empty lines are passed
// over.
class braceTokenizer {
public:
    explicit braceTokenizer(const std::vector<std::string>& lines) : lines_(lines) {}
    enum { open = 0, close = 1, word = 2, end = 4 };
    int next(std::string& text);

private:
    const std::vector<std::string>& lines_;
    size_t line_ = 0, at_ = 0;
    bool loaded_ = false;
};

} // namespace capture::si
