// The panes in NimbPCB's window under Xvfb, walked as a designer does: a copy of the flow's
// board opened, the Parts tab shown, a component's row clicked, a value typed into its cell and
// the board saved with Ctrl+S; the saved file read back by the record format's independent
// reader, with exactly the edited field changed.
#include "program_hand.h"

#include <sstream>

#include "pcb/panes/components_pane.h"
#include "pcb/panes/errors_pane.h"
#include "pcb/panes/footprints_pane.h"
#include "pcb/panes/layers_pane.h"
#include "pcb/panes/nets_pane.h"
#include "pcb/dialogs/wx/colour_palette_window.h"
#include "pcb/panes/obstacles_pane.h"
#include "pcb/panes/packages_pane.h"
#include "pcb/panes/padstacks_pane.h"
#include "pcb/panes/pane_engine.h"
#include "pcb/panes/part_fields.h"
#include "pcb/panes/properties_bar.h"
#include "pcb/panes/shape_fields.h"
#include "pcb/panes/text_fields.h"
#include "pcb/panes/text_pane.h"
#include "pcb/panes/wx/pane_windows.h"
#include "pcb/panes/wx/properties_bar_window.h"
#include "pcb/panes/wx/spreadsheet_window.h"

#include "pcb/shell/hooks.h"

#include "platform/held_file_lock.h"

#include "pcb/dialogs/part_attachment.h"
#include "pcb/dialogs/wx/layout_dialog_window.h"
#include "platform/message_box.h"
#include "platform/ui/toolkit.h"
#include "pcb/shell/pane_places.h"

#include "pcb/draw/zoom.h"
#include "pcb/engine_state.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/padstacks.h"
#include "boarddb/thru_rec.h"

#include "boarddb/edit_store.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <cmath>

#include <tsn_test/window.h>

#include <map>

namespace win = tsn::test::window;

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

// The independent reader's lines of one record kind ("Text", "Error", "Comp").
bool drillChartRecord(const std::string& kind, const std::string& line) {
    const size_t flagsField = kind == "Text" ? 10 : kind == "Obs" ? 8 : 0;
    if (flagsField == 0)
        return false;
    size_t at = 0;
    for (size_t k = 0; k < flagsField && at != std::string::npos; ++k)
        at = line.find('|', at + 1);
    if (at == std::string::npos)
        return false;
    const long flags = std::atol(line.c_str() + at + 1);
    return (flags & (kind == "Text" ? 0x40 : 0x800)) != 0;
}

std::vector<std::string> recordLines(const std::string& path, const std::string& kind) {
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "layout/shell/panes/tests/pane_records.py").string(), path});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::vector<std::string> out;
    size_t at = 0;
    while (at < r.output.size()) {
        size_t end = r.output.find('\n', at);
        if (end == std::string::npos)
            end = r.output.size();
        const std::string line = r.output.substr(at, end - at);
        // The drill chart's texts and lines are drawn anew whenever the design opens; they come
        // after the design's own records.
        if (line.rfind(kind + "|", 0) == 0 && !drillChartRecord(kind, line))
            out.push_back(line);
        at = end + 1;
    }
    return out;
}

std::vector<std::string> splitBars(const std::string& line) {
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t bar; (bar = line.find('|', at)) != std::string::npos; at = bar + 1)
        out.push_back(line.substr(at, bar - at));
    out.push_back(line.substr(at));
    return out;
}

// A click into the design ends the pane's edit, and Ctrl+S saves.
void clickDesignAndSave(ProgramFixture& f) {
    wxWindow* view = f.design().window();
    win::clickAt(*view, wxPoint(5, 5), wxMOUSE_BTN_LEFT);
    settleWindows();
    win::pressKey('s', wxMOD_CONTROL);
    settleWindows(40);
}

// Clicks the centre of a grid cell through the X server.
void clickCell(wxGrid& grid, int row, int col) {
    grid.MakeCellVisible(row, col);
    settleWindows(5);
    const wxRect cell = grid.CellToRect(row, col);
    const wxPoint inWindow =
        grid.CalcScrolledPosition(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
    win::clickAt(*grid.GetGridWindow(), inWindow, wxMOUSE_BTN_LEFT);
    settleWindows();
}

// Types into the cell the click opened, as a designer does (the first key opens its editor), and
// ends with Return.
void typeAndEnter(const std::string& text) {
    win::pressKey(text[0]);
    settleWindows(10);
    win::typeText(text.substr(1).c_str());
    settleWindows(5);
    win::pressKey(WXK_RETURN);
    settleWindows();
}

// A copy of the flow's board opened in the started program with the pane's tab in front; the
// copy's path.
std::string openBoardInPane(ProgramFixture& f, int paneId) {
    const std::string path = boardCopy(f.dir, "board.qel");
    EXPECT_EQ(f.frame().document().OnOpenDocument(path), 1);
    f.frame().showPane(paneIndexOfId(paneId));
    settleWindows();
    return path;
}

// A click on a row's label (a group's "+" or "-").
void clickRowLabel(wxGrid& grid, int row) {
    grid.MakeCellVisible(row, 0);
    settleWindows(5);
    const wxRect cell = grid.CellToRect(row, 0);
    const wxPoint inGrid = grid.CalcScrolledPosition(cell.GetPosition());
    win::clickAt(*grid.GetGridRowLabelWindow(),
                 wxPoint(grid.GetRowLabelSize() / 2, inGrid.y + cell.height / 2), wxMOUSE_BTN_LEFT);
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
    // The first key opens the cell's editor with itself; the rest goes into the editor.
    typeAndEnter("47k");
    EXPECT_EQ(pane.row(row).cells[CComponentsPane::Value].text, "47k");
    EXPECT_EQ(pane.selection(), std::set<size_t>{row}) << "Enter leaves the edited row selected";
    EXPECT_EQ(window->grid()->GetGridCursorRow(), 0);
    f.artefact(*window, "nimbpcb_components_pane.png");

    // A click into the design ends the edit; Ctrl+S saves: the saved file holds the new value
    // and nothing else changed among the components.
    clickDesignAndSave(f);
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

// The saved text records against those before: text `id` alone changed, to `mils` high.
void expectTextHeightSaved(const std::vector<std::string>& before, const std::vector<std::string>& after,
                           int id, long mils) {
    ASSERT_EQ(after.size(), before.size());
    DbRec h;
    DbGet(&h);
    for (size_t i = 0; i < after.size(); ++i) {
        std::vector<std::string> a = splitBars(after[i]), b = splitBars(before[i]);
        if (int(i) + 1 == id) {
            EXPECT_EQ(std::stol(a[6]), mils * h.resolution) << "the height typed in mils";
            a[6] = b[6];
        }
        EXPECT_EQ(a, b) << i;
    }
}

TEST(NimbPCBPanes, AHeightTypedIntoTheTextPaneIsSavedForThatTextAlone) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({}));
    const std::string path = boardCopy(f.dir, "board.qel");
    const std::vector<std::string> before = recordLines(path, "Text");
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(f.frame().document().OnOpenDocument(path), 1);
    f.frame().showPane(paneIndexOfId(paneid::Text));
    settleWindows();
    panes::CTextPane& pane = f.window().paneWindows().texts();
    panes::wxui::SpreadsheetWindow* window = f.window().paneWindows().textsWindow();
    // The pane lists the drill chart's texts too, after the design's own.
    ASSERT_GE(size_t(window->grid()->GetNumberRows()), before.size());
    clickCell(*window->grid(), 0, panes::CTextPane::Height);
    ASSERT_EQ(pane.selection().size(), 1u);
    const size_t row = *pane.selection().begin();
    typeAndEnter("60");
    f.artefact(*window, "nimbpcb_text_pane.png");
    // Ctrl+S with the focus still in the pane saves the edit.
    win::pressKey('s', wxMOD_CONTROL);
    settleWindows(40);
    expectTextHeightSaved(before, recordLines(path, "Text"), pane.row(row).id, 60);
}

