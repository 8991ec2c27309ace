/*
 * Gives each IDF test a fresh BoardDb design and the means to fill it and to print it for
 * comparison. The builders work from the bottom up, each returning the id that the next one takes:
 * padstack, footprint, component, and then an obstacle that may belong to the component. They act
 * on the design open in BoardDb, not on anything held by the fixture, so after a test creates a
 * second design they write into that one. Records are built in zeroed byte buffers through field
 * descriptors and stored under a newly created id.
 */
#include "idf_fixture.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/record_field.h"
#include "boarddb/sym_rec.h"
#include "boarddb/texts.h"
#include "boarddb/thru_rec.h"

#include <cmath>

namespace idftest {

using namespace boarddb;

void IdfDesignTest::SetUp() {
    // A static local, so BoardDb is bound once for the whole test program and its result is
    // checked again in each test.
    static bool bound = DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "layout_idf_tests") == 1;
    ASSERT_TRUE(bound);
    CreateDatabase("IDFTEST");
    DbInit();
    nameLayers();
}

// The layers the IDF translators look for by name, on a design that has no names yet.
void nameLayers() {
    // A design that knows TOP counts as named and is left alone, which makes a repeated call
    // harmless.
    if (LevFind("TOP") != 0)
        return;
    const char* const names[] = {"TOP", "BOT", "SSTOP", "SSBOT", "DRL"};
    const DbRec h = header();
    // The loop below writes layers 1 to 5, so the table must hold at least that many. The position
    // in the list gives the number: TOP is 1, BOT 2 and DRL 5.
    ASSERT_GE(h.layerCount, 5);
    std::vector<uint8_t> r(LevRec::size);
    for (int32_t i = 0; i < 5; ++i) {
        LevGet(i + 1, r.data());
        setField(r.data(), LevRec::name, int32_t(NameCreate(names[i])));
        setField(r.data(), LevRec::nickname, int32_t(NameCreate(names[i])));
        LevPut(i + 1, r.data());
    }
}

void IdfDesignTest::TearDown() {
    // Only some tests create ROUNDTRIP, so each name is looked up before it is deleted.
    for (const char* name : {"IDFTEST", "ROUNDTRIP"})
        if (FindDatabaseName(name) != 0)
            DeleteNamedDatabase(name);
}

int32_t mils(double n) {
    // 60000 base units to the inch make 60 to the mil: 3000 mil are 180000 units and half a mil is
    // 30. Fractions of a unit are rounded to the nearest.
    return int32_t(std::lround(n * 60));
}

DbRec header() {
    // A snapshot: counts do not follow later changes, and an edited field reaches the design only
    // through DbPut.
    DbRec h{};
    DbGet(&h);
    return h;
}

int32_t putPadstack(const char* name, int32_t radius) {
    std::vector<uint8_t> r(ThruRec::size);
    setField(r.data(), ThruRec::name, int32_t(NameCreate(name)));
    const DbRec h = header();
    // Pads are indexed by layer number, which starts at 1.
    for (int32_t lev = 1; lev <= h.layerCount; ++lev) {
        uint8_t* d = element(r.data(), ThruRec::pads, lev);
        setBox(d, ThruPad::extents, {radius, radius, radius, radius});
        setField(d, ThruPad::shape, ThruShapeRound);
    }
    // Runs after the loop to replace the full radius on DRL with half of it; the round shape set
    // by the loop stays. Without a DRL layer nothing is replaced.
    if (const int32_t drl = LevFind("DRL")) {
        uint8_t* d = element(r.data(), ThruRec::pads, drl);
        setBox(d, ThruPad::extents, {radius / 2, radius / 2, radius / 2, radius / 2});
    }
    const int32_t id = ThruCreate();
    ThruPut(id, r.data());
    return id;
}

