// NimbPCB's main frame under Xvfb: the ribbon's categories and a click on a category's tab, the
// status bar with the pointer's coordinates and the active layer at two widths, the twelve
// panes' places and a pane's View command, the backstage's pages; the window's place, ribbon and
// panes kept at closing and restored, damaged values giving a place on screen; an autoroute run
// on idle steps with the frame answering between steps and the Escape key stopping it; a click
// out of a pane ending the pending edit and the wheel over the design; the statistics and the
// quick-access Options dialog.
#include "program_fixture.h"
#include "program_hand.h"

#include "pcb/panes/wx/display_bar_window.h"

#include "pcb/shell/backstage.h"
#include "pcb/shell/frame_commands.h"
#include "pcb/shell/pane_places.h"
#include "pcb/shell/ribbon.h"
#include "pcb/shell/status_bar.h"
#include "pcb/shell/wx/backstage_window.h"
#include "pcb/shell/wx/status_bar_window.h"

#include "pcb/dialogs/print_plot.h"
#include "pcb/dialogs/wx/layout_dialog_window.h"
#include "pcb/dialogs/zoom_layers.h"

#include "pcb/commands.h"
#include "pcb/draw/board_view.h"
#include "pcb/engine_state.h"
#include "pcb/messages.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/design_files.h"
#include "boarddb/edit_store.h"
#include "boarddb/net_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/nets.h"
#include "unrouted_board.h"

#include "platform/registry.h"
#include "platform/ui/docking.h"
#include "platform/ui/ribbon.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/page.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace pcb::wxui {
namespace {

std::string shownText(wxWindow* w) {
    if (auto* combo = dynamic_cast<wxComboBox*>(w))
        return combo->GetValue().utf8_string();
    return w ? w->GetLabel().utf8_string() : std::string();
}

TEST(NimbPCBMainFrame, TheRibbonStatusBarPanesAndBackstageShowTheFramesState) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    const std::string board = boardCopy(f.dir, "frame.qel");
    ASSERT_TRUE(f.start({board, "-DebugExport"}));
    MainFrameWindow& w = f.window();
    platform::ui::RibbonWindow& ribbon = w.ribbon();

    // The categories: the Footprint Editor's only while its tab shows, the others from Home on.
    ASSERT_EQ(ribbon.pageCount(), ribboncat::Count);
    for (int c = 0; c < ribboncat::Count; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(ribbon.pageShown(c), c != ribboncat::FootprintEditor);
        EXPECT_EQ(ribbon.bar()->GetPage(size_t(c + 1))->GetLabel().utf8_string(),
                  splitLabel(ribbonCategories()[size_t(c)].label).text);
    }
    EXPECT_EQ(w.shownCategory(), ribboncat::Home);
    const wxRect tools = ribbon.tabRect(ribboncat::Tools);
    ASSERT_FALSE(tools.IsEmpty());
    win::clickAt(*ribbon.bar(), tools.GetPosition() + wxPoint(tools.width / 2, tools.height / 2));
    EXPECT_EQ(w.shownCategory(), ribboncat::Tools);
    EXPECT_EQ(f.frame().ribbon().active(), ribboncat::Tools) << "the click reached the frame";
    f.artefact(w, "nimbpcb_main_frame_tools.png");
    // From the keyboard: Alt shows the key tips, the View category's letter opens it, Escape
    // steps back to the categories' tips and again hides them.
    const auto tipsShown = [&] {
        return std::count_if(ribbon.GetChildren().begin(), ribbon.GetChildren().end(),
                             [](const wxWindow* c) { return c->GetName() == "keytip" && c->IsShown(); });
    };
    win::pressKey(WXK_ALT);
    ASSERT_TRUE(win::settleUntil([&] { return tipsShown() > 0; })) << "Alt shows the tips";
    f.artefact(w, "nimbpcb_key_tips.png");
    win::pressKey('V');
    ASSERT_TRUE(win::settleUntil([&] { return f.frame().ribbon().active() == ribboncat::View; }));
    EXPECT_EQ(w.shownCategory(), ribboncat::View);
    win::pressKey(WXK_ESCAPE);
    win::pressKey(WXK_ESCAPE);
    ASSERT_TRUE(win::settleUntil([&] { return tipsShown() == 0; }));
    win::clickAt(*ribbon.bar(), tools.GetPosition() + wxPoint(tools.width / 2, tools.height / 2));
    ASSERT_EQ(w.shownCategory(), ribboncat::Tools);

