// Jumper insertion over jumper-layer segments, their error markers, and deleting every jumper.
#include "pcb/board_edit/jumpers.h"

#include "conn_buffer.h"
#include "pcb/board_edit/component_edit.h"

#include "pcb/colour_rules.h"
#include "pcb/commands.h"
#include "pcb/edit/edit_context.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/program_ini.h"

#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/db_rec.h"
#include "boarddb/error_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/libraries.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/units.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace pcb {

using namespace boardedit;
using boarddb::AttrRec;
using boarddb::CompRec;
using boarddb::DbKind;
using boarddb::ErrorRec;
using boarddb::LevRec;
using boarddb::ObsRec;
using boarddb::SymPad;
using boarddb::SymRec;
using boarddb::TextRec;

namespace {

constexpr uint8_t kJumperError = 27;
constexpr int kJumperTypes = 5;
constexpr int kMostFootprints = 16000, kMostComponents = 32000;
// Layer flags that forbid jumpers over horizontal or vertical segments. Such a segment counts as
// an error in insertOnLayer.
constexpr int16_t kNoHorizontal = 0x100, kNoVertical = 0x200;

struct JumperType {
    int footprintName = 0; // NameId of the jumper footprint, 0 none
    int32_t length = 0;
};

// Reads the layer's nth jumper attribute. When there is none both fields are 0, which
// insertOnLayer passes over and createJumper refuses.
JumperType jumperType(int layer, int n) {
    uint8_t a[AttrRec::size] = {};
    if (!AttrGet(boarddb::AttrKeyJumperLength, DbKind::Lev, layer, n, a))
        return {};
    return {getField(a, AttrRec::text), getField(a, AttrRec::number)};
}

int16_t layerFlags(int layer) {
    uint8_t l[LevRec::size];
    LevGet(layer, l);
    return getField(l, LevRec::flags);
}

// 0 +x, 1 +y, 2 -x, 3 -y; -1 for a segment that is neither horizontal nor vertical.
int direction(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // A segment of zero length also gives -1, since neither test holds when both coordinates
    // agree.
    if (y1 == y2 && x1 != x2)
        return x2 > x1 ? 0 : 2;
    if (x1 == x2 && y1 != y2)
        return y2 > y1 ? 1 : 3;
    return -1;
}

struct Pads {
    int32_t x1, y1, x2, y2;
};

// Accepts only footprints with exactly two pads and leaves `p` untouched otherwise.
bool twoPads(int footprint, Pads& p) {
    Record s = footprintRecord(footprint);
    if (getField(s.data(), SymRec::padCount) != 2)
        return false;
    const uint8_t* a = element(s.data(), SymRec::pads, 0);
    const uint8_t* b = element(s.data(), SymRec::pads, 1);
    p = {getField(a, SymPad::x), getField(a, SymPad::y), getField(b, SymPad::x), getField(b, SymPad::y)};
    return true;
}

// The counters of one insertion run.
struct Run {
    // The last number tried. It carries on through all layers of a run, so each search starts
    // after the previous designator.
    int designator = 0;
    int jumpers = 0, errors = 0;
};

// The next free designator: the prefix and a running number.
std::string nextDesignator(Run& run) {
    std::string prefix = jumperPrefix().empty() ? "W" : jumperPrefix();
    // Allows one try more than there can be components, so a free number turns up even if every
    // component has this prefix. With W1 and W2 taken the result is W3, and the next call begins
    // at W4.
    for (int guard = 0; guard < kMostComponents + 1; ++guard) {
        const std::string name = prefix + std::to_string(++run.designator);
        if (CompFind(name.c_str()) <= 0)
            return name;
    }
    return {};
}

// "JUMPER400" for a length of 400 display units: the length without a trailing point.
std::string partTypeName(int32_t length) {
    // Spaces are stripped first because they would hide the trailing point: "400. " becomes "400."
    // and then "400".
    std::string l = BaseToStr(length);
    while (!l.empty() && l.back() == ' ')
        l.pop_back();
    if (!l.empty() && l.back() == '.')
        l.pop_back();
    return "JUMPER" + l;
}

// The working-set connection that still holds the segment (an earlier jumper of the run may have
// split the stored one); 0 when none does.
int connHoldingSegment(const Conn& stored, int k) {
    // Callers identify a segment by the connection as stored, which may already have been replaced
    // by pieces in this run. While the stored one is not marked deleted it is the answer;
    // otherwise the live pieces are searched for a segment with the same ends, layers and vias.
    if (!(entryFlags(DbKind::Conn, stored.id) & kAltViewDelete))
        return stored.id;
    for (const int id : levelIds(DbKind::Conn)) {
        if (entryFlags(DbKind::Conn, id) & kAltViewDelete)
            continue;
        const Conn c = readConn(id);
        // The bound asks for one more corner after the segment. insertOnLayer stops at the third
        // corner from the end, so its segments have one, and the tail pieces keep it.
        for (int i = 0; i + 2 < c.count(); ++i)
            if (c.x(i) == stored.x(k) && c.y(i) == stored.y(k) && c.x(i + 1) == stored.x(k + 1) &&
                c.y(i + 1) == stored.y(k + 1) && c.layer(i) == stored.layer(k) && c.via(i) == stored.via(k) &&
                c.via(i + 1) == stored.via(k + 1) && c.layer(i + 1) == stored.layer(k + 1))
                return id;
    }
    return 0;
}

// Finds where the segment now sits, since corner numbers in a tail piece no longer match the
// stored ones.
int segmentIndex(const Conn& c, const Conn& stored, int k) {
    for (int i = 0; i + 1 < c.count(); ++i)
        if (c.x(i) == stored.x(k) && c.y(i) == stored.y(k) && c.x(i + 1) == stored.x(k + 1) &&
            c.y(i + 1) == stored.y(k + 1) && c.layer(i) == stored.layer(k))
            return i;
    return -1;
}

// The connection split around the jumper `comp` over segment k: the run up to the segment ends
// at pin 1, the segment becomes an unrouted line from pin 1 to pin 2, the rest starts at pin 2.
bool splitConnection(const Conn& stored, int k, int comp) {
    // With corners 0 to 5 and the segment at 2, the head keeps corners 0 to 2, the line runs from
    // 2 to 3 and the tail holds 3 to 5. All three start as copies of `c`, which stays unchanged
    // and is marked deleted at the end.
    const int id = connHoldingSegment(stored, k);
    if (id == 0)
        return false;
    Conn c = readConn(id);
    const int at = segmentIndex(c, stored, k);
    if (at < 0)
        return false;
    Conn head = c, line = c, tail = c;
    // Up to the segment's start.
    head.id = freeConnId();
    head.setCount(at + 1);
    head.setTo(comp, 1);
    // The head now ends on the jumper's pin, so its last corner needs no via, and no segment
    // leaves it that could have a layer.
    head.setVia(at, 0);
    head.setLayer(at, 0);
    putConn(head, kAltViewNew);
    // The segment itself, unrouted.
    line.id = freeConnId();
    line.straighten(at, at + 1);
    line.setFrom(comp, 1);
    line.setTo(comp, 2);
    putConn(line, kAltViewNew);
    // From the segment's end on.
    tail.id = freeConnId();
    // Deleting at + 1 corners from the start makes the segment's end the tail's first corner.
    if (at + 1 > 0)
        ConnCrnDelete(tail.data(), 0, at + 1);
    tail.setFrom(comp, 2);
    tail.setVia(0, 0);
    putConn(tail, kAltViewNew);
    putConn(c, kAltViewDelete);
    return true;
}

// Copies the footprint's own obstacles and texts to the component.
void copyOwned(int footprint, int comp) {
    for (const int kind : {int(DbKind::Obs), int(DbKind::Text)}) {
        // The copies are collected first and put afterwards, so the walk does not meet objects
        // added by this function.
        std::vector<Record> copies;
        eachOwnedObject(kind, [&](int, Record& rec, int owner) {
            if (owner == footprint)
                copies.push_back(rec);
        });
        DbRec h;
        DbGet(&h);
        for (Record& r : copies) {
            // A component is stored as an owner with its number negated, a footprint with its
            // plain number: component 12 owns as -12.
            setOwner(kind, r, -comp);
            if (kind == DbKind::Obs) {
                setField(r.data(), ObsRec::uid, int32_t(0));
            } else {
                setField(r.data(), TextRec::uid, int32_t(0));
                setField(r.data(), TextRec::name, int32_t(-1));
            }
            const int id = freeId(kind, kind == DbKind::Obs ? h.obsCount : h.textCount);
            putFlagged(kind, id, r.data(), kAltViewNew);
        }
    }
}

// A jumper of the type over segment k of the stored connection; false when none can be made.
bool createJumper(Run& run, const JumperType& type, const Conn& stored, int k) {
    // Finds or loads the type's footprint, works out the turn and origin, then creates a private
    // footprint copy, the component and the split connection, in that order. A false result makes
    // the caller count an error and mark the segment.
    if (type.length < 1 || type.footprintName == 0)
        return false;
    DbRec h;
    DbGet(&h);
    const int comp = freeId(DbKind::Comp, h.compCount);
    // Each jumper adds both a footprint and a component, so both limits are checked before
    // anything is created.
    if (h.footprintCount >= kMostFootprints || comp > kMostComponents)
        return false;
    const std::string fpName = NameStr(type.footprintName);
    // The design's own footprint comes first; the library is tried only when the design has none
    // of that name.
    int fp = SymFind(fpName.c_str());
    if (fp <= 0)
        fp = DbLoadSym(fpName.c_str(), "");
    const int32_t x1 = stored.x(k), y1 = stored.y(k), x2 = stored.x(k + 1), y2 = stored.y(k + 1);
    // Passing jumperFits also guarantees two pads on a common axis and a straight segment, so
    // twoPads and both direction calls below give valid results.
    if (fp <= 0 || !jumperFits(fp, x1, y1, x2, y2))
        return false;
    Pads p{};
    twoPads(fp, p);
    // Quarter turns from the pads' direction to the segment's. C++ keeps the sign in %, so 4 is
    // added: segment 0 and pads 3 give -3, and then 1.
    const int turns = ((direction(x1, y1, x2, y2) - direction(p.x1, p.y1, p.x2, p.y2)) % 4 + 4) % 4;
    int32_t ox = 0, oy = 0;
    // Places the origin so that the turned pad 1 falls on the segment's start. One turn maps (x,
    // y) to (-y, x): with pad 1 at (-200, 0) and the start at (1000, 500) the origin is (1000,
    // 700), and the pad lands at (1000, 500).
    switch (turns) {
    case 0: ox = x1 - p.x1, oy = y1 - p.y1; break;
    case 1: ox = x1 + p.y1, oy = y1 - p.x1; break;
    case 2: ox = x1 + p.x1, oy = y1 + p.y1; break;
    default: ox = x1 - p.y1, oy = y1 + p.x1; break;
    }
    const std::string name = nextDesignator(run);
    if (name.empty())
        return false;
    const std::string copyName = fpName + "_" + name;
    if (SymFind(copyName.c_str()) > 0)
        return false;
    Record s(SymRec::bufferSize, 0);
    SymGet(fp, s.data());
    setField(s.data(), SymRec::name, int32_t(NameCreate(copyName.c_str())));
    setField(s.data(), SymRec::uid, int32_t(0));
    // The private copy remembers the shared footprint it came from.
    setField(s.data(), SymRec::original, int16_t(fp));
    const int copy = SymCreate();
    if (copy <= 0)
        return false;
    SymPut(copy, s.data());
    Record c(UnionBufferSize, 0);
    setField(c.data(), CompRec::name, int32_t(NameCreate(name.c_str())));
    setField(c.data(), CompRec::partName, int32_t(NameCreate(partTypeName(type.length).c_str())));
    setField(c.data(), CompRec::x, ox);
    setField(c.data(), CompRec::y, oy);
    // A quarter turn is 5400 units, so three turns are stored as 16200.
    setField(c.data(), CompRec::rotation, int16_t(turns * 5400));
    setField(c.data(), CompRec::footprint, int16_t(copy));
    setField(c.data(), CompRec::kindFlags, boarddb::CompKindJumper);
    CompIsOffBoard(c.data()); // sets the extents
    putFlagged(DbKind::Comp, comp, c.data(), kAltViewNew);
    // Taken from the shared footprint, because only the record itself was written to the private
    // copy.
    copyOwned(fp, comp);
    return splitConnection(stored, k, comp);
}

void insertOnLayer(Run& run, int layer) {
    const int16_t flags = layerFlags(layer);
    DbRec h;
    DbGet(&h);
    // Reads the stored connections and not the working ones, so ids and corner numbers stay fixed
    // while the run splits them; splitConnection finds the live piece.
    for (int id = 1; id <= h.connCount; ++id) {
        Conn c;
        c.id = id;
        ConnGet(id, c.data());
        const int n = c.count();
        // The first and last segments never get a jumper. With 6 corners k runs from 1 to 3,
        // leaving out segments 0 and 4; fewer than 4 corners give no pass at all.
        for (int k = 1; k <= n - 3; ++k) {
            // Wanted is a segment on this layer with a via at both ends that goes on, routed, on
            // another layer. Layer 0 stands for unrouted.
            if (c.layer(k) != layer || !c.via(k) || !c.via(k + 1) || c.layer(k + 1) == 0 ||
                c.layer(k + 1) == layer)
                continue;
            const int dir = direction(c.x(k), c.y(k), c.x(k + 1), c.y(k + 1));
            // Slanted and zero-length segments are skipped without counting as errors, unlike
            // straight ones for which no jumper can be made.
            if (dir < 0)
                continue;
            const bool vertical = dir == 1 || dir == 3;
            bool made = false;
            if (!(vertical && (flags & kNoVertical)) && !(!vertical && (flags & kNoHorizontal))) {
                const int32_t d = vertical ? std::abs(c.y(k + 1) - c.y(k)) : std::abs(c.x(k + 1) - c.x(k));
                for (int t = 1; t <= kJumperTypes && !made; ++t) {
                    const JumperType type = jumperType(layer, t);
                    // The length must match exactly, and the first type that matches decides: if
                    // createJumper fails for it, later types are not tried.
                    if (type.footprintName != 0 && type.length == d) {
                        made = createJumper(run, type, c, k);
                        break;
                    }
                }
            }
            if (made) {
                ++run.jumpers;
            } else {
                ++run.errors;
                // The marker sits at the middle of the segment and names the stored connection.
                jumperErrorMarker((c.x(k) + c.x(k + 1)) / 2, (c.y(k) + c.y(k + 1)) / 2, layer, id);
            }
            UStatusShow(std::to_string(run.jumpers) + " jumpers inserted, " + std::to_string(run.errors) + " errors.");
        }
    }
}

// Returns a finished list, so jumperClearMarkers can change the markers without disturbing the
// search.
std::vector<int> errorMarkersOfType(uint8_t type) {
    std::vector<int> out;
    DbRec h;
    DbGet(&h);
    Record e(ErrorRec::size);
    for (int id = 1; id <= h.errorCount; ++id) {
        AltGet(DbKind::Error, id, e.data());
        if (getField(e.data(), ErrorRec::errorType) == type)
            out.push_back(id);
    }
    return out;
}

} // namespace

