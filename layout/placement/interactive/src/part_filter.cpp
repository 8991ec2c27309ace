// The part selection filter.
#include "pcb/placement/interactive/part_filter.h"

#include "pcb/placement/interactive/place_mode.h"
#include "place_internal.h"

#include "pcb/messages.h"
#include "pcb/placement/classify.h"

#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/nets.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/strings.h"
#include "boarddb/sym_rec.h"

#include <cctype>

namespace pcb::place {

using namespace boarddb;

namespace {

// Bits of CompRec::state that exclude each other: after markComp a component carries exactly one
// of the two, whatever it had before.
constexpr uint16_t kSelected = 0x2, kFilteredOut = 0x40;

bool wild(const std::string& text, const std::string& pattern) {
    return LstrWildMatch(text.c_str(), pattern.c_str()) != 0;
}

// A number outside 1..footprintCount, or a footprint whose name is null, gives an empty string, so
// callers can match the result without a test of their own.
std::string footprintName(int16_t fp) {
    if (fp <= 0 || fp > designHeader().footprintCount)
        return {};
    uint8_t head[SymRec::storedHeadSize] = {};
    SymGetHeader(fp, head);
    const char* s = NameStr(getField(head, SymRec::name));
    return s ? s : "";
}

// Returns the message for the first bound that is broken, or an empty string when the filter can
// be used. Unset limits pass; a group of 0 or 100 passes, 101 does not.
std::string badBounds(const PartFilter& f) {
    if (f.refdes.size() > 255 || f.footprint.size() > 255)
        return "A pattern holds at most 255 characters.";
    if (f.group && (*f.group < 0 || *f.group > 100))
        return "The group lies in 0..100.";
    for (const auto& pins : {f.minPins, f.maxPins})
        if (pins && (*pins < 0 || *pins > 3201))
            return "A pin count lies in 0..3201.";
    return {};
}

// The marking mode's flags: a match selected (losing `clearOnMatch`), the others filtered out;
// a component is put into the level only when its flags change.
void markComp(int32_t id, CompBuf& c, bool match, uint16_t clearOnMatch) {
    const uint16_t flags = getField(c.data(), CompRec::state);
    // With state 0x40 a match becomes 0x2 and is written; a match already at 0x2 with none of the
    // clearOnMatch bits set is left alone.
    if (match && ((flags & (clearOnMatch | kFilteredOut)) || !(flags & kSelected))) {
        setField(c.data(), CompRec::state, uint16_t((flags & ~(clearOnMatch | kFilteredOut)) | kSelected));
        putComp(id, c);
    } else if (!match && ((flags & kSelected) || !(flags & kFilteredOut))) {
        setField(c.data(), CompRec::state, uint16_t((flags & ~kSelected) | kFilteredOut));
        putComp(id, c);
    }
}

// The end of a selection: nothing selected says `none` and drops the levels it opened; else the
// marking mode's level is installed and the count kept.
int finishSelection(int count, bool markMode, int depthWas, const std::string& none) {
    if (count == 0) {
        UMessageInfo(none);
        // Only levels above depthWas go, so a selection that was already open before the call
        // survives. The caller must read the depth before its own AltPush.
        while (AltGetDepth() > depthWas)
            AltPop(0);
        return 0;
    }
    // Without the marking mode the level stays open on purpose: the components put into it are the
    // selection.
    if (markMode)
        AltPop(1);
    // The stored count is 16 bits wide, so it is capped below 32767; the caller still gets the
    // full number.
    placeState().count = int16_t(std::min(count, 32000));
    return count;
}

} // namespace

// Cuts at the last underscore only: "SOIC_8_T" gives "SOIC_8". A name without one, or with its
// only one in front as in "_A", comes back whole, so the result is empty only for an empty name.
std::string CompFilterStripSuffix(const std::string& name) {
    const size_t at = name.rfind('_');
    return at == std::string::npos || at == 0 ? name : name.substr(0, at);
}

// fixedCaution is set when a fixed part passes every test and is never cleared here, so one flag
// can gather the answer over a whole loop.
bool partMatches(const PartFilter& f, int32_t comp, bool& fixedCaution) {
    CompBuf c = altComp(comp);
    const uint16_t state = getField(c.data(), CompRec::state);
    const int16_t fp = getField(c.data(), CompRec::footprint);
    if (isFreeViaOrTestPoint(c.data()))
        return false;
    // Jumpers are chosen in the jumper mode of the component tool only, and only there; which
    // side a part lies on is the part-type boxes' to decide.
    const bool jumper = (getField(c.data(), CompRec::kindFlags) & CompKindJumper) != 0;
    if (jumper != f.jumpers)
        return false;
    const bool bottom = (state & CompStateMirrored) != 0;
    // A part without a footprint counts as having 0 pads, so a minPins of 1 already leaves it out.
    const int pads = fp > 0 ? SymPads(fp) : 0;
    if ((f.minPins && pads < *f.minPins) || (f.maxPins && pads > *f.maxPins))
        return false;
    if (!f.refdes.empty() && !wild(compName(c.data()), f.refdes))
        return false;
    const std::string full = footprintName(fp);
    // Either form of the name may match: for "SOIC8_T" both the pattern "SOIC8" and the pattern
    // "SOIC8_T" hit.
    if (!f.footprint.empty() && !wild(CompFilterStripSuffix(full), f.footprint) && !wild(full, f.footprint))
        return false;
    // Placed takes all three: the unplaced bit clear, no cluster, and not off the board. The last
    // is asked only of parts that have a footprint.
    const bool placed = !(state & CompStateUnplaced) && getField(c.data(), CompRec::cluster) == 0 &&
                        (fp <= 0 || CompIsOffBoard(c.data()) == 0);
    if (f.excludePlaced && placed)
        return false;
    if (((state & CompStateLocked) && f.excludeLocked) || ((state & CompStateFixed) && f.excludeFixed))
        return false;
    if (f.group && *f.group != getField(c.data(), CompRec::group))
        return false;
    bool smd = false;
    if (fp > 0) {
        // Keep this order: the header is read after ClassifySym, so a flag it updates is in the
        // copy tested below. A part without a footprint skips both and goes by the through-hole
        // boxes.
        placement::ClassifySym(fp);
        uint8_t head[SymRec::storedHeadSize] = {};
        SymGetHeader(fp, head);
        smd = (getField(head, SymRec::flags) & SymFlagSmd) != 0;
    }
    if (!(smd ? (bottom ? f.smtBottom : f.smtTop) : (bottom ? f.thBottom : f.thTop)))
        return false;
    if (state & CompStateFixed)
        fixedCaution = true;
    return true;
}

int CompFilterApply(const PartFilter& f, bool markMode) {
    if (const std::string why = badBounds(f); !why.empty()) {
        UMessageInfo(why);
        return 0;
    }
    int count = 0;
    bool fixedCaution = false;
    const int depthWas = AltGetDepth();
    // The marking mode needs a level of its own, because finishSelection installs it. Otherwise an
    // open level is reused and the matches add to what it holds.
    if (markMode || AltGetDepth() == 0)
        AltPush();
    for (int32_t id = 1, n = compCount(); id <= n; ++id) {
        const bool match = partMatches(f, id, fixedCaution);
        CompBuf c = altComp(id);
        if (match)
            ++count;
        if (!markMode) {
            if (match)
                putComp(id, c);
            continue;
        }
        markComp(id, c, match, CompStateLocked | CompStateFixed);
    }
    // Asked once after the loop, not for each part. Any answer but 1 zeroes the count, which sends
    // finishSelection down its path for an empty selection.
    if (fixedCaution && count > 0 &&
        UAskYesNo("Caution: You have selected one or more fixed components.\nThis may result in their being "
                  "moved inadvertently.\nContinue?") != 1)
        count = 0;
    return finishSelection(count, markMode, depthWas, "No component matches the filter.");
}

int FrViaSelectApply(const ViaFilter& f, bool markMode) {
    // Bit 0 asks for free vias and bit 1 for test points, so a value of 3 takes both.
    const bool vias = f.kinds & 1, points = f.kinds & 2;
    const std::string none = vias && !points ? "No free vias meet criteria"
                             : points && !vias ? "No test points meet criteria"
                                               : "No free vias or test points meet criteria";
    if (f.footprint.size() > 255) {
        UMessageInfo("A pattern holds at most 255 characters.");
        return 0;
    }
    if (f.group && (*f.group < 0 || *f.group > 100)) {
        UMessageInfo("The group lies in 0..100.");
        return 0;
    }
    // Net 0 stands for any net: an empty name or "-" leaves it so, and the net test in the loop
    // then passes.
    int32_t net = 0;
    if (!f.net.empty() && f.net != "-") {
        net = NetFind(f.net.c_str());
        if (net <= 0) {
            // The name is tried as typed first and in capitals only when that fails, so "gnd" can
            // still find "GND". The cast keeps toupper defined for characters with a negative
            // value.
            std::string upper = f.net;
            for (char& ch : upper)
                ch = char(std::toupper(static_cast<unsigned char>(ch)));
            net = NetFind(upper.c_str());
        }
        if (net <= 0) {
            UMessageInfo("Cannot find net \"" + f.net + "\"");
            return 0;
        }
    }
    const int depthWas = AltGetDepth();
    if (markMode || AltGetDepth() == 0)
        AltPush();
    int count = 0;
    std::vector<uint8_t> conn(size_t{ConnRec::bufferSize});
    for (int32_t id = 1, n = compCount(); id <= n; ++id) {
        CompBuf c = altComp(id);
        const uint16_t kind = getField(c.data(), CompRec::kindFlags);
        // Components of other kinds are skipped before markComp, so the marking mode leaves their
        // flags as they were.
        if (!((vias && (kind & CompKindFreeVia)) || (points && (kind & CompKindTestPoint))))
            continue;
        const uint16_t state = getField(c.data(), CompRec::state);
        int32_t viaNet = 0;
        // The net is that of the component's first connection. One without connections keeps 0 and
        // so passes only when no net was asked for.
        if (const int32_t first = ConnCompFirst(id); first > 0) {
            AltGet(DbKind::Conn, first, conn.data());
            viaNet = getField(conn.data(), ConnRec::net);
        }
        const bool match = (net == 0 || viaNet == net) &&
                           (f.footprint.empty() || wild(footprintName(getField(c.data(), CompRec::footprint)), f.footprint)) &&
                           !(f.excludeLocked && (state & CompStateLocked)) &&
                           (!f.group || *f.group == getField(c.data(), CompRec::group));
        if (match)
            ++count;
        if (!markMode) {
            if (match)
                putComp(id, c);
        } else {
            // Only the locked bit is cleared on a match here; a fixed one stays fixed, unlike in
            // CompFilterApply.
            markComp(id, c, match, CompStateLocked);
        }
    }
    return finishSelection(count, markMode, depthWas, none);
}

} // namespace pcb::place