// A text picked in the Text pane (its first cell clicked) shows in the properties bar; a height
// typed there, then a click on the Parts pane's tab (the next pane), and Ctrl+S from the design:
// the saved file holds the height for that text alone.
TEST(NimbPCBPanes, AHeightTypedIntoThePropertiesBarForATextIsSavedForThatTextAlone) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({}));
    const std::string path = boardCopy(f.dir, "board.qel");
    const std::vector<std::string> before = recordLines(path, "Text");
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(f.frame().document().OnOpenDocument(path), 1);
    f.frame().showPane(paneIndexOfId(paneid::Text));
    settleWindows();
    panes::CTextPane& pane = f.window().paneWindows().texts();
    // The first cell of the pane's grid is its cursor cell: a click there selects the row too.
    clickCell(*f.window().paneWindows().textsWindow()->grid(), 0, panes::CTextPane::Text);
    ASSERT_EQ(pane.selection().size(), 1u);
    EXPECT_FALSE(f.window().paneWindows().textsWindow()->grid()->IsCellEditControlShown());
    const int id = pane.row(*pane.selection().begin()).id;
    f.frame().showPane(paneIndexOfId(paneid::Properties));
    settleWindows();
    panes::CPropertiesBar& bar = f.window().paneWindows().properties();
    ASSERT_EQ(bar.shownKind(), panes::propkind::Texts);
    int heightRow = -1;
    for (size_t i = 0; i < bar.items().size(); ++i)
        if (bar.items()[i].cell.field == panes::textfield::Height)
            heightRow = int(i);
    ASSERT_GE(heightRow, 0);
    clickCell(*f.window().paneWindows().propertiesWindow()->grid(), heightRow, 1);
    typeAndEnter("75");
    f.frame().showPane(paneIndexOfId(paneid::Parts));
    settleWindows();
    clickDesignAndSave(f);
    expectTextHeightSaved(before, recordLines(path, "Text"), id, 75);
}

TEST(NimbPCBPanes, AClickOnAnErrorSelectsTheMarkerAndCentresTheDesignOnIt) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({}));
    const std::string path = boardCopy(f.dir, "board.qel");
    ASSERT_EQ(f.frame().document().OnOpenDocument(path), 1);
    DbRec h;
    DbGet(&h);
    const int32_t points[2][2] = {{h.minX + 3000, h.minY + 4000}, {h.maxX - 3000, h.maxY - 5000}};
    for (const auto& p : points) {
        uint8_t m[boarddb::ErrorRec::size] = {};
        boarddb::setField(m, boarddb::ErrorRec::x, p[0]);
        boarddb::setField(m, boarddb::ErrorRec::y, p[1]);
        boarddb::setField(m, boarddb::ErrorRec::errorType, uint8_t(3));
        boarddb::setField(m, boarddb::ErrorRec::layer, uint8_t(1));
        ASSERT_EQ(DbErrorPut(DbErrorCreate(), m), 1);
    }
    UBroadcastToPanes(WM_COMMAND_MESSAGE, 30050, 0);
    f.frame().showPane(paneIndexOfId(paneid::Errors));
    settleWindows();
    panes::CErrorsPane& pane = f.window().paneWindows().errors();
    panes::wxui::SpreadsheetWindow* window = f.window().paneWindows().errorsWindow();
    ASSERT_EQ(window->grid()->GetNumberRows(), 2);
    clickCell(*window->grid(), 1, panes::CErrorsPane::Description);
    ASSERT_EQ(pane.selection(), std::set<size_t>{1});
    const ViewRequest v = viewRequest();
    EXPECT_EQ(v.centreX, points[1][0]);
    EXPECT_EQ(v.centreY, points[1][1]);
    f.artefact(f.window(), "nimbpcb_errors_pane.png");
}

TEST(NimbPCBPanes, TwoPartsPickedInThePaneShowInThePropertiesBarAndAValueTypedThereReachesBoth) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({}));
    const std::string path = boardCopy(f.dir, "board.qel");
    const std::vector<std::string> before = recordLines(path, "Comp");
    ASSERT_EQ(f.frame().document().OnOpenDocument(path), 1);
    f.frame().showPane(paneIndexOfId(paneid::Parts));
    f.frame().showPane(paneIndexOfId(paneid::Properties));
    settleWindows();
    CComponentsPane& pane = f.window().paneWindows().components();
    wxGrid& sheet = *f.window().paneWindows().componentsWindow()->grid();
    // Row 0 clicked, then Shift+Down takes row 1 in.
    clickCell(sheet, 0, CComponentsPane::Value);
    EXPECT_EQ(pane.selection().size(), 1u) << "the click";
    win::pressKey(WXK_DOWN, wxMOD_SHIFT);
    settleWindows();
    ASSERT_EQ(pane.selection().size(), 2u);
    panes::CPropertiesBar& bar = f.window().paneWindows().properties();
    ASSERT_EQ(bar.shownKind(), panes::propkind::Parts);
    wxGrid& list = *f.window().paneWindows().propertiesWindow()->grid();
    ASSERT_EQ(size_t(list.GetNumberRows()), bar.items().size());
    EXPECT_EQ(list.GetCellValue(0, 1), "") << "two names: the field shows nothing";
    int valueRow = -1;
    for (size_t i = 0; i < bar.items().size(); ++i)
        if (bar.items()[i].cell.field == panes::partfield::Value)
            valueRow = int(i);
    ASSERT_GE(valueRow, 0);
    clickCell(list, valueRow, 1);
    typeAndEnter("100n");
    f.artefact(*f.window().paneWindows().propertiesWindow(), "nimbpcb_properties_bar.png");
    clickDesignAndSave(f);
    const std::vector<std::string> after = recordLines(path, "Comp");
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        std::vector<std::string> a = splitBars(after[i]), b = splitBars(before[i]);
        if (a != b) {
            ++changed;
            EXPECT_EQ(a[1], "100n");
            a[1] = b[1];
            EXPECT_EQ(a, b) << "only the value changed";
        }
    }
    EXPECT_EQ(changed, 2);
}

