#pragma once
// printf-style formatting of the analysis' texts (numbers in the C locale's form).

#include <cstdarg>
#include <cstdio>
#include <string>

namespace pcb::ordering {

__attribute__((format(printf, 1, 2))) inline std::string formatText(const char* f, ...) {
    char buffer[512];
    va_list args;
    va_start(args, f);
    std::vsnprintf(buffer, sizeof buffer, f, args);
    va_end(args);
    return buffer;
}

} // namespace pcb::ordering