int32_t putFootprint(const char* name, const std::vector<std::pair<int32_t, int32_t>>& pads, int32_t padstack) {
    const int32_t n = int32_t(pads.size());
    // The record's length depends on its pads, so it is sized for exactly n of them.
    std::vector<uint8_t> r(size_t(SymRec::sizeFor(n)));
    setField(r.data(), SymRec::name, int32_t(NameCreate(name)));
    setField(r.data(), SymRec::padCount, int16_t(n));
    for (int32_t i = 0; i < n; ++i) {
        uint8_t* pad = element(r.data(), SymRec::pads, i);
        // Pins are named by position, "1" for the first pad, while the pad index starts at 0.
        setField(pad, SymPad::pinName, int32_t(NameCreate(std::to_string(i + 1).c_str())));
        setField(pad, SymPad::x, pads[size_t(i)].first);
        setField(pad, SymPad::y, pads[size_t(i)].second);
        setField(pad, SymPad::padstack, int16_t(padstack));
    }
    const int32_t id = SymCreate();
    SymPut(id, r.data());
    return id;
}

int32_t putComponent(const char* name, int32_t footprint, int32_t x, int32_t y, int16_t rotation, uint16_t state) {
    uint8_t rec[CompRec::size] = {};
    setField(rec, CompRec::name, int32_t(NameCreate(name)));
    setField(rec, CompRec::footprint, int16_t(footprint));
    setField(rec, CompRec::x, x);
    setField(rec, CompRec::y, y);
    setField(rec, CompRec::rotation, rotation);
    setField(rec, CompRec::state, state);
    const int32_t id = CompCreate();
    CompPut(id, rec);
    return id;
}

int32_t putBoardObstacle(uint8_t kind, int32_t layer, const std::vector<std::pair<int32_t, int32_t>>& corners,
                         int32_t width, int16_t owner) {
    std::vector<uint8_t> r(ObsRec::bufferSize);
    const int32_t id = ObsCreate();
    // The defaults go in before the fields below, so that the caller's values are the ones that
    // remain.
    DbDefault(DbKind::Obs, r.data(), id);
    setField(r.data(), ObsRec::obsKind, kind);
    setField(r.data(), ObsRec::layer, uint8_t(layer));
    setField(r.data(), ObsRec::width, width);
    setField(r.data(), ObsRec::owner, owner);
    setField(r.data(), ObsRec::cornerCount, int16_t(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* c = element(r.data(), ObsRec::corners, int32_t(i));
        setField(c, ObsCorner::x, corners[i].first);
        setField(c, ObsCorner::y, corners[i].second);
    }
    ObsPut(id, r.data());
    return id;
}

// Footprints, texts and padstacks appear only as counts, and corner flags and obstacle names not
// at all, so equal dumps say nothing about those. A component line reads like "MTHOLE_9 6000,6000
// r0 s0".
std::string dumpDesign() {
    const DbRec h = header();
    std::string out = "comps " + std::to_string(h.compCount) + " obs " + std::to_string(h.obsCount) + " fps " +
                      std::to_string(h.footprintCount) + " texts " + std::to_string(h.textCount) + " thrus " +
                      std::to_string(h.padstackCount) + "\n";
    uint8_t comp[CompRec::size];
    for (int32_t c = 1; c <= h.compCount; ++c) {
        CompGet(c, comp);
        out += std::string(NameStr(NameId(getField(comp, CompRec::name)))) + " " +
               std::to_string(getField(comp, CompRec::x)) + "," + std::to_string(getField(comp, CompRec::y)) + " r" +
               std::to_string(getField(comp, CompRec::rotation)) + " s" + std::to_string(getField(comp, CompRec::state)) +
               "\n";
    }
    std::vector<uint8_t> r(ObsRec::bufferSize);
    for (int32_t o = 1; o <= h.obsCount; ++o) {
        ObsGet(o, r.data());
        out += "obs k" + std::to_string(getField(r.data(), ObsRec::obsKind)) + " l" +
               std::to_string(getField(r.data(), ObsRec::layer)) + " w" + std::to_string(getField(r.data(), ObsRec::width)) +
               " o" + std::to_string(getField(r.data(), ObsRec::owner));
        for (int32_t i = 0; i < getField(r.data(), ObsRec::cornerCount); ++i) {
            const uint8_t* c = element(r.data(), ObsRec::corners, i);
            out += " " + std::to_string(getField(c, ObsCorner::x)) + "," + std::to_string(getField(c, ObsCorner::y));
        }
        out += "\n";
    }
    return out;
}

} // namespace idftest
