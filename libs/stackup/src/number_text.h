#pragma once
// Numbers in stored texts, in the C locale whatever the user's locale: "%.Nf" and "%d".

#include <charconv>
#include <string>

namespace stackup {

inline std::string fixedText(double value, int decimals) {
    char buffer[400];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// The number at the start of a field (blanks skipped); 0 when there is none.
inline double fieldNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

} // namespace stackup
