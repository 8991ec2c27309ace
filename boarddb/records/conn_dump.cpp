// The readable dump of a connection record on the debug output.
#include "boarddb/conn_edit.h"

#include "boarddb/errors.h"
#include "conn_access.h"
#include "db_context.h"
#include "record_tables.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace boarddb::rec {
namespace {

// The corner flag bits the dump names; anything else is reported as a bad flag.
constexpr uint16_t kKnownCornerFlags = ConnCornerLocked | ConnCornerLatched | ConnCornerArcCentre |
                                       ConnCornerClockwise | ConnCornerCounterClockwise;

// The id is validated before the name lookup, so a damaged record can still be dumped. Component 0
// with pin 3 gives "Node.3".
std::string endText(RecordsState& s, const uint8_t* r, ConnEnd end) {
    const int32_t comp = getField(r, ConnRec::comp(end));
    std::string name = comp == 0 ? "Node" : CompTable::valid(comp) ? CompTable::nameOf(s, comp) : "???";
    return name + "." + std::to_string(getField(r, ConnRec::pin(end)));
}

// A coordinate or width in multiples of the design's resolution.
std::string inResolution(int32_t v) {
    // A resolution of 0 or less counts as 1, which avoids a division by zero. With a resolution of
    // 100, 2500 prints as 25 and 2550 as 25.500.
    const int32_t res = dbHeader().resolution > 0 ? dbHeader().resolution : 1;
    char text[48];
    if (v % res == 0)
        std::snprintf(text, sizeof text, "%ld", long(v / res));
    else
        std::snprintf(text, sizeof text, "%5.3f", double(v) / res);
    return text;
}

// True for a segment neither parallel to an axis nor at 45 degrees: steps of 30 and 20 are
// oblique, 30 and 30 are not, nor is a segment without length. It reads corner i + 1, so i must
// not be the last corner. The 64-bit differences cannot overflow.
bool oblique(const uint8_t* r, int32_t i) {
    const int64_t dx = std::llabs(int64_t(cornerX(r, i + 1)) - cornerX(r, i));
    const int64_t dy = std::llabs(int64_t(cornerY(r, i + 1)) - cornerY(r, i));
    return dx != 0 && dy != 0 && dx != dy;
}

} // namespace

// The heading line is always written; a nonzero detail adds the route flags and one line for each
// corner. The label must not be null, as a std::string is built from it.
BOARDDB_API void ConnOut(const void* record, const char* label, int32_t detail) {
    RecordsState& s = activeState(5240201);
    const uint8_t* r = static_cast<const uint8_t*>(record);
    const int32_t net = getField(r, ConnRec::net);
    std::string line = std::string(label) + ": Connection from " + endText(s, r, ConnEnd::From) + " to " +
                       endText(s, r, ConnEnd::To) + " net \"" +
                       (NetTable::valid(net) ? NetTable::nameOf(s, net) : "??") + "\" (" +
                       std::to_string(net) + ")\n";
    OutStr(line.c_str());
    if (!detail)
        return;
    line = "\tFlags=";
    const uint16_t flags = getField(r, ConnRec::flags);
    // A set bit that is not in this list goes unreported, unlike an unknown corner flag below.
    for (const auto& [bit, name] : {std::pair{ConnFlagNotSelectable, " Not-Selected"},
                                    {ConnFlagNoShove, " No-Shove"},
                                    {ConnFlagNoRipUp, " No-Ripup"},
                                    {ConnFlagNetAttribute, " NetAttr"},
                                    {ConnFlagHighlight, " Highlight"},
                                    {ConnFlagArcs, " Arc"},
                                    {ConnFlagNoSweep, " No-Sweep"}}) {
        if (flags & bit)
            line += name;
    }
    OutStr((line + "\n").c_str());
    const int32_t n = connCorners(r);
    for (int32_t i = 0; i < n; ++i) {
        line = "    crn:" + std::to_string(i) + " [" + inResolution(cornerX(r, i)) + "," +
               inResolution(cornerY(r, i)) + "] V:" + std::to_string(cornerVia(r, i));
        // The last corner starts no segment, so its layer and width mean nothing and are left out.
        if (i < n - 1) {
            line += " Lev:" + std::to_string(cornerLayer(r, i)) + " W:" + inResolution(cornerWidth(r, i));
            // Unrouted stretches may run at any angle, so only routed segments are marked.
            if (cornerLayer(r, i) != 0 && oblique(r, i))
                line += " Oblique";
        }
        const uint16_t cf = cornerFlagsOf(r, i);
        for (const auto& [bit, name] : {std::pair{ConnCornerLocked, " Locked"},
                                        {ConnCornerLatched, " Latched"},
                                        {ConnCornerArcCentre, " Arc"},
                                        {ConnCornerClockwise, " CW"},
                                        {ConnCornerCounterClockwise, " CCW"}}) {
            if (cf & bit)
                line += name;
        }
        // Printed once however many unknown bits are set, after the names of the known ones.
        if (cf & ~kKnownCornerFlags)
            line += " BadFlag";
        OutStr((line + "\n").c_str());
    }
}

} // namespace boarddb::rec
