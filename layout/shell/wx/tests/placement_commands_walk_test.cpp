// The frame's placement commands walked in NimbPCB's window under Xvfb: parts queued through the
// Part Selection Filter, one chosen from the ribbon's Placement Queue list (it leaves the queue
// and follows the pointer) and dropped by a click; Place By Filter picking what the filter
// chooses; Move On/Off (Shift+M) carrying a held part; Move Part (Shift+A) packing the held
// parts; Move Stackup handing over to the Move Part tool. The board saved with Ctrl+S is read by
// the editing tests' reader of the record format, nothing of the suite.
#include "program_hand.h"
#include "saved_board.h"

#include "pcb/edit/edit_dialogs.h"
#include "pcb/edit/wx/edit_dialog_window.h"
#include "pcb/engine_state.h"
#include "pcb/placement/interactive/placement_dialogs.h"
#include "pcb/shell/frame.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/names.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"

#include <wx/textctrl.h>

#include <set>

namespace pcb::wxui {
namespace {

using boarddb::CompRec;
using boarddb::getField;

struct Place {
    int32_t x = 0, y = 0;
};
Place placeOf(const char* name) {
    uint8_t c[CompRec::size] = {};
    CompGet(CompFind(name), c);
    return {getField(c, CompRec::x), getField(c, CompRec::y)};
}

// The components the open edit levels hold.
std::set<int> held() {
    std::set<int> ids;
    for (int at = AltGetMax(); at >= 1; --at) {
        AltView v{};
        if (GetAltView(at, &v) && v.kind == boarddb::DbKind::Comp && !(v.flags & kAltViewDelete))
            ids.insert(v.id);
    }
    return ids;
}

void filterFor(EditFormWindow& w, const std::string& refdes) {
    settleWindows(5);
    EXPECT_EQ(w.GetTitle(), "Part Selection Filter");
    if (auto* t = dynamic_cast<wxTextCtrl*>(w.control(place::filterctl::RefDes)))
        t->SetValue(wxString::FromUTF8(refdes));
    wxWindow* ok = w.FindWindow(wxID_OK);
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    click.SetEventObject(ok);
    ok->HandleWindowEvent(click);
}

// A board point `mils` from the board's origin.
std::array<int32_t, 2> boardAt(int x, int y) {
    DbRec h{};
    DbGet(&h);
    const int32_t perMil = int32_t(0.001 / h.inchesPerBase + 0.5);
    return {h.boardShift[0] + x * perMil, h.boardShift[1] + y * perMil};
}

// Where the component stands in the open edit levels (as it is drawn while carried).
Place heldPlaceOf(int comp) {
    uint8_t c[CompRec::size] = {};
    AltGet(boarddb::DbKind::Comp, comp, c);
    return {getField(c, CompRec::x), getField(c, CompRec::y)};
}

// The pointer carries what is held from one board point to another in steps, then clicks. With
// `comp`: how far the component's moves between the first and the last step stray from the
// pointer's (board units); a part that stays behind strays by the whole way.
int32_t carryAndDrop(ProgramFixture& f, std::array<int32_t, 2> to, int comp = 0) {
    const EngineCanvas& c = f.design().engineView().canvas;
    wxWindow& view = *f.design().window();
    const wxPoint target(pixelX(c, to[0]), pixelY(c, to[1]));
    // Into the view first: the part follows the pointer's moves over the view.
    const wxPoint from(view.GetClientSize().x / 2, view.GetClientSize().y / 2);
    win::moveTo(view, from);
    Place part[2] = {}, pointer[2] = {};
    for (int i = 1; i <= 4; ++i) {
        const wxPoint at = from + (target - from) * i / 4;
        win::moveOn(view, at);
        if (comp && (i == 1 || i == 4)) {
            part[i / 4] = heldPlaceOf(comp);
            pointer[i / 4] = {boardX(c, at.x), boardY(c, at.y)};
        }
    }
    win::clickAt(view, target);
    settleWindows();
    return std::abs((part[1].x - part[0].x) - (pointer[1].x - pointer[0].x)) +
           std::abs((part[1].y - part[0].y) - (pointer[1].y - pointer[0].y));
}

TEST(NimbPCBPlacementWalk, TheQueueListPlaceByFilterMoveOnOffMovePartAndMoveStackupPlaceParts) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    TSN_REQUIRE_PYTHON();
    const std::string board = boardCopy(f.dir, "placing.qel");
    ASSERT_TRUE(f.start({board}));
    MainFrameWindow& w = f.window();
    WxEditDialogHost dialogs(&w);
    setEditDialogHost(&dialogs);
    pressKey(f, WXK_HOME);

