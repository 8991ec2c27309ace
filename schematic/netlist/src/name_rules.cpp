/*
 * Holds the text rules by which netlist names are spelled, checked and compared. The rewriting
 * functions return a new string and leave their input alone. memberSignalName chains two of them,
 * symbols first and brackets second, while sameName ignores case and also does the work of
 * startsWithNoCase.
 */
#include "capture/netlist/name_rules.h"

#include "capture/netlist/netlist_status.h"

#include <cctype>

namespace capture {

std::string copyWithoutBrackets(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name)
        if (c != '[' && c != ']')
            out += c;
    return out;
}

static void spellOutSymbolInto(std::string& out, char c, int& backslashes) {
    switch (c) {
    case '<': out += "lt"; break;
    case '=': out += "eq"; break;
    case '>': out += "gt"; break;
    case '\\':
        if (++backslashes % 2 == 0)
            out += "bar";
        break;
    default: out += c; break;
    }
}

std::string spellOutNameSymbols(std::string_view name) {
    std::string out;
    int backslashes = 0;
    for (char c : name)
        spellOutSymbolInto(out, c, backslashes);
    return out;
}

// A slash is dropped without a substitute, so A/B+ becomes ABplus. Symbols not listed here go
// through spellOutSymbolInto, and brackets stay.
std::string makeEdifName(std::string_view name) {
    std::string out;
    int backslashes = 0;
    for (char c : name) {
        switch (c) {
        case '$':
        case '.': out += '_'; break;
        case '*': out += "star"; break;
        case '+': out += "plus"; break;
        case '-': out += "minus"; break;
        case '/': break;
        default: spellOutSymbolInto(out, c, backslashes); break;
        }
    }
    return out;
}

// A leading dot survives and later ones do not: .a.b! becomes .a_b_.
std::string makeSimulatorNodeName(std::string_view name) {
    std::string out(name);
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i] == '!' || (out[i] == '.' && i > 0))
            out[i] = '_';
    return out;
}

int illegalNameCheck(std::string_view name) {
    static constexpr std::string_view refused = "!#&'(),<=>?@[\\]^`~";
    return name.find_first_of(refused) == std::string_view::npos ? 0 : nlcode::improperName;
}

std::string memberSignalName(std::string_view name) {
    return copyWithoutBrackets(spellOutNameSymbols(name));
}

std::string dotsToUnderscores(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '.')
            c = '_';
    return out;
}

bool isNonBlank(std::string_view text) {
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            return true;
    return false;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // The casts keep tolower defined for bytes above 127, which a signed char would pass as
    // negative numbers.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && sameName(text.substr(0, prefix.size()), prefix);
}

} // namespace capture