// A part moved by an X typed into the Properties pane is drawn whole at its new place at once:
// outline, pads and texts, nothing left at the old one (a redraw changes nothing).
TEST(NimbPCBPanes, APartMovedByAnXTypedIntoThePropertiesBarIsDrawnWholeWhereItNowStands) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({}));
    openBoardInPane(f, paneid::Parts);
    f.frame().showPane(paneIndexOfId(paneid::Properties));
    settleWindows();
    wxGrid& sheet = *f.window().paneWindows().componentsWindow()->grid();
    clickCell(sheet, 0, CComponentsPane::Value);
    panes::CPropertiesBar& bar = f.window().paneWindows().properties();
    ASSERT_EQ(bar.shownKind(), panes::propkind::Parts);
    int xRow = -1;
    for (size_t i = 0; i < bar.items().size(); ++i)
        if (bar.items()[i].cell.field == panes::partfield::X)
            xRow = int(i);
    ASSERT_GE(xRow, 0);
    wxGrid& list = *f.window().paneWindows().propertiesWindow()->grid();
    const std::string was = list.GetCellValue(xRow, 1).utf8_string();
    clickCell(list, xRow, 1);
    typeAndEnter(std::to_string(std::atoi(was.c_str()) + 300));
    EXPECT_NE(list.GetCellValue(xRow, 1).utf8_string(), was) << "the part moved";
    f.artefact(*f.window().viewWindow(0).window(), "nimbpcb_part_moved_by_properties.png");
    // The part's outline: its own obstacle, drawn about where the part now stands. The middle of
    // its left side shows the outline's colour there, and not at the old place.
    int16_t part = 0;
    DbRec h;
    DbGet(&h);
    for (int16_t id = 1; id <= h.compCount && !part; ++id)
        if (AltFind(boarddb::DbKind::Comp, id) > 0)
            part = id;
    ASSERT_GT(part, 0) << "the part edited is held";
    uint8_t held[boarddb::CompRec::size], stored[boarddb::CompRec::size];
    AltGet(boarddb::DbKind::Comp, part, held);
    CompGet(part, stored);
    const int32_t nowX = boarddb::getField(held, boarddb::CompRec::x),
                  oldX = boarddb::getField(stored, boarddb::CompRec::x), y = boarddb::getField(held, boarddb::CompRec::y);
    const int obs = ObsCompFirst(part);
    ASSERT_NE(obs, 0) << "the part has its outline";
    std::vector<uint8_t> o(size_t{boarddb::ObsRec::bufferSize});
    ObsGet(obs, o.data());
    int32_t left = INT32_MAX, low = INT32_MAX, high = INT32_MIN;
    for (int i = 0; i < boarddb::getField(o.data(), boarddb::ObsRec::cornerCount); ++i) {
        const uint8_t* c = boarddb::element(o.data(), boarddb::ObsRec::corners, i);
        left = std::min(left, boarddb::getField(c, boarddb::ObsCorner::x));
        low = std::min(low, boarddb::getField(c, boarddb::ObsCorner::y));
        high = std::max(high, boarddb::getField(c, boarddb::ObsCorner::y));
    }
    const EngineCanvas& canvas = f.design().engineView().canvas;
    wxEngineWindow& view = *f.design().window();
    // A side drawn there: a column of five lit pixels (at x or beside it), which no grid dot makes.
    const auto coloured = [&](int32_t bx, int32_t by) {
        for (int dx = -1; dx <= 1; ++dx) {
            int lit = 0;
            for (int dy = -2; dy <= 2; ++dy)
                lit += (view.backing().pixel(pixelX(canvas, bx) + dx, pixelY(canvas, by) + dy) & 0xffffff) != 0;
            if (lit == 5)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(coloured(nowX + left, y + (low + high) / 2)) << "the outline where the part stands";
    EXPECT_FALSE(coloured(oldX + left, y + (low + high) / 2)) << "the outline left at the old place";
}

TEST(NimbPCBPanes, AWidthTypedIntoThePropertiesBarForTheBoardOutlineIsSavedAndNothingElseChanges) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({}));
    const std::string path = boardCopy(f.dir, "board.qel");
    const std::vector<std::string> before = recordLines(path, "Obs");
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(f.frame().document().OnOpenDocument(path), 1);
    f.frame().showPane(paneIndexOfId(paneid::Properties));
    settleWindows();
    // The outline selected as the shape tool leaves it: in the working set, the panes told.
    panes::ResetEngineForPane(0, panes::seltool::Shapes);
    std::vector<uint8_t> outline(boarddb::ObsRec::bufferSize);
    ObsGet(1, outline.data());
    ASSERT_EQ(boarddb::getField(outline.data(), boarddb::ObsRec::obsKind), boarddb::ObsKindBoardOutline);
    AltPush();
    AltPut(boarddb::DbKind::Obs, 1, 0, outline.data());
    UBroadcastToPanes(WM_COMMAND_MESSAGE, 30050, 0);
    settleWindows();
    panes::CPropertiesBar& bar = f.window().paneWindows().properties();
    ASSERT_EQ(bar.shownKind(), panes::propkind::Shapes);
    wxGrid& list = *f.window().paneWindows().propertiesWindow()->grid();
    int widthRow = -1;
    for (size_t i = 0; i < bar.items().size(); ++i)
        if (bar.items()[i].cell.field == panes::shapefield::Width)
            widthRow = int(i);
    ASSERT_GE(widthRow, 0);
    EXPECT_EQ(list.GetCellValue(1, 1), "Board Outline");
    clickCell(list, widthRow, 1);
    typeAndEnter("12");
    f.artefact(*f.window().paneWindows().propertiesWindow(), "nimbpcb_properties_bar_shape.png");
    // Ctrl+S straight after typing, the outline still selected: the save puts the edit in.
    ASSERT_GT(AltGetDepth(), 0);
    win::pressKey('s', wxMOD_CONTROL);
    settleWindows(40);
    const std::vector<std::string> after = recordLines(path, "Obs");
    ASSERT_EQ(after.size(), before.size());
    DbRec h;
    DbGet(&h);
    for (size_t i = 0; i < after.size(); ++i) {
        std::vector<std::string> a = splitBars(after[i]), b = splitBars(before[i]);
        if (i == 0) {
            EXPECT_EQ(a[1], "BOARD");
            EXPECT_EQ(std::stol(a[4]), 12 * h.resolution) << "the width typed in mils";
            a[4] = b[4];
        }
        EXPECT_EQ(a, b) << i;
    }
}

// A dimension (two lines flagged 0x2000, named DIM1A and DIM1B) selected in the design: the bar
// shows it, a line width typed there reaches both lines, and Ctrl+S saves it for them alone.
TEST(NimbPCBPanes, ALineWidthTypedIntoThePropertiesBarForADimensionIsSavedForItsLines) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({}));
    const std::string path = boardCopy(f.dir, "board.qel");
    ASSERT_EQ(f.frame().document().OnOpenDocument(path), 1);
    f.frame().showPane(paneIndexOfId(paneid::Properties));
    settleWindows();
    std::vector<int> lines;
    for (const char* name : {"DIM1A", "DIM1B"}) {
        std::vector<uint8_t> r(boarddb::ObsRec::bufferSize);
        ObsGet(1, r.data());
        boarddb::setField(r.data(), boarddb::ObsRec::obsKind, uint8_t(boarddb::ObsKindDetail));
        boarddb::setField(r.data(), boarddb::ObsRec::flags, int16_t(0x2000));
        boarddb::setField(r.data(), boarddb::ObsRec::name, int32_t(NameCreate(name)));
        boarddb::setField(r.data(), boarddb::ObsRec::width, int32_t(1000));
        const int id = ObsCreate();
        ObsPut(id, r.data());
        lines.push_back(id);
    }
    ASSERT_EQ(f.frame().document().fileSave(), 1);
    const std::vector<std::string> before = recordLines(path, "Obs");
    panes::ResetEngineForPane(0, panes::seltool::Shapes);
    AltPush();
    for (const int id : lines) {
        std::vector<uint8_t> r(boarddb::ObsRec::bufferSize);
        ObsGet(id, r.data());
        AltPut(boarddb::DbKind::Obs, id, 0, r.data());
    }
    UBroadcastToPanes(WM_COMMAND_MESSAGE, 30050, 0);
    settleWindows();
    panes::CPropertiesBar& bar = f.window().paneWindows().properties();
    ASSERT_EQ(bar.shownKind(), panes::propkind::Dimension);
    wxGrid& list = *f.window().paneWindows().propertiesWindow()->grid();
    EXPECT_EQ(list.GetCellValue(0, 1), "DIM1");
    int widthRow = -1;
    for (size_t i = 0; i < bar.items().size(); ++i)
        if (bar.items()[i].cell.field == panes::dimfield::LineWidth)
            widthRow = int(i);
    ASSERT_GE(widthRow, 0);
    clickCell(list, widthRow, 1);
    typeAndEnter("15");
    f.artefact(*f.window().paneWindows().propertiesWindow(), "nimbpcb_properties_bar_dimension.png");
    win::pressKey('s', wxMOD_CONTROL);
    settleWindows(40);
    const std::vector<std::string> after = recordLines(path, "Obs");
    ASSERT_EQ(after.size(), before.size());
    DbRec h;
    DbGet(&h);
    int changed = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        std::vector<std::string> a = splitBars(after[i]), b = splitBars(before[i]);
        if (a[1] == "DIM1A" || a[1] == "DIM1B") {
            EXPECT_EQ(std::stol(a[4]), 15 * h.resolution) << a[1];
            a[4] = b[4];
            ++changed;
        }
        EXPECT_EQ(a, b) << i;
    }
    EXPECT_EQ(changed, 2);
}

// Clicks a window's left part (a radio button's circle, a button's face) through the X server.
void clickWindow(wxWindow& w) {
    const wxRect r = w.GetScreenRect();
    win::clickAt(
        w, w.ScreenToClient(wxPoint(r.GetLeft() + std::min(8, r.width / 2), r.GetTop() + r.height / 2)));
}