    // The pointer over the board: its coordinates in the design's units, the active layer.
    wxEngineWindow& view = *f.design().window();
    win::moveTo(view, {300, 200});
    settleWindows();
    const EngineWindow& engineWindow = f.design().view().engineWindow();
    f.frame().updateStatusBar();
    const PcbStatusBar& model = f.frame().statusBar();
    const std::string pointer = model.find(statusid::Pointer)->text;
    EXPECT_EQ(pointer.rfind("X: ", 0), 0u) << pointer;
    EXPECT_NE(pointer.find("  Y: "), std::string::npos) << pointer;
    EXPECT_EQ(shownText(w.statusBar().widgetOf(statusid::Pointer)), pointer);
    EXPECT_NE(pointer, "X: 0  Y: 0") << "the pointer's board place, not the origin";
    const StatusElement& layer = *model.find(statusid::ActiveLayer);
    ASSERT_GE(layer.selection, 0) << "the engine's layer is listed";
    EXPECT_EQ(layer.items[size_t(layer.selection)].data, engineWindow.layer);
    EXPECT_EQ(shownText(w.statusBar().widgetOf(statusid::ActiveLayer)),
              layer.items[size_t(layer.selection)].text);
    EXPECT_EQ(shownText(w.statusBar().widgetOf(statusid::Units)), model.find(statusid::Units)->text);
    EXPECT_NE(model.find(statusid::Units)->text.find("Units: "), std::string::npos);
    f.artefact(w.statusBar(), "nimbpcb_status_bar.png");
    // Whatever the bar shows lies inside it, one element beside the other, the pointer's
    // coordinates whole; a narrow bar gives up the modes first.
    const auto barLaidOut = [&](const char* what) {
        SCOPED_TRACE(what);
        StatusBarWindow& bar = w.statusBar();
        std::vector<wxRect> shownRects;
        for (wxWindow* child : bar.GetChildren())
            if (child->IsShown())
                shownRects.push_back(child->GetRect());
        std::sort(shownRects.begin(), shownRects.end(),
                  [](const wxRect& a, const wxRect& b) { return a.x < b.x; });
        for (size_t i = 0; i < shownRects.size(); ++i) {
            EXPECT_GE(shownRects[i].x, 0);
            EXPECT_LE(shownRects[i].GetRight(), bar.GetClientSize().x) << i;
            if (i > 0) {
                EXPECT_GE(shownRects[i].x, shownRects[i - 1].GetRight()) << i;
            }
        }
        wxWindow* coordinates = bar.widgetOf(statusid::Pointer);
        EXPECT_TRUE(coordinates->IsShown());
        EXPECT_GE(coordinates->GetSize().x, coordinates->GetTextExtent(coordinates->GetLabel()).x);
        EXPECT_TRUE(bar.widgetOf(statusid::ActiveLayer)->IsShown());
    };
    barLaidOut("1000 pixels wide");
    EXPECT_FALSE(w.statusBar().widgetOf(statusid::RouteCorners)->IsShown()) << "the last mode gave way";
    w.SetSize(1900, 760);
    settleWindows();
    barLaidOut("1900 pixels wide");
    EXPECT_TRUE(w.statusBar().widgetOf(statusid::RouteCorners)->IsShown());
    f.artefact(w.statusBar(), "nimbpcb_status_bar_wide.png");
    w.SetSize(1000, 760);
    settleWindows();

    // The twelve panes in their two groups, empty frames with their titles until their Parts come.
    for (const PanePlace& p : panePlaces()) {
        SCOPED_TRACE(p.title);
        wxPanel* pane = w.docking().pane(p.id);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->GetName().utf8_string(), p.title);
    }
    EXPECT_EQ(panePlaces().size(), 12u);
    // The design's layout: Footprint Libraries waits for the footprint editor.
    EXPECT_FALSE(w.docking().shown(paneid::FootprintLibraries));
    EXPECT_EQ(w.docking().front("left"), paneid::Display);
    EXPECT_EQ(w.docking().front("bottom"), paneid::Layers);
    // A pane the user closed comes back in front through its View command.
    const PanePlace& shapes = panePlaces()[size_t(paneIndexOfId(paneid::Shapes))];
    w.docking().show(paneid::Shapes, false, false);
    f.frame().panes().userShown(paneIndexOfId(paneid::Shapes), false);
    settleWindows(5);
    EXPECT_TRUE(w.runMenuCommand(shapes.showCommand));
    settleWindows(5);
    EXPECT_TRUE(w.docking().shown(paneid::Shapes));
    EXPECT_EQ(w.docking().front("bottom"), paneid::Shapes);
    w.docking().show(paneid::Layers, true, true);

    // The File tab opens the backstage; each page shows; Escape closes it.
    const wxRect file = ribbon.tabRect(-1);
    ASSERT_FALSE(file.IsEmpty());
    win::clickAt(*ribbon.bar(), file.GetPosition() + wxPoint(file.width / 2, file.height / 2));
    ASSERT_TRUE(w.backstageShown()) << "the File tab opened the backstage";
    EXPECT_FALSE(ribbon.IsShown());
    const std::vector<BackstagePage> pages = f.frame().backstage().pages();
    EXPECT_EQ(pages.size(), 5u) << "Recent, New, Import, Export (DebugExport) and Help";
    BackstageWindow& stage = w.backstage();
    const std::vector<BackstageItem>& items = f.frame().backstage().items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].page)
            continue;
        SCOPED_TRACE(items[i].label);
        ASSERT_NE(stage.itemWindow(i), nullptr);
        win::clickAt(*stage.itemWindow(i), {8, 8});
        EXPECT_EQ(stage.shownPage(), items[i].which);
        EXPECT_TRUE(stage.pageWindow(items[i].which)->IsShownOnScreen());
        f.artefact(w, "nimbpcb_backstage_" + std::to_string(int(items[i].which)) + ".png");
        // Every gallery item shows its whole label, centred in lines that fit it, and is named
        // by it.
        int k = 0;
        for (const GalleryGroup& g : backstageGallery(items[i].which))
            for (const std::string& label : g.items) {
                auto* item = dynamic_cast<wxButton*>(stage.galleryItem(items[i].which, k++));
                ASSERT_NE(item, nullptr) << label;
                EXPECT_EQ(item->GetName().utf8_string(), label);
                EXPECT_EQ(item->GetToolTipText().utf8_string(), label);
                EXPECT_LE(item->GetBitmap().GetWidth(), item->GetClientSize().x) << label;
                EXPECT_LE(item->GetBitmap().GetHeight(), item->GetClientSize().y) << label;
            }
    }
    EXPECT_NE(stage.helpButton(2710), nullptr) << "the update check";
    EXPECT_EQ(stage.recentList()->GetItemCount(), 1u) << "the open design is the recent one";
    w.SetFocus();
    settleWindows(5);
    win::pressKey(WXK_ESCAPE);
    settleWindows();
    EXPECT_FALSE(w.backstageShown());
    EXPECT_TRUE(ribbon.IsShown());

    // Ctrl+N opens it on the New page.
    view.SetFocus();
    settleWindows(5);
    win::pressKey('N', wxMOD_CONTROL);
    settleWindows();
    EXPECT_TRUE(w.backstageShown());
    EXPECT_EQ(stage.shownPage(), BackstagePage::New);
    f.frame().closeBackstage();
    settleWindows();
    EXPECT_FALSE(w.backstageShown());
}

