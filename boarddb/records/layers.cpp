/*
 * Holds the layer records of the active database and makes the rest of the design follow when a
 * layer is changed, renumbered or deleted. Lookups read the record table directly, while LevPut
 * stores a record and notes what newly set flags require. LevChange moves what lies on one layer
 * to another; LevDelete first clears the doomed layer, then calls LevChange step by step to close
 * the gap. The jumper repair at the end walks the connections and unroutes segments that cannot be
 * jumpers. Layer 0 stands for unrouted in connection segments and for no partner in the mirror
 * field.
 */
#include "boarddb/layers.h"

#include "boarddb/attributes.h"
#include "boarddb/colour_rules.h"
#include "boarddb/connections.h"
#include "boarddb/errors.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/reports.h"
#include "boarddb/texts.h"
#include "colour_rules_internal.h"
#include "db_context.h"
#include "layers_internal.h"
#include "padstacks_internal.h"
#include "records_internal.h"
#include "records_state.h"
#include "small_stores_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace boarddb::rec {
namespace {

// The limit is the fixed table, not the layer count, so records above the count can be read and
// written too. The caller's code tells which function was given the bad layer.
uint8_t* layerRecord(RecordsState& s, int32_t lev, int32_t code) {
    if (lev < 0 || lev > LevRec::maxLayers)
        fatal(code, lev);
    return s.levs[size_t(lev)].data();
}

// The first layer 1..count whose name field holds the name; 0 when the name is unknown.
int32_t findLayerBy(RecordsState& s, RecField<int32_t> field, const char* name) {
    // The name is turned into its key once and keys are compared. Key 0 means the name is not
    // known at all, and going on with it would match layers whose field is empty.
    const int32_t key = nameFind(name);
    if (key == 0)
        return 0;
    // The search starts at 1, so layer 0 is not found by name and a result of 0 can mean not
    // found.
    for (int32_t lev = 1, n = dbHeader().layerCount; lev <= n; ++lev) {
        if (getField(s.levs[size_t(lev)].data(), field) == key)
            return lev;
    }
    return 0;
}

// Connection corners, read as the record holds them: the segment starting at corner i.
uint8_t* segmentAt(uint8_t* conn, int32_t i) {
    // A segment has no record of its own: its layer is kept in the corner it starts from. With n
    // corners the segments are 0 to n - 2, and the last corner starts none.
    return element(conn, ConnRec::corners, i);
}
uint8_t segmentLayer(const uint8_t* conn, int32_t i) {
    return getField(element(conn, ConnRec::corners, i), ConnCorner::layer);
}
int32_t connCorners(const uint8_t* conn) {
    // The count is clamped so that a damaged record cannot lead the loops outside the corner
    // array.
    return std::clamp<int32_t>(getField(conn, ConnRec::cornerCount), 0, ConnRec::maxCorners);
}

// Rewrites the layer byte of every report colour entry that names layer a.
void reportsFollowLayer(int32_t a, int32_t b) {
    std::vector<uint8_t> report(ReportRec::size);
    for (int32_t id = 1, n = GetReportMax(); id <= n; ++id) {
        DbReportGet(id, report.data());
        const int32_t entries =
            std::clamp<int32_t>(getField(report.data(), ReportRec::colourCount), 0, ReportRec::maxColours);
        for (int32_t e = 0; e < entries; ++e) {
            uint8_t* rule = element(report.data(), ReportRec::colours, e);
            if (getField(rule, ColorRec::layer) == a)
                setField(rule, ColorRec::layer, uint8_t(b));
        }
        // Each report is written back, whether or not one of its entries changed.
        DbReportPut(id, report.data());
    }
}

// Every padstack's pad definition of layer b becomes that of layer a (a keeps its own).
void padstacksCopyLayer(int32_t a, int32_t b) {
    std::vector<uint8_t> thru(ThruRec::size);
    for (int32_t id = 1, n = dbHeader().padstackCount; id <= n; ++id) {
        ThruGet(id, thru.data());
        // The pad is copied, not moved, so layer a stays usable. When LevDelete shifts layers
        // down, a is overwritten in turn by the next step.
        std::memcpy(element(thru.data(), ThruRec::pads, b), element(thru.data(), ThruRec::pads, a),
                    ThruPad::size);
        ThruPut(id, thru.data());
    }
}

// Every object that lies on one layer: the same walk for obstacles and texts.
template <class Get, class Put>
void ownedFollowLayer(int32_t count, RecField<uint8_t> layerField, int32_t a, int32_t b, Get get, Put put) {
    // One buffer of the union size serves both kinds of record. Get and put are handed in by the
    // caller, as is the place of the layer field.
    std::vector<uint8_t> r(UnionBufferSize);
    for (int32_t id = 1; id <= count; ++id) {
        get(id, r.data());
        if (getField(r.data(), layerField) != a)
            continue;
        setField(r.data(), layerField, uint8_t(b));
        put(id, r.data());
    }
}

// Whether a segment on a jumper layer is a jumper: ends on vias or unrouted runs, straight,
// and as long as one of the layer's jumper lengths (any length when it has none).
bool validJumper(const uint8_t* conn, int32_t k, int32_t n, const std::vector<int32_t>& lengths) {
    const uint8_t* start = element(conn, ConnRec::corners, k);
    const uint8_t* end = element(conn, ConnRec::corners, k + 1);
    // The first corner of a connection has no segment before it, so there only a via makes a valid
    // start. The same holds for the last corner at the other end.
    const bool startOk = getField(start, ConnCorner::via) != 0 || (k > 0 && segmentLayer(conn, k - 1) == 0);
    const bool endOk =
        getField(end, ConnCorner::via) != 0 || (k + 1 < n - 1 && segmentLayer(conn, k + 1) == 0);
    // Coordinates are widened to 64 bits so that the difference of two far apart points cannot
    // overflow.
    const int64_t x1 = getField(start, ConnCorner::x), y1 = getField(start, ConnCorner::y);
    const int64_t x2 = getField(end, ConnCorner::x), y2 = getField(end, ConnCorner::y);
    if (!startOk || !endOk || (x1 != x2 && y1 != y2))
        return false;
    // Past the test above, one of the two differences is 0, so the length is the other one. From
    // (0, 0) to (0, 500) it is 500, which passes with lengths 400 and 500 but not with 400 alone,
    // as the match is exact.
    const int64_t length = x1 == x2 ? std::llabs(y1 - y2) : std::llabs(x1 - x2);
    if (lengths.empty())
        return true;
    for (int32_t l : lengths)
        if (l == length)
            return true;
    return false;
}

std::vector<int32_t> jumperLengths(int32_t layer) {
    std::vector<int32_t> lengths;
    std::vector<uint8_t> attr(AttrRec::size);
    // The search position is not passed to AttrNext, so no other attribute search may start before
    // the loop is through. An empty result lets validJumper accept any length.
    AttrSearch(AttrKeyJumperLength, DbKind::Lev, layer, 0);
    // Each length is one attribute of the layer, told apart by its minor id.
    while (AttrNext(attr.data()))
        lengths.push_back(getField(attr.data(), AttrRec::number));
    return lengths;
}

} // namespace