TEST(NimbPCBPanes, APartsTextFreedInPartAttachmentStaysWhereItStoodAndIsSavedFree) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({}));
    const std::string path = boardCopy(f.dir, "board.qel");
    const std::vector<std::string> texts = recordLines(path, "Text"), comps = recordLines(path, "Comp");
    ASSERT_EQ(f.frame().document().OnOpenDocument(path), 1);
    f.frame().showPane(paneIndexOfId(paneid::Text));
    settleWindows();
    panes::CTextPane& pane = f.window().paneWindows().texts();
    panes::wxui::SpreadsheetWindow* window = f.window().paneWindows().textsWindow();
    clickCell(*window->grid(), 0, panes::CTextPane::Height);
    ASSERT_EQ(pane.selection().size(), 1u);
    const int id = pane.row(*pane.selection().begin()).id;
    const std::vector<std::string> before = splitBars(texts[size_t(id - 1)]);
    const int owner = std::stoi(before[11]);
    ASSERT_LT(owner, 0) << "a part's text";
    EXPECT_TRUE(pane.commandEnabled(33053));
    // The pane's options menu holds Part Attachment... alone. The program's dialog opens with
    // Attach to Part and the part's name; None and OK free the text.
    wxButton* options = nullptr;
    for (wxWindow* child : window->GetChildren())
        if (auto* b = dynamic_cast<wxButton*>(child); b && b->GetLabel() == "Text options...")
            options = b;
    ASSERT_NE(options, nullptr);
    bool shown = false;
    std::string title, name;
    win::DialogAnswer dialog([&](wxDialog& d) {
        title = d.GetTitle().utf8_string();
        auto* attachment = dynamic_cast<dialogs::wxui::LayoutDialogWindow*>(&d);
        ASSERT_NE(attachment, nullptr) << "the program's Part Attachment";
        auto* attach = dynamic_cast<wxRadioButton*>(attachment->widget(dialogs::PaAttach));
        auto* none = dynamic_cast<wxRadioButton*>(attachment->widget(dialogs::PaNone));
        auto* refDes = dynamic_cast<wxTextCtrl*>(attachment->widget(dialogs::PaRefDes));
        ASSERT_TRUE(attach && none && refDes);
        shown = attach->GetValue() && !none->GetValue();
        name = refDes->GetValue().utf8_string();
        clickWindow(*none);
        settleWindows(5);
        f.artefact(d, "nimbpcb_part_attachment.png");
        clickWindow(*attachment->widget(dialogs::IdOk));
        win::settleUntil([&] { return !d.IsModal(); });
    });
    win::MenuAnswer menu([] {
        win::pressKey(WXK_DOWN);
        win::pressKey(WXK_RETURN);
    });
    clickWindow(*options);
    ASSERT_TRUE(menu.waitUntilAnswered());
    ASSERT_TRUE(dialog.waitUntilAnswered());
    settleWindows();
    EXPECT_EQ(title, "Part Attachment");
    uint8_t owning[boarddb::CompRec::size] = {};
    CompGet(-owner, owning);
    EXPECT_EQ(name, NameStr(NameId(boarddb::getField(owning, boarddb::CompRec::name))))
        << "the part's reference designator";
    EXPECT_TRUE(shown);
    clickDesignAndSave(f);
    // The file holds one free text now (free texts are written apart from the parts' texts).
    std::vector<std::string> after;
    int free = 0;
    for (const std::string& line : recordLines(path, "Text"))
        if (splitBars(line)[11] == "0") {
            after = splitBars(line);
            ++free;
        }
    ASSERT_EQ(free, 1);
    // Where it stood: the part's origin and the text's offset turned by the part's turn, computed
    // here from the saved records.
    const std::vector<std::string> part = splitBars(comps[size_t(-owner - 1)]);
    const double turn = std::stod(part[4]) * M_PI / 10800, ox = std::stod(before[4]),
                 oy = std::stod(before[5]);
    EXPECT_NEAR(std::stod(after[4]), std::stod(part[2]) + ox * std::cos(turn) - oy * std::sin(turn), 1.5);
    EXPECT_NEAR(std::stod(after[5]), std::stod(part[3]) + ox * std::sin(turn) + oy * std::cos(turn), 1.5);
    for (const size_t field : {1u, 2u, 3u, 6u, 7u, 9u, 10u})
        EXPECT_EQ(after[field], before[field]) << field;
}

TEST(NimbPCBPanes, AnExitRuleTypedIntoTheFootprintsPaneIsSavedForThatPadAlone) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({}));
    const std::string path = boardCopy(f.dir, "board.qel");
    const std::vector<std::string> before = recordLines(path, "Sym");
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(f.frame().document().OnOpenDocument(path), 1);
    f.frame().showPane(paneIndexOfId(paneid::Footprints));
    settleWindows();
    panes::CFootprintsPane& pane = f.window().paneWindows().footprints();
    panes::wxui::SpreadsheetWindow* window = f.window().paneWindows().footprintsWindow();
    ASSERT_NE(window, nullptr);
    // The footprints show collapsed: one row each.
    DbRec h;
    DbGet(&h);
    ASSERT_EQ(window->grid()->GetNumberRows(), h.footprintCount);
    // The first pad of the first part's copy of a footprint, shown by a click on its footprint's "+".
    size_t row = pane.rowCount();
    for (size_t r = 0; r < pane.rowCount() && row == pane.rowCount(); ++r)
        if (pane.row(r).sub == 1 && pane.row(r).cells[0].enabled)
            row = r;
    ASSERT_LT(row, pane.rowCount());
    const int footprint = pane.row(row).id;
    ASSERT_EQ(window->grid()->GetRowLabelValue(int(pane.displayPosition(row - 1))), "+");
    clickRowLabel(*window->grid(), int(pane.displayPosition(row - 1)));
    ASSERT_FALSE(pane.collapsed(int16_t(footprint)));
    ASSERT_NE(pane.displayPosition(row), panes::SpreadsheetPane::hidden);
    clickCell(*window->grid(), int(pane.displayPosition(row)), panes::CFootprintsPane::ExitRule);
    ASSERT_EQ(pane.selection(), std::set<size_t>{row}) << (f.boxes.empty() ? "" : f.boxes.back());
    typeAndEnter("Any");
    EXPECT_EQ(pane.row(row).cells[panes::CFootprintsPane::ExitRule].text, "Any");
    f.artefact(*window, "nimbpcb_footprints_pane.png");
    clickDesignAndSave(f);
    // Only that footprint's first pad changed: its exit rule bit.
    const std::vector<std::string> after = recordLines(path, "Sym");
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        if (int(i) + 1 != footprint) {
            EXPECT_EQ(after[i], before[i]) << i;
            continue;
        }
        const std::vector<std::string> a = splitBars(after[i]), b = splitBars(before[i]);
        EXPECT_EQ(std::vector<std::string>(a.begin(), a.end() - 1),
                  std::vector<std::string>(b.begin(), b.end() - 1));
        const std::string firstA = a.back().substr(0, a.back().find(','));
        const std::string firstB = b.back().substr(0, b.back().find(','));
        EXPECT_EQ(std::stoi(firstA.substr(firstA.rfind(':') + 1)),
                  std::stoi(firstB.substr(firstB.rfind(':') + 1)) | 1);
        EXPECT_EQ(a.back().substr(a.back().find(',')), b.back().substr(b.back().find(',')));
    }
}

TEST(NimbPCBPanes, ALayerRowClickedBecomesTheCurrentLayerAndANicknameTypedIsSaved) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({}));
    const std::string path = boardCopy(f.dir, "board.qel");
    const std::vector<std::string> before = recordLines(path, "Lev");
    ASSERT_GT(before.size(), 4u);
    ASSERT_EQ(f.frame().document().OnOpenDocument(path), 1);
    f.frame().showPane(paneIndexOfId(paneid::Layers));
    settleWindows();
    panes::CLayersPane& pane = f.window().paneWindows().layers();
    panes::wxui::SpreadsheetWindow* window = f.window().paneWindows().layersWindow();
    ASSERT_NE(window, nullptr);
    DbRec h;
    DbGet(&h);
    ASSERT_EQ(size_t(window->grid()->GetNumberRows()), size_t(h.layerCount + 1));
    // Layer 3's nickname cell: the row selected, its layer the view's current one.
    clickCell(*window->grid(), 3, panes::CLayersPane::Nickname);
    ASSERT_EQ(pane.selection(), std::set<size_t>{3}) << (f.boxes.empty() ? "" : f.boxes.back());
    {
        EngineCommand bracket(*f.frame().getActiveView());
        ASSERT_NE(engine().currentWindow, nullptr);
        EXPECT_EQ(engine().currentWindow->layer, 3);
    }
    typeAndEnter("gnd3");
    EXPECT_EQ(pane.row(3).cells[panes::CLayersPane::Nickname].text, "GND3");
    f.artefact(*window, "nimbpcb_layers_pane.png");
    clickDesignAndSave(f);
    const std::vector<std::string> after = recordLines(path, "Lev");
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        std::vector<std::string> a = splitBars(after[i]), b = splitBars(before[i]);
        if (i == 3) {
            EXPECT_EQ(a[2], "GND3");
            a[2] = b[2];
        }
        EXPECT_EQ(a, b) << i;
    }
    // Add Layer with layer 3 selected: a copy of it at the next index, shown and saved.
    clickCell(*window->grid(), 3, panes::CLayersPane::Name);
    wxButton* add = window->commandButton(33078);
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(add->IsEnabled());
    const int layers = h.layerCount;
    clickWindow(*add);
    settleWindows();
    DbGet(&h);
    ASSERT_EQ(h.layerCount, layers + 1);
    EXPECT_EQ(size_t(window->grid()->GetNumberRows()), size_t(h.layerCount + 1));
    const std::string added = pane.row(size_t(h.layerCount)).cells[panes::CLayersPane::Name].text;
    f.artefact(*window, "nimbpcb_layers_pane_added.png");
    clickDesignAndSave(f);
    bool saved = false;
    for (const std::string& line : recordLines(path, "Lev"))
        saved = saved || splitBars(line)[1] == added;
    EXPECT_TRUE(saved) << added;
}