    // On the Design category: Queue For Placement, the resistors. The category's Placement
    // Queue list then holds them (a category change empties it until the queue is read again).
    const int category = categoryOf(w, 32963);
    ASSERT_GE(category, 0);
    clickRibbonTab(w, category);
    dialogs.whileShown = [&](EditFormWindow& d) { filterFor(d, "R?"); };
    if (w.ribbon().buttonBarOf(category, 33135))
        ASSERT_TRUE(clickRibbonButton(w, category, 33135));
    else
        ASSERT_TRUE(w.runMenuCommand(33135)) << "Queue For Placement";
    const size_t queued = f.frame().ribbon().queue().size();
    ASSERT_GE(queued, 2u) << "the resistors are queued";

    // The list's first part, chosen with the keys while the list is open, leaves the queue and
    // follows the pointer to where a click drops it.
    ASSERT_TRUE(chooseFromRibbonList(w, category, 32963, 1));
    ASSERT_EQ(held().size(), 1u) << "the chosen part is picked";
    const int chosen = *held().begin();
    EXPECT_NE(engine().toolCallback, nullptr) << "and follows the pointer";
    f.frame().rebuildPlacementQueue();
    EXPECT_EQ(f.frame().ribbon().queue().size(), queued - 1) << "it left the queue";
    const int32_t grid = [] {
        DbRec h{};
        DbGet(&h);
        return std::max(h.placeGrid[0], h.placeGrid[1]);
    }();
    EXPECT_LE(carryAndDrop(f, boardAt(600, 1100), chosen), 2 * grid) << "it hangs on the pointer";
    EXPECT_TRUE(held().empty()) << "dropped";
    {
        const Place at = heldPlaceOf(chosen);
        const auto to = boardAt(600, 1100);
        EXPECT_LE(std::abs(at.x - to[0]) + std::abs(at.y - to[1]), 2 * grid) << "where the click dropped it";
    }

    // Place By Filter: C1 is picked to place and dropped.
    dialogs.whileShown = [&](EditFormWindow& d) { filterFor(d, "C1"); };
    ASSERT_TRUE(w.runMenuCommand(32857)) << "Place By Filter";
    EXPECT_EQ(held(), std::set<int>{CompFind("C1")});
    EXPECT_LE(carryAndDrop(f, boardAt(1400, 1100), CompFind("C1")), 2 * grid) << "C1 hangs on the pointer";
    dialogs.whileShown = nullptr;

    // Move On/Off (Shift+M): C1 picked by a click follows the pointer and is dropped again.
    const Place c1 = placeOf("C1");
    clickBoard(f, c1.x, c1.y);
    ASSERT_EQ(held().size(), 1u) << "a click picks C1";
    pressKey(f, 'M', wxMOD_SHIFT);
    EXPECT_NE(engine().toolCallback, nullptr) << "Shift+M: the held part follows the pointer";
    carryAndDrop(f, boardAt(1400, 700));
    // Move Part (Shift+A): the held part is packed as one undo step.
    const Place moved = placeOf("C1");
    clickBoard(f, moved.x, moved.y);
    pressKey(f, 'A', wxMOD_SHIFT);
    EXPECT_EQ(AltGetDepth(), 0) << "Shift+A packed and committed";
    const std::string status = w.statusBar().widgetOf(statusid::Message)->GetLabel().utf8_string();
    EXPECT_EQ(status.find("not available"), std::string::npos) << status;
    // Move Stackup: the Move Part tool takes over.
    ASSERT_TRUE(w.runMenuCommand(32959)) << "Move Stackup";
    EXPECT_EQ(f.design().view().engineWindow().tool, tool::Component);
    f.artefact(*f.design().window(), "nimbpcb_placement_commands.png");
    setEditDialogHost(nullptr);

    pressKey(f, 's', wxMOD_CONTROL);
    uint8_t c[CompRec::size] = {};
    CompGet(chosen, c);
    const std::string name = NameStr(getField(c, CompRec::name));
    const Place dropped = placeOf(name.c_str()), packed = placeOf("C1");
    const std::string saved =
        savedBoard(board, "sorted((c['name'], c['x'], c['y']) for c in b['comps'] if c['name'] in ('" + name +
                              "', 'C1'))");
    EXPECT_EQ(saved, "[('C1', " + std::to_string(packed.x) + ", " + std::to_string(packed.y) + "), ('" +
                         name + "', " + std::to_string(dropped.x) + ", " + std::to_string(dropped.y) +
                         ")]\n");
}

} // namespace
} // namespace pcb::wxui
