// Board edits walked in NimbPCB's window under Xvfb on a copy of the placed flow board, with the
// shipped settings. A pick inside a pad on the current layer against a nearer pad on the other
// layer, and one on that pad making its layer current; R2 turned to the bottom side at 90
// degrees, locked, then R1 alone held and Swap Parts from the view's menu: the choices show and
// wait through the views' repaint, a click on R2 asks (OK swaps, R2 stays locked), and the saved
// board has the two exchanging places, sides and rotations; Make Cluster from the context menu
// while a copy follows the pointer (refused until it is dropped); Autoroute Board, then Unroute Part from
// the ribbon's list and a click on R1 (its copper goes, nothing routes) and Escape; Clean Up
// Design from the ribbon in artwork mode, its dialog's Deselect All with "Remove unused
// footprints" (no route changes, the unused footprints go), then Select All (routes reshaped).
// Then Free Via from the ribbon and the view menu's Free Via... (the dialog offers VIA24 and
// GND; Cancel adds nothing), Free Via Array (VIA24 offered and taken), Free Via again and Add
// Part from the Parts pane's toolbar (a part, not a free via), and Place By Filter choosing a
// bottom part. Each board saved with Ctrl+S is read by
// the editing tests' reader of the record format, nothing of the suite.
#include "program_hand.h"
#include "saved_board.h"

#include "pcb/dialogs/clean_up.h"
#include "pcb/dialogs/component_properties.h"
#include "pcb/dialogs/free_via_dialog.h"
#include "pcb/dialogs/via_matrix.h"
#include "pcb/dialogs/wx/layout_dialog_window.h"
#include "pcb/edit/edit_dialogs.h"
#include "pcb/edit/wx/edit_dialog_window.h"
#include "pcb/engine_state.h"
#include "pcb/panes/components_pane.h"
#include "pcb/panes/wx/pane_windows.h"
#include "pcb/panes/wx/spreadsheet_window.h"
#include "pcb/placement/interactive/comp_swap.h"
#include "pcb/placement/interactive/placement_dialogs.h"
#include "pcb/shell/frame.h"
#include "pcb/shell/pane_places.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <wx/button.h>
#include <wx/textctrl.h>

#include <set>

namespace pcb::wxui {
namespace {

using boarddb::CompRec;
using boarddb::ConnCorner;
using boarddb::ConnRec;
using boarddb::getField;
using boarddb::setField;

std::string placedBoard(ProgramFixture& f, const std::string& name) {
    const fs::path target = f.dir / name;
    fs::copy_file(TSN_FLOW_BOARD_PLACED, target);
    return target.string();
}

DbRec boardHeader() {
    DbRec h{};
    DbGet(&h);
    return h;
}

std::vector<uint8_t> connOf(int id) {
    std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
    ConnGet(id, c.data());
    c.resize(size_t(ConnRec::sizeFor(getField(c.data(), ConnRec::cornerCount))));
    return c;
}

int routedSegments(int id) {
    const auto c = connOf(id);
    int n = 0;
    for (int k = 0; k + 1 < getField(c.data(), ConnRec::cornerCount); ++k)
        n += getField(element(c.data(), ConnRec::corners, k), ConnCorner::layer) != 0;
    return n;
}

// The connections of a component, by id.
std::set<int> connsOf(const char* comp) {
    std::set<int> out;
    const int id = CompFind(comp);
    for (int c = ConnCompFirst(id); c > 0; c = ConnCompNext(id, c))
        out.insert(c);
    return out;
}

struct PartAt {
    int32_t x = 0, y = 0;
    uint16_t state = 0;
    int16_t rotation = 0;
};
PartAt partAt(const char* name) {
    uint8_t c[CompRec::size] = {};
    CompGet(CompFind(name), c);
    return {getField(c, CompRec::x), getField(c, CompRec::y), getField(c, CompRec::state),
            getField(c, CompRec::rotation)};
}
// A component's pad centre as the design has it.
std::array<int32_t, 2> padOf(const char* name, int pin) {
    uint8_t c[CompRec::size] = {}, pad[boarddb::SymPad::size] = {};
    CompGet(CompFind(name), c);
    SymGetPad(c, pin, pad);
    return {getField(pad, boarddb::SymPad::x), getField(pad, boarddb::SymPad::y)};
}

// A control of a shown layout dialog clicked at its centre through the X server.
void clickControl(dialogs::wxui::LayoutDialogWindow& d, int id) {
    wxWindow* w = d.widget(id);
    ASSERT_NE(w, nullptr) << id;
    win::clickAt(*w, wxPoint(w->GetClientSize().x / 2, w->GetClientSize().y / 2));
    settleWindows(5);
}

dialogs::wxui::WxLayoutDialogHost& layoutDialogs(ProgramFixture& f) {
    return dynamic_cast<dialogs::wxui::WxLayoutDialogHost&>(f.host->layoutDialogs());
}

TEST(NimbPCBBoardEditsWalk, UnroutePartCleanupSwapClusterAndPadPicks) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    TSN_REQUIRE_PYTHON();
    const std::string board = placedBoard(f, "edits.qel");
    ASSERT_TRUE(f.start({board}));
    MainFrameWindow& w = f.window();
    Hand hand{f};
    pressKey(f, WXK_HOME);

