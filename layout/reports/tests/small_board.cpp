/*
 * Fills the active database with a small board by writing raw records field by field. Each helper
 * prepares a record buffer, stores strings as name ids, and puts the record under an id; the ids
 * returned for footprints, components and nets are what later records refer to, so build works
 * from layers and padstacks through footprints and components to nets, connections, outline and
 * attributes. The functions after build add to a finished board: components with a two-gate
 * package, swap records and renamed components.
 */
#include "small_board.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/union_access.h"

#include <cstring>
#include <string>
#include <vector>

namespace smallboard {

namespace {

using namespace boarddb;

// Records hold no characters, only the id that NameCreate returns for the string.
int32_t text(const std::string& s) {
    return int32_t(NameCreate(s.c_str()));
}

// Reads the layer, changes three fields and writes it back, so the other fields keep their values.
// The layer must already exist, which is why build creates layers up to 4 first.
void layer(int32_t l, const char* name, const char* nick, int16_t flags) {
    uint8_t r[LevRec::size];
    LevGet(l, r);
    setField(r, LevRec::name, text(name));
    setField(r, LevRec::nickname, text(nick));
    setField(r, LevRec::flags, flags);
    LevPut(l, r);
}

// Builds the padstack from a zeroed record, so a layer that is not listed keeps an empty pad.
// Radius and drill are half-widths in database units, and the layer number itself is the index
// into the pads.
void padstack(int32_t id, const char* name, uint8_t shape, int32_t radius, std::vector<int32_t> layers,
              int32_t drill, int16_t flags = 0) {
    std::vector<uint8_t> r(ThruRec::size);
    setField(r.data(), ThruRec::name, text(name));
    setField(r.data(), ThruRec::flags, flags);
    for (int32_t l : layers) {
        uint8_t* d = element(r.data(), ThruRec::pads, l);
        setBox(d, ThruPad::extents, {radius, radius, radius, radius});
        setField(d, ThruPad::shape, shape);
    }
    // The hole is stored as a round pad in entry 4, the layer that build names DRILL. A drill of
    // 0, as for the surface pads, leaves that entry zeroed.
    if (drill) {
        uint8_t* d = element(r.data(), ThruRec::pads, 4);
        setBox(d, ThruPad::extents, {drill, drill, drill, drill});
        setField(d, ThruPad::shape, ThruShapeRound);
    }
    DbRec h;
    DbGet(&h);
    // Padstacks are created until the wanted id exists. The header has to be read again on each
    // pass, because the loop ends only when it sees the count that ThruCreate has raised.
    while (h.padstackCount < id) {
        ThruCreate();
        DbGet(&h);
    }
    ThruPut(id, r.data());
}

// The record is sized for its number of pads. Pins are named by position, "1", "2" and so on, and
// the offsets are stored as given, so callers scale them by kMil themselves, unlike the positions
// passed to component.
int32_t footprint(const char* name, const std::vector<std::pair<int32_t, int32_t>>& pads, int32_t ps) {
    std::vector<uint8_t> r(size_t(SymRec::sizeFor(int32_t(pads.size()))));
    setField(r.data(), SymRec::name, text(name));
    setField(r.data(), SymRec::padCount, int16_t(pads.size()));
    for (size_t i = 0; i < pads.size(); ++i) {
        uint8_t* p = element(r.data(), SymRec::pads, int32_t(i));
        setField(p, SymPad::pinName, text(std::to_string(i + 1)));
        setField(p, SymPad::x, pads[i].first);
        setField(p, SymPad::y, pads[i].second);
        setField(p, SymPad::padstack, int16_t(ps));
    }
    const int32_t id = SymCreate();
    SymPut(id, r.data());
    return id;
}

// Takes the position in mils and scales it here; rotation goes into the record unchanged. The
// footprint must exist already, since its id is stored, and fields not set here, such as the
// package, stay 0.
int32_t component(const char* name, int32_t fp, int32_t x, int32_t y, int16_t rotation, const char* part,
                  const char* value, uint16_t state = 0) {
    uint8_t c[CompRec::size] = {};
    setField(c, CompRec::name, text(name));
    setField(c, CompRec::x, x * kMil);
    setField(c, CompRec::y, y * kMil);
    setField(c, CompRec::rotation, rotation);
    setField(c, CompRec::footprint, int16_t(fp));
    setField(c, CompRec::partName, text(part));
    setField(c, CompRec::value, text(value));
    setField(c, CompRec::state, state);
    const int32_t id = CompCreate();
    CompPut(id, c);
    return id;
}

int32_t net(const char* name, uint16_t flags = 0) {
    uint8_t r[NetRec::size];
    const int32_t id = NetCreate();
    NetGet(id, r);
    setField(r, NetRec::name, text(name));
    setField(r, NetRec::width, 10 * kMil);
    // The new flags are added to those NetCreate gave the record, so its defaults survive.
    setField(r, NetRec::flags, uint16_t(getField(r, NetRec::flags) | flags));
    NetPut(id, r);
    return id;
}

// A point of a connection, in mils. A via of 0 means none; otherwise it is the id of the via's
// padstack.
struct Corner {
    int32_t x, y, layer, via;
};

// Component, pin and net ids are narrowed to 16 bits, and layer and via to 8. The buffer has a
// fixed size, so the corner list must fit ConnRec::bufferSize.
void connection(int32_t n, int32_t fc, int32_t fpin, int32_t tc, int32_t tpin, const std::vector<Corner>& corners) {
    std::vector<uint8_t> r(size_t{ConnRec::bufferSize});
    setField(r.data(), ConnRec::fromComp, int16_t(fc));
    setField(r.data(), ConnRec::fromPin, int16_t(fpin));
    setField(r.data(), ConnRec::toComp, int16_t(tc));
    setField(r.data(), ConnRec::toPin, int16_t(tpin));
    setField(r.data(), ConnRec::net, int16_t(n));
    setField(r.data(), ConnRec::cornerCount, int16_t(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* e = element(r.data(), ConnRec::corners, int32_t(i));
        setField(e, ConnCorner::x, corners[i].x * kMil);
        setField(e, ConnCorner::y, corners[i].y * kMil);
        setField(e, ConnCorner::layer, uint8_t(corners[i].layer));
        setField(e, ConnCorner::via, uint8_t(corners[i].via));
        // A corner on layer 0 carries no track and gets width 0; the others are 10 mils wide.
        setField(e, ConnCorner::width, corners[i].layer ? 10 * kMil : 0);
    }
    ConnPut(ConnCreate(), r.data());
}

void attribute(uint8_t key, int kind, int32_t owner, int32_t minor, const char* value, int32_t number) {
    uint8_t a[AttrRec::size] = {};
    setField(a, AttrRec::key, key);
    setField(a, AttrRec::majorKind, uint8_t(kind));
    setField(a, AttrRec::majorId, int16_t(owner));
    setField(a, AttrRec::minorId, int16_t(minor));
    // A null value leaves the text id at 0, whereas an empty string still goes through NameCreate.
    setField(a, AttrRec::text, value ? text(value) : 0);
    setField(a, AttrRec::number, number);
    AttrPut(a);
}

} // namespace

void build() {
    DbRec h;
    DbGet(&h);
    h.viaPadstackCount = 3;
    h.padstackCount = 3;
    DbPut(&h);
    DbInit();
    // The count is read again after each LevCreate; a database that already has four layers gets
    // no more.
    for (DbGet(&h); h.layerCount < 4; DbGet(&h))
        LevCreate();
    layer(1, "TOP", "TOP", LevFlagRouting);
    layer(2, "INNER1", "IN1", LevFlagRouting);
    layer(3, "BOTTOM", "BOT", LevFlagRouting);
    layer(4, "DRILL", "DRL", LevFlagReference);
    // Sizes are radii: 15 mils makes a pad 30 mils across, and 10 mils a hole of 20.
    padstack(kVia, "VIA20", ThruShapeRound, 15 * kMil, {1, 2, 3}, 10 * kMil);
    padstack(kBlind, "BLIND20", ThruShapeRound, 15 * kMil, {1, 2}, 10 * kMil);
    padstack(kTestVia, "TPVIA", ThruShapeRound, 20 * kMil, {1, 3}, 10 * kMil, ThruFlagTestPoint);
    // Multiplying before halving keeps the half mil: the radius is 17.5 mils, where 35 / 2 alone
    // would give 17.
    padstack(kThrough, "PAD35", ThruShapeRound, 30 * kMil, {1, 2, 3}, 35 * kMil / 2);
    padstack(kSmd, "SMD40", ThruShapeSquare, 20 * kMil, {1}, 0);
    padstack(kTestPad, "TPSMD", ThruShapeRound, 25 * kMil, {1}, 0, ThruFlagTestPoint);
    // The header is read afresh because creating padstacks may have changed its counts; writing
    // back the older copy would undo that.
    DbGet(&h);
    h.datumX = h.datumY = kDatum;
    h.displayUnit = 1;
    DbPut(&h);

    const int32_t dip = footprint("DIP2", {{-50 * kMil, 0}, {50 * kMil, 0}}, kThrough);
    const int32_t chip = footprint("R0805", {{-40 * kMil, 0}, {40 * kMil, 0}}, kSmd);
    const int32_t tp = footprint("TPAD", {{0, 0}}, kTestPad);
    // Track ends below follow from position plus pad offset: U1 at x 1000 with DIP2 offsets of -50
    // and 50 has pin 1 at 950 and pin 2 at 1050.
    const int32_t u1 = component("U1", dip, 1000, 1000, 0, "OPAMP", "LM358");
    const int32_t r1 = component("R1", chip, 2000, 1000, 5400, "RES", "10K");
    const int32_t r2 = component("R2", chip, 3000, 1000, 2730, "RES", "10K", CompStateMirrored);
    const int32_t tp1 = component("TP1", tp, 2500, 2000, 0, "TESTPOINT", "");
    component("R3", chip, 3000, 2000, 0, "RES", "4K7");
    const int32_t c1 = component("C1", chip, 1000, 2000, 0, "CAP", "100N");

    const int32_t sig = net("SIG"), gnd = net("GND"), sig2 = net("SIG2");
    net("TPNET", NetFlagTestPoint);
    // Top to a through via, then the bottom layer; the last leg is unrouted.
    connection(sig, u1, 1, r1, 1, {{950, 1000, 1, 0}, {1500, 1000, 3, kVia}, {1960, 1000, 0, 0}});
    // Both corners are on layer 0, so this connection has no routed track at all.
    connection(sig, r1, 2, r2, 1, {{2000, 1040, 0, 0}, {2960, 1000, 0, 0}});
    // A via on U1's pin 2 (a duplicate drill hit), then a blind via to the inner layer.
    connection(gnd, u1, 2, tp1, 1, {{1050, 1000, 1, kVia}, {1050, 1500, 2, kBlind}, {2500, 1500, 2, 0}, {2500, 2000, 0, 0}});
    // The stretch along y 1200 runs from x 3040 to 1050 on layer 1; the next connection covers
    // 2000 to 1050 of it again.
    connection(gnd, r2, 2, u1, 2, {{3040, 1000, 1, 0}, {3040, 1200, 1, 0}, {1050, 1200, 1, 0}, {1050, 1000, 0, 0}});
    // A node end whose track overlaps the one above, and a test point via.
    connection(gnd, 0, 1, u1, 2, {{2000, 1200, 1, kTestVia}, {1050, 1200, 1, 0}, {1050, 1000, 0, 0}});
    // A layer change without a via.
    connection(sig2, c1, 1, c1, 2, {{960, 2000, 1, 0}, {1000, 2000, 3, 0}, {1000, 2100, 3, 0}, {1040, 2000, 0, 0}});

    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    const int32_t id = UnionCreate(DbKind::Obs);
    // The defaults go in first, so that the outline's own fields set after them stand.
    DbDefault(DbKind::Obs, o.data(), id);
    setField(o.data(), ObsRec::obsKind, ObsKindBoardOutline);
    setField(o.data(), ObsRec::net, ObsRec::noNet);
    setField(o.data(), ObsRec::width, 10 * kMil);
    // The first corner is repeated at the end to close the outline, so the four sides of the 4000
    // by 3000 mil board take five corners.
    const std::pair<int32_t, int32_t> outline[] = {{0, 0}, {4000, 0}, {4000, 3000}, {0, 3000}, {0, 0}};
    setField(o.data(), ObsRec::cornerCount, int16_t(std::size(outline)));
    for (size_t k = 0; k < std::size(outline); ++k) {
        setField(element(o.data(), ObsRec::corners, int32_t(k)), ObsCorner::x, outline[k].first * kMil);
        setField(element(o.data(), ObsRec::corners, int32_t(k)), ObsCorner::y, outline[k].second * kMil);
    }
    UnionPut(DbKind::Obs, id, o.data());

    // R2 was R9 and GND was AGND; U1 carries a part number (attribute 5, PARTNUM in the INI).
    attribute(AttrKeyFlagged3, DbKind::Comp, r2, 0, "R9", 0);
    attribute(AttrKeyFlagged3, DbKind::Net, gnd, 0, "AGND", 0);
    attribute(AttrKeyUser, DbKind::Comp, u1, 5, "PN-358", 0);
    // This comes last, when the components, tracks and outline it can measure are all in the
    // database.
    DbCalcMinMax(0, 0);
}

// Creates one package and one footprint that all the named components share. Pins 1 and 2 belong
// to gate A, 3 and 4 to gate B, and pinNames gives their names in that order. The pads use
// padstack kThrough, so build must have run before.
void addDualGateComponents(std::initializer_list<const char*> names, const char* const (&pinNames)[4]) {
    std::vector<uint8_t> pack(size_t(PackRec::sizeFor(4)));
    setField(pack.data(), PackRec::name, int32_t(NameCreate("DUAL")));
    setField(pack.data(), PackRec::pinCount, int16_t(4));
    for (int p = 0; p < 4; ++p) {
        uint8_t* pin = element(pack.data(), PackRec::pins, p);
        setField(pin, PackPin::gateName, int32_t(NameCreate(p < 2 ? "A" : "B")));
        setField(pin, PackPin::pinName, int32_t(NameCreate(pinNames[p])));
    }
    const int32_t pk = PackCreate();
    PackPut(pk, pack.data());
    std::vector<uint8_t> sym(size_t(SymRec::sizeFor(4)));
    setField(sym.data(), SymRec::name, int32_t(NameCreate("DIP4")));
    setField(sym.data(), SymRec::padCount, int16_t(4));
    for (int p = 0; p < 4; ++p) {
        uint8_t* pad = element(sym.data(), SymRec::pads, p);
        setField(pad, SymPad::pinName, int32_t(NameCreate(std::to_string(p + 1).c_str())));
        // The pads lie in a row at 0, 100, 200 and 300 mils; y is left at 0.
        setField(pad, SymPad::x, p * 100 * kMil);
        setField(pad, SymPad::padstack, int16_t(kThrough));
    }
    const int32_t fp = SymCreate();
    SymPut(fp, sym.data());
    // Components are placed 1000 mils apart along y 2800: three names land at x 500, 1500 and
    // 2500.
    int32_t x = 500;
    for (const char* name : names) {
        uint8_t c[CompRec::size] = {};
        setField(c, CompRec::name, int32_t(NameCreate(name)));
        setField(c, CompRec::footprint, int16_t(fp));
        setField(c, CompRec::package, int16_t(pk));
        setField(c, CompRec::x, x * kMil);
        setField(c, CompRec::y, 2800 * kMil);
        CompPut(CompCreate(), c);
        x += 1000;
    }
}

// Pin 0 makes the record speak of the component as a whole, with its earlier name as the text;
// another pin number ties it to that pin, and otherPin is stored as the number.
void putSwapRecord(int32_t comp, int32_t pin, const char* other, int32_t otherPin) {
    uint8_t a[AttrRec::size] = {};
    setField(a, AttrRec::key, AttrKeyFlagged3);
    setField(a, AttrRec::majorKind, uint8_t(DbKind::Comp));
    setField(a, AttrRec::majorId, int16_t(comp));
    setField(a, AttrRec::minorId, int16_t(pin));
    setField(a, AttrRec::text, int32_t(NameCreate(other)));
    setField(a, AttrRec::number, otherPin);
    AttrPut(a);
}

// Returns false and writes nothing if no component has the old name. Otherwise the record is read
// first so that only its name changes, and the old name is kept in a swap record: renaming R1 to
// R7 leaves a record on R7 with the text "R1".
bool renameComponent(const char* from, const char* to) {
    const int32_t c = CompFind(from);
    if (c == 0)
        return false;
    uint8_t r[CompRec::size];
    CompGet(c, r);
    setField(r, CompRec::name, int32_t(NameCreate(to)));
    CompPut(c, r);
    putSwapRecord(c, 0, from, 0);
    return true;
}

} // namespace smallboard
