#include "toolshell/catalogue.h"

#include "boarddb/lang.h"

#include <cstdarg>
#include <cstdio>

namespace toolshell {

std::string catalogueFormat(int32_t number, ...) {
    const std::string format = LangStr(number);
    char buffer[512];
    va_list args;
    va_start(args, number);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // Every message's conversions are declared with it (CatalogueMessage) and checked against
    // the catalogue's source by the tests, so the text is a trusted format.
    std::vsnprintf(buffer, sizeof buffer, format.c_str(), args);
#pragma GCC diagnostic pop
    va_end(args);
    return buffer;
}

} // namespace toolshell
