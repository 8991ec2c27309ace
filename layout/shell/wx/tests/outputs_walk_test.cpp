// A board's outputs, files and settings as a designer reaches them in NimbPCB's window under
// Xvfb, with the pointer and the keys: File > Export > To DXF of a board NimbPCB saved (the shipped
// mapping file, the run's log left beside the board as <design>.err, the drawing read by ezdxf);
// Analyze Design of a board of the two-layer template (its hole row passes); Insert Signal in the
// stack-up of a new four-layer board (the saved layers read by the record format's reader); Save
// As a footprint library through the chooser's file type; a new design in an empty working folder
// saved and opened again; the overview's miniature of a placed
// board; System Settings' Backup Browse... (the folder saved with the board).
#include "program_hand.h"
#include "saved_board.h"

#include "pcb/dialogs/analyze_design.h"
#include "pcb/dialogs/system_settings.h"
#include "pcb/dialogs/wx/layout_dialog_window.h"
#include "pcb/panes/wx/display_bar_window.h"
#include "pcb/settings/wx/world_view_window.h"
#include "pcb/shell/backstage.h"
#include "pcb/shell/command_map.h"
#include "pcb/shell/status_bar.h"
#include "pcb/shell/wx/backstage_window.h"
#include "pcb/shell/wx/status_bar_window.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/footprints.h"
#include "boarddb/sym_rec.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace pcb::wxui {
namespace {

// The stackup editor (behind its program library) names its Insert Signal button so.
constexpr int InsertSignalButton = 1012;

// The File tab clicked, then the backstage's page `page` in its column.
void openBackstagePage(ProgramFixture& f, BackstagePage page) {
    MainFrameWindow& w = f.window();
    const wxRect file = w.ribbon().tabRect(-1);
    ASSERT_FALSE(file.IsEmpty());
    win::clickAt(*w.ribbon().bar(), file.GetPosition() + wxPoint(file.width / 2, file.height / 2));
    settleWindows();
    ASSERT_TRUE(w.backstageShown()) << "the File tab opened the backstage";
    const std::vector<BackstageItem>& items = f.frame().backstage().items();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].page && items[i].which == page) {
            win::clickAt(*w.backstage().itemWindow(i), {8, 8});
            settleWindows();
            return;
        }
    FAIL() << "the backstage has no such page";
}

// A backstage entry of the column (Save As, ...) clicked.
void clickBackstageItem(ProgramFixture& f, int command) {
    MainFrameWindow& w = f.window();
    const wxRect file = w.ribbon().tabRect(-1);
    win::clickAt(*w.ribbon().bar(), file.GetPosition() + wxPoint(file.width / 2, file.height / 2));
    settleWindows();
    const std::vector<BackstageItem>& items = f.frame().backstage().items();
    for (size_t i = 0; i < items.size(); ++i)
        if (!items[i].page && items[i].id == command) {
            win::clickAt(*w.backstage().itemWindow(i), {8, 8});
            return;
        }
    ADD_FAILURE() << "the backstage has no entry " << command;
}

void clickCentreOf(wxWindow* w) {
    ASSERT_NE(w, nullptr);
    win::clickAt(*w, wxPoint(w->GetClientSize().x / 2, w->GetClientSize().y / 2));
    settleWindows(5);
}

std::string readWhole(const fs::path& p) {
    return fs::exists(p) ? tsn::test::readFile(p) : std::string();
}

// The layers of a saved board with the flags of each, by the record format's own reader.
std::string savedLayerFlags(const std::string& board) {
    return savedBoard(board,
                      "' '.join('%x' % l['flags'] for l in board_records.read(sys.argv[2], True)['levs'])");
}