// The layer records start as the defaults; the count of the header stays as loaded.
namespace {

// The layers every new database starts with: name, nickname, library name and mirror layer of
// layers 0..26 (the inner layers 5..16 are numbered); layers 27..30 keep the kind's defaults.
struct DefaultLayer {
    const char* name;
    const char* nickname;
    const char* library;
    // Layer number of the partner on the other side, 0 for none. Partners name each other: SMTOP
    // is layer 17 and holds 18, SMBOT is layer 18 and holds 17.
    uint8_t mirror;
};
// The position in the table is the layer number, so a row put in or taken out shifts the layers
// after it and the mirror numbers with them.
constexpr DefaultLayer kDefaultLayers[] = {
    {"GLOBAL", "0", "0", 0},         {"TOP", "TOP", "TOP", 2},       {"BOTTOM", "BOT", "BOT", 1},
    {"GND", "GND", "PLANE", 0},      {"POWER", "PWR", "PLANE", 0},   {"INNER1", "IN1", "INNER", 0},
    {"INNER2", "IN2", "INNER", 0},   {"INNER3", "IN3", "INNER", 0},  {"INNER4", "IN4", "INNER", 0},
    {"INNER5", "IN5", "INNER", 0},   {"INNER6", "IN6", "INNER", 0},  {"INNER7", "IN7", "INNER", 0},
    {"INNER8", "IN8", "INNER", 0},   {"INNER9", "IN9", "INNER", 0},  {"INNER10", "I10", "INNER", 0},
    {"INNER11", "I11", "INNER", 0},  {"INNER12", "I12", "INNER", 0}, {"SMTOP", "SMT", "SMTOP", 18},
    {"SMBOT", "SMB", "SMBOT", 17},   {"SPTOP", "SPT", "SPTOP", 20},  {"SPBOT", "SPB", "SPBOT", 19},
    {"SSTOP", "SST", "SSTOP", 22},   {"SSBOT", "SSB", "SSBOT", 21},  {"ASYTOP", "AST", "ASYTOP", 24},
    {"ASYBOT", "ASB", "ASYBOT", 23}, {"DRLDWG", "DRD", "DRLDWG", 0}, {"DRILL", "DRL", "DRILL", 0},
};
constexpr size_t kNicknameMax = 4;

} // namespace

