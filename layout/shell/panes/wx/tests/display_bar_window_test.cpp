// The display bar in NimbPCB's window under Xvfb, walked as a designer does: a copy of the flow's
// board opened, the Display pane shown, a layer hidden by a click on its Show box, the "Other"
// tab chosen and an object colour added through its dialog (its deletion asked about and
// cancelled), the slider dragged to the top, and the board saved with Ctrl+S; the saved colour
// assignments read back by an independent reader.
#include "program_hand.h"

#include "pcb/panes/display_bar.h"
#include "pcb/panes/wx/display_bar_window.h"

#include "pcb/settings/wx/world_view_window.h"
#include "pcb/shell/pane_places.h"

#include "platform/ui/command_ids.h"
#include "platform/ui/dialog_toolbar.h"
#include "platform/ui/grid_rows.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/slider.h>

#include <gtest/gtest.h>

#include <tsn_test/control_points.h>
#include <tsn_test/window.h>

#include <set>
#include <sstream>

namespace win = tsn::test::window;
namespace pui = platform::ui;

namespace pcb::wxui {
namespace {

namespace db = panes::displaybar;

// The independent reader's colour lines: Color|class|sub-kind|layer|hidden|rgb.
std::vector<std::string> colourLines(const std::string& path) {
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
        if (line.rfind("Color|", 0) == 0)
            out.push_back(line);
        at = end + 1;
    }
    return out;
}

// Clicks the centre of a cell of the display bar's grid through the X server.
void clickDisplayCell(wxGrid& grid, int row, int col) {
    grid.MakeCellVisible(row, col);
    settleWindows(5);
    const wxRect cell = grid.CellToRect(row, col);
    const wxPoint inWindow =
        grid.CalcScrolledPosition(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
    win::clickAt(*grid.GetGridWindow(), inWindow, wxMOUSE_BTN_LEFT);
    settleWindows();
}

// Opens the display bar's list options (the drop-down button, the bar's last) with a click where
// it shows, and clicks the menu's item `text` where the open menu shows it; answers how the menu
// showed the item (nothing when it showed none such).
std::optional<win::MenuItemPlace> chooseListOption(panes::wxui::DisplayBarWindow& window, const std::string& text) {
    std::optional<win::MenuItemPlace> shown;
    win::MenuAnswer choose([&] { shown = win::clickOpenMenuItem(text); });
    platform::ui::DialogToolBar& bar = *window.toolbar();
    if (!clickToolWithId(bar, bar.GetToolByPos(bar.GetToolsCount() - 1)->GetId()))
        return std::nullopt;
    EXPECT_TRUE(choose.waitUntilAnswered()) << text;
    settleWindows(10);
    return shown;
}

// Each item of the list options menu clicked where it shows, on both tabs: the menu shows and
// runs the pane's rules (Show All and Show None always, the two conceal filters on the Layers tab
// only); the hidden and shown object colours are saved as the menu left them.
TEST(NimbPCBDisplayBar, EachListOptionClickedOnEitherTabDoesWhatThePaneSays) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    const std::string path = boardCopy(f.dir, "options.qel");
    ASSERT_TRUE(f.start({path}));
    f.frame().showPane(paneIndexOfId(paneid::Display));
    settleWindows(30);
    panes::wxui::DisplayBarWindow* window = f.window().displayBar();
    ASSERT_NE(window, nullptr);
    panes::CDisplayBar& bar = window->bar();
    const auto layersShown = [&] {
        int n = 0;
        for (const panes::LayerGridRow& r : bar.layerRows())
            n += r.shown ? 1 : 0;
        return n;
    };
    const auto coloursShown = [&] {
        int n = 0;
        for (const panes::ColourGridRow& r : bar.colourRows())
            n += r.shown ? 1 : 0;
        return n;
    };
    struct Step {
        const char* text;
        bool enabled;
    };

    // The Layers tab.
    ASSERT_EQ(bar.activeTab(), panes::CDisplayBar::Tab::Layers);
    const size_t allLayers = bar.layerRows().size();
    for (const Step& s : {Step{"Show None", true}, Step{"Show All", true}}) {
        SCOPED_TRACE(s.text);
        const std::optional<win::MenuItemPlace> item = chooseListOption(*window, s.text);
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(item->enabled, s.enabled);
        EXPECT_EQ(layersShown(), std::string(s.text) == "Show All" ? int(allLayers) : 0);
        for (int r = 0; r < window->layerGrid()->GetNumberRows(); ++r)
            EXPECT_EQ(window->layerGrid()->GetCellValue(r, 0), std::string(s.text) == "Show All" ? "1" : "") << r;
    }
    std::set<std::string> listed; // the layers Show All showed
    for (const panes::LayerGridRow& r : bar.layerRows())
        listed.insert(std::to_string(r.layer));
    const bool unused = f.frame().concealUnused, nonPcb = f.frame().concealNonPcb;
    for (const char* text : {"Conceal unused layers", "Conceal all except PCB layers"}) {
        SCOPED_TRACE(text);
        const bool before = text[8] == 'u' ? f.frame().concealUnused : f.frame().concealNonPcb;
        const std::optional<win::MenuItemPlace> item = chooseListOption(*window, text);
        ASSERT_TRUE(item.has_value());
        EXPECT_TRUE(item->enabled);
        EXPECT_EQ(item->checked, before) << "the tick shows the filter";
    }
    EXPECT_NE(f.frame().concealUnused, unused);
    EXPECT_NE(f.frame().concealNonPcb, nonPcb);
    EXPECT_LT(bar.layerRows().size(), allLayers) << "only routing and plane layers are left";
    f.artefact(*window, "nimbpcb_display_bar_concealed.png");

    // The Other tab: the object colours shown and hidden together; the conceal filters are the
    // layers', disabled here, and their clicks change nothing.
    ASSERT_TRUE(clickTab(*window->tabs(), 1));
    ASSERT_EQ(bar.activeTab(), panes::CDisplayBar::Tab::Other);
    const size_t layerRowsNow = bar.layerRows().size();
    for (const Step& s : {Step{"Show All", true}, Step{"Conceal unused layers", false},
                          Step{"Conceal all except PCB layers", false}, Step{"Show None", true}}) {
        SCOPED_TRACE(s.text);
        const bool filters[2] = {f.frame().concealUnused, f.frame().concealNonPcb};
        const std::optional<win::MenuItemPlace> item = chooseListOption(*window, s.text);
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(item->enabled, s.enabled);
        EXPECT_EQ(f.frame().concealUnused, filters[0]);
        EXPECT_EQ(f.frame().concealNonPcb, filters[1]);
        EXPECT_EQ(bar.layerRows().size(), layerRowsNow);
        if (std::string(s.text) == "Show All") {
            EXPECT_EQ(coloursShown(), int(bar.colourRows().size())) << "the DRC boundary shown too";
        }
    }
    EXPECT_EQ(coloursShown(), 0);
    EXPECT_EQ(layersShown(), int(bar.layerRows().size())) << "the layers keep their Show boxes";
    f.artefact(*window, "nimbpcb_display_bar_none_shown.png");

    // Saved: every object colour hidden, the colour of every layer Show All showed shown, as the
    // reader outside the suite finds them.
    ASSERT_TRUE(savedWithCtrlS(f, path));
    int objectRules = 0;
    for (const std::string& line : colourLines(path)) {
        // Color|class|sub-kind|layer|hidden|rgb
        std::vector<std::string> field;
        std::stringstream in(line);
        for (std::string part; std::getline(in, part, '|');)
            field.push_back(part);
        ASSERT_EQ(field.size(), 6u) << line;
        if (field[1] == "1") {
            EXPECT_TRUE(!listed.count(field[3]) || field[4] == "0") << line;
        } else {
            ++objectRules;
            EXPECT_EQ(field[4], "1") << line;
        }
    }
    EXPECT_GT(objectRules, 0);
}

// A hidden layer's name clicked in the Layers tab shows the layer and makes it the selected row
// and the current layer, as the status bar's layer list says.
// A hidden layer's name, or its colour (a colour picked from the palette), clicked: the layer is
// shown, selected and made current, and a colour picked is the row's.
TEST(NimbPCBDisplayBar, AHiddenLayersNameOrColourClickedIsShownSelectedAndCurrent) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({boardCopy(f.dir, "hidden.qel")}));
    f.frame().showPane(paneIndexOfId(paneid::Display));
    settleWindows(30);
    panes::wxui::DisplayBarWindow* window = f.window().displayBar();
    ASSERT_NE(window, nullptr);
    panes::CDisplayBar& bar = window->bar();
    ASSERT_EQ(f.frame().getDesignView()->engineWindow().layer, 1);
    auto* list = dynamic_cast<wxComboBox*>(f.window().statusBar().widgetOf(statusid::ActiveLayer));
    ASSERT_NE(list, nullptr);
    window->host().chooseColourAnswer = [](uint32_t) -> std::optional<uint32_t> { return 0x00FFFF; };
    for (const int column : {1, 2}) {
        int hidden = -1;
        for (size_t r = 0; r < bar.layerRows().size() && hidden < 0; ++r)
            if (!bar.layerRows()[r].shown)
                hidden = int(r);
        ASSERT_GE(hidden, 0) << "a new board hides its mask and paste layers";
        const int layer = bar.layerRows()[size_t(hidden)].layer;

        clickDisplayCell(*window->layerGrid(), hidden, column);
        settleWindows(10);
        EXPECT_TRUE(bar.layerRows()[size_t(hidden)].shown) << column;
        EXPECT_EQ(window->layerGrid()->GetCellValue(hidden, 0), "1") << column;
        EXPECT_EQ(f.frame().getDesignView()->engineWindow().layer, layer) << "the layer clicked is current";
        EXPECT_EQ(bar.selectedLayerRows(), std::vector<int>{hidden}) << column;
        EXPECT_EQ(pui::selectedGridRows(*window->layerGrid()), std::vector<int>{hidden}) << column;
        EXPECT_EQ(list->GetValue().utf8_string(), std::to_string(layer) + " " + bar.layerRows()[size_t(hidden)].name);
        if (column == 2) {
            EXPECT_EQ(bar.layerRows()[size_t(hidden)].colour & 0xFFFFFFu, 0x00FFFFu) << "the colour picked";
        }
    }
    window->host().chooseColourAnswer = nullptr;
    f.artefact(f.window(), "nimbpcb_hidden_layer_clicked.png");
}