TEST(NimbPCBOutputsWalk, ABoardNimbPCBSavedExportsToDxfAndLeavesItsLogBesideIt) {
    TSN_REQUIRE_PYTHON("ezdxf", "shapely");
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    const std::string board = boardCopy(f.dir, "exported.qel");
    ASSERT_TRUE(f.start({board, "-DebugExport"}));
    // Saved by the program: the drill chart it draws on DRLDWG as the board opens is in it.
    ASSERT_TRUE(savedWithCtrlS(f, board));
    std::string log;
    std::optional<win::DialogAnswer> logWindow;
    win::DialogAnswer exportDialog([&](wxDialog& d) {
        EXPECT_EQ(d.GetTitle(), "QEL  to  DXF");
        std::vector<wxTextCtrl*> fields;
        for (wxWindow* c : d.GetChildren())
            if (auto* t = dynamic_cast<wxTextCtrl*>(c))
                fields.push_back(t);
        ASSERT_EQ(fields.size(), 2u) << "the drawing and the mapping file";
        EXPECT_EQ(fs::path(fields[1]->GetValue().utf8_string()).filename(), "qeldxf.ini")
            << "the shipped mapping file is found";
        f.artefact(d, "nimbpcb_dxf_export.png");
        logWindow.emplace([&](wxDialog& l) {
            for (wxWindow* c : l.GetChildren())
                if (auto* t = dynamic_cast<wxTextCtrl*>(c))
                    log = t->GetValue().utf8_string();
            f.artefact(l, "nimbpcb_dxf_export_log.png");
            clickCentreOf(l.FindWindow(wxID_OK));
        });
        clickCentreOf(d.FindWindow(wxID_OK));
    });
    openBackstagePage(f, BackstagePage::Export);
    clickCentreOf(f.window().backstage().galleryItem(BackstagePage::Export, 0)); // To DXF
    ASSERT_TRUE(exportDialog.waitUntilAnswered()) << "the export dialog";
    ASSERT_TRUE(logWindow && logWindow->waitUntilAnswered()) << "the run's log";
    settleWindows();
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    // The log is the file the run left in the current folder, named after the board.
    const fs::path errFile = fs::current_path() / "exported.err";
    EXPECT_EQ(readWhole(errFile), log);
    fs::remove(errFile);
    // ezdxf reads the drawing: no audit error, the drill chart and the outline on their layers.
    const fs::path dxf = f.dir / "exported.dxf";
    ASSERT_TRUE(fs::exists(dxf)) << log;
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(), (tsn::test::projectDir() / "libs/dxfxchg/tests/check_export.py").string(),
         dxf.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const char* found : {"\"errors\": 0,", "\"DRLDWG\": ", "\"OUTLINE\": ", "\"COMPONENTS_TOP\": "})
        EXPECT_NE(r.output.find(found), std::string::npos) << found << " in " << r.output;
}

TEST(NimbPCBOutputsWalk, AnalyzeDesignPassesTheHolesOfABoardOfTheTwoLayerTemplate) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({boardCopy(f.dir, "analyzed.qel")}));
    auto& dialogs = dynamic_cast<dialogs::wxui::WxLayoutDialogHost&>(f.host->layoutDialogs());
    std::string value, status;
    dialogs.whileShown = [&](dialogs::wxui::LayoutDialogWindow& d) {
        settleWindows(5);
        if (auto* grid = dynamic_cast<wxGrid*>(d.widget(dialogs::AdRows)))
            for (int row = 0; row < grid->GetNumberRows(); ++row)
                if (grid->GetCellValue(row, 0) == "Min Hole Size") {
                    value = grid->GetCellValue(row, 1).utf8_string();
                    status = grid->GetCellValue(row, 2).utf8_string();
                }
        f.artefact(d, "nimbpcb_analyze_design.png");
        clickCentreOf(d.widget(dialogs::IdOk));
        if (d.IsModal())
            d.EndModal(wxID_CANCEL);
    };
    ASSERT_TRUE(clickRibbonButton(f.window(), categoryOf(f.window(), ui::AnalyzeDesign), ui::AnalyzeDesign)) << "Analyze Design";
    settleWindows();
    dialogs.whileShown = nullptr;
    EXPECT_EQ(value, "0.0600 in") << "the parts' holes";
    EXPECT_EQ(status, "Pass");
}