// Returns a reference so that callers can set the prefix as well as read it. While it is empty,
// nextDesignator uses W.
std::string& jumperPrefix() {
    static std::string prefix;
    return prefix;
}

// The pads must lie on one axis, so one difference is zero and the sum is their distance. Pads at
// (0, 0) and (400, 0) fit a segment from (100, 100) to (100, 500), as both measure 400 and
// createJumper does the turning. The sums are in 64 bits because 32-bit differences could
// overflow.
bool jumperFits(int footprint, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Pads p{};
    if (footprint <= 0 || !twoPads(footprint, p))
        return false;
    if (p.x1 != p.x2 && p.y1 != p.y2)
        return false;
    const int64_t pads = std::llabs(int64_t(p.x2) - p.x1) + std::llabs(int64_t(p.y2) - p.y1);
    const int64_t seg = std::llabs(int64_t(x2) - x1) + std::llabs(int64_t(y2) - y1);
    // Pads on the same spot are refused, as they have no direction.
    return pads > 0 && pads == seg && direction(x1, y1, x2, y2) >= 0;
}

void jumperErrorMarker(int32_t x, int32_t y, int layer, int conn) {
    DbRec h;
    DbGet(&h);
    const int id = freeId(DbKind::Error, h.errorCount);
    // Past the limit no marker is made, but the caller still counts the error.
    if (id > ErrorRec::maxMarkers)
        return;
    Record e(ErrorRec::size, 0);
    setField(e.data(), ErrorRec::x, x);
    setField(e.data(), ErrorRec::y, y);
    setField(e.data(), ErrorRec::errorType, kJumperError);
    setField(e.data(), ErrorRec::layer, uint8_t(layer));
    setField(e.data(), ErrorRec::first, int32_t(conn));
    setField(e.data(), ErrorRec::firstKind, uint8_t(DbKind::Conn));
    // A marker the designer accepted before stays the only one of its kind.
    if (DrcErrorIsKnownGood(e.data()))
        return;
    putFlagged(DbKind::Error, id, e.data(), kAltViewNew);
}