TEST(NimbPCBDisplayBar, ALayerHiddenAndAColourAddedInTheBarAreSavedAndTheSliderZooms) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({}));
    const std::string path = boardCopy(f.dir, "board.qel");
    // The board's file carries no colour assignments: the design gets its layers' defaults.
    ASSERT_TRUE(colourLines(path).empty());
    ASSERT_EQ(f.frame().document().OnOpenDocument(path), 1);
    f.frame().showPane(paneIndexOfId(paneid::Display));
    settleWindows(30);
    panes::wxui::DisplayBarWindow* window = f.window().displayBar();
    ASSERT_NE(window, nullptr);
    panes::CDisplayBar& bar = window->bar();
    ASSERT_FALSE(bar.layerRows().empty());
    ASSERT_EQ(size_t(window->layerGrid()->GetNumberRows()), bar.layerRows().size());
    EXPECT_EQ(window->layerGrid()->GetCellValue(0, 1).utf8_string(), "Global Layer");
    f.artefact(*window, "nimbpcb_display_bar_layers.png");

    // A click on layer 1's Show box hides it.
    int row = -1;
    for (size_t r = 0; r < bar.layerRows().size(); ++r)
        if (bar.layerRows()[r].layer == 1)
            row = int(r);
    ASSERT_GE(row, 0);
    ASSERT_TRUE(bar.layerRows()[size_t(row)].shown);
    clickDisplayCell(*window->layerGrid(), row, 0);
    settleWindows();
    EXPECT_FALSE(bar.layerRows()[size_t(row)].shown) << (f.boxes.empty() ? "" : f.boxes.back());
    EXPECT_EQ(window->layerGrid()->GetCellValue(row, 0), "");

    // The colour commands are for the "Other" tab; the bar itself stays enabled through the
    // toolkit's update requests.
    EXPECT_FALSE(window->toolbar()->GetToolEnabled(platform::ui::toolkitId(db::AddColor)));
    ASSERT_TRUE(clickTab(*window->tabs(), 1));
    ASSERT_EQ(bar.activeTab(), panes::CDisplayBar::Tab::Other);
    window->toolbar()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    settleWindows();
    EXPECT_TRUE(window->toolbar()->IsThisEnabled());
    EXPECT_TRUE(window->toolbar()->GetToolEnabled(platform::ui::toolkitId(db::AddColor)));

    // "Delete Object Color" with nothing chosen says so, with a default assignment chosen that
    // it cannot be deleted.
    f.boxes.clear();
    ASSERT_TRUE(clickTool(*window->toolbar(), db::DeleteColor));
    EXPECT_EQ(f.boxes, std::vector<std::string>{"There are no selected color assignments to delete."});
    ASSERT_EQ(window->colourGrid()->GetCellValue(0, 1), "Background");
    clickDisplayCell(*window->colourGrid(), 0, 1);
    f.boxes.clear();
    ASSERT_TRUE(clickTool(*window->toolbar(), db::DeleteColor));
    EXPECT_EQ(f.boxes, std::vector<std::string>{"Default color assignments cannot be deleted"});

    // A hidden assignment's name clicked shows it (and chooses its row).
    int boundary = -1;
    for (int r = 0; r < window->colourGrid()->GetNumberRows(); ++r)
        if (window->colourGrid()->GetCellValue(r, 1).utf8_string().find("DRC Boundary") != std::string::npos)
            boundary = r;
    ASSERT_GE(boundary, 0);
    ASSERT_FALSE(bar.colourRows()[size_t(boundary)].shown) << "a new board hides its rule-check boundary";
    clickDisplayCell(*window->colourGrid(), boundary, 1);
    EXPECT_TRUE(bar.colourRows()[size_t(boundary)].shown);
    EXPECT_EQ(window->colourGrid()->GetCellValue(boundary, 0), "1");
    EXPECT_EQ(bar.selectedColourRows(), std::vector<int>{boundary});

    // Load and Save Color Scheme open their file choosers (cancelled); the list options open
    // their menu.
    for (const int command : {db::LoadScheme, db::SaveScheme}) {
        SCOPED_TRACE(command);
        win::DialogAnswer chooser([](wxDialog& d) { d.EndModal(wxID_CANCEL); });
        ASSERT_TRUE(clickTool(*window->toolbar(), command));
        EXPECT_TRUE(chooser.waitUntilAnswered());
    }
    {
        win::MenuAnswer close([] { win::pressKey(WXK_ESCAPE); });
        // The drop-down button, the bar's last.
        ASSERT_TRUE(clickToolWithId(*window->toolbar(), window->toolbar()->GetToolByPos(4)->GetId()));
        EXPECT_TRUE(close.waitUntilAnswered());
    }

    // "Add Object Color": pads on layer 2 in green, chosen in the dialog's controls.
    bool shown = false;
    window->host().whileShown = [&](wxDialog& d) {
        shown = true;
        auto* kinds = dynamic_cast<wxChoice*>(d.FindWindow(panes::wxui::idAddColourKind));
        auto* layers = dynamic_cast<wxChoice*>(d.FindWindow(panes::wxui::idAddColourLayer));
        auto* picker = dynamic_cast<wxButton*>(d.FindWindow(panes::wxui::idAddColourPicker));
        if (!kinds || !layers || !picker) {
            d.EndModal(wxID_CANCEL);
            return;
        }
        // The dialog offers the objects a designer colours: the background and avoid areas
        // are not among them.
        EXPECT_EQ(kinds->FindString("Background"), wxNOT_FOUND);
        EXPECT_EQ(kinds->FindString("Avoid"), wxNOT_FOUND);
        kinds->SetStringSelection("Pads");
        wxCommandEvent chosen(wxEVT_CHOICE, kinds->GetId());
        chosen.SetEventObject(kinds);
        kinds->ProcessWindowEvent(chosen);
        layers->SetStringSelection(wxString::FromUTF8(bar.layerRows()[size_t(row) + 1].name));
        // The colour button offers the palette (answered here with green).
        window->host().chooseColourAnswer = [](uint32_t) -> std::optional<uint32_t> { return 0x00FF00; };
        wxCommandEvent pick(wxEVT_BUTTON, picker->GetId());
        pick.SetEventObject(picker);
        picker->ProcessWindowEvent(pick);
        window->host().chooseColourAnswer = nullptr;
        f.artefact(d, "nimbpcb_add_object_color.png");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(d.FindWindow(wxID_OK));
        d.ProcessWindowEvent(ok);
    };
    ASSERT_TRUE(clickTool(*window->toolbar(), db::AddColor));
    EXPECT_TRUE(win::settleUntil([&] { return shown; }));
    // Beside the board's own object colours (the background first, the highlight).
    const int rows = window->colourGrid()->GetNumberRows();
    ASSERT_EQ(rows, 6);
    EXPECT_EQ(window->colourGrid()->GetCellValue(0, 1), "Background");
    int padsRow = -1;
    for (int r = 0; r < rows; ++r)
        if (window->colourGrid()->GetCellValue(r, 1).utf8_string().find("Pads") != std::string::npos)
            padsRow = r;
    ASSERT_GE(padsRow, 0);
    f.artefact(*window, "nimbpcb_display_bar_other.png");

    // "Delete Object Color" with the new row clicked asks first, and Cancel keeps the row.
    clickDisplayCell(*window->colourGrid(), padsRow, 1);
    ASSERT_EQ(bar.selectedColourRows(), std::vector<int>{padsRow});
    f.boxes.clear();
    f.answer = platform::MbResult::Cancel;
    ASSERT_TRUE(clickTool(*window->toolbar(), db::DeleteColor));
    f.answer = platform::MbResult::No;
    EXPECT_EQ(f.boxes, std::vector<std::string>{"OK to delete the selected color assignment(s)?"});
    EXPECT_EQ(window->colourGrid()->GetNumberRows(), rows) << "Cancel keeps the assignment";

    // The slider dragged to the top zooms the design to 400 %.
    window->slider()->SetValue(0); // where the drag put the thumb
    wxScrollEvent drag(wxEVT_SCROLL_THUMBTRACK, panes::wxui::idZoomSlider, 0, wxVERTICAL);
    drag.SetEventObject(window->slider());
    window->slider()->ProcessWindowEvent(drag);
    settleWindows();
    EXPECT_NEAR(f.frame().getDesignView()->zoomFactor(), 4.0, 0.1);
    EXPECT_EQ(window->slider()->GetValue(), 0);

    // The overview's frame dragged to the right pans the design view the same way at the same
    // zoom.
    auto* overview = dynamic_cast<settings::wxui::WorldViewWindow*>(window->overview());
    ASSERT_NE(overview, nullptr);
    // The view on the board outline's middle, a tenth of the miniature's width across.
    const panes::OverviewBox world = bar.overview().world;
    const int32_t across = (world.right - world.left) / 10;
    f.frame().getDesignView()->zoomToArea(int32_t((int64_t(world.left) + world.right) / 2),
                                          int32_t((int64_t(world.bottom) + world.top) / 2), across,
                                          across / 2);
    settleWindows();
    const double zoom = f.frame().getDesignView()->zoomFactor();
    const std::optional<panes::OverviewBox> before = bar.overview().view;
    ASSERT_TRUE(before.has_value());
    const auto frame = overview->geometry().frame({before->left, before->right, before->bottom, before->top});
    ASSERT_TRUE(frame.has_value()) << "the overview shows the view's frame";
    const wxPoint centre((frame->left + frame->right) / 2, (frame->top + frame->bottom) / 2);
    win::pressAt(*overview, centre);
    win::moveOn(*overview, centre + wxPoint(12, 0));
    win::release();
    settleWindows();
    f.artefact(*overview, "nimbpcb_display_bar_overview.png");
    const std::optional<panes::OverviewBox> moved = bar.overview().view;
    ASSERT_TRUE(moved.has_value());
    EXPECT_GT(moved->left, before->left) << "the view went right";
    EXPECT_NEAR(double(moved->right - moved->left), double(before->right - before->left),
                0.2 * (before->right - before->left))
        << "at the same zoom";
    EXPECT_NEAR(f.frame().getDesignView()->zoomFactor(), zoom, 0.2 * zoom);

    // Ctrl+S from the design: the layer's colour saved hidden, the new assignment saved.
    win::moveTo(*f.design().window(), wxPoint(5, 5));
    win::pressKey('s', wxMOD_CONTROL);
    settleWindows(40);
    const std::vector<std::string> after = colourLines(path);
    const auto has = [&](const std::string& start) {
        return std::count_if(after.begin(), after.end(),
                             [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    };
    EXPECT_EQ(has("Color|1|0|1|1|"), 1) << "layer 1 hidden";
    EXPECT_EQ(has("Color|1|0|2|0|"), 1) << "layer 2 shown";
    EXPECT_EQ(has("Color|3|0|" + std::to_string(bar.layerRows()[size_t(row) + 1].layer) + "|0|" +
                  std::to_string(0x00FF00)),
              1)
        << "the pads' green";
}

} // namespace
} // namespace pcb::wxui