TEST(NimbPCBOutputsWalk, InsertSignalInTheStackupOfANewFourLayerBoardAddsARoutingLayer) {
    TSN_REQUIRE_PYTHON("struct");
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({}));
    openBackstagePage(f, BackstagePage::New);
    clickCentreOf(f.window().backstage().galleryItem(BackstagePage::New, 2)); // 4 Layer PCB
    settleWindows();
    ASSERT_FALSE(f.window().backstageShown());
    bool clickedGnd = false;
    win::DialogAnswer stackup([&](wxDialog& d) {
        d.SetSize(0, 0, 900, 640);
        settleWindows();
        // The label of the GND plane, then Insert Signal, then OK.
        std::vector<wxWindow*> all{&d};
        for (size_t i = 0; i < all.size(); ++i)
            for (wxWindow* c : all[i]->GetChildren())
                all.push_back(c);
        for (wxWindow* c : all)
            if (!clickedGnd && c->GetLabel() == "GND" && c->IsShownOnScreen()) {
                clickCentreOf(c);
                clickedGnd = true;
            }
        clickCentreOf(d.FindWindow(InsertSignalButton));
        f.artefact(d, "nimbpcb_stackup_insert_signal.png");
        clickCentreOf(d.FindWindow(wxID_OK));
    });
    ASSERT_TRUE(clickRibbonButton(f.window(), categoryOf(f.window(), ui::LayerStackup), ui::LayerStackup)) << "Layer Stackup";
    ASSERT_TRUE(stackup.waitUntilAnswered());
    settleWindows();
    EXPECT_TRUE(clickedGnd) << "the GND label";
    EXPECT_EQ(std::count(f.boxes.begin(), f.boxes.end(),
                         "No more layers can be added.\nAll routing/plane layers are in use."),
              0);
    const std::string board = (f.dir / "four.qel").string();
    f.host->answerPrompt = [&](const FilePrompt&) { return board; };
    saveWithCtrlS(f);
    f.host->answerPrompt = nullptr;
    // TOP, BOTTOM, the two planes and one routing layer more than the template had.
    const std::string flags = savedLayerFlags(board);
    int routing = 0, planes = 0;
    std::istringstream in(flags);
    for (std::string v; in >> v;) {
        const int x = std::stoi(v, nullptr, 16);
        routing += (x & 1) != 0;
        planes += (x & 2) != 0;
    }
    EXPECT_EQ(routing, 3) << flags;
    EXPECT_EQ(planes, 2) << flags;
}

// Started in an empty working folder, the window holds a new design of the shipped default board
// under the name "Untitled" and says nothing of a file in use; File > New > 2 Layer PCB, saved
// through the toolkit's chooser into that folder, reads back with the record format's reader and
// opens again through File > Open without a word of another application.
TEST(NimbPCBOutputsWalk, InAnEmptyFolderANewDesignIsUntitledAndSavesAndOpensAgain) {
    TSN_REQUIRE_PYTHON("struct");
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    const fs::path empty = f.dir / "work";
    fs::create_directory(empty);
    const fs::path before = fs::current_path();
    fs::current_path(empty);
    const auto inUse = [&] {
        return std::count_if(f.boxes.begin(), f.boxes.end(),
                             [](const std::string& b) { return b.find("in use") != std::string::npos; });
    };
    const auto typedIntoChooser = [&](const std::string& name) {
        return [&, name](wxDialog& d) {
            auto* files = dynamic_cast<wxFileDialog*>(&d);
            ASSERT_NE(files, nullptr) << "the toolkit's chooser";
            settleWindows(10);
            win::pressKey('a', wxMOD_CONTROL);
            win::typeText(name);
            settleWindows(5);
            win::pressKey(WXK_RETURN);
            win::settleUntil([&] { return !d.IsModal(); });
        };
    };
    const bool started = f.start({});
    fs::current_path(before);
    ASSERT_TRUE(started);
    EXPECT_TRUE(f.window().GetTitle().EndsWith(" -- Untitled")) << f.window().GetTitle();
    EXPECT_EQ(inUse(), 0);
    EXPECT_FALSE(fs::exists(empty / "untitled.qel"));

    openBackstagePage(f, BackstagePage::New);
    clickCentreOf(f.window().backstage().galleryItem(BackstagePage::New, 1)); // 2 Layer PCB
    settleWindows();
    ASSERT_FALSE(f.window().backstageShown());
    EXPECT_TRUE(f.window().GetTitle().EndsWith(" -- Untitled")) << f.window().GetTitle();
    const fs::path board = empty / "fresh.qel";
    {
        win::DialogAnswer chooser(typedIntoChooser(board.string()));
        clickBackstageItem(f, ui::SaveAs);
        ASSERT_TRUE(chooser.waitUntilAnswered());
        settleWindows();
    }
    ASSERT_TRUE(fs::exists(board)) << (f.boxes.empty() ? "" : f.boxes.back());
    EXPECT_EQ(savedBoard(board.string(), "len(b['comps'])"), "0\n");
    EXPECT_TRUE(f.window().GetTitle().EndsWith("fresh.qel")) << f.window().GetTitle();

    {
        win::DialogAnswer chooser(typedIntoChooser(board.string()));
        clickBackstageItem(f, ui::Open);
        ASSERT_TRUE(chooser.waitUntilAnswered());
        settleWindows();
    }
    EXPECT_TRUE(f.window().GetTitle().EndsWith("fresh.qel")) << f.window().GetTitle();
    EXPECT_EQ(inUse(), 0) << f.boxes.back();
    EXPECT_FALSE(fs::exists(empty / "untitled.qel"));
}

