// What a designer reads in NimbPCB's window at a common screen width, walked with keys and mouse
// under Xvfb: the route tools' hint about the DRC modes shows whole in the status line beside the
// DRC box, which a click opens, and the System Settings button; the View
// category's footprint buttons read right; the padstacks pane lists the footprint library's padstacks while
// the footprint editor is open and the board's again after it; the board saved with Ctrl+S passes the record
// format's independent reader.
#include "program_hand.h"

#include "pcb/panes/padstacks_pane.h"
#include "pcb/panes/wx/pane_windows.h"
#include "pcb/shell/status_bar.h"
#include "pcb/shell/wx/status_bar_window.h"

#include "pcb/engine_state.h"

#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/thru_rec.h"

#include <wx/combobox.h>
#include <wx/stattext.h>

#include <map>

namespace pcb::wxui {
namespace {

// Where the padstacks pane's rows differ from the names the view's database gives those
// padstacks ("" none; "no rows" when it lists none).
std::string paneAgainstDatabase(ProgramFixture& f, int viewIndex) {
    std::map<int, std::string> names;
    {
        EngineCommand bracket(f.window().viewWindow(viewIndex).view());
        DbRec h;
        DbGet(&h);
        std::vector<uint8_t> r(boarddb::ThruRec::size);
        for (int id = 1; id <= h.padstackCount; ++id) {
            ThruGet(id, r.data());
            names[id] = NameStr(boarddb::getField(r.data(), boarddb::ThruRec::name));
        }
    }
    const panes::CPadstacksPane& pane = f.window().paneWindows().padstacks();
    std::string wrong;
    size_t rows = 0;
    for (size_t i = 0; i < pane.rowCount(); ++i) {
        const auto& row = pane.row(i);
        if (row.sub != 0)
            continue;
        ++rows;
        const std::string listed = row.cells[panes::CPadstacksPane::Name].text;
        if (names[row.id] != listed)
            wrong += " " + std::to_string(row.id) + ":" + listed + "!=" + names[row.id];
    }
    return rows == 0 ? "no rows" : wrong;
}

TEST(NimbPCBReadingWalk, TheRouteHintTheFootprintButtonsAndThePadstacksPaneReadRight) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    TSN_REQUIRE_PYTHON();
    const std::string board = boardCopy(f.dir, "reading.qel");
    ASSERT_TRUE(f.start({board}));
    MainFrameWindow& w = f.window();
    pressKey(f, WXK_HOME);

    // At a common screen's width, in DRC Off Mode (a fresh window's).
    w.SetSize(0, 0, 1280, 900);
    settleWindows();

    // The pointer at the view's lower left corner: the coordinates read long.
    {
        wxWindow* view = f.design().window();
        wxUIActionSimulator().MouseMove(view->ClientToScreen(wxPoint(2, view->GetClientSize().y - 2)));
        settleWindows(5);
    }
    // F2 says which modes route: the whole sentence shows.
    pressKey(f, WXK_F2);
    auto* message = dynamic_cast<wxStaticText*>(w.statusBar().widgetOf(statusid::Message));
    ASSERT_NE(message, nullptr);
    const wxString hint = message->GetLabel();
    ASSERT_NE(hint.Find("DRC Warn Mode"), wxNOT_FOUND) << hint.utf8_string();
    settleWindows();
    EXPECT_TRUE(message->IsShownOnScreen());
    EXPECT_LE(message->GetTextExtent(hint).x, message->GetClientSize().x)
        << "the hint is cut at " << message->GetClientSize().x << " pixels, the pointer reading "
        << w.statusBar().widgetOf(statusid::Pointer)->GetLabel().utf8_string();
    EXPECT_TRUE(w.statusBar().widgetOf(statusid::DrcMode)->IsShownOnScreen())
        << "the box the hint names stays in the bar";
    EXPECT_TRUE(w.statusBar().widgetOf(statusid::SystemSettings)->IsShownOnScreen())
        << "and the System Settings button";
    for (const int id : {statusid::Message, statusid::DrcMode, statusid::SystemSettings}) {
        const wxRect r = w.statusBar().widgetOf(id)->GetRect();
        EXPECT_TRUE(wxRect(w.statusBar().GetClientSize()).Contains(r)) << id << " lies inside the bar";
    }
    f.artefact(w.statusBar(), "nimbpcb_route_hint_at_1280.png");
    // The box takes a click: its list opens and the keys choose the mode the hint names.
    {
        auto* box = dynamic_cast<wxComboBox*>(w.statusBar().widgetOf(statusid::DrcMode));
        ASSERT_NE(box, nullptr);
        wxUIActionSimulator sim;
        sim.MouseMove(box->ClientToScreen(wxPoint(box->GetSize().x / 2, box->GetSize().y / 2)));
        settleWindows(5);
        sim.MouseClick();
        settleWindows(20);
        sim.Char(WXK_UP);
        settleWindows(5);
        sim.Char(WXK_RETURN);
        settleWindows(20);
        EXPECT_EQ(box->GetStringSelection(), "DRC Warn Mode");
        EXPECT_EQ(f.frame().statusBar().selectedData(statusid::DrcMode), 115) << "the frame took the choice";
        pressKey(f, WXK_ESCAPE);
    }

    // View > Footprint Libraries: the footprint editor's category and the library's padstacks.
    EXPECT_EQ(paneAgainstDatabase(f, 0), "");
    ASSERT_TRUE(clickRibbonButton(w, ribboncat::View, 32786));
    ASSERT_EQ(f.frame().tabView().activeViewIndex(), 1);
    settleWindows();
    f.artefact(w, "nimbpcb_footprint_editor_padstacks.png");
    // A fresh installation's footprint editor opens on an empty library, which uses no padstack:
    // the board's are gone from the pane.
    const std::string inEditor = paneAgainstDatabase(f, 1);
    EXPECT_TRUE(inEditor.empty() || inEditor == "no rows") << inEditor;
    ASSERT_TRUE(clickRibbonButton(w, ribboncat::FootprintEditor, 33048));
    ASSERT_EQ(f.frame().tabView().activeViewIndex(), 0);
    settleWindows();
    EXPECT_EQ(paneAgainstDatabase(f, 0), "") << "the board's again";
    // The footprint buttons' texts, as the View category shows them.
    clickRibbonTab(w, ribboncat::View);
    EXPECT_EQ(w.shownCategory(), ribboncat::View);
    f.artefact(w.ribbon(), "nimbpcb_view_category.png");
    for (const auto& category : ribbonCategories())
        for (const auto& panel : category.panels)
            for (const auto& e : panel.elements) {
                EXPECT_EQ(e.label.find("Libaries"), std::string::npos) << e.label;
                EXPECT_EQ(e.label.find("Foorptint"), std::string::npos) << e.label;
            }
    pressKey(f, 's', wxMOD_CONTROL);
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "boarddb/files/tests/record_fixture.py").string(), "decode", board});
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

} // namespace
} // namespace pcb::wxui
