// The properties bar over the frame without a window, on a copy of the flow's board: the kind of
// selection and its items, fields on which the selection disagrees shown empty, an edit applied
// to every selected object in one level, and a refusal by any one of them keeping all as they
// were.
#include "pane_fixture.h"

#include "pcb/panes/components_pane.h"
#include "pcb/panes/pane_engine.h"
#include "pcb/panes/part_fields.h"
#include "pcb/panes/properties_bar.h"

#include "pcb/engine_state.h"
#include "pcb/preferences.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/db_rec.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

namespace pcbpanes {
namespace {

using namespace pcb::panes;
using boarddb::CompRec;
using pcbshell::header;

struct PropertiesBar : BarFixture {
    // Selects the components as the engine does, and tells the panes.
    void select(const std::vector<int>& comps) {
        pcb::AltDiscardAll();
        AltPush();
        for (const int c : comps)
            WorkingSetAddComponent(int16_t(c), 0);
        pcb::UBroadcastToPanes(pcb::WM_COMMAND_MESSAGE, 30050, 0);
    }
    static void setState(int comp, uint16_t bits) {
        uint8_t rec[CompRec::size] = {};
        CompGet(comp, rec);
        boarddb::setField(rec, CompRec::state, uint16_t(boarddb::getField(rec, CompRec::state) | bits));
        CompPut(comp, rec);
    }
};

TEST_F(PropertiesBar, PartsShowTheirFieldsAndDisagreeingFieldsShowNothing) {
    // C1 and C2 share their value; two different names.
    select({1, 2});
    ASSERT_EQ(bar.shownKind(), propkind::Parts);
    EXPECT_EQ(bar.items().front().label, "Reference Designator");
    EXPECT_TRUE(bar.items()[item(partfield::RefDes)].mixed);
    EXPECT_EQ(CPropertiesBar::shownText(bar.items()[item(partfield::RefDes)]), "");
    EXPECT_FALSE(bar.items()[item(partfield::Value)].mixed);
    EXPECT_EQ(CPropertiesBar::shownText(bar.items()[item(partfield::Value)]), compValue(1));
    EXPECT_FALSE(bar.items()[item(partfield::Footprint)].cell.enabled);
    // One part: nothing mixed.
    select({1});
    EXPECT_FALSE(bar.items()[item(partfield::RefDes)].mixed);
    EXPECT_EQ(bar.items()[item(partfield::RefDes)].cell.text, compName(1));
    // A text after a part: the list is rebuilt with the text's items; nothing selected: empty.
    pcb::AltDiscardAll();
    AltPush();
    uint8_t t[boarddb::TextRec::size] = {};
    TextGet(1, t);
    AltPut(boarddb::DbKind::Text, 1, 0, t);
    pcb::UBroadcastToPanes(pcb::WM_COMMAND_MESSAGE, 30050, 0);
    EXPECT_EQ(bar.shownKind(), propkind::Texts);
    EXPECT_EQ(bar.items().front().label, "Text");
    EXPECT_EQ(bar.items().size(), 12u);
    pcb::AltDiscardAll();
    pcb::UBroadcastToPanes(pcb::WM_COMMAND_MESSAGE, 30050, 0);
    EXPECT_TRUE(bar.items().empty());
}

TEST_F(PropertiesBar, AnEditReachesEverySelectedPartAndOneRefusalKeepsThemAll) {
    select({1, 2, 4});
    ASSERT_TRUE(bar.applyEdit(item(partfield::Value), "22n"));
    EXPECT_FALSE(bar.items()[item(partfield::Value)].mixed);
    commit();
    for (const int c : {1, 2, 4})
        EXPECT_EQ(compValue(c), "22n") << c;

    // With one fixed part among three, moving by X is refused for all of them.
    setState(4, boarddb::CompStateFixed);
    const int32_t x1 = comp(1, CompRec::x), x4 = comp(4, CompRec::x);
    select({1, 2, 4});
    boxes.clear();
    EXPECT_FALSE(bar.applyEdit(item(partfield::X), "1"));
    EXPECT_EQ(lastBox(), "This part is fixed, and cannot be moved");
    commit();
    EXPECT_EQ(comp(1, CompRec::x), x1);
    EXPECT_EQ(comp(4, CompRec::x), x4);

    // A locked part asks; No keeps every part in place, Yes moves them.
    setState(2, boarddb::CompStateLocked);
    select({1, 2});
    answers = {platform::MbResult::No};
    EXPECT_FALSE(bar.applyEdit(item(partfield::Y), "7"));
    EXPECT_EQ(lastBox(), "This part is locked, override?");
    commit();
    EXPECT_NE(comp(1, CompRec::y), 7 * header().resolution + header().datumY);
    select({1, 2});
    answers = {platform::MbResult::Yes};
    ASSERT_TRUE(bar.applyEdit(item(partfield::Y), "7"));
    commit();
    const int32_t y = 7 * header().resolution + header().datumY;
    EXPECT_EQ(comp(1, CompRec::y), y);
    EXPECT_EQ(comp(2, CompRec::y), y);
    // Undo takes the edit back whole.
    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    EXPECT_NE(comp(1, CompRec::y), y);
    EXPECT_NE(comp(2, CompRec::y), y);

    // Refused typing changes nothing and says why.
    select({1});
    for (const char* bad : {"", "nan", "1e999"}) {
        boxes.clear();
        EXPECT_FALSE(bar.applyEdit(item(partfield::X), bad)) << bad;
        EXPECT_FALSE(boxes.empty()) << bad;
    }
}

TEST_F(PropertiesBar, AMovedPartTakesItsConnectionsAlong) {
    // The first part with a connection at one of its pins.
    int part = 0, conn = 0;
    for (int c = 1; c <= header().compCount && !conn; ++c)
        if ((conn = ConnCompFirst(c)) > 0)
            part = c;
    ASSERT_GT(conn, 0);
    select({part});
    ASSERT_TRUE(bar.applyEdit(item(partfield::X), "1234"));
    commit();
    expectConnectionAtPad(part, conn);
}

// In route mode with the on-line check on, a part typed beyond the workspace is refused by the
// placement check: the status line says so and the part stays; a place on the board is kept.
TEST_F(PropertiesBar, APartTypedBeyondTheWorkspaceIsRefusedByThePlacementCheck) {
    int b = 0;
    for (int c = 1; c <= header().compCount && !b; ++c)
        if (!(comp(c, CompRec::kindFlags) & 3))
            b = c;
    ASSERT_GT(b, 0);
    const int32_t mil = header().resolution;
    const auto boardX = [&](int32_t mils) { return header().boardShift[0] + mils * mil; };
    {
        uint8_t rec[CompRec::size] = {};
        CompGet(b, rec);
        boarddb::setField(rec, CompRec::x, boardX(1500));
        boarddb::setField(rec, CompRec::y, header().boardShift[1] + 500 * mil);
        CompPut(b, rec);
    }
    frame->getActiveView()->engineWindow().mode = pcb::ModeRoute;
    pcb::preferences().ACTIVATE_ON_LINE_DRC = 1;
    // The status message is not waited out here.
    const int userClass = pcb::preferences().USERCLASS;
    pcb::preferences().USERCLASS = 1;
    const int32_t bx = comp(b, CompRec::x);
    const auto typedX = [&](int32_t x) { return displayText(coordCell(160, true, x - header().datumX)); };
    select({b});
    host.status.clear();
    EXPECT_FALSE(bar.applyEdit(item(partfield::X), typedX(boardX(100000))));
    commit();
    EXPECT_EQ(comp(b, CompRec::x), bx);
    EXPECT_NE(host.status.find("cannot be placed there"), std::string::npos) << host.status;
    select({b});
    EXPECT_TRUE(bar.applyEdit(item(partfield::X), typedX(boardX(1600)))) << host.status;
    commit();
    EXPECT_NE(comp(b, CompRec::x), bx);
    pcb::preferences().ACTIVATE_ON_LINE_DRC = 0;
    pcb::preferences().USERCLASS = userClass;
}

int runningOperation(int) {
    return 1;
}

TEST_F(PropertiesBar, AClickIntoTheBarDuringAnOperationKeepsItsWorkAndTheSelection) {
    // Two parts selected, and an operation running on them that has moved part 2 in a level of
    // its own.
    select({1, 2});
    AltPush();
    uint8_t rec[CompRec::size] = {};
    AltGet(boarddb::DbKind::Comp, 2, rec);
    const int32_t x = boarddb::getField(rec, CompRec::x) + 5000;
    boarddb::setField(rec, CompRec::x, x);
    AltPut(boarddb::DbKind::Comp, 2, 0, rec);
    // Without an operation running, the focus changes nothing.
    bar.ReseatWorkingSet(false);
    EXPECT_EQ(AltGetDepth(), 2);
    EXPECT_NE(comp(2, CompRec::x), x);
    pcb::engine().toolCallback = runningOperation;
    bar.ReseatWorkingSet(false);
    pcb::engine().toolCallback = nullptr;
    // The move is in the design, and both parts are selected again in as many levels.
    EXPECT_EQ(comp(2, CompRec::x), x);
    EXPECT_EQ(AltGetDepth(), 2);
    for (const int c : {1, 2}) {
        const int32_t at = findAltEntry(boarddb::DbKind::Comp, c);
        ASSERT_GT(at, 0) << c;
        AltView v{};
        GetAltView(at, &v);
        EXPECT_TRUE(v.flags & 0x04) << c;
    }
    // An edit now applies to both.
    pcb::UBroadcastToPanes(pcb::WM_COMMAND_MESSAGE, 30050, 0);
    ASSERT_TRUE(bar.applyEdit(item(partfield::Value), "33p"));
    commit();
    EXPECT_EQ(compValue(1), "33p");
    EXPECT_EQ(compValue(2), "33p");
}

TEST_F(PropertiesBar, ErrorMarkersShowReadOnlyAndTheirFlagIsNotWrittenHere) {
    uint8_t m[boarddb::ErrorRec::size] = {};
    boarddb::setField(m, boarddb::ErrorRec::errorType, uint8_t(3));
    boarddb::setField(m, boarddb::ErrorRec::layer, uint8_t(1));
    const int id = DbErrorCreate();
    ASSERT_EQ(DbErrorPut(id, m), 1);
    pcb::AltDiscardAll();
    AltPush();
    AltPut(boarddb::DbKind::Error, id, 0, m);
    pcb::UBroadcastToPanes(pcb::WM_COMMAND_MESSAGE, 30056, 0);
    ASSERT_EQ(bar.shownKind(), propkind::Errors);
    EXPECT_EQ(bar.items().size(), 6u);
    EXPECT_EQ(bar.items()[item(307)].cell.text, layerNameOrGlobal(1));
    EXPECT_FALSE(bar.applyEdit(item(890), "1"));
    commit();
    DbErrorGet(id, m);
    EXPECT_EQ(boarddb::getField(m, boarddb::ErrorRec::flags) & 1, 0);
}

} // namespace
} // namespace pcbpanes
