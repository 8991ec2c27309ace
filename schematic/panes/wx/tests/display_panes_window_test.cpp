// The Display pane, the formatting grid and the message log in NimbCapture's window under Xvfb:
// a designer hides the wires and recolours the background from the pane by the mouse, closes
// the program, and Python's own INI reader finds the layers in the settings file; the pane's
// Graphics Formatting button opens the Options dialog, whose formatting grid changes three rows
// at once and only at OK, kept in the settings file likewise; a message about a part that
// names itself with '<' and '&' shows as text, and its link selects the part on its page.
#include "capture/app_options/options_dialog.h"
#include "capture/capture_controls/layer_settings.h"
#include "capture/capture_controls/wx/colour_choice.h"
#include "capture/capture_controls/wx/control_windows.h"
#include "capture/capture_controls/wx/formatting_grid_window.h"
#include "capture/cfg_keys.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/display_layer.h"
#include "capture/page.h"
#include "capture/panes/wx/display_pane_window.h"
#include "capture/panes/wx/message_html_pane.h"
#include "capture/panes/wx/navigation_window.h"
#include "capture/panes/wx/parts_pane_window.h"
#include "capture/properties/wx/properties_pane_window.h"
#include "capture/shell/msg_log.h"
#include "capture/shell/sched_view.h"

#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/ui/toolkit.h"

#include "window_walk.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/html/htmlcell.h>
#include <wx/notebook.h>
#include <wx/propgrid/propgrid.h>
#include <wx/statbox.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include <tsn_test/window.h>

namespace capture {
namespace {

// A docked pane of the frame, brought to the front of its group.
template <class T> T* dockedPane(wxWindow& frame) {
    auto* main = dynamic_cast<CMainFrame*>(&frame);
    return main ? static_cast<T*>(
                      main->showDockedPane([](wxWindow* w) { return dynamic_cast<T*>(w) != nullptr; }))
                : nullptr;
}

// The screen point at the centre of a grid cell, once the grid stands where its pane's layout
// puts it and the cell shows.
wxPoint cellCentre(wxGrid& grid, int row, int column) {
    namespace win = tsn::test::window;
    grid.MakeCellVisible(row, column);
    wxWindow& cells = *grid.GetGridWindow();
    const auto centre = [&] {
        const wxRect r = grid.CellToRect(row, column);
        return grid.CalcScrolledPosition(r.GetPosition()) + wxPoint(r.width / 2, r.height / 2);
    };
    win::settleUntil([&] { return win::laidOut(cells) && win::showsPoint(cells, centre()); });
    return cells.ClientToScreen(centre());
}

// Counts the pixels of a colour (0x00BBGGRR) in the window's client area.
int pixelsOf(wxWindow& window, int32_t colour) {
    const wxSize size = window.GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC memory(bitmap);
        wxClientDC shown(&window);
        memory.Blit(0, 0, size.x, size.y, &shown, 0, 0);
    }
    const wxImage image = bitmap.ConvertToImage();
    const wxColour want = toolkitColour(colour);
    int count = 0;
    for (int y = 0; y < image.GetHeight(); y += 2)
        for (int x = 0; x < image.GetWidth(); x += 2)
            if (image.GetRed(x, y) == want.Red() && image.GetGreen(x, y) == want.Green() &&
                image.GetBlue(x, y) == want.Blue())
                ++count;
    return count;
}

// Pairs of shown sibling widgets whose rectangles overlap, and widgets shown smaller than they
// can be drawn, under the window (the grids' own inner windows are theirs).
void collectCrowding(wxWindow& parent, std::vector<std::string>& faults) {
    std::vector<wxWindow*> shown;
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(&parent)) {
        // Of a notebook's pages only the one shown counts (a page taken off keeps its window).
        if (wxWindow* page = book->GetCurrentPage())
            collectCrowding(*page, faults);
        return;
    }
    for (wxWindow* w : parent.GetChildren())
        if (w->IsShown() && !w->IsTopLevel())
            shown.push_back(w);
    const auto nameOf = [](wxWindow* w) {
        return std::string(wxString(w->GetClassInfo()->GetClassName()).utf8_str()) + " '" +
               std::string(w->GetLabel().utf8_str()) + "'";
    };
    for (size_t i = 0; i < shown.size(); ++i) {
        const wxRect a = shown[i]->GetRect();
        // A control (a window of no windows) drawn lower than it needs is cut.
        const bool control = shown[i]->GetChildren().empty();
        if (a.height <= 0 || (control && a.height < shown[i]->GetEffectiveMinSize().y - 2))
            faults.push_back(nameOf(shown[i]) + " squeezed to " + std::to_string(a.height) + " pixels");
        for (size_t j = i + 1; j < shown.size(); ++j)
            if (a.Intersects(shown[j]->GetRect()))
                faults.push_back(nameOf(shown[i]) + " overlaps " + nameOf(shown[j]));
    }
    for (wxWindow* w : shown)
        if (!dynamic_cast<wxPropertyGrid*>(w) && !dynamic_cast<wxGrid*>(w))
            collectCrowding(*w, faults);
}