TEST(NimbPCBOutputsWalk, SaveAsAFootprintLibraryTypedWithoutItsExtensionWritesTheLibrary) {
    TSN_REQUIRE_PYTHON("struct");
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    const std::string board = boardCopy(f.dir, "design.qel");
    ASSERT_TRUE(f.start({board}));
    const std::string title = f.window().GetTitle().utf8_string();
    const std::string bytes = tsn::test::readFile(board);
    win::DialogAnswer chooser([&](wxDialog& d) {
        auto* files = dynamic_cast<wxFileDialog*>(&d);
        ASSERT_NE(files, nullptr) << "the toolkit's chooser";
        files->SetDirectory(wxString::FromUTF8(f.dir.path().string()));
        files->SetFilterIndex(3); // "Footprint Library (*.llb)"
        settleWindows(10);
        // The name typed over the one proposed, and Enter.
        win::pressKey('a', wxMOD_CONTROL);
        win::typeText("lib1");
        settleWindows(5);
        win::saveShot(win::grabScreen(wxRect(wxPoint(0, 0), wxGetDisplaySize())),
                      "nimbpcb_save_as_library.png");
        win::pressKey(WXK_RETURN);
        win::settleUntil([&] { return !d.IsModal(); });
    });
    clickBackstageItem(f, ui::SaveAs);
    ASSERT_TRUE(chooser.waitUntilAnswered());
    settleWindows();
    const fs::path library = f.dir / "lib1.llb";
    ASSERT_TRUE(fs::exists(library)) << "the library under the name typed and its type's extension";
    EXPECT_FALSE(fs::exists(f.dir / "lib1.qel"));
    EXPECT_EQ(savedBoard(library.string(),
                         "len(b['comps']), len(board_records.read(sys.argv[2], True)['syms']) > 0"),
              "0 True\n")
        << "a library: footprints, no parts";
    EXPECT_EQ(f.window().GetTitle().utf8_string(), title) << "the window keeps the design";
    EXPECT_TRUE(tsn::test::readFile(board) == bytes) << "the design's file was not written";
}

TEST(NimbPCBOutputsWalk, TheOverviewShowsTheBoardAsTheDesignViewDrawsIt) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    const fs::path board = f.dir / "placed.qel";
    fs::copy_file(TSN_FLOW_BOARD_PLACED, board);
    ASSERT_TRUE(f.start({board.string()}));
    auto* overview = dynamic_cast<settings::wxui::WorldViewWindow*>(f.window().displayBar()->overview());
    ASSERT_NE(overview, nullptr);
    overview->Refresh();
    settleWindows();
    f.artefact(*f.window().displayBar(), "nimbpcb_overview_placed.png");
    const wxImage shown = clientShot(*overview);
    // Every placed part's first pad shows lit pixels about it; nothing of the old miniature's
    // part boxes (their cyan) is there.
    int cyan = 0;
    for (int y = 0; y < shown.GetHeight(); ++y)
        for (int x = 0; x < shown.GetWidth(); ++x)
            cyan += shown.GetRed(x, y) == 0 && shown.GetGreen(x, y) == 160 && shown.GetBlue(x, y) == 160;
    EXPECT_EQ(cyan, 0);
    DbRec h;
    DbGet(&h);
    int unlit = 0;
    uint8_t comp[boarddb::CompRec::size], pad[boarddb::SymPad::size];
    for (int id = 1; id <= h.compCount; ++id) {
        CompGet(id, comp);
        SymGetPad(comp, 1, pad);
        const int32_t px = boarddb::getField(pad, boarddb::SymPad::x),
                      py = boarddb::getField(pad, boarddb::SymPad::y);
        // The client pixel whose board point lies nearest the pad.
        int bx = -1, by = -1;
        double best = 1e18;
        for (int y = 0; y < shown.GetHeight(); ++y)
            for (int x = 0; x < shown.GetWidth(); ++x)
                if (const auto p = overview->geometry().toBoard(x, y)) {
                    const double d = std::hypot(double(p->first - px), double(p->second - py));
                    if (d < best)
                        best = d, bx = x, by = y;
                }
        int lit = 0;
        for (int y = by - 3; y <= by + 3; ++y)
            for (int x = bx - 3; x <= bx + 3; ++x)
                if (x >= 0 && y >= 0 && x < shown.GetWidth() && y < shown.GetHeight())
                    lit += shown.GetRed(x, y) + shown.GetGreen(x, y) + shown.GetBlue(x, y) > 0;
        unlit += lit == 0;
    }
    EXPECT_EQ(unlit, 0) << "parts whose pad the overview does not show";
}