// Resets the whole table, including records above the layer count, so a layer added later starts
// from sensible values.
void levInit() {
    RecordsState& s = activeState(21303);
    const int32_t n = dbHeader().layerCount;
    if (n < 1 || n > LevRec::maxLayers)
        fatal(21312, n);
    for (int32_t i = 0; i <= LevRec::maxLayers; ++i) {
        uint8_t* r = s.levs[size_t(i)].data();
        // Defaults come first, as the table sets only the names and the mirror.
        DbDefault(DbKind::Lev, r, i);
        if (size_t(i) >= std::size(kDefaultLayers))
            continue;
        const DefaultLayer& d = kDefaultLayers[size_t(i)];
        if (std::strlen(d.nickname) > kNicknameMax)
            expect(21391);
        setField(r, LevRec::name, int32_t(NameCreate(d.name)));
        setField(r, LevRec::nickname, int32_t(NameCreate(d.nickname)));
        setField(r, LevRec::libraryName, int32_t(NameCreate(d.library)));
        setField(r, LevRec::mirror, d.mirror);
    }
}

int32_t levFlags(int32_t lev) {
    RecordsState& s = activeState(21378);
    return getField(layerRecord(s, lev, 21379), LevRec::flags);
}

// Raises the count and returns the new layer's number, or 0 when the table is full. The record is
// not touched, so the caller fills it, for example through LevPut.
BOARDDB_API int32_t LevCreate(void) {
    activeState(21303);
    const int32_t n = dbHeader().layerCount;
    if (n >= LevRec::maxLayers)
        return 0;
    dbHeader().layerCount = int16_t(n + 1);
    markModified();
    return n + 1;
}

BOARDDB_API void LevGet(int32_t lev, void* buffer) {
    RecordsState& s = activeState(21309);
    std::memcpy(buffer, layerRecord(s, lev, 21340), LevRec::size);
}

// Points at the live record. Writing through it passes by what LevPut does: the repair flag, the
// reference layer, the unique id and the modified mark.
BOARDDB_API void* LevGetPtr(int32_t lev) {
    RecordsState& s = activeState(21308);
    return layerRecord(s, lev, 21341);
}

BOARDDB_API void LevPut(int32_t lev, void* record) {
    RecordsState& s = activeState(21304);
    uint8_t* stored = layerRecord(s, lev, 21342);
    uint8_t* r = bytes(record);
    // Old and new flags are compared before the copy below overwrites the old ones. Only a flag
    // going from clear to set has an effect, so storing the same record again does not trigger it.
    const int32_t was = getField(stored, LevRec::flags), now = getField(r, LevRec::flags);
    if ((now & LevFlagJumper) && !(was & LevFlagJumper))
        dbHeader().flags |= DbRepairLevJumper;
    if ((now & LevFlagReference) && !(was & LevFlagReference))
        ThruSetReferenceLayer(lev);
    // A missing unique id is filled in the caller's record, so caller and store hold the same one
    // afterwards.
    ensureUid(r, LevRec::uid);
    std::memcpy(stored, r, LevRec::size);
    markModified();
    setStateBits(DbStateViaCacheStale);
}

