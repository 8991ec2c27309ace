/*
 * Builds a message record whose location, source and command are cut to a fixed length, while the
 * message text and the detail grow freely through the append methods.
 */
#include "capture/msg_record.h"

#include <cstdio>

namespace capture {

namespace {

// Fixed fields keep at most fieldLimit characters; a longer text is cut, never overruns.
std::string bounded(const char* text) {
    std::string s = text ? text : "";
    if (s.size() > msgRecord::fieldLimit)
        s.resize(msgRecord::fieldLimit);
    return s;
}

} // namespace

// Numbers outside 1 to 3, negative ones included, read as INFO.
const char* severityNameOf(int severity) {
    switch (severity) {
    case 1:
        return "WARNING";
    case 2:
        return "ERROR";
    case 3:
        return "FATAL";
    default:
        return "INFO";
    }
}

msgRecord::msgRecord(const char* messageText, int sev, int messageCode, const char* commandText,
                     const char* locationText, const char* source, int recordKind)
    : severityName(severityNameOf(sev)), command(bounded(commandText)), kind(recordKind), code(messageCode),
      severity(sev) {
    location = bounded(locationText);
    sourceProgram = bounded(source);
    char hex[16];
    // Upper-case hex without a prefix: 255 becomes "FF". The cast turns -1 into "FFFFFFFF", which
    // fits the buffer with room to spare.
    std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(messageCode));
    codeText = hex;
    appendText(messageText);
}

void msgRecord::appendText(const char* more) {
    // A null text adds nothing, so the constructor accepts a missing message.
    if (more)
        text += more;
}

void msgRecord::appendDetail(const char* more) {
    if (more)
        detail += more;
}

} // namespace capture