    // R5's pads on BOT only, its pad 2 40 mils right of R4's pad 1: a click inside R4's pad on
    // TOP (nearer R5's pad) picks R4; one on R5's pad picks R5 and makes BOT current. R5 and its
    // footprint are put back afterwards.
    std::vector<uint8_t> r5Was(UnionBufferSize), r5FootprintWas(size_t{boarddb::SymRec::bufferSize});
    CompGet(CompFind("R5"), r5Was.data());
    const int16_t r5Footprint = getField(r5Was.data(), CompRec::footprint);
    SymGet(r5Footprint, r5FootprintWas.data());
    {
        uint8_t c[CompRec::size] = {};
        const int r5 = CompFind("R5");
        CompGet(r5, c);
        const int16_t fp = getField(c, CompRec::footprint);
        std::vector<uint8_t> sym(size_t{boarddb::SymRec::bufferSize});
        SymGet(fp, sym.data());
        const int16_t pad60 = getField(element(sym.data(), boarddb::SymRec::pads, 0), boarddb::SymPad::padstack);
        std::vector<uint8_t> t(size_t{boarddb::ThruRec::size});
        ThruGet(pad60, t.data());
        setField(element(t.data(), boarddb::ThruRec::pads, 1), boarddb::ThruPad::shape, uint8_t(0));
        setField(t.data(), boarddb::ThruRec::name, int32_t(NameCreate("PAD60BOT")));
        const int32_t bottomOnly = ThruCreate();
        ThruPut(bottomOnly, t.data());
        for (int p = 0; p < getField(sym.data(), boarddb::SymRec::padCount); ++p)
            setField(element(sym.data(), boarddb::SymRec::pads, p), boarddb::SymPad::padstack, int16_t(bottomOnly));
        SymPut(fp, sym.data());
        const auto r4pad = padOf("R4", 1), r5pad = padOf("R5", 2);
        const int32_t dx = r4pad[0] + 2400 - r5pad[0], dy = r4pad[1] - r5pad[1];
        setField(c, CompRec::x, getField(c, CompRec::x) + dx);
        setField(c, CompRec::y, getField(c, CompRec::y) + dy);
        boarddb::DbBox b = getBox(c, CompRec::extents);
        b.left += dx, b.right += dx, b.bottom += dy, b.top += dy;
        setBox(c, CompRec::extents, b);
        CompPut(r5, c);
        f.design().window()->Refresh();
        settleWindows();
    }
    f.design().view().engineWindow().layer = 1;
    const auto r4pad = padOf("R4", 1);
    auto heldNames = [] {
        std::set<std::string> names;
        for (int32_t at = 1; at <= AltGetMax(); ++at) {
            AltView v{};
            if (GetAltView(at, &v) && v.kind == boarddb::DbKind::Comp && !(v.flags & kAltViewDelete)) {
                uint8_t c[CompRec::size] = {};
                AltGet(boarddb::DbKind::Comp, v.id, c);
                names.insert(NameStr(getField(c, CompRec::name)));
            }
        }
        return names;
    };
    ASSERT_TRUE(hand.click(r4pad[0] + 1500, r4pad[1]));
    EXPECT_EQ(heldNames(), std::set<std::string>{"R4"}) << "inside R4's pad on TOP";
    hand.key(WXK_ESCAPE);
    ASSERT_TRUE(hand.click(r4pad[0] + 2400, r4pad[1]));
    EXPECT_EQ(heldNames(), std::set<std::string>{"R5"});
    EXPECT_EQ(f.design().view().engineWindow().layer, 2) << "R5's pad's layer is current";
    hand.key(WXK_ESCAPE);
    f.design().view().engineWindow().layer = 1;
    CompPut(CompFind("R5"), r5Was.data());
    SymPut(r5Footprint, r5FootprintWas.data());
    f.design().window()->Refresh();
    settleWindows();
    // R2 to the bottom side at 90 degrees with the pointer: held, Opposite Side from the view's
    // menu, R to rotate it, dropped where it stands.
    {
        const auto r2Pin = padOf("R2", 2);
        ASSERT_TRUE(hand.click(r2Pin[0], r2Pin[1]));
        ASSERT_TRUE(hand.menuChoice(r2Pin[0], r2Pin[1], "Opposite Side")) << hand.lastMenu;
        hand.key('r');
        ASSERT_TRUE(hand.click(r2Pin[0], r2Pin[1]));
        ASSERT_EQ(AltGetDepth(), 0) << "dropped: " << hand.status();
    }
    ASSERT_TRUE(partAt("R2").state & boarddb::CompStateMirrored);
    // The swap with a locked partner: the question, OK swaps, the partner stays locked.
    {
        uint8_t c[CompRec::size] = {};
        CompGet(CompFind("R2"), c);
        setField(c, CompRec::state, uint16_t(getField(c, CompRec::state) | boarddb::CompStateLocked));
        CompPut(CompFind("R2"), c);
    }
    const PartAt r1Was = partAt("R1"), r2Was = partAt("R2");
    const auto r1Pin = padOf("R1", 2), r2Pin = padOf("R2", 2);
    // One part held: the view's menu offers the swap, which shows the choices (R3 among them)
    // and waits, through the views' repaint, for the partner's pick.
    ASSERT_TRUE(hand.click(r1Pin[0], r1Pin[1]));
    const auto r3Box = [&] {
        uint8_t c[CompRec::size] = {};
        CompGet(CompFind("R3"), c);
        const boarddb::DbBox b = getBox(c, CompRec::extents);
        const EngineCanvas& canvas = f.design().engineView().canvas;
        return wxRect(wxPoint(pixelX(canvas, b.left), pixelY(canvas, b.top)),
                      wxPoint(pixelX(canvas, b.right), pixelY(canvas, b.bottom)));
    }();
    const wxImage unswapped = win::grabWindow(*f.design().window());
    int swapItem = 0;
    std::string items;
    f.host->answerMenu = [&](const ContextMenu& menu) {
        for (const MenuItem& item : menu)
            items += item.text + "=" + std::to_string(item.id) + "|";
        for (const MenuItem& item : menu)
            if (item.text == "Swap Parts")
                swapItem = item.id;
        // The toolkit's menu shows an item greyed when the frame has it off.
        return swapItem && f.frame().frameState(swapItem).enabled ? swapItem : 0;
    };
    ASSERT_TRUE(hand.moveTo(r1Pin[0], r1Pin[1]));
    hand.sim.MouseClick(wxMOUSE_BTN_RIGHT);
    settleWindows();
    f.host->answerMenu = nullptr;
    ASSERT_NE(swapItem, 0) << "the view's menu has the swap: " << items;
    ASSERT_TRUE(f.frame().frameState(swapItem).enabled) << "with one part held";
    ASSERT_EQ(engine().toolCallback, place::swapDrag) << "the swap waits for its partner: " << hand.status();
    {
        const wxImage choices = win::grabWindow(*f.design().window());
        int changed = 0;
        for (int y = std::max(r3Box.y, 0); y < std::min(r3Box.GetBottom(), choices.GetHeight()); ++y)
            for (int x = std::max(r3Box.x, 0); x < std::min(r3Box.GetRight(), choices.GetWidth()); ++x)
                changed += choices.GetRed(x, y) != unswapped.GetRed(x, y) ||
                           choices.GetGreen(x, y) != unswapped.GetGreen(x, y) ||
                           choices.GetBlue(x, y) != unswapped.GetBlue(x, y);
        EXPECT_GT(changed, 0) << "R3 is shown as a choice";
        f.artefact(*f.design().window(), "nimbpcb_swap_choices.png");
    }
    f.boxes.clear();
    f.answer = platform::MbResult::Ok;
    ASSERT_TRUE(hand.click(r2Pin[0], r2Pin[1]));
    f.answer = platform::MbResult::No;
    ASSERT_FALSE(f.boxes.empty());
    EXPECT_NE(f.boxes.back().find("R2 is locked"), std::string::npos) << f.boxes.back();
    EXPECT_EQ(std::pair(partAt("R1").x, partAt("R1").y), std::pair(r2Was.x, r2Was.y))
        << "swapped: " << hand.status();
    EXPECT_EQ(std::pair(partAt("R2").x, partAt("R2").y), std::pair(r1Was.x, r1Was.y));
    EXPECT_TRUE(partAt("R2").state & boarddb::CompStateLocked);

