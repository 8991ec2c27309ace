// Placement services: cluster masters, spreading unplaced components, generated outlines and
// name texts, and the questions asked about components.
#include "boarddb/colour_rules.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/obstacles.h"
#include "boarddb/texts.h"
#include "records_fixture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace records_test {
namespace {

// Gives a copy: changes to it reach the database only through putComp, and a copy taken before a
// recalculation does not show its result.
std::vector<uint8_t> compNow(int32_t id) {
    return fetch(DbKind::Comp, id);
}

void putComp(int32_t id, std::vector<uint8_t>& c) {
    CompPut(id, c.data());
}

int32_t addComp(const char* name, int32_t fp, int32_t x, int32_t y, uint16_t stateBits = 0,
                int32_t rotation = 0) {
    auto c = component(name, fp, x, y, rotation);
    // Added to the bits the fixture's record already has, so that those are not lost.
    setField(c, CompRec::state, uint16_t(getField(c, CompRec::state) | stateBits));
    const int32_t id = CompCreate();
    putComp(id, c);
    return id;
}

DbRec header() {
    DbRec h{};
    DbGet(&h);
    return h;
}

} // namespace

using RecordsCompServices = RecordsDb;

// A cluster is named by the number of its master: every member's cluster field, the master's
// included, holds that component number.
TEST_F(RecordsCompServices, KeyComponentBecomesMasterWithTheClusterRadius) {
    buildBoard(); // U1 and U2 on footprint 1
    const int32_t u3 = addComp("U3", 1, 9000, 0, CompStateKey);
    for (int32_t id : {1, 2, u3}) {
        auto c = compNow(id);
        // The cluster first names component 1, so the recalculation really has to move it to U3,
        // the only key component.
        setField(c, CompRec::cluster, int16_t(1));
        putComp(id, c);
    }
    double area = 0;
    for (int32_t id : {1, 2, u3}) {
        const DbBox b = getBox(compNow(id).data(), CompRec::extents);
        // The radius is that of a circle as large as all the members' boxes together, each counted
        // with 1 added. Here each box is 1060 by 60, which gives 63601; three make 190803, divided
        // by pi 60734, and the root is truncated to 246. The product is taken in float and the sum
        // in double, and the cast cuts the root as the stored integer needs.
        area += double(float(b.right - b.left) * float(b.top - b.bottom) + 1.0f);
    }
    CompRecalc();
    for (int32_t id : {1, 2, u3})
        EXPECT_EQ(getField(compNow(id), CompRec::cluster), u3) << id;
    EXPECT_EQ(getField(compNow(u3), CompRec::clusterRadius), int32_t(std::sqrt(area / std::numbers::pi)));
    // Only the master carries a radius.
    EXPECT_EQ(getField(compNow(1), CompRec::clusterRadius), 0);

    // Equal weights: the present master keeps the cluster.
    auto c2 = compNow(2);
    // Component 2 names itself and so is the present master. Component 1 joins with the same box
    // and a lower number, and still must not take over.
    setField(c2, CompRec::cluster, int16_t(2));
    putComp(2, c2);
    auto c1 = compNow(1);
    setField(c1, CompRec::cluster, int16_t(2));
    putComp(1, c1);
    CompRecalc();
    EXPECT_EQ(getField(compNow(1), CompRec::cluster), 2);

    // A cluster that names no component, as a damaged file may hold, is cleared.
    auto bad = compNow(1);
    // The board has three components, so 77 is beyond the last.
    setField(bad, CompRec::cluster, int16_t(77));
    putComp(1, bad);
    CompRecalc();
    EXPECT_EQ(getField(compNow(1), CompRec::cluster), 0);
}

