/*
 * Formats command text for the simulator's circuit file, where a line that begins with "+"
 * continues the one before. Ordinary commands are broken between words, include lines inside their
 * quoted file name, since a path may have no blank to break at. The remaining functions classify
 * command and template text and make identifiers.
 */
#include "capture/simulation/simulator_lines.h"

#include "capture/netlist/flat_connector.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace capture {

namespace {
constexpr int kWrapColumn = 79;
constexpr size_t kIncludeLineWidth = 132;
constexpr size_t kIdentifierLength = 1023;
} // namespace

// The word after each separator is measured before the separator goes out: at column 70 a word of
// 8 stays (78), one of 9 wraps (79). The separator follows the "+ ", which is not counted, and a
// longer word is not cut.
void writeWrappedLine(std::string& out, const std::string& text) {
    int column = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n')
            column = 0;
        if (c == ' ' || c == '\t' || c == '{') {
            size_t j = i + 1;
            while (j < text.size() && std::strchr(" \t\n{", text[j]) == nullptr)
                ++j;
            if (static_cast<int>(j - i - 1) + column >= kWrapColumn) {
                out += "\n+ ";
                column = 0;
            }
        }
        ++column;
        out += c;
    }
    out += '\n';
}

int writeCommandLine(std::string& out, const std::string& text) {
    if (!isIncludeLine(text)) {
        writeWrappedLine(out, text);
        return 0;
    }
    // The closing quote goes before the trailing white space and line break.
    const size_t last = text.find_last_not_of(" \t\r\n");
    std::string quoted = text.substr(0, last + 1);
    if (!quoteIncludeFileName(quoted)) {
        writeWrappedLine(out, text);
        return 0;
    }
    // The line break comes from text itself on this path, whereas writeWrappedLine adds one.
    quoted += text.substr(last + 1);
    const size_t breaks = quoted.size() / kIncludeLineWidth;
    size_t at = kIncludeLineWidth - 1;
    for (size_t n = 0; n < breaks && at < quoted.size(); ++n) {
        quoted.insert(at, "\"\n+ \"");
        // The first cut is at 131, so the quote makes 132. The next is at 264: the five inserted
        // characters leave "+ \"" at the head of the new line, which again ends at 132.
        at += kIncludeLineWidth + 1;
    }
    out += quoted;
    return 0;
}

int writeIncludeLine(std::string& out, const std::string& fileName) {
    return writeCommandLine(out, ".INC \"" + fileName + "\"\n");
}

bool isLocalDotCommand(const std::string& line, bool paramGlobal) {
    for (const char* local : {".func", ".ic", ".model", ".nodeset"})
        if (strncasecmp(line.c_str(), local, std::strlen(local)) == 0)
            return true;
    return !paramGlobal && strncasecmp(line.c_str(), ".param", 6) == 0;
}

// Only the first percent sign of a line that begins with a letter is looked at: "R1 %1 %2" counts,
// "R1 %% %1" and "+ %1" do not.
bool isMultiDeviceTemplate(const std::string& text) {
    int devices = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        line.erase(0, line.find_first_not_of(" \t"));
        const size_t percent = line.find('%');
        if (!line.empty() && std::isalpha(static_cast<unsigned char>(line[0])) && percent != std::string::npos &&
            percent + 1 < line.size() && line[percent + 1] != '%' && ++devices == 2)
            return true;
        start = end + 1;
    }
    return false;
}

// Different texts can give one identifier: "a-b" and "a b" both become "a_b".
std::string makeIdentifier(const std::string& text) {
    std::string out = text.substr(0, kIdentifierLength);
    for (char& c : out)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return out;
}

} // namespace capture
