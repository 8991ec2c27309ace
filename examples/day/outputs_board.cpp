// The day's fabrication files, made in NimbPCB's window as a designer makes them from the routed
// board: the drill drawing brought up to date (Drill Symbols) and its layer shown, the shown
// layers plotted to DXF and the board printed to PDF (Ctrl+P), every layer a PDF page of its own
// (Print Layers), the reports written (Create Reports) and the IPC-2581 file exported (File >
// Export > To IPC2581), all into work/out. Each file is then read by a reader outside the program
// (outputs_check.py: ezdxf, pdfinfo and pdftotext, xmllint with the schema, the board's records
// read from their byte layouts).
#include "day_walk.h"

#include "pcb/dialogs/controls.h"
#include "pcb/dialogs/create_reports.h"
#include "pcb/dialogs/print_plot.h"
#include "pcb/dialogs/wx/layout_dialog_window.h"
#include "pcb/draw/canvas.h"
#include "pcb/engine_state.h"
#include "pcb/panes/wx/display_bar_window.h"
#include "pcb/shell/backstage.h"
#include "pcb/shell/companion_receiver.h"
#include "pcb/shell/wx/backstage_window.h"
#include "pcb/shell/wx/main_frame_window.h"
#include "pcb/shell/wx/scalable_view_window.h"
#include "pcb/shell/wx/wx_app.h"
#include "pcb/shell/wx/wx_shell_host.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"
#include "companion/link.h"
#include "program_session.h"

#include "platform/message_box.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/toolkit.h"

#include "tsn_test/support.h"
#include "tsn_test/window.h"

#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/ribbon/bar.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pcb::wxui {
namespace {

namespace fs = std::filesystem;
namespace win = tsn::test::window;
using dialogs::wxui::LayoutDialogWindow;
using dialogs::wxui::WxLayoutDialogHost;

fs::path outFolder() {
    return tsn::day::workFolder() / "out";
}

// NimbPCB as the designer starts it on the day's board, message boxes recorded and answered as
// a run without a user answers them.
struct dayLayout {
    platform::ui::ToolkitSession session;
    std::vector<std::string> boxes;
    platform::MessageBoxSink before =
        platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
    std::unique_ptr<WxShellHost> host;
    std::unique_ptr<WxAppWindows> windows;
    std::unique_ptr<CPCBEditorApp> app;

    ~dayLayout() {
        if (windows && windows->mainWindow())
            windows->mainWindow()->Destroy();
        win::settle(5);
        app.reset();
        windows.reset();
        host.reset();
        platform::setMessageBoxSink(before);
    }
    bool start(const std::vector<std::string>& args) {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        host = std::make_unique<WxShellHost>();
        windows = std::make_unique<WxAppWindows>(*host);
        app = std::make_unique<CPCBEditorApp>(*host, windows.get());
        if (!app->InitInstance(args))
            return false;
        window().SetSize(0, 0, 1200, 860);
        driveIdleSteps(window(), *app);
        win::settle(40);
        return true;
    }
    MainFrameWindow& window() { return *windows->mainWindow(); }
    WxLayoutDialogHost& dialogs() { return dynamic_cast<WxLayoutDialogHost&>(host->layoutDialogs()); }
    void shot(const std::string& name) {
        const wxImage image = win::grabWindow(window());
        win::saveShot(image, name);
        image.SaveFile(wxString::FromUTF8((tsn::day::shotFolder() / name).string()), wxBITMAP_TYPE_PNG);
    }
};

// The hand in a dialog: a click on a control, text typed over a field's old text. (The
// controls of a group box stand in the dialog, not in the box, so the window helpers' check
// that a point shows inside every parent does not hold for them: the pointer goes straight to
// the control's place on screen.)
void clickIn(wxWindow& w, wxPoint client) {
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(&w)))
        top->Raise();
    w.SetFocus();
    win::settle(3);
    wxUIActionSimulator hand;
    hand.MouseMove(w.ClientToScreen(client));
    win::settle(2);
    hand.MouseClick();
    win::settle(3);
}
void clickControl(LayoutDialogWindow& d, int id) {
    if (wxWindow* w = d.widget(id))
        clickIn(*w, {w->GetClientSize().x / 2, w->GetClientSize().y / 2});
    else
        ADD_FAILURE() << "no control " << id << " in " << d.GetTitle();
}
void setChecked(LayoutDialogWindow& d, int id, bool on) {
    auto* box = dynamic_cast<wxCheckBox*>(d.widget(id));
    if (!box) {
        ADD_FAILURE() << "no check box " << id << " in " << d.GetTitle();
        return;
    }
    if (box->GetValue() != on)
        clickControl(d, id);
}
void typeInto(LayoutDialogWindow& d, int id, const std::string& text) {
    wxWindow* w = d.widget(id);
    if (!w) {
        ADD_FAILURE() << "no field " << id << " in " << d.GetTitle();
        return;
    }
    clickIn(*w, {4, w->GetClientSize().y / 2});
    win::pressKey('A', wxMOD_CONTROL);
    win::typeText(text);
    win::settle(5);
}
void pressOk(LayoutDialogWindow& d) {
    clickControl(d, dialogs::IdOk);
    win::settle(5);
}