TEST(NimbPCBMainFrame, TheWindowsPlaceComesBackAndDamagedValuesOpenItOnScreen) {
    platform::Registry profile = programProfile();
    const wxRect screen = wxDisplay(0u).GetClientArea();
    const wxRect kept(screen.x + 40, screen.y + 30, 820, 600);
    {
        ProgramFixture f;
        ASSERT_TRUE(f.session.ok()) << "no display";
        ASSERT_TRUE(f.start({}));
        f.window().SetSize(kept);
        f.window().ribbon().activatePage(ribboncat::Setup);
        f.frame().ribbonCategoryChanged(ribboncat::Setup);
        f.frame().ribbon().setMinimised(true);
        f.window().docking().show(paneid::Text, false, false);
        f.frame().panes().userShown(paneIndexOfId(paneid::Text), false);
        settleWindows();
        ASSERT_TRUE(f.window().Close());
        settleWindows();
    }
    EXPECT_EQ(profile.readInt("Window Position", "WinPosLeft"), kept.x);
    EXPECT_EQ(profile.readInt("Window Position", "WinPosRight"), kept.GetRight() + 1);
    {
        ProgramFixture f;
        ASSERT_TRUE(f.start({}, true));
        EXPECT_EQ(f.window().GetSize(), kept.GetSize()) << "the kept size came back";
        EXPECT_EQ(f.window().GetPosition(), kept.GetPosition()) << "and the kept place";
        EXPECT_EQ(f.window().shownCategory(), ribboncat::Setup) << "the ribbon as it was left";
        EXPECT_TRUE(f.window().ribbon().minimised());
        EXPECT_FALSE(f.window().docking().shown(paneid::Text)) << "the pane closed stays closed";
        EXPECT_TRUE(f.window().docking().shown(paneid::Shapes));
        f.frame().ribbon().setMinimised(false);
    }

    // Values a hand or another program left: the frame opens whole on the screen.
    const struct {
        const char* what;
        const char* left;
        const char* top;
        const char* right;
        const char* bottom;
    } damaged[] = {
        {"not numbers", "left", "x", "", "NaN"},
        {"off every screen", "-30000", "-30000", "-29000", "-29200"},
        {"beyond the integers", "99999999999", "0", "99999999999", "700"},
        {"inverted", "900", "700", "100", "50"},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        profile.writeString("Window Position", "WinPosLeft", d.left);
        profile.writeString("Window Position", "WinPosTop", d.top);
        profile.writeString("Window Position", "WinPosRight", d.right);
        profile.writeString("Window Position", "WinPosBottom", d.bottom);
        profile.writeString("Window Position", "ShowCmd", "2");
        profile.writeString("Settings\\MainRibbon", "ActiveCategory", "-5");
        profile.writeString("Settings\\MainRibbon", "Minimized", "yes");
        profile.writeString("Settings\\Panes", "Layout",
                            "tsn-docking 1\nlayout2|name=centre;dock_size(5,0,0)=999999");
        ProgramFixture f;
        ASSERT_TRUE(f.start({}, true));
        const wxRect r = f.window().GetRect();
        EXPECT_TRUE(screen.Contains(r)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
        EXPECT_EQ(r.GetSize(), wxSize(1000, 760));
        EXPECT_FALSE(f.window().IsIconized()) << "never reopened minimised";
        EXPECT_EQ(f.window().shownCategory(), ribboncat::Home);
        EXPECT_FALSE(f.window().ribbon().minimised()) << "\"Minimized\" is damaged too";
        for (const PanePlace& p : panePlaces())
            EXPECT_EQ(f.window().docking().shown(p.id), p.id != paneid::FootprintLibraries) << p.title;
        if (std::string(d.what) == "inverted")
            f.artefact(f.window(), "nimbpcb_main_frame_defaults.png");
    }
}

TEST(NimbPCBMainFrame, AnAutorouteRunsOnIdleTimeWithTheFrameAnsweringAndEscapeStopsIt) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({}));
    // A board with every connection still to route, written and opened as a designer's; large
    // enough that no machine routes it all before the frame's timers have run, and the walk
    // stops the run itself, so its size costs only the writing.
    const std::string path = (f.dir / "unrouted.qel").string();
    ASSERT_TRUE(pcbshell::writeUnroutedBoard(path, 400, 7));
    ASSERT_EQ(f.frame().document().OnOpenDocument(path), 1);
    settleWindows();

    // The run starts from the ribbon's button and goes on in idle time only.
    ASSERT_TRUE(f.window().runMenuCommand(32900)) << "Autoroute All";
    ASSERT_NE(engine().idleStep, nullptr) << (f.boxes.empty() ? "" : f.boxes.back());
    int ticks = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ++ticks; });
    timer.Start(10);
    const auto start = std::chrono::steady_clock::now();
    while (engine().idleStep && ticks < 5 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
        settleWindows(1);
    timer.Stop();
    ASSERT_NE(engine().idleStep, nullptr) << "the run is still going";
    EXPECT_GE(ticks, 5) << "the frame's timers ran between the steps";
    f.artefact(f.window(), "nimbpcb_autoroute_running.png");

    // The ribbon still answers: another category shows while the run goes on.
    f.window().ribbon().activatePage(ribboncat::View);
    settleWindows(2);
    EXPECT_EQ(f.window().shownCategory(), ribboncat::View);

    // Escape, typed as a designer does, ends the run; the frame stays.
    f.design().window()->SetFocus();
    settleWindows(2);
    win::pressKey(WXK_ESCAPE);
    settleWindows();
    EXPECT_EQ(engine().idleStep, nullptr) << "Escape stopped the run";
    EXPECT_EQ(f.design().view().bracketDepth(), 0);
    EXPECT_TRUE(f.window().IsShown());
}

