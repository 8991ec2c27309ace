#pragma once
// Small text helpers with the C locale's notion of case and blanks, so that results never
// depend on the user's locale.

#include <cstdarg>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

constexpr char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view trimBlanks(std::string_view text);
std::string toLowerAscii(std::string_view text);
std::string toUpperAscii(std::string_view text);
// -1, 0 or 1 as the texts compare without regard to ASCII case.
int compareNoCase(std::string_view a, std::string_view b);

// Appends printf-style text to a growing buffer whose capacity grows in whole steps (message
// logs that keep a run's reports). The count of characters appended, or nothing when the
// buffer could not grow (the buffer then holds what it held before).
std::optional<int> appendFormattedV(std::string& buffer, size_t step, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));

} // namespace platform
