/*
 * Turns a ratsnest fault into a fatal report, as table text or as code and value.
 */
#include "ratsnest_errors.h"

#include "boarddb/errors.h"
#include "frame/fatal.h"

#include <string>

namespace boarddb::rats {

void engineFault(EngineFault fault, int32_t site) {
    std::string text;
    for (const EngineFaultText& t : kEngineFaultTexts)
        if (t.fault == fault)
            text = t.text;
    // Texts without %d stay as they are, and site is ignored.
    if (const size_t at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, std::to_string(site));
    boarddb::fatal(err::Engine, text);
}

void ratsFatal(int32_t code, int32_t value) {
    ComErrInt(code, value);
}

} // namespace boarddb::rats
