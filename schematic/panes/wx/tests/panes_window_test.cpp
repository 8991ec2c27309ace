// The panes in NimbCapture's main frame under Xvfb: a designer picks a library and a part in
// the Parts pane, places it with Place Part and the mouse, saves, and the saved schematic is
// read by the independent reader; the Navigation pane's tree opens another page and the world
// view's frame follows the window and scrolls it when dragged.
#include "capture/basepart.h"
#include "capture/cfg_keys.h"
#include "capture/dialogs/file_choosers.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/mrp_list.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/panes/part_choosers.h"
#include "capture/panes/wx/navigation_window.h"
#include "capture/panes/wx/parts_pane_window.h"
#include "capture/part_editor/sym_state.h"
#include "capture/part_editor/wx/sym_frame.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/shell/msg_view_pane.h"
#include "capture/shell/part_drop.h"
#include "capture/shell/recent_parts.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/sched_view.h"
#include "capture/shell/wx_status_bar.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "capture/zpath.h"

#include "platform/message_box.h"
#include "platform/ui/toolkit.h"

#include "window_walk.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/dialog.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include <cstring>

#include <tsn_test/window.h>

namespace win = tsn::test::window;

namespace capture {
namespace {

// A docked pane of the frame, brought to the front of its group.
template <class T> T* findPane(wxWindow& frame) {
    auto* main = dynamic_cast<CMainFrame*>(&frame);
    return main ? static_cast<T*>(
                      main->showDockedPane([](wxWindow* w) { return dynamic_cast<T*>(w) != nullptr; }))
                : nullptr;
}

struct panesWalk : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(session.ok()) << "no display";
        sinkWas = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
        gridWas = cfg::GRIDON.value;
        cfg::GRIDON.value = 0;
        wxImage::AddHandler(new wxPNGHandler);
        // Without the libraries configured they lie in a folder of their own, off the library
        // path, so the design opens with its parts missing.
        const std::filesystem::path libraries = librariesOffPath() ? dir.path() / "Libs" : dir.path();
        std::filesystem::create_directories(libraries);
        std::filesystem::copy_file(tsn::test::projectDir() / "examples/preamp/preamp.sch",
                                   dir.path() / "preamp.sch");
        for (const char* f : {"preamp.slb", "preamp.plb"})
            std::filesystem::copy_file(tsn::test::projectDir() / "examples/preamp" / f, libraries / f);
        frame = new CMainFrame(app);
        installEditor(*frame);
        installPanes(*frame);
        app.setHost(frame);
        frame->SetSize(0, 0, 1200, 860);
        frame->Show();
        std::filesystem::create_directories(dir.path() / "backups");
        const auto ini = dir.path() / "capture.ini";
        tsn::test::writeFile(ini, "[ZUDUZI]\nBACKUP=" + (dir.path() / "backups").string() +
                                      "\nLIBPATH=" + dir.path().string() + "\n" + partLibs());
        ASSERT_TRUE(app.InitInstance({"-i", ini.string(), (dir.path() / "preamp.sch").string()}));
        settle(30);
        child = frame->activeChild();
        ASSERT_NE(child, nullptr);
        // Tabs of one group: the Parts pane in front, the Navigation pane brought up by the
        // tests that use it.
        navigation = findPane<CNavigationPane>(*frame);
        parts = findPane<CPartsPane>(*frame);
        ASSERT_NE(parts, nullptr);
        ASSERT_NE(navigation, nullptr);
    }
    // The design's libraries lie in a folder of their own, off the library path.
    virtual bool librariesOffPath() const { return false; }
    virtual std::string partLibs() const { return "[PART LIBS]\nLIB1=preamp [.slb , .plb]\n"; }
    void TearDown() override {
        if (choosing)
            setFileChooser(std::move(chooserWas));
        if (frame) {
            frame->ProcessCommand(toolkitId(cmd::appExit));
            settle();
        }
        platform::setMessageBoxSink(sinkWas);
        cfg::GRIDON.value = gridWas;
    }

    // Ctrl+S; the placed LM358's line in the saved file, and the outside reader's report on
    // the file (the caller requires Python).
    std::string expectSavedPart(walkingHand& hand, schitem& placed) {
        hand.key('S', wxMOD_CONTROL);
        const auto file = dir.path() / "preamp.sch";
        const std::string line = "part " + std::to_string(placed.id) + " LM358 " +
                                 std::to_string(placed.getPos()->x) + " " +
                                 std::to_string(placed.getPos()->y);
        EXPECT_NE(tsn::test::readFile(file).find(line), std::string::npos) << line;
        const tsn::test::ToolResult check = tsn::test::runTool(
            {tsn::test::pythonProgram(),
             (tsn::test::projectDir() / "schematic/document/tests/check_schematic_file.py").string(),
             file.string()});
        EXPECT_EQ(check.exitCode, 0) << check.output;
        return check.output;
    }