    // Make Cluster while a copy of R3 follows the pointer: refused until it is dropped.
    const int parts = boardHeader().compCount;
    const auto r3 = padOf("R3", 1);
    ASSERT_TRUE(hand.click(r3[0], r3[1]));
    ASSERT_GT(AltGetDepth(), 0) << "R3 is picked: " << hand.status();
    ASSERT_TRUE(hand.menuChoice(r3[0], r3[1], "Copy")) << hand.lastMenu;
    ASSERT_GT(AltGetDepth(), 0) << "the copy follows the pointer";
    ASSERT_TRUE(hand.menuChoice(r3[0] + 3000, r3[1] + 3000, "Make Cluster")) << hand.lastMenu;
    EXPECT_NE(hand.status().find("Drop the new component first"), std::string::npos) << hand.status();
    EXPECT_EQ(boardHeader().compCount, parts);
    hand.key(WXK_ESCAPE);
    EXPECT_EQ(boardHeader().compCount, parts) << "the copy was let go";

    // Autoroute Board from the Route button's list.
    const int route = categoryOf(w, 33014);
    ASSERT_GE(route, 0);
    ASSERT_TRUE(chooseFromRibbonList(w, route, 33014, 1)) << "Autoroute Board";
    ASSERT_TRUE(batchEnded());
    const std::set<int> r1 = connsOf("R1");
    ASSERT_FALSE(r1.empty());
    int routedBefore = 0;
    for (int c = 1; c <= boardHeader().connCount; ++c)
        routedBefore += routedSegments(c) > 0;
    ASSERT_GE(routedBefore, 8) << hand.status();