// Layer Stackup on the ribbon opens the stack-up editor, modally, on the open design; Cancel
// leaves the design as it was. (The editor's own edits are walked in libs/stackup.)
TEST(NimbPCBMainFrame, LayerStackupOpensTheStackupEditorOnTheOpenDesign) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    const std::string board = boardCopy(f.dir, "stackup.qel");
    ASSERT_TRUE(f.start({board}));
    settleWindows();
    const int32_t edits = AltGetMax();
    std::string title;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* top : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(top);
            if (!dialog || !dialog->IsModal())
                continue;
            timer.Stop();
            title = dialog->GetTitle().utf8_string();
            f.artefact(*dialog, "nimbpcb_layer_stackup.png");
            if (wxWindow* cancel = dialog->FindWindow(wxID_CANCEL))
                win::clickAt(*cancel, wxPoint(cancel->GetClientSize().x / 2, cancel->GetClientSize().y / 2));
            if (dialog->IsModal()) // a click that missed must not leave the test waiting
                dialog->EndModal(wxID_CANCEL);
            return;
        }
    });
    timer.Start(200);
    ASSERT_TRUE(f.window().runMenuCommand(32855)) << "Layer Stackup";
    timer.Stop();
    settleWindows();
    EXPECT_FALSE(title.empty()) << "the stack-up editor opened";
    EXPECT_EQ(AltGetMax(), edits) << "Cancel changed nothing";
    EXPECT_TRUE(f.boxes.empty()) << f.boxes.back();
}

TEST(NimbPCBMainFrame, AClickOutOfAPaneEndsThePendingEditAndTheWheelOverTheDesignScrollsIt) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({boardCopy(f.dir, "clicks.qel")}));
    struct CancelCounter : FrameEngine {
        int cancels = 0;
        int initMenu(int command) override {
            cancels += command == cmd::Cancel;
            return FrameEngine::initMenu(command);
        }
    } engineCalls;
    f.frame().setEngine(&engineCalls);
    platform::ui::DockingLayout& docking = f.window().docking();
    docking.show(paneid::Nets, true, true);
    settleWindows();
    win::clickAt(*docking.pane(paneid::Nets), {30, 30});
    ASSERT_EQ(AltPush(), 1) << "an edit is pending";
    // The display bar's overview: a window of the toolkit's own (its native toolbar takes clicks
    // without a mouse event the frame could see).
    wxWindow* overview = f.window().displayBar()->overview();
    win::clickAt(*overview, {20, 20});
    EXPECT_EQ(engineCalls.cancels, 1) << "the click out of the Nets pane ended the edit";
    EXPECT_EQ(AltGetDepth(), 0);
    win::clickAt(*overview, {30, 30});
    EXPECT_EQ(engineCalls.cancels, 1) << "and only once";

    // The wheel turned over the design while a pane has the focus zooms the design.
    wxPanel* nets = docking.pane(paneid::Nets);
    nets->SetFocus();
    settleWindows(5);
    wxEngineWindow& view = *f.design().window();
    const double zoom = f.design().view().zoomFactor();
    win::wheelAt(view, {300, 200}, 1);
    ASSERT_TRUE(win::settleUntil([&] { return f.design().view().zoomFactor() != zoom; })) << "the design zoomed";
    settleWindows();
    EXPECT_NEAR(f.design().view().zoomFactor() / zoom, 1.2, 0.01) << "by one step of 1.2, once";

    // Ctrl+Z typed while the pane's grid has the keyboard and a pick in it holds its level open
    // takes back the design's last change, as the quick-access Undo does: the pick ends first,
    // and a pick changed nothing.
    const auto weight = [] {
        uint8_t n[boarddb::NetRec::size] = {};
        NetGet(1, n);
        return boarddb::getField(n, boarddb::NetRec::weight);
    };
    const uint8_t weightBefore = weight();
    {
        uint8_t n[boarddb::NetRec::size] = {};
        AltPush();
        AltGet(boarddb::DbKind::Net, 1, n);
        boarddb::setField(n, boarddb::NetRec::weight, uint8_t(weightBefore == 7 ? 8 : 7));
        AltPut(boarddb::DbKind::Net, 1, 0, n);
        AltPop(1);
    }
    ASSERT_NE(weight(), weightBefore);
    // A click on the pane's first row: the net is picked, and the pick holds its level open.
    wxGrid* grid = nullptr;
    for (wxWindow* w : docking.pane(paneid::Nets)->GetChildren())
        for (wxWindow* inner = w; inner && !grid; inner = nullptr) {
            grid = dynamic_cast<wxGrid*>(inner);
            for (wxWindow* c : inner->GetChildren())
                if (!grid)
                    grid = dynamic_cast<wxGrid*>(c);
        }
    ASSERT_NE(grid, nullptr);
    win::clickAt(*grid->GetGridWindow(), grid->CellToRect(0, 0).GetPosition() + wxPoint(10, 5));
    ASSERT_TRUE(win::settleUntil([] { return AltGetDepth() > 0; })) << "the pick holds its level open";
    ASSERT_TRUE(win::giveFocus(*grid)) << "the pane's grid has the keyboard";
    win::moveTo(*grid->GetGridWindow(), {20, 5});
    win::pressKey('Z', wxMOD_CONTROL);
    ASSERT_TRUE(win::settleUntil([&] { return weight() == weightBefore; })) << "Ctrl+Z took the change back";
    f.frame().setEngine(nullptr);
}