    platform::ui::ToolkitSession session;
    tsn::test::TempDir dir;
    CVschedApp app;
    CMainFrame* frame = nullptr;
    CChildFrame* child = nullptr;
    CPartsPane* parts = nullptr;
    CNavigationPane* navigation = nullptr;
    std::vector<std::string> boxes;
    platform::MessageBoxSink sinkWas;
    fileChooser chooserWas;
    bool choosing = false;
    int64_t gridWas = 0;
};

TEST_F(panesWalk, APartChosenInThePartsPaneIsPlacedAndSaved) {
    wxListBox& libraries = parts->libraryList();
    ASSERT_TRUE(win::settleUntil([&] { return libraries.GetCount() == 2 && !parts->model().searching(); }));
    EXPECT_EQ(libraries.GetString(0), "All Parts");
    EXPECT_EQ(libraries.GetString(1), "preamp");

    // The library by the keyboard, the part by the mouse.
    libraries.SetFocus();
    settle(5);
    win::pressKey(WXK_DOWN);
    ASSERT_TRUE(win::settleUntil(
        [&] { return parts->model().selectedLibraryName() == "preamp" && !parts->model().searching(); }));
    wxDataViewCtrl& list = parts->partList();
    int row = -1;
    for (int i = 0; i < parts->model().partRowCount(); ++i)
        if (parts->model().partText(i) == "LM358")
            row = i;
    ASSERT_GE(row, 0);
    auto* listModel = dynamic_cast<wxDataViewVirtualListModel*>(list.GetModel());
    ASSERT_NE(listModel, nullptr);
    const wxDataViewItem item = listModel->GetItem(static_cast<unsigned>(row));
    list.EnsureVisible(item);
    settle(5);
    const wxRect rect = list.GetItemRect(item);
    ASSERT_GT(rect.height, 0);
    win::clickAtScreen(
        list.GetMainWindow()->ClientToScreen(rect.GetPosition() + wxPoint(20, rect.height / 2)));
    ASSERT_TRUE(win::settleUntil([&] { return parts->model().selectedPart() == row; }));
    ASSERT_NE(parts->model().previewDefinition(), nullptr);
    EXPECT_EQ(parts->preview().definition(), parts->model().previewDefinition());
    EXPECT_FALSE(parts->model().description().empty());
    clientShot(*frame, tsn::test::artefactDir() / "nimbcapture_parts_pane.png");
    clientShot(*parts, tsn::test::artefactDir() / "nimbcapture_parts_pane_only.png");

    // Place Part, then the part follows the pointer in the window and a double-click puts it down.
    page* pg = child->view().currentPage();
    ASSERT_NE(pg, nullptr);
    const size_t before = visibleItems(pg->parts).size();
    wxButton* place = parts->commandButton(partscmd::placePart);
    ASSERT_NE(place, nullptr);
    ASSERT_TRUE(place->IsEnabled());
    win::clickAtScreen(place->GetScreenPosition() + wxPoint(place->GetSize().x / 2, place->GetSize().y / 2));
    settle();
    editorBinding* editor = editorOf(*child);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->act().getState()->mode, actmode::placeItems)
        << "Place Part hands the part to the place tool";
    walkingHand hand;
    hand.window = &child->drawWindow();
    zpoint origin{}, extent{};
    child->drawWindow().env().getVisibleArea(&origin, &extent);
    const zpoint at = schView::snapPoint({origin.x + extent.x / 2, origin.y + extent.y / 2});
    hand.clickAt(at);
    hand.doubleClickAt(at);
    pg = child->view().currentPage();
    std::vector<schitem*> items = visibleItems(pg->parts);
    ASSERT_GE(items.size(), before + 1) << "the placed part";
    schitem* placed = nullptr;
    for (schitem* it : items)
        if (it->getSymbol() && std::string(it->getSymbol()->name()) == "LM358" &&
            std::abs(it->getPos()->x - at.x) <= 10)
            placed = it;
    ASSERT_NE(placed, nullptr);
    clientShot(*frame, tsn::test::artefactDir() / "nimbcapture_part_placed_from_pane.png");

    TSN_REQUIRE_PYTHON();
    const std::string checked = expectSavedPart(hand, *placed);
    EXPECT_NE(checked.find("1 "), std::string::npos) << checked;
}

// Answers the recently-used-part chooser once it is up (it has no caption: it is known by its
// combo), photographs it and presses OK, taking the newest part it offers.
struct recentPartAnswerer {
    wxTimer timer;
    int triesLeft = 200;
    std::vector<std::string> offered;
    bool answered = false;
    recentPartAnswerer() {
        timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (answerNow() || --triesLeft <= 0)
                timer.Stop();
        });
        timer.Start(50);
    }
    bool answerNow() {
        for (wxWindow* top : wxTopLevelWindows) {
            auto* d = dynamic_cast<wxDialog*>(top);
            auto* combo = d && d->IsModal() ? dynamic_cast<wxComboBox*>(d->FindWindow(chooserid::recentCombo))
                                            : nullptr;
            if (!combo)
                continue;
            for (unsigned i = 0; i < combo->GetCount(); ++i)
                offered.push_back(std::string(combo->GetString(i).utf8_str()));
            d->Update();
            clientShot(*d, tsn::test::artefactDir() / "nimbcapture_recent_part.png");
            if (wxWindow* ok = d->FindWindow(dlgid::ok)) {
                wxCommandEvent click(wxEVT_BUTTON, ok->GetId());
                click.SetEventObject(ok);
                ok->ProcessWindowEvent(click);
            }
            answered = true;
            return true;
        }
        return false;
    }
};