struct displayPanesWalk : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(session.ok()) << "no display";
        wxImage::AddHandler(new wxPNGHandler);
        sinkWas = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
        std::filesystem::create_directories(dir.path() / "backups");
        child = openPreampWindow(app, dir.path(), frame);
        ASSERT_NE(child, nullptr);
        frame->SetSize(0, 0, 1300, 900);
        installPanes(*frame);
        settle(30);
        display = dockedPane<CDisplayPane>(*frame);
        messages = dockedPane<CMsgHtmlPane>(*frame);
        ASSERT_NE(display, nullptr);
        ASSERT_NE(messages, nullptr);
        hand.window = &child->drawWindow();
    }
    void TearDown() override {
        setColourChoiceAnswer(nullptr);
        closeProgram();
        platform::setMessageBoxSink(sinkWas);
        layerTable::instance().load("");
    }
    void closeProgram() {
        if (frame) {
            frame->ProcessCommand(toolkitId(cmd::appExit));
            settle();
            frame = nullptr;
        }
    }
    void clickScreen(wxPoint at) { win::clickAtScreen(at); }
    int rowOf(int page, int32_t layer) {
        const auto& layers = displayPaneModel::pageLayers(page);
        return static_cast<int>(std::find(layers.begin(), layers.end(), layer) - layers.begin());
    }

    platform::ui::ToolkitSession session;
    tsn::test::TempDir dir;
    CVschedApp app;
    CMainFrame* frame = nullptr;
    CChildFrame* child = nullptr;
    CDisplayPane* display = nullptr;
    CMsgHtmlPane* messages = nullptr;
    walkingHand hand;
    std::vector<std::string> boxes;
    platform::MessageBoxSink sinkWas;
};