TEST_F(RecordsCompServices, AutoSpreadRowsByFootprintAndMoreGroupsThanFootprints) {
    buildBoard();
    const DbRec h = header();
    // A tenth of an inch in the design's own units, the distance by which the spread is measured
    // below.
    const int32_t tenth = int32_t(0.1 / h.inchesPerBase);
    // All four start at the same point and unplaced, so any order found afterwards is the work of
    // the spread. A1 and A2 share footprint and rotation and must form one group.
    addComp("A1", 1, 0, 0, CompStateUnplaced);
    addComp("A2", 1, 0, 0, CompStateUnplaced);
    // Turned components of the same footprint form groups of their own: three groups on one
    // footprint is ordinary input.
    addComp("A3", 1, 0, 0, CompStateUnplaced, 5400);
    addComp("A4", 1, 0, 0, CompStateUnplaced, 10800);
    CompAutoSpread(); // sorts the components by name first
    // The sort may renumber the components, so the numbers addComp returned no longer serve and
    // each one is looked up by name.
    const int32_t a = CompFind("A1"), b = CompFind("A2"), c = CompFind("A3"), d = CompFind("A4");
    const auto ra = compNow(a), rb = compNow(b), rc = compNow(c), rd = compNow(d);
    for (const auto* r : {&ra, &rb, &rc, &rd})
        EXPECT_FALSE(getField(*r, CompRec::state) & CompStateUnplaced);
    // One group is one row. A1 lies to the right of A2, so the gap is measured from A2's right
    // edge to A1's left edge.
    EXPECT_EQ(getField(ra, CompRec::y), getField(rb, CompRec::y));
    const DbBox ba = getBox(ra.data(), CompRec::extents), bb = getBox(rb.data(), CompRec::extents);
    // Positions are snapped to the placement grid.
    const int32_t grid = std::max(h.placeGrid[0], h.placeGrid[1]);
    EXPECT_NEAR(ba.left - bb.right, tenth, grid) << "side by side, a tenth of an inch apart";
    EXPECT_GE(getBox(rc.data(), CompRec::extents).bottom, ba.top + tenth * 3 - grid) << "a new group above";
    // A4 is turned by a half and has a box of the same size as A1, yet it stands in a row of its
    // own above A3.
    EXPECT_GT(getBox(rd.data(), CompRec::extents).bottom, getBox(rc.data(), CompRec::extents).top);
    // h was read before the spread, so the limit is the one that held when the places were chosen.
    EXPECT_LT(ba.right, h.minX) << "beside the board, to the left";
}

TEST_F(RecordsCompServices, OutlinesAndNameTextsForComponentsWithout) {
    buildBoard();
    // Turned by a quarter, so that an outline built without regard to the rotation would not frame
    // the pads.
    const int32_t turned = addComp("U3", 1, 20000, 3000, 0, 5400);
    // U2 already has an outline: it gets no second one.
    std::vector<uint8_t> own(ObsRec::bufferSize);
    DbDefault(DbKind::Obs, own.data(), 1);
    setField(own, ObsRec::obsKind, ObsKindComponentOutline);
    // The owner is the component number with its sign turned: -2 is U2.
    setField(own, ObsRec::owner, int16_t(-2));
    setField(own, ObsRec::cornerCount, int16_t(1));
    ObsPut(ObsCreate(), own.data());
    // Counted with U2's own outline included, so the two more expected below are those of U1 and
    // U3.
    const int32_t before = header().obsCount;
    const DbBox padBoxes[2] = {getBox(compNow(1).data(), CompRec::extents),
                               getBox(compNow(turned).data(), CompRec::extents)};

    // The repair is asked for by bits in the header, so the header must be stored before DbRepair
    // runs.
    DbRec h = header();
    h.flags |= DbRepairComp1024 | DbRepairComp512;
    DbPut(&h);
    DbRepair();
    ASSERT_EQ(header().obsCount, before + 2);
    // The repair also moves the design onto its grid: the pads now stand shifted by that much.
    const DbRec after = header();
    ASSERT_EQ(after.resolution, h.resolution);
    // The pad boxes were read before the repair; adding this shift brings them to where the pads
    // stand now.
    const int32_t dx = after.boardShift[0] - h.boardShift[0], dy = after.boardShift[1] - h.boardShift[1];
    // The margin between pads and outline. U1's pads reach from -530 to 530, so without a shift
    // its outline would run from -530 - m to 530 + m.
    const int32_t m = 15 * header().resolution;
    for (int32_t k = 0; k < 2; ++k) {
        const int32_t id = k == 0 ? 1 : turned;
        int32_t outline = 0;
        // The component's chain ends at 0. The owner is tested as well, and an obstacle that
        // belongs to something else is passed over.
        for (int32_t o = ObsCompFirst(id); o != 0; o = ObsNext(o))
            if (getField(ObsGetPtr(o), ObsRec::owner) == -id)
                outline = o;
        ASSERT_NE(outline, 0) << id;
        std::vector<uint8_t> abs(ObsRec::bufferSize);
        ObsGetAbs(outline, id, abs.data());
        const DbBox cb = padBoxes[k];
        EXPECT_EQ(getBox(abs.data(), ObsRec::extents),
                  (DbBox{cb.left + dx - m, cb.bottom + dy - m, cb.right + dx + m, cb.top + dy + m}))
            << "placed by the component, the outline frames its pads";
        EXPECT_EQ(getField(abs, ObsRec::obsKind), ObsKindComponentOutline);

        int32_t texts = 0;
        for (int32_t t = TextCompFirst(id); t != 0; t = TextNext(t)) {
            std::vector<uint8_t> text(TextRec::size);
            TextGet(t, text.data());
            if (getField(text, TextRec::owner) != -id)
                continue;
            ++texts;
            EXPECT_EQ(getField(text, TextRec::textType), TextTypeRefDes);
        }
        EXPECT_EQ(texts, 1) << id;
    }
    // The bits must be cleared once the work is done, or the next repair would be asked for the
    // same work again.
    EXPECT_EQ(header().flags & (DbRepairComp1024 | DbRepairComp512), 0);
}