// The Parts pane's Recent... button offers the parts placed last, newest first; the one taken
// is placed by the mouse like any other and is in the saved file.
TEST_F(panesWalk, ARecentlyUsedPartIsPlacedAgainFromThePartsPane) {
    ASSERT_TRUE(win::settleUntil(
        [&] { return parts->libraryList().GetCount() == 2 && !parts->model().searching(); }));
    installWxDialogs();
    recentParts().add("R");
    recentParts().add("LM358");
    page* pg = child->view().currentPage();
    ASSERT_NE(pg, nullptr);
    size_t before = 0;
    for (schitem* it : visibleItems(pg->parts))
        before += it->getSymbol() && std::string(it->getSymbol()->name()) == "LM358";
    wxButton* recent = parts->commandButton(partscmd::recentPart);
    ASSERT_NE(recent, nullptr);
    ASSERT_TRUE(win::settleUntil([&] { return recent->IsEnabled(); }));
    clientShot(*parts, tsn::test::artefactDir() / "nimbcapture_parts_pane_recent_button.png");

    recentPartAnswerer answer;
    win::clickAtScreen(recent->GetScreenPosition() +
                       wxPoint(recent->GetSize().x / 2, recent->GetSize().y / 2));
    ASSERT_TRUE(win::settleUntil([&] { return answer.answered; }));
    settle();
    ASSERT_GE(answer.offered.size(), 2u);
    EXPECT_EQ(answer.offered[0], "LM358") << "the newest first";
    editorBinding* editor = editorOf(*child);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(win::settleUntil([&] { return editor->act().getState()->mode == actmode::placeItems; }))
        << "the part is in the place tool's hand";

    walkingHand hand;
    hand.window = &child->drawWindow();
    zpoint origin{}, extent{};
    child->drawWindow().env().getVisibleArea(&origin, &extent);
    const zpoint at = schView::snapPoint({origin.x + extent.x / 3, origin.y + extent.y / 3});
    hand.clickAt(at);
    hand.doubleClickAt(at);
    pg = child->view().currentPage();
    schitem* placed = nullptr;
    size_t after = 0;
    for (schitem* it : visibleItems(pg->parts))
        if (it->getSymbol() && std::string(it->getSymbol()->name()) == "LM358") {
            ++after;
            if (std::abs(it->getPos()->x - at.x) <= 10 && std::abs(it->getPos()->y - at.y) <= 10)
                placed = it;
        }
    EXPECT_GE(after, before + 1);
    ASSERT_NE(placed, nullptr);
    clientShot(*frame, tsn::test::artefactDir() / "nimbcapture_recent_part_placed.png");

    TSN_REQUIRE_PYTHON();
    expectSavedPart(hand, *placed);
}

// A part dragged from the pane and dropped on the page is placed where it fell, once; a text
// from elsewhere dropped there places nothing. The saved file shows the part at that point.
TEST_F(panesWalk, APartDroppedOnThePageIsPlacedWhereItFell) {
    ASSERT_TRUE(win::settleUntil(
        [&] { return parts->libraryList().GetCount() == 2 && !parts->model().searching(); }));
    page* pg = child->view().currentPage();
    ASSERT_NE(pg, nullptr);
    const size_t before = visibleItems(pg->parts).size();
    auto* target = dynamic_cast<wxTextDropTarget*>(child->drawWindow().GetDropTarget());
    ASSERT_NE(target, nullptr) << "the drawing window takes drops";
    zpoint origin{}, extent{};
    child->drawWindow().env().getVisibleArea(&origin, &extent);
    zpoint at = schView::snapPoint({origin.x + extent.x / 3, origin.y + extent.y / 3});
    walkingHand hand;
    hand.window = &child->drawWindow();
    const wxPoint pixel = child->drawWindow().ScreenToClient(hand.screenOf(at));

    EXPECT_FALSE(target->OnDropText(pixel.x, pixel.y, "LM358")) << "a plain text is no part";
    EXPECT_FALSE(target->OnDropText(pixel.x, pixel.y, wxString::FromUTF8(partDragText("NOSUCHPART"))));
    settle();
    boxes.clear();
    ASSERT_TRUE(target->OnDropText(pixel.x, pixel.y, wxString::FromUTF8(partDragText("LM358"))));
    settle();
    pg = child->view().currentPage();
    const std::vector<schitem*> items = visibleItems(pg->parts);
    ASSERT_EQ(items.size(), before + 1) << "one part, and the placing ended";
    schitem* placed = nullptr;
    for (schitem* it : items)
        if (it->getSymbol() && std::string(it->getSymbol()->name()) == "LM358" &&
            std::abs(it->getPos()->x - at.x) <= 10 && std::abs(it->getPos()->y - at.y) <= 10)
            placed = it;
    ASSERT_NE(placed, nullptr) << "at the drop point";
    editorBinding* editor = editorOf(*child);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->act().getState()->mode, actmode::idle);
    clientShot(*frame, tsn::test::artefactDir() / "nimbcapture_part_dropped_from_pane.png");

    TSN_REQUIRE_PYTHON();
    expectSavedPart(hand, *placed);
}