TEST_F(displayPanesWalk, WiresHiddenAndBackgroundRecolouredAreKeptInTheSettings) {
    CDisplayItemsGrid& grid = display->grid(displaypage::graphics);
    const int wires = rowOf(displaypage::graphics, LAYER_WIRE);
    ASSERT_TRUE(layerAt(LAYER_WIRE).isShown());
    // The first click selects the row, the second toggles its Show box.
    clickScreen(cellCentre(grid, wires, displaycol::show));
    EXPECT_TRUE(layerAt(LAYER_WIRE).isShown()) << "a click on a row not selected only selects it";
    settle(40); // a designer's pause, so the next click is not a double-click
    clickScreen(cellCentre(grid, wires, displaycol::show));
    ASSERT_TRUE(win::settleUntil([&] { return !layerAt(LAYER_WIRE).isShown(); }));
    EXPECT_EQ(grid.GetCellValue(wires, displaycol::show), "");

    // The background picker by the mouse, the colour from the pop-up.
    static constexpr int32_t paleYellow = 0xC0FFFF;
    setColourChoiceAnswer([](int32_t) { return std::optional<int32_t>(paleYellow); });
    wxButton& background = display->picker(displayctl::background);
    clickScreen(tsn::test::window::screenCentreOf(background));
    ASSERT_TRUE(win::settleUntil([&] { return layerColor(LAYER_BACKGROUND) == paleYellow; }));
    ASSERT_TRUE(win::settleUntil([&] { return pixelsOf(child->drawWindow(), paleYellow) > 1000; }))
        << "the window shows the new background at once";
    settle(10);
    clientShot(*display, tsn::test::artefactDir() / "nimbcapture_display_pane.png");
    clientShot(*frame, tsn::test::artefactDir() / "nimbcapture_display_pane_frame.png");
    display->pages().SetSelection(displaypage::text);
    settle(10);
    clientShot(*display, tsn::test::artefactDir() / "nimbcapture_display_pane_text.png");

    // A layer switched by the view's command (the ribbon's Title Block) shows in the pane at the
    // frame's one refresh, which the command does not name.
    ASSERT_TRUE(layerAt(LAYER_TITLEBLOCK).isShown());
    frame->ProcessCommand(toolkitId(cmd::showTitleBlock));
    ASSERT_FALSE(layerAt(LAYER_TITLEBLOCK).isShown());
    CDisplayItemsGrid& texts = display->grid(displaypage::text);
    ASSERT_TRUE(win::settleUntil(
        [&] { return texts.GetCellValue(rowOf(displaypage::text, LAYER_TITLEBLOCK), displaycol::show) == ""; }));

    const auto ini = dir.path() / "capture.ini";
    // The program's end, as the toolkit's application ends it: the windows, then the core.
    closeProgram();
    app.setHost(nullptr);
    app.ExitInstance();
    TSN_REQUIRE_PYTHON("configparser");
    const auto r =
        tsn::test::runTool({tsn::test::pythonProgram(), "-c",
                            "import configparser,sys\n"
                            "c=configparser.ConfigParser(interpolation=None)\nc.optionxform=str\n"
                            "c.read(sys.argv[1])\nl=c['BREVANE LAYERS']\n"
                            "print(l['WIRE'])\nprint(l['BACKGROUND'])\nprint(c['ZUDUZI']['BACKUP'] != '')\n",
                            ini.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string wireLine = r.output.substr(0, r.output.find('\n'));
    EXPECT_EQ(wireLine.find("DISPLAY:ON"), std::string::npos) << wireLine;
    EXPECT_NE(wireLine.find("PRINT:ON"), std::string::npos) << wireLine;
    EXPECT_NE(r.output.find("LineColor:255/255/192"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("True"), std::string::npos) << "the other settings stay: " << r.output;

    // The next start reads them back.
    layerTable::instance().load("");
    CVschedApp again;
    ASSERT_TRUE(again.InitInstance({"-i", ini.string()}));
    EXPECT_FALSE(layerAt(LAYER_WIRE).isShown());
    EXPECT_EQ(layerColor(LAYER_BACKGROUND), paleYellow);
    again.ExitInstance();
}

// The Options dialog while it runs modally.
wxDialog* modalOptions() {
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(top);
            d && d->IsModal() && d->FindWindow(optid::apply) && d->FindWindow(optid::tabs))
            return d;
    return nullptr;
}

template <class T> T* childOfType(wxWindow& parent) {
    for (wxWindow* w : parent.GetChildren()) {
        if (auto* found = dynamic_cast<T*>(w))
            return found;
        if (T* below = childOfType<T>(*w))
            return below;
    }
    return nullptr;
}

TEST_F(displayPanesWalk, GraphicsFormattingOpensTheOptionsGridWhereSelectedRowsChangeAtOkOnly) {
    installWxDialogs();
    wxui::installControlWindows();
    // The Libraries page lets OK pass only with a library folder.
    cfg::LIBPATH.set(platform::toStoredPath(dir.path()).c_str());
    const int bus = rowOf(displaypage::graphics, LAYER_BUS), pin = rowOf(displaypage::graphics, LAYER_PIN);
    static constexpr int32_t purple = 0x800080;
    bool driven = false, unchangedBeforeOk = false;
    size_t selected = 0;
    std::vector<int64_t> shownColours;
    wxTimer driver;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* dlg = modalOptions();
        if (!dlg)
            return;
        driver.Stop();
        driven = true;
        settle(10);
        wxWindow* place = dlg->FindWindow(1114);
        auto* window = place ? childOfType<CFormattingGridWindow>(*place) : nullptr;
        if (window && window->IsShownOnScreen()) {
            CFormattingOptionsGrid& grid = window->grid();
            // Bus to Pin selected by a click and a shifted click on their names.
            clickScreen(cellCentre(*window, bus, fmtcol::item));
            win::holdKey(WXK_SHIFT);
            clickScreen(cellCentre(*window, pin, fmtcol::item));
            win::releaseKey(WXK_SHIFT);
            selected = grid.selection().size();
            setColourChoiceAnswer([](int32_t) { return std::optional<int32_t>(purple); });
            clickScreen(cellCentre(*window, pin, fmtcol::color));
            for (int r = bus; r <= pin; ++r)
                shownColours.push_back(grid.cell(r, fmtcol::color).number);
            unchangedBeforeOk = layerColor(LAYER_BUS) != purple;
            settle(5);
            dlg->Update();
            clientShot(*dlg, tsn::test::artefactDir() / "nimbcapture_options_formatting_grid.png");
        }
        wxWindow* ok = dlg->FindWindow(dlgid::ok);
        clickScreen(tsn::test::window::screenCentreOf(*ok));
    });
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (wxDialog* dlg = modalOptions())
            dlg->EndModal(wxID_CANCEL);
    });
    driver.Start(200);
    guard.StartOnce(30000);
    wxButton& button = display->formattingButton(displaypage::graphics);
    clickScreen(tsn::test::window::screenCentreOf(button));
    ASSERT_TRUE(win::settleUntil([&] { return driven && !modalOptions(); }));
    driver.Stop();
    guard.Stop();
    removeWxDialogs();

    EXPECT_EQ(selected, 3u) << "Bus, Wire and Pin";
    EXPECT_EQ(shownColours, (std::vector<int64_t>{purple, purple, purple}));
    EXPECT_TRUE(unchangedBeforeOk) << "nothing changes before OK";
    EXPECT_EQ(layerColor(LAYER_WIRE), purple);
    EXPECT_TRUE(boxes.empty()) << boxes.front();

    // The program's end writes the layers; Python's own INI reader finds the three colours.
    const auto ini = dir.path() / "capture.ini";
    closeProgram();
    app.setHost(nullptr);
    app.ExitInstance();
    TSN_REQUIRE_PYTHON("configparser");
    const auto r =
        tsn::test::runTool({tsn::test::pythonProgram(), "-c",
                            "import configparser,sys\n"
                            "c=configparser.ConfigParser(interpolation=None)\nc.optionxform=str\n"
                            "c.read(sys.argv[1])\nl=c['BREVANE LAYERS']\n"
                            "for k in ('BUS','WIRE','PIN'): print(k, 'LineColor:128/0/128' in l[k])\n",
                            ini.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, "BUS True\nWIRE True\nPIN True\n");
}