// A button of a dialog by its label, null when none has it.
wxButton* dialogButton(wxDialog& dialog, const wxString& label) {
    for (wxWindow* child : dialog.GetChildren())
        if (auto* b = dynamic_cast<wxButton*>(child); b && b->GetLabel() == label)
            return b;
    return nullptr;
}

void pressButton(wxButton* button) {
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

// A generated board whose first connection with pads apart in both x and y is routed straight
// from pad to pad on the top layer: a slanted track. False when none was written.
bool writeSlantedTrackBoard(const std::string& path) {
    const uint8_t design = GetActiveDatabase();
    if (!pcbshell::writeUnroutedBoard(path, 12, 5) || DbLoad(path.c_str(), DbLoadDesign) != 1)
        return false;
    DbRec h;
    DbGet(&h);
    std::vector<uint8_t> r(size_t{boarddb::ConnRec::bufferSize});
    bool slanted = false;
    for (int32_t id = 1; id <= h.connCount && !slanted; ++id) {
        ConnGet(id, r.data());
        uint8_t* a = boarddb::element(r.data(), boarddb::ConnRec::corners, 0);
        uint8_t* b = boarddb::element(r.data(), boarddb::ConnRec::corners,
                                      boarddb::getField(r.data(), boarddb::ConnRec::cornerCount) - 1);
        const int32_t dx = boarddb::getField(b, boarddb::ConnCorner::x) - boarddb::getField(a, boarddb::ConnCorner::x);
        const int32_t dy = boarddb::getField(b, boarddb::ConnCorner::y) - boarddb::getField(a, boarddb::ConnCorner::y);
        if (std::abs(dx) < 6000 || std::abs(dy) < 6000) // a tenth of an inch either way at least
            continue;
        std::memcpy(boarddb::element(r.data(), boarddb::ConnRec::corners, 1), b, boarddb::ConnCorner::size);
        setField(r.data(), boarddb::ConnRec::cornerCount, int16_t(2));
        boarddb::setField(a, boarddb::ConnCorner::layer, uint8_t(1));
        boarddb::setField(a, boarddb::ConnCorner::width, int32_t(600));
        ConnPut(id, r.data());
        slanted = true;
    }
    const bool written = slanted && DbSave(path.c_str(), DbSaveDesign) == 1;
    DeleteActiveDatabase();
    SetActiveDatabase(design);
    return written;
}

// Tools > PCB Status, its ribbon button clicked where it shows, on a board with a slanted track:
// the routed length is the track's straight length, as a reader outside the suite measures it.
TEST(NimbPCBMainFrame, PcbStatusGivesASlantedTracksStraightLength) {
    TSN_REQUIRE_PYTHON("shapely");
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({}));
    const std::string board = (f.dir / "slanted.qel").string();
    ASSERT_TRUE(writeSlantedTrackBoard(board));
    const auto measured = tsn::test::runTool(
        {tsn::test::pythonProgram(), (tsn::test::sourceDir() / "routed_copper.py").string(), board});
    ASSERT_EQ(measured.exitCode, 0) << measured.output;
    double straight = 0, manhattan = 0;
    std::istringstream(measured.output) >> straight >> manhattan;
    char expected[32], wrong[32];
    std::snprintf(expected, sizeof expected, "%.1f", straight);
    std::snprintf(wrong, sizeof wrong, "%.1f", manhattan);
    ASSERT_STRNE(expected, wrong) << "the board must tell the two measures apart";
    ASSERT_EQ(f.frame().document().OnOpenDocument(board), 1);
    settleWindows();
    std::string routed;
    f.host->whileDialogShown = [&](wxDialog& d) {
        if (auto* table = dynamic_cast<wxDataViewListCtrl*>(d.FindWindow("statistics")))
            for (unsigned row = 0; row < unsigned(table->GetItemCount()); ++row)
                if (table->GetTextValue(row, 0) == "Routed length")
                    routed = table->GetTextValue(row, 2).utf8_string();
        settleWindows(5);
        f.artefact(d, "nimbpcb_pcb_status.png");
        d.EndModal(wxID_OK);
    };
    ASSERT_TRUE(clickRibbonButton(f.window(), ribboncat::Tools, ui::CalculateStatistics));
    settleWindows();
    f.host->whileDialogShown = nullptr;
    routed.erase(0, routed.find_first_not_of(' '));
    EXPECT_EQ(routed, expected) << "the |dx| + |dy| measure reads " << wrong;
}

