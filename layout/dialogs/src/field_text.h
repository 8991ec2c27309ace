#pragma once
// How the dialogs read what was typed into a field.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

namespace pcb::dialogs {

// The text without the blanks around it.
inline std::string trimmed(std::string s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    s.erase(0, first);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// A whole decimal number and nothing else but blanks around it.
inline bool wholeNumber(const std::string& text, int& value) {
    const std::string t = trimmed(text);
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    return !t.empty() && ec == std::errc() && end == t.data() + t.size();
}

// A number as a designer writes it: no zeros after the last significant decimal and no bare
// point ("8." is "8", "8.50" is "8.5", "1.000" is "1"); "-0" is "0". Other text is kept.
inline std::string writtenNumber(std::string s) {
    s = trimmed(s);
    const size_t point = s.find('.');
    if (point == std::string::npos || s.find_first_not_of("-0123456789.") != std::string::npos)
        return s;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.size() == point + 1)
        s.erase(point);
    if (s.empty() || s == "-" || s == "-0")
        s = "0";
    return s;
}

// The text in upper case (names of nets, parts and footprints are kept so).
inline std::string upperCased(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

// A permission cell: "Yes"/"1" or "No"/"0".
inline bool yesNoText(const std::string& text, bool& on) {
    const std::string t = trimmed(text);
    if (t == "1" || t == "Yes" || t == "yes")
        on = true;
    else if (t == "0" || t == "No" || t == "no")
        on = false;
    else
        return false;
    return true;
}

// A catalogue message with its first %s or %d replaced by `argument`.
std::string textWith(int id, const std::string& argument);

// A length typed in display units: base units, or nothing when it does not read as a length
// from 0 to a million display units.
std::optional<int32_t> lengthOf(const std::string& text);
// A length in base units as the design's display units, without blanks.
std::string lengthText(int32_t value);

} // namespace pcb::dialogs