TEST(NimbPCBPanes, AWeightTypedIntoTheNetsPaneIsSavedForThatNetAlone) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({}));
    const std::string path = boardCopy(f.dir, "board.qel");
    const std::vector<std::string> before = recordLines(path, "Net");
    ASSERT_GT(before.size(), 2u);
    ASSERT_EQ(f.frame().document().OnOpenDocument(path), 1);
    f.frame().showPane(paneIndexOfId(paneid::Nets));
    settleWindows();
    panes::CNetsPane& pane = f.window().paneWindows().nets();
    panes::wxui::SpreadsheetWindow* window = f.window().paneWindows().netsWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(size_t(window->grid()->GetNumberRows()), before.size());
    clickCell(*window->grid(), 1, panes::CNetsPane::Weight);
    ASSERT_EQ(pane.selection(), std::set<size_t>{1}) << (f.boxes.empty() ? "" : f.boxes.back());
    typeAndEnter("42");
    EXPECT_EQ(pane.row(1).cells[panes::CNetsPane::Weight].value, 42);
    // The Color cell of the chosen row opens the palette; Red chosen there is stored red first
    // (0x0000FF) and the cell shows its swatch.
    std::string paletteTitle;
    win::DialogAnswer palette([&](wxDialog& d) {
        paletteTitle = d.GetTitle().utf8_string();
        wxWindow* red = d.FindWindow(dialogs::wxui::IdFirstSwatch + 16);
        ASSERT_NE(red, nullptr);
        EXPECT_NE(d.FindWindow(dialogs::wxui::IdMoreColours), nullptr) << "More colors...";
        f.artefact(d, "nimbpcb_nets_palette.png");
        clickWindow(*red);
        win::settleUntil([&] { return !d.IsModal(); });
    });
    clickCell(*window->grid(), 1, panes::CNetsPane::Colour);
    ASSERT_TRUE(palette.waitUntilAnswered());
    EXPECT_EQ(paletteTitle, dialogs::wxui::PaletteTitle);
    ASSERT_TRUE(win::settleUntil([&] { return pane.row(1).cells[panes::CNetsPane::Colour].value == 0x0000FF; }));
    f.artefact(*window, "nimbpcb_nets_pane.png");
    clickDesignAndSave(f);
    const std::vector<std::string> after = recordLines(path, "Net");
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        std::vector<std::string> a = splitBars(after[i]), b = splitBars(before[i]);
        if (i == 1) {
            EXPECT_EQ(a[6], "42");
            EXPECT_EQ(a[2], "255") << "red, in the low byte";
            a[6] = b[6];
            a[2] = b[2];
        }
        EXPECT_EQ(a, b) << i;
    }
}

TEST(NimbPCBPanes, AShapeClickedInTheObstaclesPaneIsSelectedInTheDesign) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({}));
    const std::string path = boardCopy(f.dir, "board.qel");
    ASSERT_EQ(f.frame().document().OnOpenDocument(path), 1);
    f.frame().showPane(paneIndexOfId(paneid::Shapes));
    settleWindows();
    panes::CObstaclesPane& pane = f.window().paneWindows().obstacles();
    panes::wxui::SpreadsheetWindow* window = f.window().paneWindows().obstaclesWindow();
    ASSERT_NE(window, nullptr);
    DbRec h;
    DbGet(&h);
    ASSERT_GT(h.obsCount, 0);
    ASSERT_EQ(window->grid()->GetNumberRows(), h.obsCount);
    clickCell(*window->grid(), 0, panes::CObstaclesPane::Layer);
    ASSERT_EQ(pane.selection().size(), 1u);
    const int id = pane.row(*pane.selection().begin()).id;
    bool held = false;
    AltView v{};
    for (int32_t p = 1; p <= AltGetMax(); ++p)
        held = held || (GetAltView(p, &v) && v.kind == boarddb::DbKind::Obs && v.id == id);
    EXPECT_TRUE(held);
    f.artefact(*window, "nimbpcb_obstacles_pane.png");
}

TEST(NimbPCBPanes, APackagesPinTypeTypedInThePackagesPaneChangesThatPinAlone) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({}));
    const std::string path = boardCopy(f.dir, "board.qel");
    ASSERT_EQ(f.frame().document().OnOpenDocument(path), 1);
    // A package of two pins, as a netlist would bring it.
    std::vector<uint8_t> rec(size_t{boarddb::PackRec::bufferSize});
    boarddb::setField(rec.data(), boarddb::PackRec::name, int32_t(NameCreate("DIODE")));
    boarddb::setField(rec.data(), boarddb::PackRec::pinCount, int16_t(2));
    for (int i = 0; i < 2; ++i)
        boarddb::setField(boarddb::element(rec.data(), boarddb::PackRec::pins, i), boarddb::PackPin::pinName,
                          int32_t(NameCreate(i ? "K" : "A")));
    const int id = PackCreate();
    PackPut(id, rec.data());
    f.frame().showPane(paneIndexOfId(paneid::Packages));
    panes::CPackagesPane& pane = f.window().paneWindows().packages();
    pane.fill();
    settleWindows();
    panes::wxui::SpreadsheetWindow* window = f.window().paneWindows().packagesWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->grid()->GetNumberRows(), 1) << "a package shows collapsed";
    clickRowLabel(*window->grid(), 0);
    ASSERT_EQ(window->grid()->GetNumberRows(), 3) << "its pins shown";
    clickCell(*window->grid(), 2, panes::CPackagesPane::PinType);
    ASSERT_EQ(pane.selection(), std::set<size_t>{2}) << (f.boxes.empty() ? "" : f.boxes.back());
    typeAndEnter("Load");
    EXPECT_EQ(pane.row(2).cells[panes::CPackagesPane::PinType].text, "Load");
    f.artefact(*window, "nimbpcb_packages_pane.png");
    f.frame().commitEdit();
    PackGet(id, rec.data());
    EXPECT_EQ(
        boarddb::getField(boarddb::element(rec.data(), boarddb::PackRec::pins, 1), boarddb::PackPin::pinKind),
        2);
    EXPECT_EQ(
        boarddb::getField(boarddb::element(rec.data(), boarddb::PackRec::pins, 0), boarddb::PackPin::pinKind),
        0);
}

// The button of a shown dialog whose label reads `text` (mnemonics left out), null when none.
wxButton* buttonLabelled(wxWindow& dialog, const std::string& text) {
    for (wxWindow* child : dialog.GetChildren()) {
        if (auto* b = dynamic_cast<wxButton*>(child); b && b->GetLabelText().utf8_string() == text)
            return b;
        if (wxButton* inner = buttonLabelled(*child, text))
            return inner;
    }
    return nullptr;
}