TEST(NimbPCBMainFrame, TheStatisticsShowTheDesignsCountsAndTheOptionsDialogAddsToTheQuickAccessBar) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({boardCopy(f.dir, "dialogs.qel")}));
    std::vector<std::string> titles;
    int rows = -1;
    f.host->whileDialogShown = [&](wxDialog& d) {
        titles.push_back(d.GetTitle().utf8_string());
        if (auto* table = dynamic_cast<wxDataViewListCtrl*>(d.FindWindow("statistics")))
            rows = table->GetItemCount();
        settleWindows(5);
        f.artefact(d, "nimbpcb_statistics.png");
        d.EndModal(wxID_OK);
    };
    ASSERT_TRUE(f.window().runMenuCommand(32869)) << "Calculate Statistics";
    EXPECT_EQ(titles, std::vector<std::string>{"Design Statistics"});
    EXPECT_GT(rows, 0);

    // The ribbon's customise button opens "Options"; a command added there shows on the bar.
    wxString added;
    size_t barBefore = 0, barAfter = 0;
    f.host->whileDialogShown = [&](wxDialog& d) {
        titles.push_back(d.GetTitle().utf8_string());
        auto* offered = dynamic_cast<wxListBox*>(d.FindWindow("offered"));
        auto* bar = dynamic_cast<wxListBox*>(d.FindWindow("bar"));
        wxButton* add = dialogButton(d, "&Add >>");
        // "All Commands" offers what the bar lacks.
        if (auto* groups = dynamic_cast<wxChoice*>(d.FindWindow("groups"))) {
            groups->SetSelection(int(groups->GetCount()) - 1);
            wxCommandEvent chosen(wxEVT_CHOICE, groups->GetId());
            chosen.SetEventObject(groups);
            chosen.SetInt(groups->GetSelection());
            groups->ProcessWindowEvent(chosen);
        }
        if (offered && bar && add) {
            barBefore = bar->GetCount();
            for (unsigned i = 0; i < offered->GetCount() && added.empty(); ++i)
                if (bar->FindString(offered->GetString(i)) == wxNOT_FOUND) {
                    offered->SetSelection(int(i));
                    added = offered->GetString(i);
                }
            pressButton(add);
            barAfter = bar->GetCount();
        }
        settleWindows(5);
        f.artefact(d, "nimbpcb_quick_access_options.png");
        d.EndModal(wxID_OK);
    };
    wxWindow* customise = f.window().ribbon().customiseButton();
    ASSERT_NE(customise, nullptr);
    win::clickAt(*customise, {customise->GetSize().x / 2, customise->GetSize().y / 2});
    ASSERT_EQ(titles.size(), 2u) << "the click opened the dialog";
    EXPECT_EQ(titles[1], "Options");
    ASSERT_FALSE(added.empty());
    EXPECT_EQ(barAfter, barBefore + 1);
    bool onBar = false;
    for (const platform::ui::QuickAccessItem& item : f.window().ribbon().quickAccess())
        onBar = onBar || item.label == added.utf8_string();
    EXPECT_TRUE(onBar) << added.utf8_string() << " is on the quick-access bar";
    EXPECT_EQ(f.frame().ribbon().quickAccess().size(), barAfter);
    f.host->whileDialogShown = nullptr;
}

TEST(NimbPCBMainFrame, CtrlPOpensPrintPlotAndTheTypedFileIsAPrintOfTheBoard) {
    TSN_REQUIRE_TOOL("pdfinfo");
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({boardCopy(f.dir, "printed.qel")}));
    dialogs::printPlotResetPending() = true;
    auto& dialogHost = dynamic_cast<dialogs::wxui::WxLayoutDialogHost&>(f.host->layoutDialogs());
    std::string title;
    dialogHost.whileShown = [&](dialogs::wxui::LayoutDialogWindow& d) {
        title = d.GetTitle().utf8_string();
        settleWindows(5);
        f.artefact(d, "nimbpcb_print_plot.png");
        auto* toFile = dynamic_cast<wxCheckBox*>(d.widget(dialogs::PpToFile));
        auto* file = dynamic_cast<wxTextCtrl*>(d.widget(dialogs::PpFile));
        auto* ok = d.FindWindow(wxID_OK);
        if (!toFile || !file || !ok) {
            ADD_FAILURE() << "the dialog lacks its widgets";
            d.EndModal(wxID_CANCEL);
            return;
        }
        toFile->SetValue(true);
        wxCommandEvent checked(wxEVT_CHECKBOX, dialogs::PpToFile);
        checked.SetEventObject(toFile);
        toFile->ProcessWindowEvent(checked);
        file->SetValue("walk.prn");
        wxCommandEvent pressed(wxEVT_BUTTON, wxID_OK);
        pressed.SetEventObject(ok);
        ok->ProcessWindowEvent(pressed);
    };
    wxEngineWindow& view = *f.design().window();
    view.SetFocus();
    settleWindows(5);
    win::pressKey('P', wxMOD_CONTROL);
    settleWindows();
    dialogHost.whileShown = nullptr;
    EXPECT_EQ(title, "Print/Plot");
    const fs::path printed = f.dir / "walk.prn";
    ASSERT_TRUE(fs::exists(printed)) << "printed into the design's folder";
    EXPECT_EQ(tsn::test::readFile(printed).rfind("%PDF", 0), 0u) << "a print of the board";
    const auto info = tsn::test::runTool({"pdfinfo", printed.string()});
    EXPECT_EQ(info.exitCode, 0) << info.output;
    EXPECT_NE(info.output.find("Pages:"), std::string::npos) << info.output;
}

