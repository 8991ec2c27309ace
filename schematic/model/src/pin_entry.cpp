#include "capture/pin_entry.h"

#include <platform/text.h>

namespace capture {

namespace {

// The rank of a kind letter in the layout order; kinds outside i, o and b come last, grouped
// by their letter.
int pinKindRank(char kind) {
    switch (kind) {
    case 'i':
        return 0;
    case 'o':
        return 1;
    case 'b':
        return 2;
    default:
        return 3;
    }
}

} // namespace

int comparePinEntries(const pinEntry& a, const pinEntry& b) {
    const int ra = pinKindRank(a.kind);
    const int rb = pinKindRank(b.kind);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (ra == 3 && a.kind != b.kind)
        return static_cast<unsigned char>(a.kind) < static_cast<unsigned char>(b.kind) ? -1 : 1;
    if (const int c = platform::compareNoCase(a.name, b.name))
        return c;
    return a.name.compare(b.name);
}

} // namespace capture