    // Unroute Trace > Unroute Part, a click on R1: its copper goes and nothing else changes.
    const int unroute = categoryOf(w, 32929);
    ASSERT_TRUE(chooseFromRibbonList(w, unroute, 32929, 3)) << "Unroute Part";
    EXPECT_NE(engine().toolCallback, nullptr) << "the part pick waits";
    const auto r1pad = padOf("R1", 1);
    ASSERT_TRUE(hand.click(r1pad[0], r1pad[1]));
    for (const int c : r1)
        EXPECT_EQ(routedSegments(c), 0) << "connection " << c << " of R1";
    EXPECT_EQ(hand.status().find("No connection was routed"), std::string::npos) << hand.status();
    EXPECT_EQ(engine().idleStep, nullptr) << "nothing routes";
    int routedAfter = 0;
    for (int c = 1; c <= boardHeader().connCount; ++c)
        routedAfter += routedSegments(c) > 0;
    EXPECT_EQ(routedAfter, routedBefore - int(r1.size()));
    hand.key(WXK_ESCAPE);
    EXPECT_EQ(engine().toolCallback, nullptr) << "Escape ends the pick";

    // Clean Up Design where a design opens, in artwork mode (DRC Off): Deselect All and "Remove
    // unused footprints": no route changes, the unused footprints go.
    ASSERT_TRUE(chooseDrcMode(f, "DRC Off Mode"));
    ASSERT_EQ(f.design().view().engineWindow().mode, ModeArtwork);
    std::vector<std::vector<uint8_t>> before;
    for (int c = 1; c <= boardHeader().connCount; ++c)
        before.push_back(connOf(c));
    const int footprints = boardHeader().footprintCount;
    layoutDialogs(f).whileShown = [&](dialogs::wxui::LayoutDialogWindow& d) {
        EXPECT_EQ(d.GetTitle(), "Clean Up Design");
        clickControl(d, dialogs::CuDeselectAll);
        auto* remove = dynamic_cast<wxCheckBox*>(d.widget(dialogs::CuRemoveFootprints));
        if (remove && !remove->GetValue())
            clickControl(d, dialogs::CuRemoveFootprints);
        clickControl(d, dialogs::IdOk);
    };
    const int tools = categoryOf(w, 32879);
    ASSERT_TRUE(clickRibbonButton(w, tools, 32879));
    EXPECT_EQ(f.design().view().engineWindow().mode, ModeArtwork);
    for (int c = 1; c <= boardHeader().connCount; ++c)
        EXPECT_EQ(connOf(c), before[size_t(c - 1)]) << "connection " << c << " kept its shape";
    EXPECT_LT(boardHeader().footprintCount, footprints) << "the unused footprints went";
    // Select All: the passes reshape routes.
    layoutDialogs(f).whileShown = [&](dialogs::wxui::LayoutDialogWindow& d) {
        clickControl(d, dialogs::CuSelectAll);
        clickControl(d, dialogs::IdOk);
    };
    ASSERT_TRUE(clickRibbonButton(w, tools, 32879));
    layoutDialogs(f).whileShown = nullptr;
    int reshaped = 0;
    for (int c = 1; c <= boardHeader().connCount; ++c)
        reshaped += connOf(c) != before[size_t(c - 1)];
    EXPECT_GT(reshaped, 0) << "Cleanup Design reshaped routes in artwork mode";