// The "Run" cell of the custom report named `text` set to Yes: a click on the cell, "Yes"
// typed, Enter.
void runCustomReport(LayoutDialogWindow& d, const std::string& text) {
    auto* grid = dynamic_cast<wxGrid*>(d.widget(dialogs::CrCustom));
    if (!grid) {
        ADD_FAILURE() << "no custom report list";
        return;
    }
    for (int row = 0; row < grid->GetNumberRows(); ++row) {
        if (std::string(grid->GetCellValue(row, 0).utf8_str()).rfind(text, 0) != 0)
            continue;
        grid->MakeCellVisible(row, 1);
        win::settle(3);
        const wxRect cell = grid->CellToRect(row, 1);
        const wxPoint at =
            grid->CalcScrolledPosition(cell.GetPosition()) + wxPoint(cell.width / 2, cell.height / 2);
        clickIn(*grid->GetGridWindow(), at);
        win::typeText("Yes");
        win::pressKey(WXK_RETURN);
        win::settle(5);
        return;
    }
    std::string rows;
    for (int row = 0; row < grid->GetNumberRows(); ++row)
        rows += "[" + std::string(grid->GetCellValue(row, 0).utf8_str()) + "] ";
    ADD_FAILURE() << "no custom report " << text << " among " << rows;
}

std::string checkOutputs() {
    const tsn::test::ToolResult r = tsn::test::runTool(
        {tsn::test::pythonProgram(), (fs::path(TSN_TEST_SOURCE_DIR) / "outputs_check.py").string(),
         tsn::day::workFolder().string(),
         (tsn::test::projectDir() / "ipc2581/writer/tests/schemas/IPC-2581A.xsd").string()});
    return r.exitCode == 0 ? std::string() : r.output + " (exit " + std::to_string(r.exitCode) + ")";
}