void jumperClearMarkers() {
    Record e(ErrorRec::size);
    for (const int id : errorMarkersOfType(kJumperError)) {
        AltGet(DbKind::Error, id, e.data());
        const bool good = getField(e.data(), ErrorRec::flags) & boarddb::ErrorFlagAuthorised;
        // Accepted markers are put back undeleted, so the known-good test in jumperErrorMarker can
        // still find them; the rest are marked deleted.
        putFlagged(DbKind::Error, id, e.data(), good ? 0 : kAltViewDelete);
    }
}

// Opens a level only when none is open and does not close it, so ending the level is up to the
// caller. `errors` may be null. Returns the number of jumpers made.
int jumperInsertAll(int* errors) {
    if (AltGetDepth() == 0)
        AltPush();
    Run run;
    DbRec h;
    DbGet(&h);
    for (int layer = 1; layer <= h.layerCount; ++layer)
        if (layerFlags(layer) & boarddb::LevFlagJumper)
            insertOnLayer(run, layer);
    UStatusShow("Jumpers inserted: " + std::to_string(run.jumpers) + "; segments without a jumper: " +
                std::to_string(run.errors) + ".");
    if (errors)
        *errors = run.errors;
    return run.jumpers;
}

// Opens the level itself, so jumperInsertAll works in it and one AltPop covers both the clearing
// and the insertion. Old markers go first, because afterwards the clearing would also take those
// just made. The result is 1 however many jumpers were inserted.
int jumperInsertCommand() {
    uigraph_sendCommand(cmd::Cancel);
    edit::popAll(0);
    EngineWindow* w = engine().currentWindow;
    if (w && w->mode == ModeRoute)
        uigraph_sendCommand(cmd::RouteArtwork);
    AltPush();
    jumperClearMarkers();
    jumperInsertAll();
    host().notifyPanes(cmd::Refresh);
    AltPop(1);
    host().invalidateView();
    URestartMode();
    return 1;
}

// Puts each jumper component into a fresh level unchanged, which makes them the selection that
// compDeleteSelected works on. Returns their number, or 0 when there are none or the deletion
// reports failure.
int jumperDeleteAll() {
    edit::popAll(0);
    AltPush();
    DbRec h;
    DbGet(&h);
    int n = 0;
    for (int id = 1; id <= h.compCount; ++id) {
        Record c = componentRecord(id);
        if (getField(c.data(), CompRec::kindFlags) & boarddb::CompKindJumper) {
            putFlagged(DbKind::Comp, id, c.data(), 0);
            ++n;
        }
    }
    // The level is still empty here, so it is popped again before the message.
    if (n == 0) {
        AltPop(0);
        UStatusShow("The design has no jumpers.");
        return 0;
    }
    return compDeleteSelected(0) ? n : 0;
}

} // namespace pcb