    f.artefact(*f.design().window(), "nimbpcb_board_edits.png");

    ASSERT_TRUE(savedWithCtrlS(f, board));
    const std::string saved = savedBoard(
        board,
        "(sorted((c['name'], c['x'], c['y'], c['rot'], c['state'] & 0x210) for c in b['comps'] "
        "if c['name'] in ('R1', 'R2')), len(b['comps']), "
        "sorted(i + 1 for i, c in enumerate(b['conns']) if all(k['layer'] == 0 for k in c['corners'])))");
    const auto unrouted = [&] {
        std::string s;
        for (const int c : r1)
            s += (s.empty() ? "" : ", ") + std::to_string(c);
        return s;
    }();
    // The two exchanged places, sides and rotations; R2 stays locked.
    const auto place = [](const char* name, const PartAt& at, int flags) {
        return "('" + std::string(name) + "', " + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
               std::to_string(at.rotation) + ", " + std::to_string(flags) + ")";
    };
    EXPECT_EQ(saved, "([" + place("R1", r2Was, 0x200) + ", " + place("R2", r1Was, 0x10) + "], " +
                         std::to_string(parts) + ", [" + unrouted + "])\n");
}

TEST(NimbPCBBoardEditsWalk, FreeViasTheViaArrayPlaceByFilterAndAddPart) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    TSN_REQUIRE_PYTHON();
    const std::string board = placedBoard(f, "adds.qel");
    ASSERT_TRUE(f.start({board}));
    MainFrameWindow& w = f.window();
    Hand hand{f};
    pressKey(f, WXK_HOME);
    const int parts = boardHeader().compCount;

