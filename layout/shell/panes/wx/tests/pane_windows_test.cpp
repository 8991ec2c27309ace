// The panes in NimbPCB's window under Xvfb, walked as a designer does: a copy of the flow's
// board opened, the Parts tab shown, a component's row clicked, a value typed into its cell and
// the board saved with Ctrl+S; the saved file read back by the record format's independent
// reader, with exactly the edited field changed.
#include "program_fixture.h"

#include "pcb/panes/components_pane.h"
#include "pcb/panes/wx/pane_windows.h"
#include "pcb/panes/wx/spreadsheet_window.h"

#include "pcb/shell/pane_places.h"

#include "boarddb/edit_store.h"

#include <wx/grid.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

namespace pcb::wxui {
namespace {

using pcb::panes::CComponentsPane;

// The lines of the independent reader for the file's component records.
std::vector<std::string> componentLines(const std::string& path) {
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "boarddb/files/tests/record_fixture.py").string(), "decode", path});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::vector<std::string> out;
    size_t at = 0;
    while (at < r.output.size()) {
        const size_t end = r.output.find('\n', at);
        const std::string line = r.output.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.rfind("Comp ", 0) == 0)
            out.push_back(line);
        at = end == std::string::npos ? r.output.size() : end + 1;
    }
    return out;
}

// Clicks the centre of a grid cell through the X server.
void clickCell(wxGrid& grid, int row, int col) {
    grid.MakeCellVisible(row, col);
    settleWindows(5);
    const wxRect cell = grid.CellToRect(row, col);
    const wxPoint inWindow =
        grid.CalcScrolledPosition(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
    wxUIActionSimulator sim;
    sim.MouseMove(grid.GetGridWindow()->ClientToScreen(inWindow));
    settleWindows(5);
    sim.MouseClick(wxMOUSE_BTN_LEFT);
    settleWindows();
}

TEST(NimbPCBPanes, AValueTypedIntoTheComponentsPaneIsSavedAndOnlyThatFieldChanges) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({}));
    const std::string path = boardCopy(f.dir, "board.qel");
    const std::vector<std::string> before = componentLines(path);
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(f.frame().document().OnOpenDocument(path), 1);
    f.frame().showPane(paneIndexOfId(paneid::Parts));
    settleWindows();
    CComponentsPane& pane = f.window().paneWindows().components();
    panes::wxui::SpreadsheetWindow* window = f.window().paneWindows().componentsWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(size_t(window->grid()->GetNumberRows()), pane.rowCount());
    ASSERT_GT(pane.rowCount(), 1u);

    // Sorted by reference designator, descending: the first row shown is the last name.
    pane.sortBy(CComponentsPane::RefDes, false);
    settleWindows();
    const size_t row = pane.displayRow(0);
    const std::string name = pane.row(row).cells[CComponentsPane::RefDes].text;
    EXPECT_EQ(window->grid()->GetCellValue(0, CComponentsPane::RefDes).utf8_string(), name);

    // A click selects the row in the engine; typing into the Value cell edits it.
    clickCell(*window->grid(), 0, CComponentsPane::Value);
    ASSERT_EQ(pane.selection(), std::set<size_t>{row}) << (f.boxes.empty() ? "" : f.boxes.back());
    wxUIActionSimulator sim;
    // The first key opens the cell's editor with itself; the rest goes into the editor.
    sim.Char('4');
    settleWindows(10);
    sim.Text("7k");
    settleWindows(5);
    sim.Char(WXK_RETURN);
    settleWindows();
    EXPECT_EQ(pane.row(row).cells[CComponentsPane::Value].text, "47k");
    f.artefact(*window, "nimbpcb_components_pane.png");

    // A click into the design ends the edit; Ctrl+S saves: the saved file holds the new value
    // and nothing else changed among the components.
    {
        wxWindow* view = f.design().window();
        sim.MouseMove(view->ClientToScreen(wxPoint(5, 5)));
        settleWindows(5);
        sim.MouseClick(wxMOUSE_BTN_LEFT);
        settleWindows();
    }
    sim.Char('s', wxMOD_CONTROL);
    settleWindows(40);
    const std::vector<std::string> after = componentLines(path);
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        if (after[i] == before[i])
            continue;
        ++changed;
        EXPECT_EQ(after[i].substr(0, after[i].rfind('|') + 1), before[i].substr(0, before[i].rfind('|') + 1));
        EXPECT_EQ(after[i].substr(after[i].rfind('|') + 1), "47k");
        EXPECT_EQ(after[i].rfind("Comp " + name + "|", 0), 0u);
    }
    EXPECT_EQ(changed, 1);
}

} // namespace
} // namespace pcb::wxui
