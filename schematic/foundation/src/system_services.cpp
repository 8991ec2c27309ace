/*
 * Splits a command line into a quoted program name and the raw remainder, using the tokenizer so
 * that blanks inside quotes do not end the name.
 */
#include "capture/system_services.h"

#include "capture/string_tokenizer.h"

#include "platform/process.h"

namespace capture {

std::string quoteForCommandLine(const std::string& text) {
    if (!text.empty() && text[0] == '"')
        return text;
    return "\"" + text + "\"";
}

void splitCommandLine(const std::string& line, std::string& program, std::string& arguments) {
    program.clear();
    arguments.clear();
    stringTokenizer tokens(line.c_str(), " \t\n", 1, "\"");
    if (tokens.count() == 0)
        return;
    program = tokens.tokenAt(0);
    if (tokens.count() > 1) {
        // Cutting from the original line keeps the arguments' quotes and one separator in front:
        // edit  a "b c" gives start 6, so the copy begins at 5.
        int start = tokens.tokenStart(1);
        if (start > 0)
            arguments = line.substr(static_cast<size_t>(start - 1));
    }
    if (!program.empty())
        program = quoteForCommandLine(program);
}

} // namespace capture