TEST(NimbPCBOutputsWalk, BackupBrowseChoosesTheFolderTheBoardKeeps) {
    TSN_REQUIRE_PYTHON("struct");
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    const std::string board = boardCopy(f.dir, "backed.qel");
    ASSERT_TRUE(f.start({board}));
    const fs::path folder = f.dir / "copies";
    fs::create_directories(folder);
    auto& dialogs = dynamic_cast<dialogs::wxui::WxLayoutDialogHost&>(f.host->layoutDialogs());
    std::string shownFolder;
    bool browsed = false;
    dialogs.whileShown = [&](dialogs::wxui::LayoutDialogWindow& d) {
        settleWindows(5);
        // The Backup page's tab, clicked where it shows.
        wxNotebook* pages = nullptr;
        std::vector<wxWindow*> all{&d};
        for (size_t i = 0; i < all.size(); ++i)
            for (wxWindow* c : all[i]->GetChildren()) {
                all.push_back(c);
                if (!pages)
                    pages = dynamic_cast<wxNotebook*>(c);
            }
        // The tab's middle, found by the notebook's hit test, clicked on the dialog there.
        if (pages) {
            int first = -1, last = -1;
            for (int x = 0; x < pages->GetSize().x; ++x)
                if (pages->HitTest(wxPoint(x, 10)) == 2)
                    (first < 0 ? first : last) = x, last = x;
            if (first >= 0)
                win::clickAt(d, d.ScreenToClient(pages->ClientToScreen(wxPoint((first + last) / 2, 10))));
        }
        settleWindows(5);
        win::DialogAnswer browser([&](wxDialog& b) {
            auto* dir = dynamic_cast<wxDirDialog*>(&b);
            ASSERT_NE(dir, nullptr) << "the folder browser";
            // The folder typed into the browser's location and taken with Enter, as a designer does.
            dir->SetPath(wxString::FromUTF8(folder.string()));
            settleWindows(10);
            win::pressKey('l', wxMOD_CONTROL);
            win::typeText(folder.string().c_str());
            settleWindows(5);
            win::saveShot(win::grabScreen(wxRect(wxPoint(0, 0), wxGetDisplaySize())),
                          "nimbpcb_backup_browse.png");
            win::pressKey(WXK_RETURN);
            browsed = win::settleUntil([&] { return dir->GetPath() == wxString::FromUTF8(folder.string()); });
        });
        clickCentreOf(d.widget(dialogs::SsBackupBrowse));
        browser.waitUntilAnswered();
        if (auto* field = dynamic_cast<wxTextCtrl*>(d.widget(dialogs::SsBackupFolder)))
            shownFolder = field->GetValue().utf8_string();
        f.artefact(d, "nimbpcb_system_settings_backup.png");
        clickCentreOf(d.widget(dialogs::IdOk));
        if (d.IsModal())
            d.EndModal(wxID_CANCEL);
    };
    clickStatusBarButton(f, statusid::SystemSettings);
    dialogs.whileShown = nullptr;
    EXPECT_TRUE(browsed);
    EXPECT_EQ(shownFolder, folder.string());
    ASSERT_TRUE(savedWithCtrlS(f, board));
    // The record format's own reader: the design's backup folder attribute holds it.
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "boarddb/files/tests/record_fixture.py").string(), "decode", board});
    EXPECT_NE(r.output.find("Attr " + folder.string() + "\n"), std::string::npos) << r.output;
}

} // namespace
} // namespace pcb::wxui