BOARDDB_API int32_t LevFind(const char* name) {
    RecordsState& s = activeState(21306);
    // Full names win over nicknames: a nickname is tried only after no layer has the text as its
    // name.
    const int32_t byName = findLayerBy(s, LevRec::name, name);
    return byName ? byName : findLayerBy(s, LevRec::nickname, name);
}

BOARDDB_API int32_t LevNickFind(const char* name) {
    return findLayerBy(activeState(21308), LevRec::nickname, name);
}

BOARDDB_API int32_t LevLibFind(const char* name) {
    return findLayerBy(activeState(21309), LevRec::libraryName, name);
}

// The lowest layer with the reference flag, layer 0 included. Without one the last layer is taken.
BOARDDB_API int32_t LevDrillLayer(void) {
    RecordsState& s = activeState(21307);
    const int32_t n = dbHeader().layerCount;
    for (int32_t lev = 0; lev <= n; ++lev)
        if (getField(s.levs[size_t(lev)].data(), LevRec::flags) & LevFlagReference)
            return lev;
    return n > 0 ? n : 0;
}

BOARDDB_API int32_t LevEtchLevs(void) {
    RecordsState& s = activeState(21307);
    int32_t routing = 0;
    for (int32_t lev = 1, n = dbHeader().layerCount; lev <= n; ++lev)
        routing += (getField(s.levs[size_t(lev)].data(), LevRec::flags) & LevFlagRouting) ? 1 : 0;
    return routing;
}

BOARDDB_API int32_t LevIsRoutable(int32_t lev) {
    RecordsState& s = activeState(21378);
    // Stricter than layerRecord: the layer must lie within the current count, with layer 0
    // allowed.
    if (lev < 0 || lev > dbHeader().layerCount)
        fatal(21379, lev);
    return (getField(s.levs[size_t(lev)].data(), LevRec::flags) & LevFlagRouting) ? 1 : 0;
}

// Copies the record of a over that of b and moves colours, report entries, connection segments,
// obstacles and texts from a to b. The record of a stays in place, and the count is not changed.
// What was on b is not removed first, so LevDelete empties b before it calls this.
BOARDDB_API void LevChange(int32_t a, int32_t b) {
    RecordsState& s = activeState(21386);
    if (a < 0 || a > LevRec::maxLayers)
        fatal(21343, a);
    if (b < 0 || b > LevRec::maxLayers)
        fatal(21344, b);
    // Goes through LevPut, so a jumper or reference flag that b did not have takes effect as in a
    // normal store.
    LevPut(b, s.levs[size_t(a)].data());
    const DbRec& h = dbHeader();
    for (int32_t lev = 1; lev <= h.layerCount; ++lev) {
        uint8_t* r = s.levs[size_t(lev)].data();
        // Layers that had a as their partner must now name b, or their mirror would point at the
        // old number.
        if (getField(r, LevRec::mirror) == a)
            setField(r, LevRec::mirror, uint8_t(b));
    }
    for (int32_t id = 1; id <= h.colourCount; ++id) {
        uint8_t rule[ColorRec::size];
        DbColorGet(id, rule);
        if (getField(rule, ColorRec::layer) == a) {
            setField(rule, ColorRec::layer, uint8_t(b));
            DbColorPut(id, rule);
        }
    }
    reportsFollowLayer(a, b);
    padstacksCopyLayer(a, b);
    std::vector<uint8_t> net(NetRec::size);
    for (int32_t id = 1; id <= h.netCount; ++id) {
        NetGet(id, net.data());
        NetPut(id, net.data());
    }
    std::vector<uint8_t> conn(ConnRec::bufferSize);
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, conn.data());
        // Stops one short of the corner count, since the last corner starts no segment and its
        // layer byte says nothing.
        for (int32_t i = 0, n = connCorners(conn.data()); i + 1 < n; ++i) {
            if (segmentLayer(conn.data(), i) == a)
                setField(segmentAt(conn.data(), i), ConnCorner::layer, uint8_t(b));
        }
        ConnPut(id, conn.data());
    }
    ownedFollowLayer(h.obsCount, ObsRec::layer, a, b, ObsGet, ObsPut);
    ownedFollowLayer(h.textCount, TextRec::layer, a, b, TextGet, TextPut);
    errorMarkersFollowLayer(a, b);
    strategyCopyLayer(a, b);
}