struct panesWalkWithoutLibraries : panesWalk {
    bool librariesOffPath() const override { return true; }
    std::string partLibs() const override { return ""; }
};

// The design's own library beside it, not configured; the configured one named by a path with
// backslashes, as settings written on another system have it.
struct panesWalkWithTheDesignsLibrary : panesWalk {
    std::string partLibs() const override {
        const std::filesystem::path shipped = tsn::test::projectDir() / "data/Tessarine/1.1/library";
        std::filesystem::create_directories(dir.path() / "Shared");
        for (const char* f : {"sample.slb", "sample.plb"})
            std::filesystem::copy_file(shipped / f, dir.path() / "Shared" / f);
        return "[PART LIBS]\nLIB1=Shared\\sample [.slb , .plb]\n";
    }
};

// The Parts pane lists the libraries of the active design with the configured ones, and a part
// of the design's own library is placed from it.
TEST_F(panesWalkWithTheDesignsLibrary, ThePaneListsTheDesignsLibraryBesideTheConfiguredOne) {
    ASSERT_TRUE(win::settleUntil(
        [&] { return parts->libraryList().GetCount() == 3 && !parts->model().searching(); }));
    std::vector<std::string> rows;
    for (unsigned i = 0; i < parts->libraryList().GetCount(); ++i)
        rows.push_back(parts->libraryList().GetString(i).utf8_string());
    EXPECT_EQ(rows, (std::vector<std::string>{"All Parts", "preamp", "sample"}));
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    clientShot(*parts, tsn::test::artefactDir() / "nimbcapture_parts_pane_design_library.png");
}

// A design whose library is missing shows its parts as missing; the library added in the Parts
// pane, the open design takes its symbols at once.
TEST_F(panesWalkWithoutLibraries, AddLibraryRebindsTheOpenDesignsParts) {
    ASSERT_TRUE(win::settleUntil([&] { return !parts->model().searching(); }));
    const auto resistor = [&]() -> schitem* {
        schematic* design = child->document().getSchematic();
        for (int n = 1; n <= design->pageCount(); ++n)
            if (page* pg = nullptr; design->getPage(n, &pg) == 0 && pg)
                for (schitem* it : visibleItems(pg->parts))
                    if (auto* b = dynamic_cast<basepart*>(it);
                        b && b->symbolName && std::string(b->symbolName) == "R")
                        return it;
        return nullptr;
    };
    schitem* part = resistor();
    ASSERT_NE(part, nullptr);
    ASSERT_TRUE(!part->getSymbol() || std::string(part->getSymbol()->name()) != "R")
        << "missing at the start: " << part->getSymbol()->name();

    chooserWas = setFileChooser([this](const fileChooserRequest& r) -> std::optional<std::string> {
        EXPECT_TRUE(r.mustExist);
        EXPECT_EQ(r.filters,
                  (std::vector<std::pair<std::string, std::string>>{{"Library Files (*.slb)", "*.slb"}}));
        return (dir.path() / "Libs/preamp.slb").string();
    });
    choosing = true;
    boxes.clear();
    ASSERT_TRUE(parts->runCommand(partscmd::addLibrary));
    settle();
    EXPECT_NE(std::find(boxes.begin(), boxes.end(),
                        "The list of libraries has changed. All open schematic files will be reloaded."),
              boxes.end());
    part = resistor();
    ASSERT_NE(part, nullptr);
    ASSERT_NE(part->getSymbol(), nullptr);
    EXPECT_EQ(std::string(part->getSymbol()->name()), "R") << "the part took the added library's symbol";
    EXPECT_FALSE(part->getSymbol()->pins.empty());
}

