#pragma once
// Text in files is kept as the bytes of the Windows ANSI code page (1252); it becomes UTF-8
// only where it meets the UI.

#include <string>
#include <string_view>

namespace platform {

std::string ansiToUtf8(std::string_view ansi);
// Characters that code page 1252 cannot hold become '?'.
std::string utf8ToAnsi(std::string_view utf8);

} // namespace platform