// "Current view only" in Print/Plot prints what the design view shows on one page: the PDF
// reader finds one page, and its picture holds the board drawn on white.
TEST(NimbPCBMainFrame, PrintPlotsCurrentViewOnlyPrintsTheViewOnOnePage) {
    TSN_REQUIRE_TOOL("pdfinfo");
    TSN_REQUIRE_TOOL("pdftoppm");
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({boardCopy(f.dir, "viewed.qel")}));
    dialogs::printPlotResetPending() = true;
    auto& dialogHost = dynamic_cast<dialogs::wxui::WxLayoutDialogHost&>(f.host->layoutDialogs());
    dialogHost.whileShown = [&](dialogs::wxui::LayoutDialogWindow& d) {
        settleWindows(5);
        auto* toFile = dynamic_cast<wxCheckBox*>(d.widget(dialogs::PpToFile));
        auto* view = dynamic_cast<wxCheckBox*>(d.widget(dialogs::PpCurrentView));
        auto* file = dynamic_cast<wxTextCtrl*>(d.widget(dialogs::PpFile));
        auto* ok = d.FindWindow(wxID_OK);
        if (!toFile || !view || !file || !ok) {
            ADD_FAILURE() << "the dialog lacks its widgets";
            d.EndModal(wxID_CANCEL);
            return;
        }
        for (wxCheckBox* box : {toFile, view}) {
            box->SetValue(true);
            wxCommandEvent checked(wxEVT_CHECKBOX, box->GetId());
            checked.SetEventObject(box);
            box->ProcessWindowEvent(checked);
        }
        file->SetValue("view.prn");
        wxCommandEvent pressed(wxEVT_BUTTON, wxID_OK);
        pressed.SetEventObject(ok);
        ok->ProcessWindowEvent(pressed);
    };
    f.design().window()->SetFocus();
    settleWindows(5);
    win::pressKey('P', wxMOD_CONTROL);
    settleWindows();
    dialogHost.whileShown = nullptr;
    const fs::path printed = f.dir / "view.prn";
    ASSERT_TRUE(fs::exists(printed)) << "nothing printed the view: "
                                     << (f.boxes.empty() ? "" : f.boxes.back());
    fs::copy_file(printed, tsn::test::artefactDir() / "nimbpcb_view_print.pdf",
                  fs::copy_options::overwrite_existing);
    const auto info = tsn::test::runTool({"pdfinfo", printed.string()});
    EXPECT_NE(info.output.find("Pages:           1"), std::string::npos) << info.output;
    const auto page = tsn::test::runTool({"pdftoppm", "-r", "12", "-gray", printed.string()});
    ASSERT_EQ(page.exitCode, 0);
    // The page's grey picture (a PGM): some of its pixels are the board's, not the paper's.
    const std::string& pgm = page.output;
    size_t header = 0;
    for (int lines = 0; header < pgm.size() && lines < 3; ++header)
        lines += pgm[header] == '\n';
    const size_t drawn = size_t(std::count_if(pgm.begin() + long(header), pgm.end(),
                                              [](char c) { return static_cast<unsigned char>(c) < 245; }));
    EXPECT_GT(drawn, 20u) << "a blank page";
    EXPECT_TRUE(f.boxes.empty()) << f.boxes.front();
}

// The reports' busy box stands over the main window while their run goes on, the main window
// taking no input; the designer's click on its Cancel button reaches the run at its next poll
// (the run polls without going back to the program's loop), and the box goes when the run ends.
TEST(NimbPCBMainFrame, TheBusyBoxsCancelInterruptsTheRun) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({boardCopy(f.dir, "busy.qel")}));
    AskInterruptReset();
    UBusyOpen("Generating Reports...", 1);
    wxDialog* box = f.host->busyBox();
    ASSERT_NE(box, nullptr);
    auto* cancel = dynamic_cast<wxButton*>(box->FindWindow(wxID_CANCEL));
    ASSERT_NE(cancel, nullptr);
    // The run's polls alone draw the box: no settling of the program's loop here.
    const auto polls = [](int n) {
        int r = 0;
        for (int i = 0; i < n && r == 0; ++i) {
            r = AskInterrupt();
            wxMilliSleep(10);
        }
        return r;
    };
    EXPECT_EQ(polls(40), 0);
    EXPECT_EQ(box->GetTitle().utf8_string(), "Generating Reports...");
    EXPECT_FALSE(f.window().IsEnabled()) << "the main window waits for the run";
    const wxImage shown = win::grabScreen(box->GetScreenRect());
    win::saveShot(shown, "nimbpcb_busy_box.png");
    wxUIActionSimulator sim;
    sim.MouseMove(cancel->GetScreenRect().GetPosition() + cancel->GetSize() / 2);
    sim.MouseClick();
    EXPECT_EQ(polls(300), 1) << "Cancel stops the run at its next poll";
    UBusyClose();
    settleWindows();
    EXPECT_EQ(f.host->busyBox(), nullptr);
    EXPECT_TRUE(f.window().IsEnabled());
    AskInterruptReset();
}