// Gives b the padstack pads, net permissions and strategy of a. Unlike LevChange it moves no
// objects and does not copy the layer record itself.
BOARDDB_API void LevUpdate(int32_t a, int32_t b) {
    RecordsState& s = activeState(21387);
    if (a < 0 || a > LevRec::maxLayers)
        fatal(21345, a);
    const DbRec& h = dbHeader();
    // One above the current count is allowed, so a layer can be prepared before it is counted.
    if (b < 1 || b > h.layerCount + 1)
        fatal(21346, b);
    padstacksCopyLayer(a, b);
    if (getField(s.levs[size_t(a)].data(), LevRec::flags) & LevFlagReference)
        ThruSetReferenceLayer(b);
    std::vector<uint8_t> net(NetRec::size);
    for (int32_t id = 1; id <= h.netCount; ++id) {
        NetGet(id, net.data());
        const auto mask = uint32_t(getField(net.data(), NetRec::layerMask));
        // Layer n is bit n - 1 of the net's mask, so layer 0 has no bit and counts as off. With a
        // = 1, b = 3 and mask 001 the result is 101; with bit 0 clear, bit 2 is cleared as well.
        const bool on = a >= 1 && (mask >> (a - 1)) & 1u;
        const uint32_t bit = 1u << (b - 1);
        setField(net.data(), NetRec::layerMask, int32_t(on ? mask | bit : mask & ~bit));
        NetPut(id, net.data());
    }
    strategyCopyLayer(a, b);
}

BOARDDB_API int32_t LevDelete(int32_t d) {
    RecordsState& s = activeState(21392);
    const int32_t count = dbHeader().layerCount;
    // Two layers are the least a design keeps. This exit comes before the range check, so a bad
    // number is not fatal then.
    if (count <= 2)
        return 0;
    if (d < 1 || d > count)
        fatal(21375, d);
    for (int32_t lev = 1; lev <= count; ++lev) {
        uint8_t* r = s.levs[size_t(lev)].data();
        if (getField(r, LevRec::mirror) == d)
            setField(r, LevRec::mirror, 0);
    }
    // Walking from the highest id down visits each rule once, even if a delete renumbers the rules
    // above it. Obstacles and texts are walked the same way.
    for (int32_t id = dbHeader().colourCount; id >= 1; --id) {
        uint8_t rule[ColorRec::size];
        DbColorGet(id, rule);
        if (getField(rule, ColorRec::layer) == d)
            DbColorDelete(id);
    }
    std::vector<uint8_t> conn(ConnRec::bufferSize);
    for (int32_t id = dbHeader().connCount; id >= 1; --id) {
        ConnGet(id, conn.data());
        uint8_t* c = conn.data();
        // Runs of segments on the layer become one segment, and what is left on it unrouted.
        for (int32_t i = 0; i + 2 < connCorners(c);) {
            if (segmentLayer(c, i) == d && segmentLayer(c, i + 1) == d)
                ConnCrnDelete(c, i + 1, 1);
            else
                ++i;
        }
        for (int32_t i = 0, n = connCorners(c); i + 1 < n; ++i) {
            if (segmentLayer(c, i) == d)
                setField(segmentAt(c, i), ConnCorner::layer, uint8_t(0));
        }
        ConnPut(id, c);
    }
    std::vector<uint8_t> r(UnionBufferSize);
    for (int32_t id = dbHeader().obsCount; id >= 1; --id) {
        ObsGet(id, r.data());
        if (getField(r.data(), ObsRec::layer) == d)
            ObsDelete(id);
    }
    for (int32_t id = dbHeader().textCount; id >= 1; --id) {
        TextGet(id, r.data());
        if (getField(r.data(), TextRec::layer) == d)
            TextDelete(id);
    }
    errorMarkersDropLayer(d);
    // Shifts the layers above down by one, lowest first, so each is copied before it is
    // overwritten: deleting 3 of 5 moves 4 to 3, then 5 to 4. It runs after the cleanup, or what
    // was on d would mix with what moves in.
    for (int32_t lev = d; lev < count; ++lev)
        LevChange(lev + 1, lev);
    // Lowered last, because LevChange walks the layers up to this count and must still reach the
    // top one.
    dbHeader().layerCount = int16_t(count - 1);
    markModified();
    return 1;
}