TEST(DayOutputs, TheFabricationFilesComeFromTheProgramsDialogsAndPassTheirOutsideReaders) {
    TSN_REQUIRE_PYTHON("ezdxf", "shapely");
    TSN_REQUIRE_TOOL("xmllint");
    TSN_REQUIRE_TOOL("pdftotext");
    tsn::day::useDay();
    ASSERT_TRUE(fs::exists(tsn::day::boardFile())) << "the board step left no routed board";
    fs::remove_all(outFolder());
    fs::create_directories(outFolder());
    const std::string out = outFolder().string();

    dayLayout f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    // The Export page of the backstage is there with the program's DebugExport switch.
    ASSERT_TRUE(f.start({"-DebugExport", tsn::day::boardFile().string()}));
    f.shot("outputs_board_opened.png");

    // The file choosers are answered with names in work/out, as the designer types them there.
    std::vector<std::string> prompts;
    f.host->answerPrompt = [&](const FilePrompt& p) {
        prompts.push_back(p.title);
        if (p.title.find("IPC-2581") != std::string::npos)
            return out + "/day.xml";
        // The report's name as its REPORTS line gives it, in any case.
        const std::map<std::string, std::string> reports = {{"save component list as...", "parts.txt"},
                                                            {"save part list as...", "bom.txt"},
                                                            {"save insertion list as...", "insertion.txt"},
                                                            {"save drill list as...", "drills.txt"},
                                                            {"save pick and place as...", "pickplace.txt"}};
        std::string title = p.title;
        std::transform(title.begin(), title.end(), title.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        const auto it = reports.find(title);
        return it == reports.end() ? std::string() : out + "/" + it->second;
    };

    // Drill Symbols: OK brings the drill drawing up to date.
    std::vector<std::string> shown;
    f.dialogs().whileShown = [&](LayoutDialogWindow& d) {
        shown.push_back(std::string(d.GetTitle().utf8_str()));
        win::settle(5);
        pressOk(d);
    };
    ASSERT_TRUE(f.window().runMenuCommand(32808)) << "Drill Symbols";
    win::settle();

    // The drill drawing's layer shown (its Show box in the Display pane), so that the plot has it.
    wxGrid* layers = f.window().displayBar() ? f.window().displayBar()->layerGrid() : nullptr;
    ASSERT_NE(layers, nullptr) << "no Display pane";
    int drillRow = -1;
    for (int row = 0; row < layers->GetNumberRows(); ++row)
        if (layers->GetCellValue(row, 1) == "DRLDWG")
            drillRow = row;
    ASSERT_GE(drillRow, 0) << "the Display pane lists no drill drawing layer";
    if (layers->GetCellValue(drillRow, 0).empty()) {
        layers->MakeCellVisible(drillRow, 0);
        win::settle(5);
        const wxRect cell = layers->CellToRect(drillRow, 0);
        clickIn(*layers->GetGridWindow(),
                layers->CalcScrolledPosition(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2)));
        win::settle();
    }
    EXPECT_FALSE(layers->GetCellValue(drillRow, 0).empty()) << "the drill drawing's layer is shown";

    // Ctrl+P: the board's layers as the view shows them plotted to DXF into out/day.dxf.
    const auto printPlot = [&](int format, const std::string& file, const std::string& shot) {
        f.dialogs().whileShown = [&, format, file, shot](LayoutDialogWindow& d) {
            shown.push_back(std::string(d.GetTitle().utf8_str()));
            d.SetSize(d.GetBestSize());
            win::settle(5);
            clickControl(d, format);
            setChecked(d, dialogs::PpToFile, true);
            typeInto(d, dialogs::PpFile, file);
            win::saveShot(win::grabWindow(d), shot);
            pressOk(d);
        };
        f.window().viewWindow(0).window()->SetFocus();
        win::settle(5);
        win::pressKey('P', wxMOD_CONTROL);
        win::settle();
    };
    printPlot(dialogs::PpDxf, "out/day.dxf", "outputs_plot_dxf.png");
    // Ctrl+P again: the board through the print manager into a PDF file.
    printPlot(dialogs::PpPrintManager, "out/day-board.pdf", "outputs_print_pdf.png");

    // Print Layers: every layer a page of its own, into out/layers-L<n>.pdf (the drill drawing's
    // layer among them); the first page's dialog names the file, the later ones keep it.
    int layerPages = 0;
    f.dialogs().whileShown = [&](LayoutDialogWindow& d) {
        shown.push_back(std::string(d.GetTitle().utf8_str()));
        d.SetSize(d.GetBestSize());
        win::settle(5);
        if (d.GetTitle() == "Print/Plot" && layerPages++ == 0) {
            setChecked(d, dialogs::PpToFile, true);
            typeInto(d, dialogs::PpFile, "out/layers.pdf");
        }
        pressOk(d);
    };
    ASSERT_TRUE(f.window().runMenuCommand(33321)) << "Print Layers";
    win::settle();

    // Create Reports: parts, parts list, insertion list, drills and the pick and place, saved
    // to files named in the choosers.
    f.dialogs().whileShown = [&](LayoutDialogWindow& d) {
        shown.push_back(std::string(d.GetTitle().utf8_str()));
        d.SetSize(d.GetBestSize());
        win::waitUntilLaidOut(d);
        clickControl(d, dialogs::CrSaveToFile);
        setChecked(d, dialogs::CrDefaultNames, false);
        for (const int position : {0, 6, 9, 18})
            setChecked(d, dialogs::standardReportControls()[position], true);
        runCustomReport(d, "Pick and Place");
        win::saveShot(win::grabWindow(d), "outputs_create_reports.png");
        pressOk(d);
    };
    ASSERT_TRUE(f.window().runMenuCommand(32977)) << "Create Reports";
    win::settle();

    // File > Export > To IPC2581.
    platform::ui::RibbonWindow& ribbon = f.window().ribbon();
    const wxRect file = ribbon.tabRect(-1);
    win::clickAt(*ribbon.bar(), file.GetPosition() + wxPoint(file.width / 2, file.height / 2));
    ASSERT_TRUE(win::settleUntil([&] { return f.window().backstageShown(); })) << "the File tab";
    const std::vector<BackstageItem>& items = f.app->mainFrame()->backstage().items();
    size_t exportItem = items.size();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].page && items[i].which == BackstagePage::Export)
            exportItem = i;
    ASSERT_LT(exportItem, items.size()) << "the backstage has no Export page";
    win::clickAt(*f.window().backstage().itemWindow(exportItem), {8, 8});
    wxWindow* toIpc = f.window().backstage().galleryItem(BackstagePage::Export, 2);
    ASSERT_NE(toIpc, nullptr);
    f.shot("outputs_backstage_export.png");
    win::clickAt(*toIpc, {toIpc->GetClientSize().x / 2, toIpc->GetClientSize().y / 2});
    ASSERT_TRUE(win::settleUntil([&] { return fs::exists(outFolder() / "day.zip"); })) << "no IPC-2581 file";
    win::settle();
    f.shot("outputs_board_done.png");

    std::string boxText;
    for (const std::string& b : f.boxes)
        boxText += "[" + b + "] ";
    std::string promptText;
    for (const std::string& p : prompts)
        promptText += "[" + p + "] ";
    std::string dialogText;
    for (const std::string& s : shown)
        dialogText += "[" + s + "] ";
    SCOPED_TRACE("boxes: " + boxText + "\nprompts: " + promptText + "\ndialogs: " + dialogText);
    EXPECT_EQ(checkOutputs(), "");
}