// A width typed into a padstack's layer row is saved for that padstack alone; Copy Layer and
// Save to Padstack Library open their dialogs from the pane, and the padstack is saved into a
// library made there and into the one listed then.
TEST(NimbPCBPanes, AWidthTypedIntoThePadstacksPaneIsSavedForThatPadstackAlone) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({}));
    const std::string path = boardCopy(f.dir, "board.qel");
    const std::vector<std::string> before = recordLines(path, "Thru");
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(f.frame().document().OnOpenDocument(path), 1);
    f.frame().showPane(paneIndexOfId(paneid::Padstacks));
    settleWindows();
    panes::CPadstacksPane& pane = f.window().paneWindows().padstacks();
    panes::wxui::SpreadsheetWindow* window = f.window().paneWindows().padstacksWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(size_t(window->grid()->GetNumberRows()), pane.rowCount());
    // Layer 1's row of the first padstack whose pad there is round and not a via.
    DbRec h;
    DbGet(&h);
    size_t row = pane.rowCount();
    for (size_t r = 0; r < pane.rowCount() && row == pane.rowCount(); ++r)
        if (pane.row(r).sub == 1 && pane.row(r).id > h.viaPadstackCount &&
            pane.row(r).cells[panes::CPadstacksPane::Shape].text == "Round")
            row = r;
    ASSERT_LT(row, pane.rowCount());
    const int padstack = pane.row(row).id;
    clickCell(*window->grid(), int(pane.displayPosition(row)), panes::CPadstacksPane::Width);
    ASSERT_EQ(pane.selection(), std::set<size_t>{row}) << (f.boxes.empty() ? "" : f.boxes.back());
    const int32_t oldWidth = pane.row(row).cells[panes::CPadstacksPane::Width].value;
    win::pressKey('7');
    settleWindows(10);
    win::typeText("7");
    settleWindows(5);
    win::pressKey(WXK_RETURN);
    settleWindows();
    const int32_t newWidth = pane.row(row).cells[panes::CPadstacksPane::Width].value;
    EXPECT_NE(newWidth, oldWidth) << (f.boxes.empty() ? "" : f.boxes.back());
    EXPECT_EQ(pane.row(row).cells[panes::CPadstacksPane::Height].value, newWidth)
        << "a round pad stays round";
    f.artefact(*window, "nimbpcb_padstacks_pane.png");

    // Copy Layer and Save to Padstack Library show their dialogs; both are cancelled.
    std::vector<std::string> titles;
    f.host->whileDialogShown = [&](wxDialog& d) {
        settleWindows();
        titles.push_back(d.GetTitle().utf8_string());
        f.artefact(d, titles.size() == 1 ? "nimbpcb_copy_padstack_layer.png" : "nimbpcb_save_padstacks.png");
        if (d.IsModal())
            d.EndModal(wxID_CANCEL);
    };
    pane.gridSelect({size_t(pane.rowOfRecord(padstack))});
    pane.runCommand(33185);
    settleWindows();
    pane.gridSelect({size_t(pane.rowOfRecord(padstack))});
    pane.runCommand(33277);
    settleWindows();
    f.host->whileDialogShown = nullptr;
    EXPECT_EQ(titles, (std::vector<std::string>{"Copy Padstack Layer", "Save Padstacks - Select Library"}));

    // Save to Padstack Library as a designer meets it in a fresh installation: the padstack's
    // row clicked, the pane's button, "Create..." and a name typed into the file chooser: the
    // library is made and written under the program's own lock (it had answered that the file
    // was in use by another application); a second save goes to the library now listed, OK.
    size_t padstackRow = 0;
    while (padstackRow < pane.rowCount() && !(pane.row(padstackRow).id == padstack && pane.row(padstackRow).sub == 0))
        ++padstackRow;
    ASSERT_LT(padstackRow, pane.rowCount());
    const std::string name = pane.row(padstackRow).cells[panes::CPadstacksPane::Name].text;
    const fs::path library = f.dir / "pads.llb";
    titles.clear();
    f.boxes.clear(); // what opening the board asked about the new design the program started with
    const auto saveToLibrary = [&](const std::function<void(wxDialog&)>& choose) {
        clickCell(*window->grid(), int(pane.displayPosition(padstackRow)), panes::CPadstacksPane::Name);
        ASSERT_EQ(pane.selection(), std::set<size_t>{padstackRow});
        wxButton* button = window->commandButton(33277);
        ASSERT_TRUE(button && button->IsEnabled()) << "Save to Padstack Library";
        win::DialogAnswer select([&](wxDialog& d) {
            titles.push_back(d.GetTitle().utf8_string());
            settleWindows(5);
            choose(d);
        });
        clickWindow(*button);
        ASSERT_TRUE(select.waitUntilAnswered());
        settleWindows();
    };
    saveToLibrary([&](wxDialog& d) {
        wxButton* create = buttonLabelled(d, "Create...");
        ASSERT_NE(create, nullptr);
        win::DialogAnswer chooser([&](wxDialog& c) {
            auto* files = dynamic_cast<wxFileDialog*>(&c);
            ASSERT_NE(files, nullptr) << "the toolkit's chooser";
            files->SetDirectory(wxString::FromUTF8(f.dir.path().string()));
            settleWindows(10);
            win::pressKey('a', wxMOD_CONTROL);
            win::typeText("pads");
            settleWindows(5);
            win::pressKey(WXK_RETURN);
            win::settleUntil([&] { return !c.IsModal(); });
        });
        clickWindow(*create);
        ASSERT_TRUE(chooser.waitUntilAnswered());
        win::settleUntil([&] { return !d.IsModal(); });
    });
    EXPECT_TRUE(f.boxes.empty()) << f.boxes.front();
    ASSERT_TRUE(fs::exists(library));
    const auto inLibrary = [&] {
        std::string out = " ";
        for (const std::string& line : recordLines(library.string(), "Thru"))
            out += splitBars(line)[1] + " ";
        return out;
    };
    EXPECT_NE(inLibrary().find(" " + name + " "), std::string::npos) << inLibrary();
    EXPECT_FALSE(platform::isFileLocked(library.string())) << "the lock let go";
    saveToLibrary([&](wxDialog& d) {
        if (wxButton* ok = buttonLabelled(d, "OK"))
            clickWindow(*ok);
        win::settleUntil([&] { return !d.IsModal(); });
    });
    EXPECT_TRUE(f.boxes.empty()) << f.boxes.front();
    EXPECT_EQ(titles, (std::vector<std::string>{"Save Padstacks - Select Library", "Save Padstacks - Select Library"}));
    EXPECT_NE(inLibrary().find(" " + name + " "), std::string::npos) << "written over by its equal";

    clickDesignAndSave(f);
    // Only that padstack changed: its layer-1 pad.
    const std::vector<std::string> after = recordLines(path, "Thru");
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        if (int(i) + 1 != padstack) {
            EXPECT_EQ(after[i], before[i]) << i;
            continue;
        }
        const std::vector<std::string> a = splitBars(after[i]), b = splitBars(before[i]);
        EXPECT_EQ(a[1], b[1]);
        EXPECT_EQ(a[2], b[2]);
        const std::string layerA = a[3].substr(0, a[3].find(',')), layerB = b[3].substr(0, b[3].find(','));
        EXPECT_NE(layerA, layerB);
        const auto fields = [](const std::string& pad) {
            std::vector<std::string> out;
            std::stringstream in(pad);
            for (std::string part; std::getline(in, part, ':');)
                out.push_back(part);
            return out;
        };
        std::vector<std::string> padA = fields(layerA), padB = fields(layerB);
        ASSERT_EQ(padA.size(), 8u);
        ASSERT_EQ(padB.size(), 8u);
        for (size_t k = 2; k < 6; ++k) {
            EXPECT_EQ(padA[k], std::to_string(newWidth / 2)) << "extent " << k - 2;
            padA[k] = padB[k];
        }
        EXPECT_EQ(padA, padB) << "layer, shape, flags and rotation kept";
        EXPECT_EQ(a[3].substr(a[3].find(',')), b[3].substr(b[3].find(',')));
    }
}

