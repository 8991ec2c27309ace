#pragma once
// The reports' message texts and small text helpers shared by the writers.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pcb::reports {

// A report file whose new content could not replace the old.
inline constexpr int kMsgWriteFailed = 7640;

// The text with its first %s or %d conversion replaced by the argument.
std::string formatText(std::string_view text, std::string_view argument);
// The schematic attribute names of the INI file: class 0 component (SYMATTR), 1 net (NETATTR),
// 2 pin (PINATTR); (name, number) in file order.
std::vector<std::pair<std::string, int16_t>> queryAttributes(int cls);
// The part of a path after its last folder separator.
std::string baseName(std::string_view path);
std::string upperText(std::string s);
// printf's text in the C locale: reports are files other programs read, so a number keeps its
// decimal point whatever the designer's locale.
std::string cFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// printf-style formatting of one number into a string (in the C locale).
std::string fmtInt(const char* format, long value);
std::string fmtDouble(const char* format, double value);

} // namespace pcb::reports