// The board's side of the cross-probe: NimbCapture, the real program, runs beside NimbPCB on the
// day's schematic; a part clicked on the board is selected in NimbCapture's window.
TEST(DayCrossProbe, APartClickedOnTheBoardIsSelectedInTheSchematic) {
    tsn::day::useDay();
    ASSERT_TRUE(fs::exists(tsn::day::boardFile()) && fs::exists(tsn::day::schematicFile()))
        << "the steps before left no board or schematic";
    programSession capture({NIMBCAPTURE, tsn::day::schematicFile().string()});
    ASSERT_TRUE(
        win::settleUntil([] { return companion::findCompanionApp("Brevane"); }, std::chrono::seconds(60)))
        << capture.terminate() << capture.output();

    dayLayout f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({tsn::day::boardFile().string()}));
    // What the program switches on once it takes cross-probes from the schematic.
    setCrossProbeSending(true);
    f.window().Raise();
    win::settle();

    // Home shows the whole board; the first part clicked at its origin.
    ScalableViewWindow& view = f.window().viewWindow(0);
    view.window()->SetFocus();
    win::settle(5);
    win::pressKey(WXK_HOME);
    uint8_t comp[boarddb::CompRec::size] = {};
    CompGet(1, comp);
    const std::string name = NameStr(boarddb::getField(comp, boarddb::CompRec::name));
    const EngineCanvas& canvas = view.engineView().canvas;
    const wxPoint part(pixelX(canvas, boarddb::getField(comp, boarddb::CompRec::x)),
                       pixelY(canvas, boarddb::getField(comp, boarddb::CompRec::y)));
    clickIn(*view.window(), part);
    EXPECT_EQ(view.view().engineWindow().probeKind, boarddb::DbKind::Comp) << name << " picked";
    const std::string schematic = tsn::day::schematicFile().string();
    EXPECT_EQ(capture.waitForLine("selected"), "selected: " + schematic + ": " + name) << capture.output();
    win::settle(40);
    const wxImage screen = win::grabScreen(wxRect(0, 0, 1280, 1024));
    win::saveShot(screen, "outputs_cross_probe_to_schematic.png");
    screen.SaveFile(
        wxString::FromUTF8((tsn::day::shotFolder() / "outputs_cross_probe_to_schematic.png").string()),
        wxBITMAP_TYPE_PNG);
    setCrossProbeSending(false);
    capture.terminate();
}

} // namespace
} // namespace pcb::wxui