// A padstack renamed in the Padstacks pane to a name another padstack has, the edit left with
// Tab, as a designer does: the program's own box says so (a real modal box, the designer's Enter
// closes it), the padstack keeps its name, its cell shows that name again, and the program goes
// on (the box's own loop used to find the edit's level taken away under it).
TEST(NimbPCBPanes, ARenameToATakenPadstackNameIsRefusedInItsBoxAndTheCellShowsTheNameKept) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({}));
    const std::string path = openBoardInPane(f, paneid::Padstacks);
    panes::CPadstacksPane& pane = f.window().paneWindows().padstacks();
    panes::wxui::SpreadsheetWindow* window = f.window().paneWindows().padstacksWindow();
    ASSERT_NE(window, nullptr);
    if (pane.concealUnused)
        pane.runCommand(33273); // Conceal Unused off: the unused padstacks too
    settleWindows();
    std::vector<size_t> padstackRows;
    for (size_t r = 0; r < pane.rowCount(); ++r)
        if (pane.row(r).sub == 0)
            padstackRows.push_back(r);
    ASSERT_GE(padstackRows.size(), 2u);
    const size_t row = padstackRows[0];
    const std::string own = pane.row(row).cells[panes::CPadstacksPane::Name].text;
    const std::string taken = pane.row(padstackRows[1]).cells[panes::CPadstacksPane::Name].text;
    const int padstack = pane.row(row).id;

    // Real boxes for this walk: each stays up, modal, until the designer's Enter closes it.
    const platform::MessageBoxSink recording = platform::setMessageBoxSink({});
    platform::ui::installMessageBoxDialogs();
    std::vector<std::string> said;
    struct Enter : wxTimer {
        void Notify() override { wxUIActionSimulator().Char(WXK_RETURN); }
    } enter;
    platform::MessageBoxSink real;
    real = platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
        said.push_back(r.text);
        enter.Start(700); // again and again until the box is gone
        const platform::MbResult answer = real(r);
        enter.Stop();
        return answer;
    });
    const int shown = int(pane.displayPosition(row));
    clickCell(*window->grid(), shown, panes::CPadstacksPane::Name);
    win::pressKey(taken[0]);
    settleWindows(10);
    win::typeText(taken.substr(1).c_str());
    settleWindows(5);
    win::pressKey(WXK_TAB);
    settleWindows(20);
    platform::setMessageBoxSink(recording);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("already exists"), std::string::npos) << said[0];
    std::vector<uint8_t> record(static_cast<size_t>(boarddb::ThruRec::size));
    ThruGet(padstack, record.data());
    EXPECT_EQ(NameStr(boarddb::getField(record.data(), boarddb::ThruRec::name)), own);
    EXPECT_EQ(pane.row(row).cells[panes::CPadstacksPane::Name].text, own);
    EXPECT_EQ(window->grid()->GetCellValue(shown, panes::CPadstacksPane::Name).utf8_string(), own)
        << "the cell shows the name kept";
    f.artefact(*window, "nimbpcb_padstack_rename_refused.png");
    clickDesignAndSave(f);
    bool found = false;
    for (const std::string& line : recordLines(path, "Thru"))
        found = found || line.rfind("Thru|" + own + "|", 0) == 0;
    EXPECT_TRUE(found) << "saved under its own name";
}

// A part's Fixed cell edited with the grid's check box, then F2 pressed with the pointer over the
// board: the check box takes the cell's value without a toolkit assertion, and the key is the
// board's, not the pane's.
TEST(NimbPCBPanes, AFixedCheckBoxEditsWithoutAssertionAndAKeyOverTheBoardGoesToTheBoard) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({}));
    const std::string path = openBoardInPane(f, paneid::Parts);
    CComponentsPane& pane = f.window().paneWindows().components();
    panes::wxui::SpreadsheetWindow* window = f.window().paneWindows().componentsWindow();
    ASSERT_NE(window, nullptr);
    wxGrid& grid = *window->grid();
    const size_t row = pane.displayRow(0);
    ASSERT_FALSE(pane.row(row).cells[CComponentsPane::Fixed].check);

    // F2 with the pointer over the grid starts the check box's edit on the cell, which ticks it.
    clickCell(grid, 0, CComponentsPane::Fixed);
    ASSERT_FALSE(pane.row(row).cells[CComponentsPane::Fixed].check);
    win::pressKey(WXK_F2);
    settleWindows();
    EXPECT_TRUE(pane.row(row).cells[CComponentsPane::Fixed].check);

    // The pointer moves over the board; F2 goes there and opens no editor in the pane.
    clickCell(grid, 0, CComponentsPane::Fixed);
    wxWindow* view = f.design().window();
    win::moveTo(*view, wxPoint(view->GetClientSize().x / 2, view->GetClientSize().y / 2));
    settleWindows();
    win::pressKey(WXK_F2);
    settleWindows();
    EXPECT_FALSE(grid.IsCellEditControlShown());
    EXPECT_EQ(wxWindow::FindFocus(), view);
}

// A check box of a pane's grid, clicked in a selected row, turns over: Locked in the Parts
// pane, Mirrored in the Text pane, Allow Routing in the Nets pane. Saved, each kind of record
// has exactly the one record changed.
TEST(NimbPCBPanes, ACheckBoxClickedInAChosenRowTurnsOverAndIsSaved) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({}));
    const std::string path = boardCopy(f.dir, "board.qel");
    ASSERT_EQ(f.frame().document().OnOpenDocument(path), 1);
    auto& panes = f.window().paneWindows();
    struct Case {
        int pane;
        panes::SpreadsheetPane& logic;
        panes::wxui::SpreadsheetWindow* window;
        int column;
        const char* kind;
    };
    const Case cases[] = {
        {paneid::Parts, panes.components(), panes.componentsWindow(), CComponentsPane::Locked, "Comp"},
        {paneid::Text, panes.texts(), panes.textsWindow(), panes::CTextPane::Mirrored, "Text"},
        {paneid::Nets, panes.nets(), panes.netsWindow(), panes::CNetsPane::AllowRouting, "Net"},
    };
    std::map<std::string, std::vector<std::string>> before;
    for (const Case& c : cases)
        before[c.kind] = recordLines(path, c.kind);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        f.frame().showPane(paneIndexOfId(c.pane));
        settleWindows();
        ASSERT_NE(c.window, nullptr);
        wxGrid& grid = *c.window->grid();
        const size_t row = c.logic.displayRow(0);
        const bool was = c.logic.row(row).cells[size_t(c.column)].check;
        clickCell(grid, 0, 0);
        ASSERT_TRUE(c.logic.isSelected(row));
        clickCell(grid, 0, c.column);
        EXPECT_NE(c.logic.row(row).cells[size_t(c.column)].check, was) << (f.boxes.empty() ? "" : f.boxes.back());
        EXPECT_EQ(grid.GetCellValue(0, c.column), was ? "0" : "1");
        f.artefact(*c.window, std::string("nimbpcb_check_") + c.kind + ".png");
    }
    clickDesignAndSave(f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::vector<std::string> after = recordLines(path, c.kind);
        ASSERT_EQ(after.size(), before[c.kind].size());
        int changed = 0;
        for (size_t i = 0; i < after.size(); ++i)
            changed += after[i] != before[c.kind][i];
        EXPECT_EQ(changed, 1);
    }
}

// A pane's options menu (Part options... of the Parts pane) opens through the X server with the pane's commands, each given an id
// the toolkit takes (a raw command number raised its assertion before the menu showed), and the
// item chosen runs its command: Opposite Side turns the part of the picked row over, saved so.
TEST(NimbPCBPanes, APanesOptionsMenuOpensAndTheItemChosenRunsItsCommand) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({}));
    const std::string path = boardCopy(f.dir, "board.qel");
    const std::vector<std::string> before = recordLines(path, "Comp");
    ASSERT_EQ(f.frame().document().OnOpenDocument(path), 1);
    f.frame().showPane(paneIndexOfId(paneid::Parts));
    settleWindows();
    CComponentsPane& pane = f.window().paneWindows().components();
    panes::wxui::SpreadsheetWindow* window = f.window().paneWindows().componentsWindow();
    ASSERT_NE(window, nullptr);
    wxButton* options = nullptr;
    for (wxWindow* child : window->GetChildren())
        if (auto* b = dynamic_cast<wxButton*>(child); b && b->GetLabel() == "Part options...")
            options = b;
    ASSERT_NE(options, nullptr);
    clickCell(*window->grid(), 0, CComponentsPane::Value);
    const size_t row = pane.displayRow(0);
    ASSERT_EQ(pane.selection(), std::set<size_t>{row});
    const std::string side = pane.row(row).cells[CComponentsPane::Side].text;

    // The menu's first item is Opposite Side.
    win::MenuAnswer answer([] {
        win::pressKey(WXK_DOWN);
        win::pressKey(WXK_RETURN);
    });
    clickWindow(*options);
    ASSERT_TRUE(answer.waitUntilAnswered());
    settleWindows();
    EXPECT_NE(pane.row(row).cells[CComponentsPane::Side].text, side);
    clickDesignAndSave(f);
    const std::vector<std::string> after = recordLines(path, "Comp");
    ASSERT_EQ(after.size(), before.size());
    int turned = 0;
    for (size_t i = 0; i < after.size(); ++i)
        turned += after[i] != before[i];
    EXPECT_EQ(turned, 1);
}

