// Checks of the working set: an edit that breaks a rule is refused and its level undone, a
// legal one is kept; the on-line state marks what it finds; the re-check with repair unroutes
// the worst connection until every connection passes.
#include "drc_board.h"

#include "pcb/drc/checks.h"
#include "pcb/drc/drc_report.h"
#include "pcb/drc/online_check.h"
#include "pcb/drc/working_set.h"
#include "pcb/quad_tree.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_markers.h"
#include "boarddb/record_kinds.h"

namespace drctest {
namespace {

using namespace boarddb;

// Two parallel tracks on kTop, 100 mil apart and 8 mil wide, run from x = 1000 to 1400 mil. The
// second has an extra corner halfway, which the tests move towards the first to break the spacing
// rule or not.
class WorkingSet : public DrcFixture {
protected:
    void SetUp() override {
        DrcFixture::SetUp();
        const int fp = board.footprint({{0, 0}}, board.smd);
        const int a = board.component(fp, 1000 * kMil, 1000 * kMil),
                  b = board.component(fp, 1400 * kMil, 1000 * kMil);
        const int c = board.component(fp, 1000 * kMil, 1100 * kMil),
                  d = board.component(fp, 1400 * kMil, 1100 * kMil);
        // A corner carries the layer and width of the segment that starts at it, so the last
        // corner of each list gives only a place.
        first = board.connection(board.net("N1"), a, 1, b, 1,
                                 {{1000 * kMil, 1000 * kMil, kTop, 8 * kMil}, {1400 * kMil, 1000 * kMil}});
        second = board.connection(board.net("N2"), c, 1, d, 1,
                                  {{1000 * kMil, 1100 * kMil, kTop, 8 * kMil},
                                   {1200 * kMil, 1100 * kMil, kTop, 8 * kMil},
                                   {1400 * kMil, 1100 * kMil}});
        // The tree is opened once all components and connections exist. Records changed later
        // reach it through MzQTreeUpdateAlt, or by closing and opening it again.
        pcb::MzQTreeInit();
        pcb::DrcRefresh();
        pcb::DrcBeginRun();
    }
    // The tree is closed while the board it was built from still exists, before the base fixture
    // tears down.
    void TearDown() override {
        pcb::MzQTreeClose();
        DrcFixture::TearDown();
    }
    // Moves the middle corner of the second connection to y (an edit in a new level).
    void moveMiddle(int32_t y) {
        // Works on a copy of the whole record and changes one coordinate. The caller must end the
        // level with AltPop and then call MzQTreeUpdateAlt again, or the tree keeps the position
        // of an edit that was undone.
        std::vector<uint8_t> r(size_t{ConnRec::bufferSize});
        ConnGet(second, r.data());
        setField(element(r.data(), ConnRec::corners, 1), ConnCorner::y, y);
        // The level is opened before the record is put, so that AltPop can drop or keep exactly
        // this edit.
        AltPush();
        AltPut(DbKind::Conn, second, 0, r.data());
        pcb::MzQTreeUpdateAlt();
    }
    int32_t middleY() {
        return getField(element(static_cast<const uint8_t*>(ConnGetPtr(second)), ConnRec::corners, 1),
                        ConnCorner::y);
    }
    int first = 0, second = 0;
};

TEST_F(WorkingSet, AnEditThatBreaksARuleIsRefusedAndALegalOneKept) {
    // The first track's centre line is at 1000 mil and each track has a half width of 4 mil. At
    // 1014 mil the copper gap is 14 - 8 = 6 mil, which fails; at 1060 mil it is 52 mil, which
    // passes.
    const int32_t near = 1000 * kMil + 14 * kMil, far = 1060 * kMil;
    // The refused edit comes first, so its undo must bring the corner back to 1100 mil before the
    // legal one starts.
    for (const auto& [y, passes] : {std::pair{near, false}, std::pair{far, true}}) {
        moveMiddle(y);
        const int ok = pcb::CheckAlt(0);
        EXPECT_EQ(ok, passes ? 1 : 0) << "corner moved to " << y;
        // Both checks look at the same open level and must agree, so this one has to run before
        // AltPop.
        EXPECT_EQ(pcb::CheckAltStrict(1), ok);
        // The verdict is passed straight on: 0 undoes the level and 1 keeps it.
        AltPop(ok);
        pcb::MzQTreeUpdateAlt();
        EXPECT_EQ(middleY(), passes ? y : 1100 * kMil);
        // The mode is shared state, so a check must leave it as it found it.
        EXPECT_EQ(pcb::drcState().mode, pcb::DrcFailFast);
    }
    EXPECT_TRUE(markers().empty()) << "off line the working-set check writes no marker";
    EXPECT_EQ(pcb::CheckAlt(1), 1) << "an empty working set passes";
}

TEST_F(WorkingSet, TheOnlineStateMarksWhatItFindsAsOnlineMarkers) {
    moveMiddle(1000 * kMil + 14 * kMil);
    pcb::drcState().online = true;
    EXPECT_EQ(pcb::CheckAlt(1), 0);
    // Switched off before the assertion below, which may leave the test early and would otherwise
    // carry the on-line state along.
    pcb::drcState().online = false;
    // Undoing the edit does not take its markers away: they are read only after this.
    AltPop(0);
    pcb::MzQTreeUpdateAlt();
    const std::vector<Marker> found = markers();
    ASSERT_FALSE(found.empty());
    for (const Marker& m : found) {
        EXPECT_EQ(m.type, 2);
        // The flags are compared whole, so a marker that also carried the known-good flag would
        // fail.
        EXPECT_EQ(m.flags, pcb::DrcFlagByCheck | pcb::DrcFlagOnline);
    }
}

TEST_F(WorkingSet, TheOnlineCheckMarksABadEditWhichItsCallerUndoesAndTheNextEditClears) {
    // A marker from before the first on-line check is never taken away by it.
    uint8_t r[boarddb::ErrorRec::size] = {};
    // Type 8 differs from the type 2 that the bad edit produces, so this marker can be told apart
    // at the end.
    setField(r, boarddb::ErrorRec::errorType, uint8_t(8));
    DbErrorPut(DbErrorCreate(), r);
    // The on-line state outlives a single check, so it is reset to keep markers noted earlier from
    // being counted as its own.
    pcb::onlineState() = {};
    host->window().mode = pcb::ModeRoute;
    host->window().tool = pcb::tool::Track;

    moveMiddle(1000 * kMil + 14 * kMil);
    // The answer is 1 when nothing is wrong, as the legal edit below shows, and larger when
    // markers were made. lastCreated is one less than the answer.
    const int count = pcb::OnlineDrcCheck(4, 0);
    EXPECT_GT(count, 1);
    EXPECT_EQ(pcb::onlineState().lastCreated, count - 1);
    EXPECT_NE(host->lastMessage().find("DRC errors remaining"), std::string::npos);
    AltPop(0); // the caller refuses the edit
    pcb::MzQTreeUpdateAlt();
    EXPECT_EQ(middleY(), 1100 * kMil);
    // Index 0 is the marker stored beforehand, which is not an on-line one.
    for (size_t i = 1; i < markers().size(); ++i)
        EXPECT_EQ(markers()[i].flags & pcb::DrcFlagOnline, pcb::DrcFlagOnline);

    // The next edit starts by taking the on-line markers away; a legal edit makes none.
    moveMiddle(1060 * kMil);
    EXPECT_EQ(pcb::OnlineDrcCheck(4, 0), 1);
    EXPECT_EQ(markers().size(), 1u);
    EXPECT_EQ(markers().front().type, 8);
    AltPop(1);
    pcb::MzQTreeUpdateAlt();
    EXPECT_EQ(middleY(), 1060 * kMil);
}

// A connection made with ConnCreate and put into the level before it was ever stored: the
// check finds nothing stored to compare with and checks it whole.
TEST_F(WorkingSet, AConnectionThatWasNeverStoredIsCheckedWhole) {
    for (const auto& [y, passes] :
         {std::pair{1000 * kMil + 14 * kMil, false}, std::pair{1060 * kMil, true}}) {
        // This only provides an id. The record's first contents arrive through the level below.
        const int32_t id = ConnCreate();
        std::vector<uint8_t> r(size_t{ConnRec::bufferSize});
        ConnGet(second, r.data());
        // All three corners move, so the whole track runs parallel to the first one, at the same 6
        // or 52 mil gap as in the edit test.
        for (int i = 0; i < 3; ++i)
            setField(element(r.data(), ConnRec::corners, i), ConnCorner::y, y);
        AltPush();
        AltPut(DbKind::Conn, id, 0, r.data());
        pcb::MzQTreeUpdateAlt();
        EXPECT_EQ(pcb::CheckAlt(0), passes ? 1 : 0) << "at " << y;
        EXPECT_EQ(pcb::CheckAltStrict(1), passes ? 1 : 0) << "at " << y;
        // Undone even when the check passed, so the second round does not meet the track of the
        // first.
        AltPop(0);
        pcb::MzQTreeUpdateAlt();
    }
}

TEST_F(WorkingSet, RecheckWithRepairUnroutesUntilEveryConnectionPasses) {
    std::vector<uint8_t> r(size_t{ConnRec::bufferSize});
    ConnGet(second, r.data());
    // At 10 mil between centre lines only 2 mil of gap is left at the corner.
    setField(element(r.data(), ConnRec::corners, 1), ConnCorner::y, 1000 * kMil + 10 * kMil);
    ConnPut(second, r.data());
    // The record was stored directly and not through a level, so the tree is rebuilt to see the
    // moved corner.
    pcb::MzQTreeClose();
    pcb::MzQTreeInit();
    EXPECT_EQ(pcb::DrcCheckConnections(0), 1) << "no component in the working set: nothing near it";
    EXPECT_EQ(pcb::DrcCheckConnections(1), 1);
    pcb::MzQTreeUpdateAlt();
    int unrouted = 0;
    for (int id : {first, second}) {
        const auto* c = static_cast<const uint8_t*>(ConnGetPtr(id));
        // The last corner starts no segment, so the loop stops before it. Layer 0 marks a segment
        // as unrouted.
        for (int i = 0; i + 1 < getField(c, ConnRec::cornerCount); ++i)
            unrouted += getField(element(c, ConnRec::corners, i), ConnCorner::layer) == 0;
    }
    EXPECT_GT(unrouted, 0) << "the failing stretch was unrouted";
    // Counting does not stop at the first violation and writes no marker, so a total of 0 covers
    // both connections.
    pcb::drcState().mode = pcb::DrcCountOnly;
    pcb::drcState().errorCount = 0;
    for (int id : {first, second}) {
        const auto* c = static_cast<const uint8_t*>(ConnGetPtr(id));
        pcb::ConnCheckRange(id, c, 0, getField(c, ConnRec::cornerCount) - 1);
    }
    EXPECT_EQ(pcb::drcState().errorCount, 0) << "every connection passes afterwards";
    // Puts back the mode that the other checks expect to find.
    pcb::drcState().mode = pcb::DrcFailFast;
}

} // namespace
} // namespace drctest