// With a part editor window active the pane's editor buttons work on its library; a click in
// the schematic window brings Place Part back.
TEST_F(panesWalk, ThePartsPaneWorksOnThePartEditorWhileItIsActive) {
    ASSERT_TRUE(win::settleUntil(
        [&] { return parts->libraryList().GetCount() == 2 && !parts->model().searching(); }));
    wxButton* savePart = parts->commandButton(partscmd::savePart);
    wxButton* newPart = parts->commandButton(partscmd::newPart);
    ASSERT_NE(savePart, nullptr);
    ASSERT_NE(newPart, nullptr);
    EXPECT_FALSE(savePart->IsEnabled()) << "no part editor yet";

    CSymFrame* editorWindow = openPartEditorWindow(frame, (dir.path() / "preamp.slb").string(), "R");
    ASSERT_NE(editorWindow, nullptr);
    editorWindow->SetSize(700, 0, 500, 400); // beside the pane, for the picture
    wxActivateEvent activated(wxEVT_ACTIVATE, true);
    editorWindow->GetEventHandler()->ProcessEvent(activated);
    ASSERT_TRUE(win::settleUntil([&] { return savePart->IsEnabled() && !parts->model().searching(); }));
    EXPECT_EQ(parts->activeView(), activeViewKind::partEditor);
    EXPECT_FALSE(parts->commandButton(partscmd::placePart)->IsEnabled());
    EXPECT_TRUE(win::settleUntil([&] { return parts->model().partRowCount() > 0; }))
        << "the editor's library listed";
    clientShot(*parts, tsn::test::artefactDir() / "nimbcapture_parts_pane_part_editor.png");

    // One part chosen after another: the preview draws the part chosen last, as a preview
    // drawn anew for it does, though its copy may stand where the one before stood.
    {
        CPreviewWnd& preview = parts->preview();
        const auto paintNow = [&] {
            preview.Refresh(false);
            preview.Update();
            settle(5);
        };
        ASSERT_GE(parts->model().partRowCount(), 2);
        // The editor goes to the part (as after a save or a tab switch), then the pane reloads
        // on it: the copy of the part before is dropped and the new one made in one turn.
        const auto choose = [&](int32_t row) {
            std::string name = parts->model().partText(row);
            name = name.substr(0, name.find(' '));
            symEditor& edited = editorWindow->editor();
            ASSERT_EQ(edited.commands.editSymbol(edited.state, name), 0) << name;
            parts->model().reload(false, false);
            ASSERT_TRUE(win::settleUntil([&] {
                return parts->model().previewDefinition() && parts->model().previewDefinition()->name() == name;
            })) << name;
            paintNow();
        };
        int32_t other = 1;
        while (other < parts->model().partRowCount() &&
               parts->model().partText(other).substr(0, 2) == parts->model().partText(0).substr(0, 2))
            ++other;
        ASSERT_NO_FATAL_FAILURE(choose(0));
        ASSERT_NO_FATAL_FAILURE(choose(other));
        const wxImage shown = preview.picture().ConvertToImage();
        preview.setDefinition(parts->model().previewDefinition());
        paintNow();
        const wxImage fresh = preview.picture().ConvertToImage();
        ASSERT_EQ(shown.GetSize(), fresh.GetSize());
        EXPECT_EQ(0, std::memcmp(shown.GetData(), fresh.GetData(), size_t(shown.GetWidth()) * shown.GetHeight() * 3))
            << "the preview still draws the part before";
    }

    // The world view shows the part editor's symbol with the frame of its window; zoomed in, a
    // click on the symbol's far corner in the world view centres the editor's window there.
    ASSERT_EQ(findPane<CNavigationPane>(*frame), navigation);
    CWorldView& world = navigation->worldView();
    ASSERT_TRUE(win::settleUntil([&] { return world.shownPartEditor() == editorWindow; }));
    const symState& symbol = editorWindow->editor().state;
    const zpoint corner{symbol.origin.x + symbol.symbol->width, symbol.origin.y + symbol.symbol->height};
    ASSERT_TRUE(win::settleUntil([&] { return world.framePixels().x2 > world.framePixels().x1; }));
    const int wholeWidth = world.framePixels().x2 - world.framePixels().x1;
    editorWindow->editor().commands.host().zoomToArea({0, 0, symbol.origin.x + 10, symbol.origin.y + 10});
    const auto visibleCentre = [&] {
        zpoint o{}, e{};
        editorWindow->drawWindow().env().getVisibleArea(&o, &e);
        return zpoint{o.x + e.x / 2, o.y + e.y / 2};
    };
    const zpoint before = visibleCentre();
    ASSERT_TRUE(win::settleUntil([&] {
        const zbox f = world.framePixels();
        return f.x2 - f.x1 > 2 && f.x2 - f.x1 < wholeWidth;
    })) << "the frame shows the zoomed window: "
        << world.framePixels().x2 - world.framePixels().x1 << " of " << wholeWidth;
    zpoint target{};
    ASSERT_TRUE(world.toPage({0, 0}, target));
    // The corner's pixel: the world view maps the symbol's box onto its client area.
    wxPoint cornerPixel;
    for (int x = 0; x < world.GetClientSize().x && !cornerPixel.x; ++x)
        if (zpoint at{}; world.toPage({x, 0}, at) && at.x >= corner.x)
            cornerPixel.x = x;
    for (int y = 0; y < world.GetClientSize().y && !cornerPixel.y; ++y)
        if (zpoint at{}; world.toPage({0, y}, at) && at.y >= corner.y)
            cornerPixel.y = y;
    ASSERT_GT(cornerPixel.x, 0);
    ASSERT_GT(cornerPixel.y, 0);
    win::clickAt(world, cornerPixel);
    ASSERT_TRUE(win::settleUntil([&] {
        const zpoint now = visibleCentre();
        return std::abs(now.x - corner.x) <= 4 && std::abs(now.y - corner.y) <= 4;
    })) << "centre "
        << visibleCentre().x << "," << visibleCentre().y << " before " << before.x << "," << before.y;
    EXPECT_EQ(world.shownPartEditor(), editorWindow) << "the click drives the editor it shows";
    world.Refresh();
    world.Update();
    settle(5);
    clientShot(*navigation, tsn::test::artefactDir() / "nimbcapture_world_view_part_editor.png");
    ASSERT_EQ(findPane<CPartsPane>(*frame), parts);

    // New Part: the editor starts an empty part.
    ASSERT_EQ(editorWindow->editor().state.symbolName(), "R");
    wxCommandEvent click(wxEVT_BUTTON, newPart->GetId());
    click.SetEventObject(newPart);
    newPart->ProcessWindowEvent(click);
    settle();
    EXPECT_EQ(editorWindow->editor().state.symbolName(), "");

    // The program's window activated (a press on its pane) leaves the pane serving the editor;
    // a click in the schematic window makes the schematic the active view again.
    wxActivateEvent back(wxEVT_ACTIVATE, true);
    frame->GetEventHandler()->ProcessEvent(back);
    settle();
    EXPECT_EQ(parts->activeView(), activeViewKind::partEditor);
    win::clickAt(child->drawWindow(), wxPoint(50, 50));
    ASSERT_TRUE(win::settleUntil([&] { return !savePart->IsEnabled() && !parts->model().searching(); }));
    EXPECT_EQ(navigation->worldView().shownPartEditor(), nullptr) << "the world view shows the page again";
    EXPECT_EQ(parts->activeView(), activeViewKind::schematic);
    editorWindow->Destroy();
    settle();
    EXPECT_EQ(activePartEditorWindow(), nullptr);
}

