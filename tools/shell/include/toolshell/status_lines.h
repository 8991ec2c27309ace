#pragma once
// The shell's numbered status lines (0..100). They are kept in memory, drawn by the window
// host when there is one, and copied to standard error when the environment variable
// TSN_STATUS_LINES is "stderr".

#include <cstdint>
#include <string>

namespace toolshell {

inline constexpr int StatusLineCount = 101;
inline constexpr size_t StatusLineTextMax = 255;

// Sets status line n to the text (at most 255 characters are kept). Lines above 100 are
// ignored (0); a negative line is a fatal library error (33402). A numbered message is
// formatted by `catalogueText`, whose arguments are checked against the message.
int32_t UStatusLine(int16_t n, const char* text);

// The text of line n; empty when the line was never set or n is out of range.
std::string statusLineText(int n);
// Forgets every line (a new job in the same process).
void clearStatusLines();

} // namespace toolshell
