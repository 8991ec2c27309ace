#include "capture/bus_names.h"
#include "capture/epart.h"
#include "capture/item_strings.h"
#include "capture/jconn_array.h"
#include "capture/symdef.h"
#include "capture/zfile.h"

namespace capture {

namespace {

// A member name is formed in a buffer of this many characters, the terminator included.
constexpr size_t kMemberNameSize = 101;

} // namespace

// The lines a junction line carries for the side that holds this part: "+ p" (or "+ i" for an
// implicit pin) with the pin name for a single signal, else "+ P" and one line per bus member.
int epart::writeExtraLines(zfile* file, const jconnArray* entries) {
    const jconnEntry* first = entries ? entries->entry(0) : nullptr;
    if (!file || !first || first->pin < 0 || !symbol)
        return itemerr::badPinOffset;
    int implicitPin = 0;
    const char* pinName = symbol->pinAt(first->pin, &implicitPin, nullptr);
    if (!pinName)
        return itemerr::badPinOffset;
    const unsigned long itemId = id;
    if (entries->entryCount() == 1)
        return file->printf("+ %c %lu %s%s", implicitPin ? 'i' : 'p', itemId, pinName, "\n");
    if (int rc = file->printf("+ P %lu %s%s", itemId, pinName, "\n"))
        return rc;
    int result = 0;
    for (int i = 0; i < entries->entryCount(); ++i) {
        const jconnEntry* e = entries->entry(i);
        if (!e || e->member == -1) {
            result = itemerr::dataCorruption;
            continue;
        }
        char member[kMemberNameSize] = "";
        const char* name = member;
        if (pinName[0] == '*')
            name = pinName;
        else if (!busMemberName(pinName, e->member, member, sizeof member))
            result = itemerr::dataCorruption;
        if (int rc = file->printf(" %s%s", name, "\n"))
            return rc;
    }
    return result;
}

} // namespace capture