TEST_F(panesWalk, TheTreeOpensAPageAndTheWorldViewScrollsTheWindow) {
    ASSERT_EQ(findPane<CNavigationPane>(*frame), navigation);
    settle(10);
    ASSERT_TRUE(win::settleUntil([&] { return navigation->pageItem(&child->document(), 1).IsOk(); }));
    wxTreeCtrl& tree = navigation->tree();
    EXPECT_EQ(tree.GetItemText(tree.GetRootItem()), "Schematics");
    EXPECT_EQ(tree.GetSelection(), navigation->pageItem(&child->document(), 1))
        << "the shown page is selected";

    // A click on "Sheet Output" shows page 3 in the window.
    const wxTreeItemId third = navigation->pageItem(&child->document(), 3);
    ASSERT_TRUE(third.IsOk());
    EXPECT_EQ(tree.GetItemText(third), "Sheet Output");
    wxRect rect;
    ASSERT_TRUE(tree.GetBoundingRect(third, rect, true));
    win::clickAtScreen(tree.ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
    ASSERT_TRUE(win::settleUntil([&] { return child->view().currentPageNumber() == 3; }));
    // The window's Next and Previous move the selection along.
    child->runCommand(4865);
    ASSERT_TRUE(
        win::settleUntil([&] { return tree.GetSelection() == navigation->pageItem(&child->document(), 2); }));

    // Zoomed in, the world view's frame is smaller than the view; dragging it scrolls.
    frame->zoomActiveView(400);
    settle(10);
    CWorldView& world = navigation->worldView();
    world.Refresh();
    world.Update();
    settle(10);
    const zbox f = world.framePixels();
    ASSERT_GT(f.x2 - f.x1, 4);
    ASSERT_LT(f.x2 - f.x1, world.GetClientSize().x);
    EXPECT_EQ(navigation->zoomSlider().GetValue(), frame->activeViewZoomLevel());
    zpoint originBefore{}, extent{};
    child->drawWindow().env().getVisibleArea(&originBefore, &extent);
    const wxPoint from = world.ClientToScreen(wxPoint((f.x1 + f.x2) / 2, (f.y1 + f.y2) / 2));
    win::moveToScreen(from);
    settle(3);
    win::press();
    for (int i = 1; i <= 4; ++i) {
        win::moveToScreen(from + wxPoint(3 * i, 2 * i));
        settle(3);
    }
    win::release();
    settle(10);
    zpoint originAfter{};
    child->drawWindow().env().getVisibleArea(&originAfter, &extent);
    EXPECT_GT(originAfter.x, originBefore.x) << "the window scrolled right";
    EXPECT_GT(originAfter.y, originBefore.y) << "and down";
    world.Refresh();
    world.Update();
    settle(5);
    clientShot(*navigation, tsn::test::artefactDir() / "nimbcapture_navigation_pane.png");

    // With File > New's design open beside it, a page of either chosen in the tree brings that
    // design's tab of the Messages pane forward.
    frame->ProcessCommand(toolkitId(cmd::fileNew));
    ASSERT_TRUE(win::settleUntil([&] { return frame->activeChild() && frame->activeChild() != child; }));
    CChildFrame* fresh = frame->activeChild();
    shell::msgViewModel& messages = frame->messagesPane().model();
    const auto tabOf = [&](CChildFrame* c) {
        const auto& tabs = messages.tabs();
        const shell::msgGrid* grid = messages.findGrid(&c->document().log());
        for (size_t i = 0; i < tabs.size(); ++i)
            if (tabs[i].get() == grid)
                return static_cast<int>(i);
        return -1;
    };
    ASSERT_NE(tabOf(fresh), tabOf(child));
    // The tree takes the new design in at the next idle time; its items move then.
    ASSERT_TRUE(win::settleUntil([&] { return navigation->pageItem(&fresh->document(), 1).IsOk(); }));
    settle(5);
    for (const auto& [shown, number] : {std::pair{child, 3}, std::pair{fresh, 1}, std::pair{child, 1}}) {
        wxTreeItemId item;
        ASSERT_TRUE(win::settleUntil([&, shown = shown, number = number] {
            return (item = navigation->pageItem(&shown->document(), number)).IsOk();
        }));
        tree.EnsureVisible(item);
        settle(5);
        ASSERT_TRUE(tree.GetBoundingRect(item, rect, true));
        win::clickAtScreen(
            tree.ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
        const auto shows = [&, shown = shown, number = number] {
            return frame->activeChild() == shown && shown->view().currentPageNumber() == number;
        };
        ASSERT_TRUE(win::settleUntil(shows)) << "page " << number << " of " << shown->document().title();
        EXPECT_EQ(messages.activeTab(), tabOf(shown)) << "page " << number;
        EXPECT_EQ(frame->messagesPane().tabs().GetSelection(), tabOf(shown));
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// A block of the two-level example chosen in the tree is pushed into from its page, as Push
// does: the instance's window carries the level (its title names the instance), its document
// hangs from the top's, and its page is then the tree's selection under the block.
TEST(navigationWalk, TheTreePushesIntoABlockInstance) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxImage::AddHandler(new wxPNGHandler);
    std::vector<std::string> boxes;
    const platform::MessageBoxSink sinkWas =
        platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
    tsn::test::TempDir dir;
    for (const char* f : {"top.sch", "amp.sch", "twolevel.slb"})
        std::filesystem::copy_file(tsn::test::projectDir() / "examples/twolevel" / f, dir.path() / f);
    CVschedApp app;
    auto* frame = new CMainFrame(app);
    installEditor(*frame);
    installPanes(*frame);
    app.setHost(frame);
    frame->SetSize(0, 0, 1200, 860);
    frame->Show();
    const auto ini = dir.path() / "capture.ini";
    tsn::test::writeFile(ini, "[ZUDUZI]\nBACKUP=" + dir.path().string() + "\n");
    ASSERT_TRUE(app.InitInstance({"-i", ini.string(), (dir.path() / "top.sch").string()}));
    settle(30);
    CChildFrame* top = frame->activeChild();
    ASSERT_NE(top, nullptr);
    CNavigationPane* navigation = findPane<CNavigationPane>(*frame);
    ASSERT_NE(navigation, nullptr);
    wxTreeCtrl& tree = navigation->tree();
    // The first block under the top's sheet.
    wxTreeItemId block;
    ASSERT_TRUE(win::settleUntil([&] {
        const wxTreeItemId sheet = navigation->pageItem(&top->document(), 1);
        wxTreeItemIdValue cookie;
        block = sheet.IsOk() ? tree.GetFirstChild(sheet, cookie) : wxTreeItemId();
        return block.IsOk();
    }));
    EXPECT_EQ(tree.GetItemText(block), "X1");
    wxRect rect;
    ASSERT_TRUE(tree.GetBoundingRect(block, rect, true));
    win::clickAtScreen(tree.ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
    ASSERT_TRUE(win::settleUntil([&] { return frame->activeChild() != top; })) << "no window was pushed";
    CChildFrame* pushed = frame->activeChild();
    EXPECT_EQ(pushed->document().rootDocument(), &top->document())
        << "an instance of the top, not a file of its own";
    EXPECT_EQ(pushed->GetTitle().utf8_string().rfind("X1. amp.sch  p.1", 0), 0u) << pushed->GetTitle();
    ASSERT_TRUE(win::settleUntil([&] {
        return tree.GetSelection() == navigation->pageItem(&pushed->document(), 1);
    })) << "the instance's page is selected under its block";
    clientShot(*navigation, tsn::test::artefactDir() / "nimbcapture_navigation_pushed.png");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    frame->ProcessCommand(toolkitId(cmd::appExit));
    settle();
    platform::setMessageBoxSink(sinkWas);
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// The pixels of the preview's picture: how many are neither white nor the frame's grey, and
// whether the frame runs round the edge.
struct previewPixels {
    int drawn = 0;
    bool framed = true;
};

previewPixels probePreview(const wxBitmap& picture) {
    const wxImage image = picture.ConvertToImage();
    previewPixels p;
    const int w = image.GetWidth(), h = image.GetHeight();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            if (edge)
                p.framed =
                    p.framed && std::abs(r - 0x80) < 8 && std::abs(g - 0x80) < 8 && std::abs(b - 0x80) < 8;
            else if (r != 255 || g != 255 || b != 255)
                ++p.drawn;
        }
    return p;
}

// The Navigation pane's zoom slider zooms only by its thumb: a click on the channel, below the
// thumb, leaves the zoom and the thumb where they were; the thumb dragged down zooms in, and
// the status bar's zoom says the same.
TEST_F(panesWalk, OnlyTheSlidersThumbZooms) {
    ASSERT_EQ(findPane<CNavigationPane>(*frame), navigation);
    settle(10);
    wxSlider& slider = navigation->zoomSlider();
    ASSERT_TRUE(win::waitUntilLaidOut(slider));
    const int before = frame->activeViewZoomLevel();
    ASSERT_EQ(slider.GetValue(), std::clamp(before, 10, 1000));
    // The thumb as the screen shows it: the rows where the knob's white stands widest.
    const auto thumbRow = [&] {
        const wxImage shot = win::grabWindow(slider);
        int sum = 0, rows = 0;
        for (int y = 0; y < shot.GetHeight(); ++y) {
            int white = 0;
            for (int x = 0; x < shot.GetWidth(); ++x)
                white += shot.GetRed(x, y) > 250 && shot.GetGreen(x, y) > 250 && shot.GetBlue(x, y) > 250;
            if (white >= 8)
                sum += y, ++rows;
        }
        return rows ? sum / rows : -1;
    };
    const int thumb = thumbRow();
    ASSERT_GT(thumb, 0) << "the thumb shows";
    const int x = slider.GetClientSize().x / 2;
    const int channel = std::min(thumb + 60, slider.GetClientSize().y - 6);
    ASSERT_GT(channel, thumb + 20) << "room below the thumb";
    win::clickAt(slider, {x, channel});
    settle(10);
    EXPECT_EQ(frame->activeViewZoomLevel(), before) << "a click on the channel zooms nothing";
    EXPECT_EQ(slider.GetValue(), std::clamp(before, 10, 1000)) << "and the thumb stays";
    EXPECT_NEAR(thumbRow(), thumb, 2);

    win::pressAt(slider, {x, thumb});
    for (int step = 1; step <= 4; ++step)
        win::moveOn(slider, {x, thumb + step * 8});
    win::release();
    settle(10);
    const int dragged = frame->activeViewZoomLevel();
    EXPECT_GT(dragged, before) << "the thumb dragged down zooms in";
    EXPECT_EQ(slider.GetValue(), std::clamp(dragged, 10, 1000));
    auto* zoom = dynamic_cast<wxStaticText*>(frame->statusBar().widgetOf(statusid::zoomPane));
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->GetLabel().utf8_string(), std::to_string(dragged) + "%");
}

TEST_F(panesWalk, ThePreviewDrawsThePartToFitInsideTheGreyFrame) {
    ASSERT_TRUE(win::settleUntil(
        [&] { return parts->libraryList().GetCount() == 2 && !parts->model().searching(); }));
    CPreviewWnd& preview = parts->preview();
    const auto paintNow = [&] {
        preview.Refresh(false);
        preview.Update();
        settle(5);
    };
    preview.setDefinition(nullptr);
    paintNow();
    EXPECT_TRUE(probePreview(preview.picture()).framed);
    EXPECT_EQ(probePreview(preview.picture()).drawn, 0) << "no part: white inside the frame";

    parts->model().onLibrarySelChange(1);
    ASSERT_TRUE(
        win::settleUntil([&] { return !parts->model().searching() && parts->model().previewDefinition(); }));
    paintNow();
    ASSERT_EQ(preview.definition(), parts->model().previewDefinition());
    const previewPixels shown = probePreview(preview.picture());
    EXPECT_TRUE(shown.framed);
    EXPECT_GT(shown.drawn, 50);
    clientShot(preview, tsn::test::artefactDir() / "nimbcapture_part_preview.png");

    // Another size: drawn again at that size.
    const wxSize was = preview.GetSize();
    preview.SetSize(was.x + 40, was.y + 40);
    paintNow();
    EXPECT_EQ(preview.picture().GetWidth(), preview.GetClientSize().x);
    EXPECT_TRUE(probePreview(preview.picture()).framed);
    EXPECT_GT(probePreview(preview.picture()).drawn, 50);
}

} // namespace
} // namespace capture
