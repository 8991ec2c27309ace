// Rescaling and moving the whole design.
#include "files_fixture.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/rescale.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

namespace files_test {
namespace {

using FilesScale = FilesDb;

// A one-pad footprint on a small round pad, and a component of it at (x, y).
int32_t place(const char* name, int32_t x, int32_t y) {
    if (SymFind("DOT") == 0) {
        std::vector<uint8_t> t(ThruRec::size);
        setField(t.data(), ThruRec::name, int32_t(NameCreate("DOTPAD")));
        setBox(element(t.data(), ThruRec::pads, 1), ThruPad::extents, {100, 100, 100, 100});
        setField(element(t.data(), ThruRec::pads, 1), ThruPad::shape, ThruShapeRound);
        const int32_t thru = ThruCreate();
        ThruPut(thru, t.data());
        std::vector<uint8_t> f(static_cast<size_t>(SymRec::sizeFor(1)));
        setField(f.data(), SymRec::name, int32_t(NameCreate("DOT")));
        setField(f.data(), SymRec::padCount, int16_t(1));
        setField(element(f.data(), SymRec::pads, 0), SymPad::pinName, int32_t(NameCreate("1")));
        setField(element(f.data(), SymRec::pads, 0), SymPad::padstack, int16_t(thru));
        SymPut(SymCreate(), f.data());
    }
    uint8_t c[CompRec::size] = {};
    setField(c, CompRec::name, int32_t(NameCreate(name)));
    setField(c, CompRec::footprint, int16_t(SymFind("DOT")));
    setField(c, CompRec::x, x);
    setField(c, CompRec::y, y);
    const int32_t id = CompCreate();
    CompPut(id, c);
    return id;
}

std::pair<int32_t, int32_t> at(int32_t comp) {
    uint8_t c[CompRec::size];
    CompGet(comp, c);
    return {getField(c, CompRec::x), getField(c, CompRec::y)};
}

TEST_F(FilesScale, LengthsRoundAwayFromZeroAndTheMissingValueStays) {
    uint8_t lev[LevRec::size];
    LevGet(1, lev);
    const int32_t lengths[4] = {25, -3, 3, LevRec::lengthUnset};
    for (int32_t i = 0; i < 4; ++i)
        setField(lev, LevRec::length(i), lengths[i]);
    LevPut(1, lev);
    const auto lengthsNow = [] {
        uint8_t r[LevRec::size];
        LevGet(1, r);
        return std::vector<int32_t>{getField(r, LevRec::length(0)), getField(r, LevRec::length(1)),
                                    getField(r, LevRec::length(2)), getField(r, LevRec::length(3))};
    };
    EXPECT_EQ(DbScale(2, 0, 0), 1);
    EXPECT_EQ(lengthsNow(), (std::vector<int32_t>{50, -6, 6, LevRec::lengthUnset}));
    DbScale(0.5, 0, 0);
    DbScale(0.5, 0, 0);
    EXPECT_EQ(lengthsNow(), (std::vector<int32_t>{12, -1, 1, LevRec::lengthUnset}))
        << "1.5 + 0.4999 truncates to 1";
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.resolution, 30);
    EXPECT_EQ(h.stateWord & 0xC, 0xC) << "doubled, then halved";
    EXPECT_EQ(h.scaledValue988, 2);
}

TEST_F(FilesScale, AMoveShiftsTheBoardAndNotWhatFootprintsOwn) {
    const int32_t u1 = place("U1", 100, 200);
    DbRec before;
    DbGet(&before);
    EXPECT_EQ(DbScale(1, 10, -20), 1);
    EXPECT_EQ(at(u1), (std::pair<int32_t, int32_t>{110, 180}));
    std::vector<uint8_t> fp(static_cast<size_t>(SymRec::bufferSize));
    SymGet(SymFind("DOT"), fp.data());
    EXPECT_EQ(getField(element(fp.data(), SymRec::pads, 0), SymPad::x), 0)
        << "pads are relative to the footprint";
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.boardShift[0], before.boardShift[0] + 10);
    EXPECT_EQ(h.boardShift[1], before.boardShift[1] - 20);
    EXPECT_EQ(h.minX, 110 - 100) << "the extents follow the moved component";
    EXPECT_EQ(h.resolution, before.resolution);
    EXPECT_EQ(h.modified, before.modified) << "a move alone does not mark the design modified";

    DbScale(1, 0, 0);
    DbGet(&h);
    EXPECT_EQ(at(u1), (std::pair<int32_t, int32_t>{110, 180}));
    EXPECT_EQ(h.minX, DbNoValue) << "the header step empties the extents and no put widens them";
}

TEST_F(FilesScale, ShiftMovesADesignIntoTheWorkspaceOnItsGrid) {
    DbShift(); // an empty design: nothing to do
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.boardShift[0], 0);

    const int32_t u1 = place("U1", -50000, 12345);
    DbShift();
    DbGet(&h);
    const int32_t w = 67108863, g = 6000; // workspace half-size; common grid of routing and placement grids
    EXPECT_LE(h.minX, w / 512) << "the lower left corner comes near the workspace's";
    EXPECT_GT(h.minX, w / 512 - g);
    EXPECT_EQ((at(u1).first + 50000) % g, 0) << "the design moved by whole common grids";
    EXPECT_EQ(h.datumX % g, 0) << "the grid origin is on the common grid";
    EXPECT_EQ(h.boardShift[0], at(u1).first + 50000);
    const DbRec settled = h;
    DbShift();
    DbGet(&h);
    EXPECT_EQ(h.boardShift[0], settled.boardShift[0]) << "a design in place does not move again";
    EXPECT_EQ(h.boardShift[1], settled.boardShift[1]);
}

TEST_F(FilesScale, ADesignTooLargeIsHalvedWhileTheUnitCountAllows) {
    place("LEFT", 0, 0);
    place("RIGHT", 130000000, 0);
    DbShift();
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.resolution, 30) << "60 halves once; 30 would give the odd 15";
    EXPECT_EQ(h.gridDiv % 2, 0);
}

} // namespace
} // namespace files_test