// Autoplace moves the parts; the Parts pane's X and Y show where they now stand, as a pane filled
// afresh from the board does.
TEST(NimbPCBPanes, ThePartsPaneShowsThePositionsAutoplaceGaveThePartsAtOnce) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    const std::string path = boardCopy(f.dir, "board.qel");
    ASSERT_TRUE(f.start({path}));
    f.frame().showPane(paneIndexOfId(paneid::Parts));
    settleWindows();
    panes::wxui::SpreadsheetWindow* window = f.window().paneWindows().componentsWindow();
    ASSERT_NE(window, nullptr);
    wxGrid& grid = *window->grid();
    const auto positions = [&grid] {
        std::vector<std::string> out;
        for (int r = 0; r < grid.GetNumberRows(); ++r)
            out.push_back((grid.GetCellValue(r, CComponentsPane::X) + "," + grid.GetCellValue(r, CComponentsPane::Y))
                              .utf8_string());
        return out;
    };
    const std::vector<std::string> before = positions();
    ASSERT_FALSE(before.empty());
    f.window().paneWindows().components().selectAll();
    settleWindows();
    ASSERT_TRUE(runBatchCommand(f, 32893)) << "Autoplace";
    settleWindows();
    const std::vector<std::string> shown = positions();
    EXPECT_NE(shown, before) << "Autoplace moved no part";
    f.window().paneWindows().components().refill();
    settleWindows();
    EXPECT_EQ(shown, positions());
}

} // namespace
} // namespace pcb::wxui

namespace pcb::wxui {
namespace {

// The saved value of a part's Value field, as the independent reader reads the file.
std::string savedValue(const std::string& path, const std::string& name) {
    for (const std::string& l : componentLines(path))
        if (l.rfind("Comp " + name + "|", 0) == 0)
            return l.substr(l.rfind('|') + 1);
    return "(no such part)";
}

// Ctrl+S while a value is still being typed into a cell of the Parts pane saves the value that
// shows; and a value typed while the route editing tool is active is saved with the next Ctrl+S
// as well.
TEST(NimbPCBPanes, CtrlSWhileACellIsBeingTypedSavesTheTypedValue) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({}));
    const std::string path = openBoardInPane(f, paneid::Parts);
    CComponentsPane& pane = f.window().paneWindows().components();
    panes::wxui::SpreadsheetWindow* window = f.window().paneWindows().componentsWindow();
    ASSERT_NE(window, nullptr);
    pane.sortBy(CComponentsPane::RefDes, false);
    settleWindows();
    const std::string first = pane.row(pane.displayRow(0)).cells[CComponentsPane::RefDes].text;
    const std::string second = pane.row(pane.displayRow(1)).cells[CComponentsPane::RefDes].text;

    clickCell(*window->grid(), 0, CComponentsPane::Value);
    win::pressKey('4');
    settleWindows(10);
    win::typeText("7k");
    settleWindows(5);
    ASSERT_TRUE(window->grid()->IsCellEditControlShown()) << "the value is still being typed";
    win::pressKey('s', wxMOD_CONTROL);
    settleWindows(40);
    EXPECT_FALSE(window->grid()->IsCellEditControlShown());
    EXPECT_EQ(f.frame().statusBar().find(statusid::Message)->text, "Design saved.");
    EXPECT_EQ(savedValue(path, first), "47k");

    // The route editing tool stays active while the pane takes the next value.
    ASSERT_TRUE(clickRibbonButton(f.window(), ribboncat::Design, 32928));
    const int tool = f.design().view().engineWindow().tool;
    EXPECT_NE(tool, 0);
    clickCell(*window->grid(), 1, CComponentsPane::Value);
    typeAndEnter("10n");
    win::pressKey('s', wxMOD_CONTROL);
    settleWindows(40);
    EXPECT_EQ(savedValue(path, second), "10n");
    EXPECT_EQ(savedValue(path, first), "47k");
}

// A pad row of a part's copy picked in the Footprints pane and the pane's Delete Footprint(Pin)
// clicked: the designer is asked (Cancel keeps the pad, OK deletes it) and the pin on it leaves its
// net; Copy Pin then adds a pad. The saved board keeps what the pane showed.
TEST(NimbPCBPanes, AFootprintsPadDeletedFromThePaneIsAskedForAndCopyPinAddsOne) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({}));
    const std::string path = openBoardInPane(f, paneid::Footprints);
    panes::CFootprintsPane& pane = f.window().paneWindows().footprints();
    panes::wxui::SpreadsheetWindow* window = f.window().paneWindows().footprintsWindow();
    ASSERT_NE(window, nullptr);
    // R1's copy of its footprint, its pad 2.
    const int16_t footprint = int16_t(SymFind("RC05_R1"));
    ASSERT_GT(footprint, 0);
    size_t row = pane.rowCount();
    for (size_t r = 0; r < pane.rowCount(); ++r)
        if (pane.row(r).id == footprint && pane.row(r).sub == 2)
            row = r;
    ASSERT_LT(row, pane.rowCount());
    clickRowLabel(*window->grid(), int(pane.displayPosition(row - 2)));
    clickCell(*window->grid(), int(pane.displayPosition(row)), panes::CFootprintsPane::X);
    ASSERT_EQ(pane.selection(), std::set<size_t>{row});
    wxButton* remove = window->commandButton(33278);
    ASSERT_NE(remove, nullptr);
    const int pads = SymPads(footprint);
    f.boxes.clear();
    f.answer = platform::MbResult::No;
    clickWindow(*remove);
    ASSERT_FALSE(f.boxes.empty()) << "the designer is asked";
    EXPECT_NE(f.boxes.back().find("Delete pad 2 of footprint RC05_R1"), std::string::npos) << f.boxes.back();
    EXPECT_EQ(SymPads(footprint), pads) << "Cancel keeps the pad";
    // The pane is filled again after the command: its pads shown again, the pad picked again.
    auto pick = [&](int pad) {
        for (size_t r = 0; r < pane.rowCount(); ++r)
            if (pane.row(r).id == footprint && pane.row(r).sub == pad)
                row = r;
        if (pane.collapsed(footprint))
            clickRowLabel(*window->grid(), int(pane.displayPosition(row - size_t(pad))));
        ASSERT_NE(pane.displayPosition(row), panes::SpreadsheetPane::hidden);
        clickCell(*window->grid(), int(pane.displayPosition(row)), panes::CFootprintsPane::X);
        ASSERT_EQ(pane.selection(), std::set<size_t>{row});
    };
    pick(2);
    f.answer = platform::MbResult::Ok;
    clickWindow(*remove);
    f.answer = platform::MbResult::No;
    EXPECT_EQ(SymPads(footprint), pads - 1);
    // Copy Pin on the pad left.
    pick(1);
    wxButton* copy = window->commandButton(33290);
    ASSERT_NE(copy, nullptr);
    clickWindow(*copy);
    EXPECT_EQ(SymPads(footprint), pads);
    f.artefact(*window, "nimbpcb_footprints_pane_edits.png");
    clickDesignAndSave(f);
    const std::vector<std::string> after = recordLines(path, "Sym");
    ASSERT_GE(after.size(), size_t(footprint));
    const std::vector<std::string> fields = splitBars(after[size_t(footprint - 1)]);
    ASSERT_GE(fields.size(), 3u);
    EXPECT_EQ(fields[1], "RC05_R1");
    EXPECT_EQ(fields[2], std::to_string(pads)) << "one pad deleted, one copied";
}

} // namespace
} // namespace pcb::wxui
