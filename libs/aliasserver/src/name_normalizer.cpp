#include "name_normalizer.h"

namespace aliasserver {

namespace {

// A "_" at position 2 or later with "." two places before it and a letter just before it.
bool isPathStep(const std::string& s, size_t underscore) {
    return underscore >= 2 && s[underscore] == '_' && s[underscore - 2] == '.' &&
           isAnsiLetter(s[underscore - 1]);
}

} // namespace

bool isAnsiLetter(char c) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
        return true;
    switch (u) {
    case 0x83:
    case 0x8A:
    case 0x8C:
    case 0x8E:
    case 0x9A:
    case 0x9C:
    case 0x9E:
    case 0x9F:
    case 0xAA:
    case 0xB5:
    case 0xBA:
        return true;
    default:
        return u >= 0xC0 && u != 0xD7 && u != 0xF7;
    }
}

std::string normalizeNetlistName(const std::string& name) {
    if (name.size() <= 2)
        return name;
    std::string result;
    // The last path step's element and name lead, so that the innermost name comes first.
    const size_t last = name.rfind('_');
    if (last != std::string::npos && isPathStep(name, last))
        result = name.substr(last - 1) + "_";

    std::string s = name;
    if (isAnsiLetter(s[0]) && s[1] == '_')
        s.erase(0, 2);
    // Path steps are found in the name itself and each replaced by one "_".
    for (size_t i = 0; i < s.size(); ++i) {
        if (i + 2 < s.size() && isPathStep(s, i + 2)) {
            result += '_';
            i += 2;
        } else {
            result += s[i];
        }
    }
    return result;
}

} // namespace aliasserver