    // Insert > Free Via, then Free Via... from the view's menu: the dialog offers VIA24 and GND.
    const int insert = categoryOf(w, 32801);
    ASSERT_GE(insert, 0);
    ASSERT_TRUE(clickRibbonButton(w, insert, 32801));
    std::string caption, padstack, net;
    layoutDialogs(f).whileShown = [&](dialogs::wxui::LayoutDialogWindow& d) {
        caption = d.GetTitle().utf8_string();
        if (auto* t = dynamic_cast<wxTextEntry*>(d.widget(dialogs::FvPadstack)))
            padstack = t->GetValue().utf8_string();
        if (auto* t = dynamic_cast<wxTextEntry*>(d.widget(dialogs::FvNet)))
            net = t->GetValue().utf8_string();
        clickControl(d, dialogs::IdOk);
    };
    const int32_t vx = 60000, vy = 80000; // an empty place on the board
    ASSERT_TRUE(hand.menuChoice(vx, vy, "Free Via...")) << hand.lastMenu;
    EXPECT_EQ(caption, "Add Free Via");
    EXPECT_EQ(padstack, "VIA24");
    EXPECT_EQ(net, "GND");
    EXPECT_EQ(boardHeader().compCount, parts + 1) << hand.status();
    hand.key(WXK_ESCAPE);
    // Again, cancelled: nothing is added.
    layoutDialogs(f).whileShown = [&](dialogs::wxui::LayoutDialogWindow& d) { clickControl(d, dialogs::IdCancel); };
    ASSERT_TRUE(hand.menuChoice(vx, vy, "Free Via...")) << hand.lastMenu;
    EXPECT_EQ(boardHeader().compCount, parts + 1);
    hand.key(WXK_ESCAPE);

    // Setup > Free Via Array with a stored via the board lacks: VIA24 is offered and OK takes it.
    preferences().FRVIA_FOOTPRINT = "VIA1";
    std::string offered;
    f.boxes.clear();
    layoutDialogs(f).whileShown = [&](dialogs::wxui::LayoutDialogWindow& d) {
        if (auto* t = dynamic_cast<wxTextEntry*>(d.widget(dialogs::VmPadstack)))
            offered = t->GetValue().utf8_string();
        clickControl(d, dialogs::IdOk);
        // A refused OK leaves the dialog up: it is closed so that the walk goes on.
        if (d.IsShown())
            d.EndModal(wxID_CANCEL);
    };
    ASSERT_TRUE(clickRibbonButton(w, categoryOf(w, 32862), 32862));
    EXPECT_EQ(offered, "VIA24");
    EXPECT_EQ(preferences().FRVIA_FOOTPRINT, "VIA24") << "OK took it";
    for (const std::string& b : f.boxes)
        EXPECT_EQ(b.find("Cannot find padstack"), std::string::npos) << b;