// Deleting a component's texts takes its own and no other component's, in one installed edit.
TEST_F(RecordsCompServices, DeletingAComponentsTextsLeavesTheOthers) {
    buildBoard();
    const int32_t third = addComp("U3", 1, 20000, 3000);
    DbRec h = header();
    h.flags |= DbRepairComp1024 | DbRepairComp512; // outlines, then the name texts placed in them
    DbPut(&h);
    DbRepair();
    // Counts by the owner in the text itself and not by the length of the chain, so a text that
    // hangs in the wrong chain is not counted.
    const auto ownTexts = [](int32_t id) {
        int32_t n = 0;
        for (int32_t t = TextCompFirst(id); t != 0; t = TextNext(t)) {
            std::vector<uint8_t> text(TextRec::size);
            TextGet(t, text.data());
            n += getField(text, TextRec::owner) == -id;
        }
        return n;
    };
    // Without a text to begin with, the zero expected after the deletion would prove nothing.
    ASSERT_EQ(ownTexts(2), 1);
    ASSERT_EQ(ownTexts(third), 1);
    const int32_t texts = header().textCount;
    CompTextDelete(2);
    // The deletion opens no level that the caller would have to close.
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(ownTexts(2), 0);
    EXPECT_EQ(ownTexts(1), 1);
    EXPECT_EQ(ownTexts(third), 1) << "the last text, moved into the freed id, keeps its owner";
    EXPECT_EQ(header().textCount, texts - 1);
}

TEST_F(RecordsCompServices, PickValidityOffBoardAndTypeQuestions) {
    buildBoard();
    auto u1 = compNow(1);
    EXPECT_EQ(CompPickValid(u1.data()), 0) << "no rule for the side";
    std::vector<uint8_t> rule(ColorRec::size);
    // The record starts as zeros, so the first rule has no hidden bit and makes layer 1 pickable.
    setField(rule, ColorRec::objectClass, ColorClassLayerDefault);
    setField(rule, ColorRec::layer, uint8_t(1));
    DbColorPut(DbColorCreate(), rule.data());
    EXPECT_EQ(CompPickValid(u1.data()), 1);
    // The second rule has the same class and layer as the first and differs only in its hidden
    // bits.
    setField(rule, ColorRec::value, ColorRec::hiddenBits);
    DbColorPut(DbColorCreate(), rule.data());
    EXPECT_EQ(CompPickValid(u1.data()), 0) << "the last rule decides";

    EXPECT_EQ(CompIsOffBoard(u1.data()), 0) << "no board outline";
    // The outline ends at x = 3000: U1, which reaches from -530 to 530, lies inside it, and U2 at
    // 5000 lies beyond.
    addRectangleObstacle(ObsKindBoardOutline, {-1000, -1000, 3000, 1000});
    EXPECT_EQ(CompIsOffBoard(u1.data()), 0);
    auto u2 = compNow(2);
    EXPECT_EQ(CompIsOffBoard(u2.data()), 1);

    const int32_t via = addComp("FV", 1, 0, 0);
    auto v = compNow(via);
    setField(v, CompRec::kindFlags, CompKindFreeVia);
    // FV is the only component marked here, so each result below tells whether that selection type
    // accepts a free via.
    setField(v, CompRec::state, uint16_t(getField(v, CompRec::state) | CompStateMarked));
    putComp(via, v);
    // The plain number 9 is used beside the named types and must find the marked component as
    // well.
    const struct {
        int32_t type;
        int32_t eligible;
    } cases[] = {{CompSelectOrdinary, 0},   {CompSelectFreeVias, 1},
                 {CompSelectTestPoints, 0}, {CompSelectFreeViasOrTestPoints, 1},
                 {CompSelectJumpers, 0},    {9, 1}};
    for (auto c : cases)
        EXPECT_EQ(CompAnyNextEligible(c.type), c.eligible) << c.type;

    EXPECT_EQ(CompAnyInAlt(CompSelectOrdinary), 0) << "no open level";
    AltPush();
    // Only U1 is put into the level. FV stays in the database alone, so the free via question must
    // answer 0 although a free via exists.
    AltPut(DbKind::Comp, 1, 0, u1.data());
    EXPECT_EQ(CompAnyInAlt(CompSelectOrdinary), 1);
    EXPECT_EQ(CompAnyInAlt(CompSelectFreeVias), 0);
    // Discarded, since the level was opened only to ask the questions.
    AltPop(0);
}

} // namespace records_test
