/*
 * Keeps the optimizer's parameters in a text file named after the schematic and turns them into
 * ".param" lines. Reading fills a list from the "@params" section; writing replaces that section
 * and carries the rest of the file over. Both sides share fileLines, and the quoting done on
 * writing must match the splitting done on reading, so change them together.
 */
#include "capture/simulation/optimizer_params.h"

#include "capture/message_log.h"
#include "platform/atomic_file.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace capture {

namespace {

constexpr int kBadParameter = 2920; // "Analysis setup - missing field"

// The fields of a parameter line: blank-separated, a double quote groups a field.
std::vector<std::string> paramFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t i = 0;
    const char* gaps = " \t\r\n";
    while ((i = line.find_first_not_of(gaps, i)) != std::string::npos) {
        if (line[i] == '"') {
            // A quote that is never closed takes the rest of the line as its field. A closed empty
            // pair gives an empty field, which still counts.
            const size_t close = line.find('"', i + 1);
            fields.push_back(line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1));
            i = close == std::string::npos ? line.size() : close + 1;
        } else {
            const size_t end = line.find_first_of(gaps, i);
            fields.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
            i = end == std::string::npos ? line.size() : end;
        }
    }
    return fields;
}

std::string quotedField(const std::string& field) {
    // An empty field must be written as a pair of quotes, or the line would have one field fewer
    // and read would reject it.
    if (field.empty() || field.find_first_of(" \t\r\n") != std::string::npos)
        return "\"" + field + "\"";
    return field;
}

bool isInteger(const std::string& text) {
    char* end = nullptr;
    (void)std::strtol(text.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "12x" fails because end does not reach
    // the terminating zero.
    return !text.empty() && end && *end == '\0';
}

std::vector<std::string> fileLines(const std::string& file, bool* opened) {
    std::ifstream in(file, std::ios::binary);
    *opened = in.is_open();
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

} // namespace

std::string optParamFile::fileName(const std::string& schematicPath) {
    const size_t slash = schematicPath.find_last_of("/\\");
    // A dot inside a folder name is no extension: "proj.v2/amp" becomes "proj.v2/amp.opt", while
    // "amp.sch" becomes "amp.opt".
    const size_t dot = schematicPath.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return schematicPath + ".opt";
    return schematicPath.substr(0, dot) + ".opt";
}

// Returns 0 on success, -1 when the file or its "@params" section is missing, and -2 on a
// malformed entry. With -1 the list is untouched; with -2 it holds the entries read before the bad
// one.
int optParamFile::read(const std::string& file, optFileParams& list, messageLog* log) {
    bool opened = false;
    const std::vector<std::string> lines = fileLines(file, &opened);
    if (!opened)
        return -1;
    size_t at = 0;
    while (at < lines.size() && lines[at] != "@params")
        ++at;
    if (at == lines.size())
        return -1;
    list.clear();
    for (++at; at < lines.size(); ++at) {
        if (strncasecmp(lines[at].c_str(), "changed", 7) == 0 || lines[at].empty() || lines[at][0] == '#')
            continue;
        if (!lines[at].empty() && lines[at][0] == '@')
            return 0;
        const std::vector<std::string> param = paramFields(lines[at]);
        // An entry is a pair of adjacent lines, so "val" must directly follow "param"; a comment
        // between them makes the entry malformed.
        const std::vector<std::string> values =
            at + 1 < lines.size() ? paramFields(lines[at + 1]) : std::vector<std::string>{};
        if (param.size() != 3 || param[0] != "param" || !isInteger(param[2]) || values.size() != 6 ||
            values[0] != "val") {
            const std::string where = file + ", line " + std::to_string(at + 1) + ": \"" + lines[at] + "\"";
            logErrHandler::report(kBadParameter, ("optimizer parameter " + where).c_str(), nullptr, -1, 0, 0, log,
                                  false);
            return -2;
        }
        // values[2] goes in ahead of values[1]; keep this in step with write, which puts the
        // current value before the initial one.
        list.push_back({param[1], std::atoi(param[2].c_str()), values[2], values[1], values[3], values[4], values[5]});
        ++at;
    }
    return 0;
}

int optParamFile::write(const std::string& file, const optFileParams& list, std::string* error) {
    bool opened = false;
    const std::vector<std::string> old = fileLines(file, &opened);
    std::string text;
    size_t at = 0;
    if (!opened) {
        text = "* Version 1.0\n";
    } else {
        // Without an "@params" line the whole file is copied here and the section is added at its
        // end.
        for (; at < old.size() && old[at].rfind("@params", 0) != 0; ++at)
            text += old[at] + "\n";
        if (at < old.size())
            ++at;
    }
    text += "@params\nchanged\n";
    for (const optFileParam& p : list) {
        text += "param " + quotedField(p.name) + " " + std::to_string(p.enabled) + "\n";
        text += "val " + quotedField(p.current) + " " + quotedField(p.initial) + " " + quotedField(p.lower) + " " +
                quotedField(p.upper) + " " + quotedField(p.tolerance) + "\n";
    }
    // Skips the old section's contents up to the next "@" line, from which the other sections are
    // copied unchanged apart from line ends.
    while (at < old.size() && (old[at].empty() || old[at][0] != '@'))
        ++at;
    for (; at < old.size(); ++at)
        text += old[at] + "\n";
    return platform::writeFileAtomically(file, text, error) ? 0 : -1;
}

// Writes a line for each parameter in the list, whatever its enabled value.
std::string writeParams(const optFileParams& list, bool useCurrent) {
    std::string out;
    for (const optFileParam& p : list)
        out += ".param " + p.name + " = " + (useCurrent ? p.current : p.initial) + "\n";
    return out;
}

} // namespace capture