// The screen point of the first link on the page whose target is `href`.
std::optional<wxPoint> linkOnScreen(wxHtmlWindow& html, const wxString& href) {
    wxHtmlContainerCell* root = html.GetInternalRepresentation();
    if (!root)
        return std::nullopt;
    for (wxHtmlTerminalCellsInterator it(root->GetFirstTerminal(), root->GetLastTerminal()); it; ++it) {
        const wxHtmlCell* cell = *it;
        wxHtmlLinkInfo* link = cell->GetLink();
        if (link && link->GetHref() == href) {
            const wxPoint at = cell->GetAbsPos() + wxPoint(cell->GetWidth() / 2, cell->GetHeight() / 2);
            return tsn::test::window::screenPointOf(html, html.CalcScrolledPosition(at));
        }
    }
    return std::nullopt;
}

TEST_F(displayPanesWalk, AMessageLinkSelectsItsPartAndTextsStayText) {
    const std::string design = (dir.path() / "preamp.sch").string();
    shell::messageLog log(design.c_str());
    // R1 stands at (320, 100).
    log.addMessage(shell::msgRecord("Part <R1> & \"friends\" has no value", shell::severity::error, 1,
                                    ("GOTO \"" + design + "\" X=320 Y=100 PAGE=1 ").c_str(), design.c_str(),
                                    "NimbCapture", 1));
    log.addMessage(shell::msgRecord("<b>not bold</b>", shell::severity::warning, 2, "", design.c_str(),
                                    "NimbCapture", 1));
    ASSERT_TRUE(
        win::settleUntil([&] { return messages->shownHtml().find("not bold") != std::string::npos; }));
    const wxString text = messages->page().ToText();
    EXPECT_NE(text.Find("Part <R1> & \"friends\" has no value"), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find("<b>not bold</b>"), wxNOT_FOUND) << text;
    EXPECT_LT(text.Find("not bold"), text.Find("friends")) << "the newest message stands first";

    // The error opened the Messages pane in front of the log, as the designer would bring the
    // log's tab back.
    ASSERT_EQ(dockedPane<CMsgHtmlPane>(*frame), messages);
    const auto link = linkOnScreen(messages->page(), "msg:0");
    ASSERT_TRUE(link);
    clickScreen(*link);
    ASSERT_TRUE(win::settleUntil([&] { return child->inputHandler()->selectedItems().size() == 1; }));
    schitem* chosen = child->inputHandler()->selectedItems().front();
    EXPECT_EQ(chosen, child->view().currentPage()->findItemAt(zpoint{320, 100}));
    settle(10);
    clientShot(*messages, tsn::test::artefactDir() / "nimbcapture_message_log.png");
    clientShot(*frame, tsn::test::artefactDir() / "nimbcapture_message_log_frame.png");
}

TEST_F(displayPanesWalk, ThePropertiesPaneKeepsItsWidgetsApartBesideTheDisplayPane) {
    // A window of 1200 x 800 with the Properties pane a tab beside the Display pane: the pane's
    // widgets keep their sizes and scroll instead of being drawn over each other.
    frame->SetSize(0, 0, 1200, 800);
    settle(30);
    auto* properties = dockedPane<CPropertiesPane>(*frame);
    ASSERT_NE(properties, nullptr);
    settle(10);
    ASSERT_TRUE(properties->IsShownOnScreen());
    clientShot(*frame, tsn::test::artefactDir() / "nimbcapture_properties_beside_display_frame.png");
    clientShot(*properties, tsn::test::artefactDir() / "nimbcapture_properties_beside_display.png");
    EXPECT_GE(properties->GetSize().y, 200) << "the pane keeps a usable height";
    std::vector<std::string> faults;
    collectCrowding(*properties, faults);
    if (auto* navigation = dockedPane<CNavigationPane>(*frame))
        collectCrowding(*navigation, faults);
    for (const std::string& f : faults)
        ADD_FAILURE() << f;
    EXPECT_GT(properties->selectedGrid().GetSize().y, 100) << "the grid shows several rows";
}

} // namespace
} // namespace capture