// From the View tab a designer zooms to 200 %, then prints the first layer alone: the layer list
// and the Print/Plot dialog are driven through their widgets, and the page is read by a PDF
// reader.
TEST(NimbPCBMainFrame, ViewZoomAndPrintLayersOpenTheirDialogsOnTheOpenDesign) {
    TSN_REQUIRE_TOOL("pdfinfo");
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({boardCopy(f.dir, "layers.qel")}));
    dialogs::printPlotResetPending() = true;
    f.window().ribbon().activatePage(ribboncat::View);
    settleWindows();
    auto& dialogHost = dynamic_cast<dialogs::wxui::WxLayoutDialogHost&>(f.host->layoutDialogs());
    const auto press = [](wxWindow* w, wxEventType type, int id) {
        if (!w)
            return false;
        wxCommandEvent e(type, id);
        e.SetEventObject(w);
        if (type == wxEVT_CHECKBOX)
            e.SetInt(1);
        w->ProcessWindowEvent(e);
        return true;
    };
    std::vector<std::string> titles;
    dialogHost.whileShown = [&](dialogs::wxui::LayoutDialogWindow& d) {
        titles.push_back(d.GetTitle().utf8_string());
        settleWindows(5);
        bool driven = false;
        if (titles.back() == "Zoom") {
            f.artefact(d, "nimbpcb_zoom.png");
            auto* radio = dynamic_cast<wxRadioButton*>(d.widget(dialogs::Zoom200));
            if (radio) {
                radio->SetValue(true);
                driven = press(radio, wxEVT_RADIOBUTTON, dialogs::Zoom200);
            }
        } else if (titles.back() == "Select Layers for Printing") {
            if (auto* grid = dynamic_cast<wxGrid*>(d.widget(dialogs::SelectLayersList))) {
                for (int row = 1; row < grid->GetNumberRows(); ++row) {
                    grid->SetCellValue(row, 0, "No");
                    wxGridEvent e(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, row, 0);
                    grid->ProcessWindowEvent(e);
                }
                settleWindows(3);
                f.artefact(d, "nimbpcb_select_layers.png");
                driven = true;
            }
        } else if (titles.back() == "Print/Plot") {
            auto* toFile = dynamic_cast<wxCheckBox*>(d.widget(dialogs::PpToFile));
            auto* file = dynamic_cast<wxTextCtrl*>(d.widget(dialogs::PpFile));
            if (toFile && file) {
                if (!toFile->GetValue()) {
                    toFile->SetValue(true);
                    press(toFile, wxEVT_CHECKBOX, dialogs::PpToFile);
                }
                file->SetValue("walk.prn");
                driven = true;
            }
        }
        if (!driven) {
            ADD_FAILURE() << "the dialog lacks its widgets: " << titles.back();
            d.EndModal(wxID_CANCEL);
            return;
        }
        press(d.FindWindow(wxID_OK), wxEVT_BUTTON, wxID_OK);
    };
    ASSERT_TRUE(f.window().runMenuCommand(32824)) << "Zoom...";
    settleWindows();
    EXPECT_NEAR(f.frame().getDesignView()->zoomFactor(), 2.0, 0.05);
    ASSERT_TRUE(f.window().runMenuCommand(33321)) << "Print Layers...";
    settleWindows();
    dialogHost.whileShown = nullptr;
    EXPECT_EQ(titles, (std::vector<std::string>{"Zoom", "Select Layers for Printing", "Print/Plot"}));
    const fs::path page = f.dir / "walk-L1.prn";
    ASSERT_TRUE(fs::exists(page)) << "the first layer, printed into the design's folder";
    EXPECT_FALSE(fs::exists(f.dir / "walk-L2.prn")) << "the other layers were not chosen";
    const auto info = tsn::test::runTool({"pdfinfo", page.string()});
    EXPECT_EQ(info.exitCode, 0) << info.output;
    EXPECT_TRUE(f.boxes.empty()) << f.boxes.back();
}

// Resting the pointer on the File tab shows its tooltip with the picture; on another tab it goes.
TEST(NimbPCBMainFrame, TheFileTabsTooltipShowsItsPicture) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({}));
    settleWindows();
    MainFrameWindow& w = f.window();
    platform::ui::RibbonWindow& ribbon = w.ribbon();
    const wxRect file = ribbon.tabRect(-1);
    ASSERT_FALSE(file.IsEmpty());
    win::moveTo(*ribbon.bar(), file.GetPosition() + wxPoint(file.width / 2, file.height / 2));
    settleWindows();
    wxWindow* tip = w.fileTooltip();
    ASSERT_NE(tip, nullptr) << "the pointer rests on the File tab";
    EXPECT_GE(tip->GetClientSize().x, 94);
    EXPECT_GE(tip->GetClientSize().y, 125);
    f.artefact(*tip, "nimbpcb_file_tooltip.png");
    const wxRect tools = ribbon.tabRect(ribboncat::Tools);
    win::moveTo(*ribbon.bar(), tools.GetPosition() + wxPoint(tools.width / 2, tools.height / 2));
    settleWindows();
    EXPECT_EQ(w.fileTooltip(), nullptr) << "other tabs show no picture";
}

} // namespace
} // namespace pcb::wxui