// Works on the caller's buffer and stores nothing. A nonzero result tells the caller to put the
// connection back.
int32_t LevJumperRepairConn(void* connection, int32_t layer) {
    uint8_t* c = bytes(connection);
    int32_t n = connCorners(c);
    if (n == 2 && segmentLayer(c, 0) == layer &&
        getField(c, ConnRec::fromComp) == getField(c, ConnRec::toComp)) {
        const int32_t p1 = getField(c, ConnRec::fromPin), p2 = getField(c, ConnRec::toPin);
        // The jumper's own connection between its two pins.
        if ((p1 == 1 && p2 == 2) || (p1 == 2 && p2 == 1))
            return 1;
    }
    const std::vector<int32_t> lengths = jumperLengths(layer);
    int32_t changed = 0;
    for (int32_t k = 0; k + 1 < n; ++k) {
        if (segmentLayer(c, k) != layer || validJumper(c, k, n, lengths))
            continue;
        setField(segmentAt(c, k), ConnCorner::layer, uint8_t(0));
        setField(segmentAt(c, k), ConnCorner::via, uint8_t(0));
        // Both ends lose their vias, since an unrouted segment has no layer for them to lead to.
        setField(segmentAt(c, k + 1), ConnCorner::via, uint8_t(0));
        // Neighbouring unrouted segments are joined. For layers 0, J, 0 with a bad J at k = 1,
        // corner 1 goes, k becomes 0 and n drops from 4 to 3. The next test then removes corner 1
        // again and one unrouted segment is left.
        if (k > 0 && segmentLayer(c, k - 1) == 0) {
            ConnCrnDelete(c, k, 1);
            --k;
            --n;
        }
        // Uses k and n as the first join left them, so the two steps must keep this order and n
        // must follow each delete.
        if (k < n - 2 && segmentLayer(c, k + 1) == 0) {
            ConnCrnDelete(c, k + 1, 1);
            --n;
        }
        changed = 1;
    }
    return changed;
}

// Takes each jumper layer in turn and goes through the connections once for it. Connections for
// which LevJumperRepairConn returns 0 are not stored.
void LevJumperRepair() {
    RecordsState& s = activeState(21382);
    if (DebugMode)
        OutStr("LevJumperRepair: starting");
    int32_t modified = 0;
    for (int32_t lev = 1; lev <= dbHeader().layerCount; ++lev) {
        if (!(getField(s.levs[size_t(lev)].data(), LevRec::flags) & LevFlagJumper))
            continue;
        // The buffer is allocated for each jumper layer and must be freed in the same round, after
        // the last connection.
        auto* conn = static_cast<uint8_t*>(MemAllocConn());
        for (int32_t id = 1; id <= dbHeader().connCount; ++id) {
            ConnGet(id, conn);
            if (LevJumperRepairConn(conn, lev)) {
                ConnPut(id, conn);
                ++modified;
            }
        }
        MemFreeConn(conn);
        if (DebugMode)
            OutFormat("LevJumperRepair: modified %d connections", int(modified));
        if (modified > 0)
            LogStr(jumperRepairText(modified, nameText(getField(s.levs[size_t(lev)].data(), LevRec::name)))
                       .c_str());
    }
}

} // namespace boarddb::rec
