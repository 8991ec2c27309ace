/*
 * Cuts logical lines into tokens and tells their kind, both while a file is read and when stored
 * bodies are replayed. In classifyLine the order of the tests decides: marks in column one come
 * before the definition check, comments before tokenizing, and CN lines before the part and
 * instance forms.
 */
#include "alias_line.h"

#include "name_compare.h"

namespace aliasserver {

namespace {

constexpr std::string_view kSeparators = " \t()=";
constexpr std::string_view kInstanceOf = "instance_of";

bool isBlankOrTab(char c) {
    return c == ' ' || c == '\t';
}

size_t skipBlanks(std::string_view line, size_t pos) {
    while (pos < line.size() && isBlankOrTab(line[pos]))
        ++pos;
    return pos;
}

// End of the token that follows "CN": the first blank or tab directly followed by
// "instance_of", or the end of the line.
size_t endOfCnValue(std::string_view line, size_t pos) {
    for (size_t i = pos; i < line.size(); ++i) {
        if (isBlankOrTab(line[i]) && startsWithNoCase(line.substr(i + 1), kInstanceOf))
            return i;
    }
    return line.size();
}

} // namespace

// No empty token is produced: "R1 U1(1=A)" gives R1, U1, 1 and A. "A;B" stays one token, because
// its semicolon does not start it.
Tokens tokenizeLine(std::string_view line) {
    Tokens tokens;
    size_t pos = skipBlanks(line, 0);
    while (pos < line.size() && line[pos] != ';') {
        pos = skipBlanks(line, pos);
        if (pos >= line.size() || line[pos] == ';')
            break;
        const bool afterCn = !tokens.empty() && equalsNoCase(tokens.back(), "CN");
        size_t end = afterCn ? endOfCnValue(line, pos) : line.find_first_of(kSeparators, pos);
        if (end == std::string_view::npos)
            end = line.size();
        if (end > pos)
            tokens.emplace_back(line.substr(pos, end - pos));
        // Pass over the separator that ended the token, or the lone separator that stood at
        // the token's start.
        pos = end < line.size() ? end + 1 : end;
    }
    return tokens;
}

ClassifiedLine classifyLine(std::string_view line, const LineContext& context, std::string& currentCN) {
    ClassifiedLine result;
    if (line.empty())
        return result;
    if (context.columnOneTests) {
        // Tested before the definition check below, since the end line must be seen while a
        // definition is open.
        if (startsWithNoCase(line, "End_Subckt_Alias")) {
            result.kind = LineKind::DefinitionEnd;
            return result;
        }
        if (startsWithNoCase(line, kInstanceOf)) {
            result.kind = LineKind::Instance;
            return result;
        }
    }
    if (context.inDefinition)
        return result;
    const size_t first = skipBlanks(line, 0);
    if (first < line.size() && (line[first] == '*' || line[first] == ';'))
        return result;

    Tokens tokens = tokenizeLine(line);
    if (tokens.empty())
        return result;
    const std::string& head = tokens.front();
    if (startsWithNoCase(head, ".ALIASES") || startsWithNoCase(head, ".ENDALIASES") || head.front() == '*')
        return result;
    // The value after CN runs on over blanks, so "CN a b" also has two tokens and stores "a b".
    if (tokens.size() == 2 && equalsNoCase(head, "CN")) {
        currentCN = tokens[1];
        return result;
    }

    // Alias and part, pin and node, CN and value, instance_of and device all come in twos, so past
    // the "_" and definition forms an odd count is invalid.
    if (head == "_")
        result.kind = tokens.size() >= 2 && tokens[1] == "_" ? LineKind::NodeAlias : LineKind::Part;
    else if (startsWithNoCase(std::string_view("Subckt_Alias "), head))
        result.kind = LineKind::DefinitionStart;
    else if (tokens.size() < 2 || tokens.size() % 2 != 0)
        result.kind = LineKind::Invalid;
    else if (startsWithNoCase(tokens[tokens.size() - 2], kInstanceOf))
        result.kind = LineKind::Instance;
    else
        result.kind = LineKind::Part;
    // Moved last, because head refers into tokens.
    result.tokens = std::move(tokens);
    return result;
}

// "0" must match exactly, while the other two are prefixes in any letter case: "$g_vcc" is global,
// "00" is not.
bool isGlobalName(std::string_view name) {
    return name == "0" || startsWithNoCase(name, "$G_") || startsWithNoCase(name, "$D_");
}

} // namespace aliasserver