    // Insert > Free Via again, then Add Part from the Parts pane's toolbar: the part dialog (not
    // the free via one), a name and a footprint typed, OK: a part.
    ASSERT_TRUE(clickRibbonButton(w, insert, 32801));
    ASSERT_EQ(f.design().view().engineWindow().selectFilter, 1) << "the free via tool is current";
    f.frame().showPane(paneIndexOfId(paneid::Parts));
    settleWindows();
    panes::wxui::SpreadsheetWindow* parts_ = f.window().paneWindows().componentsWindow();
    ASSERT_NE(parts_, nullptr);
    wxButton* add = parts_->commandButton(33057);
    ASSERT_NE(add, nullptr);
    layoutDialogs(f).whileShown = [&](dialogs::wxui::LayoutDialogWindow& d) {
        EXPECT_EQ(d.GetTitle().utf8_string(), "Add New Part");
        if (!d.widget(dialogs::CpRefDes)) {
            clickControl(d, dialogs::IdCancel);
            return;
        }
        if (auto* t = dynamic_cast<wxTextEntry*>(d.widget(dialogs::CpFootprint)))
            t->SetValue("RC05");
        typeAndPressOk(d, *d.widget(dialogs::CpRefDes), "U9");
    };
    win::clickAt(*add, wxPoint(add->GetClientSize().x / 2, add->GetClientSize().y / 2));
    settleWindows();
    layoutDialogs(f).whileShown = nullptr;
    EXPECT_GT(CompFind("U9"), 0) << hand.status();
    EXPECT_EQ(boardHeader().compCount, parts + 2);
    // Move Part: the part tool again.
    ASSERT_TRUE(clickRibbonButton(w, categoryOf(w, 32797), 32797));
    // Place By Filter with R4 on the bottom side: the filter (its four part-type boxes as it
    // opens) picks R4 to place.
    {
        uint8_t c[CompRec::size] = {};
        CompGet(CompFind("R4"), c);
        setField(c, CompRec::state, uint16_t(getField(c, CompRec::state) | boarddb::CompStateMirrored));
        CompPut(CompFind("R4"), c);
    }
    WxEditDialogHost forms(&w);
    setEditDialogHost(&forms);
    forms.whileShown = [&](EditFormWindow& d) {
        settleWindows(5);
        EXPECT_EQ(d.GetTitle(), "Part Selection Filter");
        if (auto* t = dynamic_cast<wxTextCtrl*>(d.control(place::filterctl::RefDes)))
            t->SetValue("R4");
        wxWindow* ok = d.FindWindow(wxID_OK);
        ASSERT_NE(ok, nullptr);
        win::clickAt(*ok, wxPoint(ok->GetClientSize().x / 2, ok->GetClientSize().y / 2));
    };
    ASSERT_TRUE(clickRibbonButton(w, categoryOf(w, 32857), 32857)) << "Place By Filter";
    setEditDialogHost(nullptr);
    {
        std::set<int> held;
        for (int32_t at = 1; at <= AltGetMax(); ++at) {
            AltView v{};
            if (GetAltView(at, &v) && v.kind == boarddb::DbKind::Comp && !(v.flags & kAltViewDelete))
                held.insert(v.id);
        }
        EXPECT_EQ(held, std::set<int>{CompFind("R4")}) << "the bottom part is chosen";
    }
    hand.key(WXK_ESCAPE);

    f.artefact(*f.design().window(), "nimbpcb_board_adds.png");

    ASSERT_TRUE(savedWithCtrlS(f, board));
    // The free via bit (1) of the added ones' kinds: U9 is a part.
    const std::string saved = savedBoard(
        board, "(len(b['comps']), sorted((c['name'], 0 < c['x'] < 120000 and 0 < c['y'] < 90000, c['kinds'] & 1) "
               "for c in board_records.read(sys.argv[2], True)['comps'] "
               "if c['name'].startswith('~FV') or c['name'] == 'U9'))");
    EXPECT_EQ(saved, "(" + std::to_string(parts + 2) + ", [('U9', True, 0), ('~FV1', True, 1)])\n")
        << "both added inside the board outline";
}

} // namespace
} // namespace pcb::wxui
