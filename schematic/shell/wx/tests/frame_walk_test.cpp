// NimbCapture's frame walked under Xvfb as a designer walks it, on a fresh install (the shipped
// data as the install root, empty configuration folders): every ribbon category's tab clicked
// and shown, the File tab's backstage with its Recent and Help pages, each pane closed with its
// tab's close button and brought back by its key, F6 and Shift+F6 round the panes, and the
// commands that once were run by nothing on a copy of the preamp: the quick print (its PDF read
// by pdftotext), Edit Library, Copy to Clipboard, Open of an attached file, Edit Schematic
// Instance and Definition, Change Size and Text Display, Page Setup and View Package
// Definition. The saved design is read by the independent reader; the toolkit prints no warning.
// Apart: the package wizard's Browse and the Footprint Browser walked by keys, and the print
// preview of a new design.
#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/basepart.h"
#include "capture/capture_controls/wx/control_windows.h"
#include "capture/cfg_keys.h"
#include "capture/display_layer.h"
#include "capture/dialogs/file_choosers.h"
#include "capture/dialogs/message_boxes.h"
#include "capture/dialogs/select_list.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/editor/output_dialogs.h"
#include "capture/editor/selection_feedback.h"
#include "capture/option_dialogs/install_option_dialogs.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/pin_inst.h"
#include "capture/panes/wx/parts_pane_window.h"
#include "capture/scalar_array.h"
#include "capture/schitem.h"
#include "capture/shell/document_area.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/msg_view_pane.h"
#include "capture/shell/page_setup.h"
#include "capture/shell/pane_layout.h"
#include "capture/shell/ribbon.h"
#include "capture/shell/wx_status_bar.h"
#include "capture/sim_dialogs/optimizer_dialog.h"
#include "capture/wizards/part_generator.h"
#include "capture/wx_draw_window.h"

#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/ui/backstage.h"
#include "platform/ui/docking.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/toolkit.h"

#include "frame_walk.h"
#include "program_frame.h"
#include "schematic_file_check.h"

#include <tsn_test/support.h>
#include <tsn_test/toolkit_warnings.h>
#include <tsn_test/window.h>

#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/clipbrd.h>
#include <wx/dataview.h>
#include <wx/listbox.h>
#include <wx/print.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/vlbox.h>

#include "capture/dialogs/choice_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace capture {
namespace {

bool focusIn(wxWindow* pane) {
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w == pane)
            return true;
    return false;
}

TEST_F(frameWalk, EveryCategoryTheBackstageThePanesAndTheFramesCommandsOnThePreamp) {
    TSN_REQUIRE_TOOL("pdftotext");
    win::ToolkitWarnings warnings;
    CChildFrame* child = frame->activeChild();
    wxDrawWindow& drawing = child->drawWindow();

    // Every category: its tab clicked, the category in front, its picture.
    for (int page = ribboncat::home; page < ribboncat::count; ++page) {
        clickTab(page);
        EXPECT_EQ(frame->ribbon().activePage(), page);
        shot("frame_walk_ribbon_" + splitRibbonLabel(ribbonCategories()[size_t(page)].label).text + ".png");
    }

    // The backstage: the Recent page lists the example, the Help page shows; Escape goes back.
    clickTab(-1);
    ASSERT_TRUE(win::settleUntil([&] { return frame->backstageShown(); }));
    shot("frame_walk_backstage_recent.png");
    wxDataViewListCtrl* recent = nullptr;
    for (wxWindow* page : frame->backstage().pageParent()->GetChildren())
        for (wxWindow* c : page->GetChildren())
            if (auto* l = dynamic_cast<wxDataViewListCtrl*>(c))
                recent = l;
    ASSERT_NE(recent, nullptr);
    ASSERT_GE(recent->GetItemCount(), 1u);
    EXPECT_NE(recent->GetTextValue(0, 0).utf8_string().find("preamp.sch"), std::string::npos);
    const std::vector<backstageEntry> entries = backstageEntries(true);
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].page == backstagePage::help) {
            wxWindow* help = frame->backstage().entryButton(i);
            ASSERT_NE(help, nullptr);
            win::clickAt(*help, {20, help->GetSize().y / 2});
        }
    EXPECT_TRUE(win::settleUntil([&] { return frame->backstage().shownPage() == 1; })) << "the Help page";
    shot("frame_walk_backstage_help.png");
    win::pressKey(WXK_ESCAPE);
    ASSERT_TRUE(win::settleUntil([&] { return !frame->backstageShown(); }));

    // Each pane closed with its tab's close button and brought back by its key, in front.
    const struct {
        int pane;
        int key;
        const char* group;
    } panes[] = {{paneid::display, WXK_HOME, "panes"},
                 {paneid::messages, 'M', "output"},
                 {paneid::navigation, 'V', "panes"},
                 {paneid::parts, 'E', "panes"}};
    for (const auto& p : panes) {
        if (!frame->paneShown(p.pane)) {
            keyInDrawing(p.key, wxMOD_CONTROL | wxMOD_SHIFT);
            ASSERT_TRUE(frame->paneShown(p.pane)) << p.pane;
        }
        closePaneByItsTab(p.pane);
        EXPECT_FALSE(frame->paneShown(p.pane)) << p.pane << " closed by its tab";
        keyInDrawing(p.key, wxMOD_CONTROL | wxMOD_SHIFT);
        EXPECT_TRUE(frame->paneShown(p.pane)) << p.pane << " back by its key";
        EXPECT_EQ(frame->panes().front(p.group), p.pane) << "in front";
    }
    shot("frame_walk_panes.png");
    // F6 from the drawing goes to a pane, Shift+F6 comes back to the drawing.
    keyInDrawing(WXK_F6, wxMOD_NONE);
    bool inAPane = false;
    for (const auto& p : panes)
        inAPane = inAPane || focusIn(frame->panes().pane(p.pane));
    EXPECT_TRUE(inAPane) << "F6 went to a pane, not to "
                         << (wxWindow::FindFocus() ? typeid(*wxWindow::FindFocus()).name() : "nothing");
    win::pressKey(WXK_F6, wxMOD_SHIFT);
    EXPECT_TRUE(win::settleUntil([&] { return wxWindow::FindFocus() == static_cast<wxWindow*>(&drawing); }))
        << "Shift+F6 came back";

    // Sheet > Print: the print dialog with the page shown chosen; OK prints it to the file chosen.
    const fs::path pdf = install.work / "page.pdf";
    setSaveFileChooser([&](const std::string&, const std::string&) { return pdf.string(); });
    std::vector<int> chosenSheets;
    {
        windowSteps printWalk({
            {"Print",
             [&](wxTopLevelWindow& w) {
                 if (auto* list = dynamic_cast<wxVListBox*>(w.FindWindow(outputid::sheetList)))
                     for (size_t row = 0; row < list->GetItemCount(); ++row)
                         if (list->IsSelected(row))
                             chosenSheets.push_back(static_cast<int>(row));
                 win::saveShot(win::grabWindow(w), "frame_walk_sheet_print.png");
                 wxWindow* ok = w.FindWindow(dlgid::ok);
                 ASSERT_NE(ok, nullptr);
                 win::clickAt(*ok, {ok->GetSize().x / 2, ok->GetSize().y / 2});
             }},
        });
        clickTab(ribboncat::sheet);
        clickRibbonButton(ribboncat::sheet, 33094);
        EXPECT_TRUE(win::settleUntil([&] { return printWalk.done() && !win::findWindow("Print"); }));
        EXPECT_FALSE(printWalk.gaveUp) << "Sheet > Print opened no print dialog";
    }
    setSaveFileChooser({});
    EXPECT_EQ(chosenSheets, (std::vector<int>{0})) << "the page shown is chosen";
    ASSERT_TRUE(win::settleUntil([&] { return fs::exists(pdf) && fs::file_size(pdf) > 0; })) << "no PDF";
    const tsn::test::ToolResult text = tsn::test::runTool({"pdftotext", pdf.string(), "-"});
    EXPECT_EQ(text.exitCode, 0) << text.output;
    EXPECT_NE(text.output.find("VCC"), std::string::npos) << "page 1 printed: " << text.output;

    // Change Size and Text Display open their dialogs (looked at, then cancelled). The frame
    // printed no toolkit warning up to here; what the dialogs of other folders print is only
    // recorded.
    EXPECT_EQ(warnings.count(), 0) << warnings.last();
    {
        dialogWatch watch("sheet_dialog");
        clickRibbonButton(ribboncat::sheet, 5378);
        ASSERT_TRUE(win::settleUntil([&] { return watch.titles.size() == 1; }))
            << "Change Size opened nothing";
        clickMenuButtonItem(ribboncat::design, cmd::moreOptions, "Text Display...");
        ASSERT_TRUE(win::settleUntil([&] { return watch.titles.size() == 2; }))
            << "Text Display opened nothing";
    }
    RecordProperty("sheet_dialogs_toolkit_warnings", warnings.count());
    warnings.reset();

    // Edit Schematic Definition is the mode of a flat design; Edit Instance needs a pushed-into
    // child, so on the preamp it stays greyed and its key does nothing.
    frame->ribbon().updateButtons();
    EXPECT_TRUE(frame->commandEnabled(4877));
    EXPECT_FALSE(frame->commandEnabled(4876));
    clickRibbonButton(ribboncat::design, 4877);
    keyInDrawing('I', wxMOD_NONE);
    EXPECT_EQ(child->document().isInstanceCopy(), false);

    // Open (Shift+O): the selected part's FILE attribute names a file the text editor gets.
    page* pg = child->view().currentPage();
    ASSERT_NE(pg, nullptr);
    schitem* part = nullptr;
    for (schitem* item : visibleItems(pg->parts))
        if (!part && item->getPackage())
            part = item;
    ASSERT_NE(part, nullptr);
    const fs::path notes = install.work / "notes.txt";
    tsn::test::writeFile(notes, "the part's notes\n");
    part->attrs->append(new attribute("FILE", notes.string().c_str()));
    pg->markModified(1);
    const fs::path opened = install.work / "opened.txt";
    cfg::TEXTEDITCMD.set(("cp %f " + opened.string()).c_str());
    windowInputHandler* editor = child->inputHandler();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->selectItems({part}, true, nullptr));
    win::settle(5);
    keyInDrawing('O', wxMOD_SHIFT);
    ASSERT_TRUE(win::settleUntil([&] { return fs::exists(opened); })) << "the text editor got nothing";
    EXPECT_EQ(tsn::test::readFile(opened), "the part's notes\n");

    // Tools > View Package Definition: the selected part's package in its dialog, read-only.
    {
        dialogWatch watch("package_dialog");
        frame->ProcessCommand(toolkitId(cmd::viewPackageDefinition));
        ASSERT_TRUE(win::settleUntil([&] { return !watch.titles.empty(); })) << "no package shown";
        EXPECT_NE(watch.titles.front().find("Package"), std::string::npos) << watch.titles.front();
    }
    RecordProperty("package_dialog_toolkit_warnings", warnings.count());
    warnings.reset();
    (void)editor->selectItems({}, true, nullptr);
    win::settle(5);

    // Capture Area (C): a frame dragged round an empty corner of the page, on the clipboard.
    win::dragFromTo(drawing, {30, 30}, {120, 90});
    ASSERT_TRUE(win::settleUntil([&] { return frame->commandEnabled(4357); })) << "no area selected";
    if (wxTheClipboard->Open()) {
        wxTheClipboard->Clear();
        wxTheClipboard->Close();
    }
    keyInDrawing('C', wxMOD_NONE);
    bool picture = false;
    if (wxTheClipboard->Open()) {
        picture = wxTheClipboard->IsSupported(wxDF_BITMAP);
        wxTheClipboard->Close();
    }
    EXPECT_TRUE(picture) << "the area is on the clipboard as a picture";

    // Edit Library (Ctrl+Shift+Z): the warning that undo goes with a library change answered
    // OK, then the part editor on a new library, with its category.
    windowSteps undoWarning({{boxProgramName(), [](wxTopLevelWindow& w) {
                                  wxWindow* ok = w.FindWindow(dlgid::ok);
                                  ASSERT_NE(ok, nullptr);
                                  win::clickAt(*ok, {ok->GetSize().x / 2, ok->GetSize().y / 2});
                              }}});
    keyInDrawing('Z', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_TRUE(undoWarning.done()) << "the warning was not asked";
    ASSERT_TRUE(win::settleUntil([&] { return frame->ribbon().pageShown(ribboncat::partEditor); }))
        << "no part editor";
    shot("frame_walk_part_editor_category.png");
    EXPECT_EQ(frame->statusBar().model().modeText(), "Part Editor");
    // Closed as its window is closed (a click on the frame's Close Editor is left to the
    // category's own test); the category goes with it, and the status line's Active Command.
    ASSERT_NE(activePartEditorWindow(), nullptr);
    activePartEditorWindow()->Close();
    EXPECT_TRUE(win::settleUntil([&] {
        wxTheApp->ProcessIdle(); // a closed window goes when the toolkit is idle
        return activePartEditorWindow() == nullptr;
    }));
    EXPECT_TRUE(win::settleUntil([&] { return !frame->ribbon().pageShown(ribboncat::partEditor); }));
    EXPECT_EQ(frame->statusBar().model().modeText(), "");

    // Saved with Ctrl+S and read by the independent reader.
    frame->Raise();
    keyInDrawing('S', wxMOD_CONTROL);
    const tsn::test::ToolResult read = test::checkSchematicFile(install.design);
    EXPECT_EQ(read.exitCode, 0) << read.output;
    EXPECT_NE(tsn::test::readFile(install.design).find("notes.txt"), std::string::npos)
        << "the attribute saved";
    shot("frame_walk_end.png");
    EXPECT_EQ(warnings.count(), 0) << warnings.last();
}

// A wire drawn across the middle of a window's drawing by W, two clicks and Escape.
void drawWireAcross(CChildFrame& child) {
    wxDrawWindow& drawing = child.drawWindow();
    ASSERT_TRUE(win::waitUntilLaidOut(drawing));
    const wxSize size = drawing.GetClientSize();
    const wxPoint from(size.x / 3, size.y / 2 + 7), to(size.x * 2 / 3, size.y / 2 + 7);
    drawing.SetFocus();
    win::settle(3);
    win::pressKey('W');
    win::settle(5);
    win::moveOn(drawing, from);
    win::clickAt(drawing, from);
    win::moveOn(drawing, to);
    win::clickAt(drawing, to);
    win::pressKey(WXK_ESCAPE);
    win::settle(5);
}

// An autosave round over two changed designs, the first of which cannot be copied (a part of
// its page names a symbol no library has and shows the placeholder, 2899): the window worked in,
// the second design's, stays in front, the status line ends on "Errors occured during
// autosaving.", the refusal is shown in a box naming the design, and the other copy is written.
TEST_F(frameWalk, AnAutosaveRoundWithAFailureEndsOnItsErrorAndKeepsTheWindowWorkedIn) {
    CChildFrame* preamp = frame->activeChild();
    ASSERT_NE(preamp, nullptr);
    fs::create_directories(install.work / "lost");
    const fs::path lost = install.work / "lost" / "lost.sch";
    // Its title block names a symbol no library has; the page keeps its length, and the file
    // says no checksum, as one written by hand.
    std::string text = tsn::test::readFile(install.design);
    const size_t title = text.find("part 1 TITLE ");
    ASSERT_NE(title, std::string::npos);
    text.replace(title, 13, "part 1 TITLX ");
    text.replace(0, text.find('\n'), "*version 16.6 0");
    tsn::test::writeFile(lost, text);
    const fs::path other = install.work / "other.sch";
    fs::copy_file(install.design, other);
    const auto openAndDraw = [&](const fs::path& file) -> CChildFrame* {
        CChildFrame* before = frame->activeChild();
        EXPECT_NE(app.OpenDocumentFile(file.string()), nullptr) << file;
        EXPECT_TRUE(win::settleUntil([&] { return frame->activeChild() && frame->activeChild() != before; }));
        CChildFrame* opened = frame->activeChild();
        drawWireAcross(*opened);
        return opened;
    };
    CChildFrame* placeholders = openAndDraw(lost);
    CChildFrame* worked = openAndDraw(other);
    ASSERT_TRUE(placeholders->document().autosaveDue() && worked->document().autosaveDue());
    ASSERT_EQ(frame->activeChild(), worked);
    // The Messages pane shows the messages of the design worked in, as its tab picked shows them.
    shell::msgViewModel& messages = frame->messagesPane().model();
    for (size_t t = 0; t < messages.tabs().size(); ++t)
        if (messages.tabs()[t]->log == &worked->document().log())
            messages.setActiveTab(static_cast<int>(t));
    ASSERT_EQ(messages.activeGrid() ? messages.activeGrid()->log : nullptr, &worked->document().log());
    win::settle(5);

    const int64_t autosaveWas = cfg::AUTOSAVE.value;
    cfg::AUTOSAVE.value = 1;
    boxes.texts.clear();
    app.autosaveTick(); // what the frame's one-minute timer runs
    win::settle(20);
    cfg::AUTOSAVE.value = autosaveWas;
    shot("frame_walk_autosave_round.png");
    EXPECT_EQ(frame->activeChild(), worked) << "the window worked in stays in front";
    EXPECT_EQ(frame->statusBar().model().prompt(), "Errors occured during autosaving.");
    ASSERT_EQ(boxes.texts.size(), 1u) << ::testing::PrintToString(boxes.texts);
    EXPECT_NE(boxes.texts[0].find("Page has unknown symbols."), std::string::npos) << boxes.texts[0];
    EXPECT_NE(boxes.texts[0].find("lost.sch"), std::string::npos) << boxes.texts[0];
    EXPECT_TRUE(fs::exists(install.work / "other.scv"));
    EXPECT_FALSE(fs::exists(install.work / "lost" / "lost.scv"));
}

// Page Setup (Ctrl+Shift+P) shows the half-inch margins of an inch page; a margin of -1 typed is
// refused with the dialog kept; 3 and 2 inches typed at the left and the top with Portrait
// clicked are stored; the page printed from Sheet > Print then lies on a portrait sheet that
// poppler draws with no ink in those margins; Page Setup opened again shows what was stored.
TEST_F(frameWalk, PageSetupShowsAndStoresTheMarginsAPrintTakes) {
    TSN_REQUIRE_TOOL("pdftoppm");
    for (cfgstr* item : {&cfg::prtmargleft, &cfg::prtmargtop, &cfg::prtmargright, &cfg::prtmargbottom})
        item->set("");
    cfg::prtorient.setValue(1);
    std::string shownLeft;
    {
        windowSteps walk({{"Page Setup", [&](wxTopLevelWindow& w) {
                               if (auto* left = dynamic_cast<wxTextCtrl*>(w.FindWindow(pagesetupid::left)))
                                   shownLeft = left->GetValue().utf8_string();
                               win::saveShot(win::grabWindow(w), "frame_walk_page_setup.png");
                               typeInto(w, pagesetupid::left, "-1");
                               clickOk(w);
                               win::settle(10);
                               typeInto(w, pagesetupid::left, "3");
                               typeInto(w, pagesetupid::top, "2");
                               wxWindow* portrait = w.FindWindow(pagesetupid::portrait);
                               ASSERT_NE(portrait, nullptr);
                               win::clickAt(*portrait, {6, portrait->GetSize().y / 2});
                               clickOk(w);
                           }}});
        keyInDrawing('P', wxMOD_CONTROL | wxMOD_SHIFT);
        EXPECT_TRUE(win::settleUntil([&] { return walk.done() && !win::findWindow("Page Setup"); }));
        EXPECT_FALSE(walk.gaveUp) << "Ctrl+Shift+P opened no Page Setup";
    }
    EXPECT_EQ(shownLeft, "0.500");
    ASSERT_EQ(boxes.texts.size(), 1u) << ::testing::PrintToString(boxes.texts);
    EXPECT_NE(boxes.texts[0].find("A margin is a number of 0 or more, in inches."), std::string::npos);
    EXPECT_STREQ(cfg::prtmargleft.c_str(), "3.000");
    EXPECT_STREQ(cfg::prtmargtop.c_str(), "2.000");
    EXPECT_STREQ(cfg::prtmargright.c_str(), "0.500");
    EXPECT_EQ(cfg::prtorient.value, 2);

    const fs::path pdf = install.work / "margins.pdf";
    setSaveFileChooser([&](const std::string&, const std::string&) { return pdf.string(); });
    {
        windowSteps print({{"Print", [&](wxTopLevelWindow& w) { clickOk(w); }}});
        clickTab(ribboncat::sheet);
        clickRibbonButton(ribboncat::sheet, 33094);
        EXPECT_TRUE(win::settleUntil([&] { return print.done() && !win::findWindow("Print"); }));
    }
    setSaveFileChooser({});
    ASSERT_TRUE(win::settleUntil([&] { return fs::exists(pdf) && fs::file_size(pdf) > 0; })) << "no PDF";
    const int dpi = 20;
    const tsn::test::ToolResult drawn =
        tsn::test::runTool({"pdftoppm", "-r", std::to_string(dpi), "-png", "-singlefile", pdf.string(),
                            (install.work / "margins").string()});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.output;
    wxImage sheet((install.work / "margins.png").string(), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(sheet.IsOk());
    sheet.SaveFile((tsn::test::artefactDir() / "frame_walk_page_setup_print.png").string(),
                   wxBITMAP_TYPE_PNG);
    EXPECT_LT(sheet.GetWidth(), sheet.GetHeight()) << "a portrait sheet";
    int leftmost = sheet.GetWidth(), topmost = sheet.GetHeight();
    for (int y = 0; y < sheet.GetHeight(); ++y)
        for (int x = 0; x < sheet.GetWidth(); ++x)
            if (sheet.GetRed(x, y) < 200 || sheet.GetGreen(x, y) < 200 || sheet.GetBlue(x, y) < 200) {
                leftmost = std::min(leftmost, x);
                topmost = std::min(topmost, y);
            }
    ASSERT_LT(leftmost, sheet.GetWidth()) << "nothing printed";
    EXPECT_GE(leftmost, 3 * dpi - 1) << "no ink in the left margin of 3 inches";
    EXPECT_LE(leftmost, 3 * dpi + 2) << "the drawing starts at the margin";
    EXPECT_GE(topmost, 2 * dpi - 1) << "no ink in the top margin of 2 inches";

    std::string shownAgain;
    {
        windowSteps walk({{"Page Setup", [&](wxTopLevelWindow& w) {
                               if (auto* top = dynamic_cast<wxTextCtrl*>(w.FindWindow(pagesetupid::top)))
                                   shownAgain = top->GetValue().utf8_string();
                               wxWindow* cancel = w.FindWindow(wxID_CANCEL);
                               if (!cancel)
                                   cancel = w.FindWindow(dlgid::cancel);
                               ASSERT_NE(cancel, nullptr);
                               win::clickAt(*cancel, {cancel->GetSize().x / 2, cancel->GetSize().y / 2});
                           }}});
        keyInDrawing('P', wxMOD_CONTROL | wxMOD_SHIFT);
        EXPECT_TRUE(win::settleUntil([&] { return walk.done() && !win::findWindow("Page Setup"); }));
    }
    EXPECT_EQ(shownAgain, "2.000");
    for (cfgstr* item : {&cfg::prtmargleft, &cfg::prtmargtop, &cfg::prtmargright, &cfg::prtmargbottom})
        item->set("");
    cfg::prtorient.setValue(1);
}

// Tools > Run ERC clicked on the untouched preamp: the check changes nothing, so the window's
// title gains no "*", closing asks nothing and the file stays as it was.
TEST_F(frameWalk, RunErcOnAnUntouchedDesignLeavesItUnmodified) {
    CChildFrame* child = frame->activeChild();
    ASSERT_NE(child, nullptr);
    const std::string before = tsn::test::readFile(install.design);
    ASSERT_EQ(child->GetTitle().utf8_string().find('*'), std::string::npos)
        << child->GetTitle().utf8_string();
    clickTab(ribboncat::tools);
    clickRibbonButton(ribboncat::tools, cmd::electricalRuleCheck);
    win::settle(20);
    EXPECT_EQ(child->GetTitle().utf8_string().find('*'), std::string::npos)
        << child->GetTitle().utf8_string();
    EXPECT_FALSE(child->document().isModified());
    boxes.texts.clear();
    frame->ProcessCommand(toolkitId(cmd::fileClose));
    win::settle(20);
    EXPECT_TRUE(app.documents().empty());
    EXPECT_TRUE(boxes.texts.empty()) << "no save question: " << ::testing::PrintToString(boxes.texts);
    EXPECT_EQ(tsn::test::readFile(install.design), before);
}

// Run ERC on a design whose label stands on two nets (labels do not connect): the finding is
// listed in the Messages pane, and picking it selects the wires that carry the name.
TEST_F(frameWalk, RunErcListsAFindingAndPickingItSelectsItsNets) {
    std::string text = tsn::test::readFile(tsn::test::projectDir() / "examples/opamp/opamp.sch");
    for (size_t at; (at = text.find("LABEL=OUT")) != std::string::npos;)
        text.replace(at, 9, "LABEL=INV"); // same length: the page index still holds
    const fs::path labels = install.work / "labels.sch";
    tsn::test::writeFile(labels, text);
    ASSERT_NE(app.OpenDocumentFile(labels.string()), nullptr);
    ASSERT_TRUE(win::settleUntil([&] {
        return frame->activeChild() && frame->activeChild()->document().pathName() == labels.string();
    }));
    frame->ProcessCommand(toolkitId(cmd::electricalRuleCheck));
    win::settle(20);

    CMsgViewPane& pane = frame->messagesPane();
    wxDataViewListCtrl* list = nullptr;
    for (size_t t = 0; t < pane.tabs().GetPageCount(); ++t)
        if (pane.tabs().GetPageText(t) == "labels.sch")
            list = pane.listOf(static_cast<int>(t));
    ASSERT_NE(list, nullptr);
    int row = -1;
    std::string rows;
    for (unsigned i = 0; i < static_cast<unsigned>(list->GetItemCount()); ++i) {
        const std::string message = list->GetTextValue(i, 2).utf8_string();
        rows += message + "\n";
        if (message.find("Signal name is being used for different signals") != std::string::npos)
            row = static_cast<int>(i);
    }
    ASSERT_GE(row, 0) << rows;
    shot("frame_walk_erc_messages.png");

    list->SelectRow(static_cast<unsigned>(row));
    wxDataViewEvent picked(wxEVT_DATAVIEW_SELECTION_CHANGED, list, list->RowToItem(row));
    list->GetEventHandler()->ProcessEvent(picked);
    windowInputHandler* editor = nullptr;
    ASSERT_TRUE(win::settleUntil([&] {
        CChildFrame* shown = frame->activeChild();
        editor = shown && shown->document().pathName() == labels.string() ? shown->inputHandler() : nullptr;
        return editor && !editor->selectedItems().empty();
    })) << "nothing selected";
    for (schitem* item : editor->selectedItems()) {
        const char* label = item->attrs ? item->attrs->valueOfName("LABEL") : nullptr;
        if (item->getCopperConst() && label) {
            EXPECT_STREQ(label, "INV");
        }
    }
    shot("frame_walk_erc_picked.png");
}

// User Options > OK with nothing changed, then the package types the Properties pane offers
// for every placed part of the page: the parts kept their package definitions (they pointed
// into freed ones and the next selection ended the program).
TEST_F(frameWalk, UserOptionsOkLeavesThePlacedPartsTheirPackages) {
    CChildFrame* child = frame->activeChild();
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(child->showPageNow(1), 0);
    const auto packageTypes = [&] {
        std::vector<std::string> offered;
        for (schitem* item : visibleItems(child->view().currentPage()->parts)) {
            stringArray values;
            const int n = item->listAllowedValues("PKGTYPE", &values);
            offered.push_back(n > 0 ? values.str(0) : "");
            values.deleteElements();
        }
        return offered;
    };
    const std::vector<std::string> before = packageTypes();
    ASSERT_FALSE(before.empty());
    windowSteps walk({{"Options", [](wxTopLevelWindow& w) {
                           wxWindow* ok = w.FindWindow(dlgid::ok);
                           ASSERT_NE(ok, nullptr);
                           win::clickAt(*ok, {ok->GetSize().x / 2, ok->GetSize().y / 2});
                       }}});
    EXPECT_TRUE(child->runCommand(33204));
    EXPECT_TRUE(win::settleUntil([&] { return walk.done() && !win::openModalDialog(); }));
    EXPECT_FALSE(walk.gaveUp) << "stalled before step " << walk.next;
    EXPECT_EQ(packageTypes(), before);
}

// Tools > More > Library > Package Wizard on a fresh install: the symbol library chosen, a
// symbol picked and the set-up page passed by keys; on the footprint page Browse (Alt+R) opens
// the Footprint Browser over the shipped footprint library, a footprint picked there by keys
// is added after the name typed, and a second one replaces the field's selection.
TEST_F(frameWalk, PackageWizardBrowseOpensTheFootprintBrowserOverTheShippedFootprints) {
    // The library is chosen in the toolkit's own file chooser, answered here as the designer
    // answers it.
    const fs::path symbols = install.home / "Tessarine/1.1/library/sample.slb";
    const fileChooser chooserWas = setFileChooser(
        [&](const fileChooserRequest&) -> std::optional<std::string> { return symbols.string(); });
    std::vector<std::string> listed;
    std::string typed, appended, replaced;
    const auto field = [](wxTopLevelWindow& w) -> wxTextCtrl& {
        return dynamic_cast<wxTextCtrl&>(*w.FindWindow(301));
    };
    const auto pickInBrowser = [&](wxTopLevelWindow& w, const std::string& wanted, const std::string& shot) {
        auto* list = dynamic_cast<wxListBox*>(w.FindWindow(401));
        ASSERT_NE(list, nullptr);
        if (listed.empty())
            for (unsigned i = 0; i < list->GetCount(); ++i)
                listed.push_back(list->GetString(i).utf8_string());
        // Tab from the name field. The browser's list does not report the focus to the toolkit
        // (no window manager here), so the keys are checked by the row they pick. Down is
        // pressed until the wanted row is picked, as the designer does: where the list's cursor
        // starts is the toolkit's.
        list->SetFocus();
        win::settle(3);
        const auto picked = [&] {
            return list->GetSelection() != wxNOT_FOUND && list->GetStringSelection().utf8_string() == wanted;
        };
        for (unsigned i = 0; i <= list->GetCount() && !picked(); ++i) {
            const int before = list->GetSelection();
            win::pressKey(WXK_DOWN);
            win::settleUntil([&] { return list->GetSelection() != before; });
        }
        EXPECT_TRUE(picked()) << wanted;
        win::saveShot(win::grabWindow(w), shot);
        win::pressKey(WXK_RETURN);
    };
    // Browse (Alt+R) opens the browser inside the page's dialog: pressed from the event loop, not
    // from the step, so that the walk's timer, which cannot run inside its own call, acts on it.
    const auto browse = [] { wxTheApp->CallAfter([] { win::pressKey('R', wxMOD_ALT); }); };
    windowSteps walk({
        {"Package Wizard",
         [](wxTopLevelWindow& w) {
             for (wxWindow* child : w.GetChildren())
                 if (auto* list = dynamic_cast<wxVListBox*>(child)) {
                     // As the designer clicks into the list: the last symbol.
                     ASSERT_TRUE(win::giveFocus(*list));
                     win::pressKey(WXK_END);
                     EXPECT_TRUE(win::settleUntil([list] { return list->IsSelected(list->GetItemCount() - 1); }));
                 }
             win::pressKey(WXK_RETURN);
         }},
        {"Set Up Packaging", [](wxTopLevelWindow&) { win::pressKey(WXK_RETURN); }},
        {"Specify Footprint",
         [&](wxTopLevelWindow& w) {
             wxTextCtrl& name = field(w);
             ASSERT_TRUE(win::giveFocus(name));
             name.SelectAll();
             win::typeText("TO220");
             win::settleUntil([&] { return name.GetValue() == "TO220"; });
             typed = name.GetValue().utf8_string();
             browse();
         }},
        {"Footprint Browser",
         [&](wxTopLevelWindow& w) { pickInBrowser(w, "DIP8", "frame_walk_footprint_browser.png"); }},
        {"Specify Footprint",
         [&](wxTopLevelWindow& w) {
             wxTextCtrl& name = field(w);
             appended = name.GetValue().utf8_string();
             // The whole field selected. Set here, not by keys: as the browser closes the page
             // takes its focus back late under load, and keys pressed before then are lost.
             ASSERT_TRUE(win::giveFocus(name));
             name.SelectAll();
             EXPECT_TRUE(win::settleUntil([&] {
                 long from = 0, to = 0;
                 name.GetSelection(&from, &to);
                 return from == 0 && to == name.GetLastPosition();
             }));
             browse();
         }},
        {"Footprint Browser",
         [&](wxTopLevelWindow& w) { pickInBrowser(w, "TO220", "frame_walk_footprint_browser_2.png"); }},
        {"Specify Footprint",
         [&](wxTopLevelWindow& w) {
             replaced = field(w).GetValue().utf8_string();
             win::saveShot(win::grabWindow(w), "frame_walk_footprint_page.png");
             for (wxWindow* child : w.GetChildren())
                 if (child->GetLabel() == "Cancel")
                     win::clickAt(*child, {child->GetSize().x / 2, child->GetSize().y / 2});
         }},
    });
    clickMenuButtonItem(ribboncat::tools, cmd::moreLibrary, "Package Wizard...");
    EXPECT_TRUE(win::settleUntil([&] { return walk.done() && !win::openModalDialog(); }));
    setFileChooser(chooserWas);
    EXPECT_FALSE(walk.gaveUp) << "stalled before step " << walk.next << "; seen "
                              << ::testing::PrintToString(walk.seen) << ::testing::PrintToString(boxes.texts);
    EXPECT_EQ(listed, (std::vector<std::string>{"C0805", "CONN4", "DIP14", "DIP8", "R0805", "TO220"}));
    EXPECT_EQ(typed, "TO220");
    EXPECT_EQ(appended, "TO220,DIP8");
    EXPECT_EQ(replaced, "TO220");
}

// File > New, then File > Print: the Print dialog's Preview shows the new design's one page in
// the print preview, whose Print prints it (pdfinfo counts the pages); the preview closes.
TEST_F(frameWalk, PrintPreviewOfANewDesign) {
    TSN_REQUIRE_TOOL("pdfinfo");
    const fs::path pdf = install.work / "new design.pdf";
    CChildFrame* preamp = frame->activeChild();
    clickFileCommand(4097);
    ASSERT_TRUE(win::settleUntil([&] { return frame->activeChild() && frame->activeChild() != preamp; }));
    int previewPages = 0;
    size_t sheets = 0;
    windowSteps walk({
        {"Print",
         [&](wxTopLevelWindow& w) {
             if (auto* list = dynamic_cast<wxVListBox*>(w.FindWindow(outputid::sheetList)))
                 sheets = list->GetItemCount();
             win::saveShot(win::grabWindow(w), "frame_walk_print_dialog.png");
             wxWindow* preview = w.FindWindow(outputid::preview);
             ASSERT_NE(preview, nullptr);
             win::clickAt(*preview, {preview->GetSize().x / 2, preview->GetSize().y / 2});
         }},
        {"Print Preview",
         [&](wxTopLevelWindow& w) {
             ASSERT_NE(dynamic_cast<wxPreviewFrame*>(&w), nullptr);
             win::settle(20);
             w.Refresh();
             w.Update();
             win::settle(10);
             for (wxWindow* child : w.GetChildren())
                 if (auto* bar = dynamic_cast<wxPreviewControlBar*>(child); bar && bar->GetPrintPreview())
                     previewPages = bar->GetPrintPreview()->GetMaxPage();
             win::saveShot(win::grabWindow(w), "frame_walk_print_preview.png");
             // The preview's Print button closes the preview and prints the page to the file
             // chosen; without the button the preview is closed.
             if (wxWindow* print = w.FindWindow(wxID_PREVIEW_PRINT))
                 win::clickAt(*print, {print->GetSize().x / 2, print->GetSize().y / 2});
             else
                 w.Close();
         }},
    });
    setSaveFileChooser([&](const std::string&, const std::string&) { return pdf.string(); });
    clickFileCommand(57607);
    EXPECT_TRUE(win::settleUntil([&] { return walk.done() && !win::findWindow("Print Preview"); }));
    EXPECT_TRUE(win::settleUntil([&] { return fs::exists(pdf) && fs::file_size(pdf) > 0; }));
    setSaveFileChooser({});
    EXPECT_FALSE(walk.gaveUp) << "stalled before step " << walk.next;
    EXPECT_EQ(sheets, 1u);
    EXPECT_EQ(previewPages, 1);
    const tsn::test::ToolResult info = tsn::test::runTool({"pdfinfo", pdf.string()});
    EXPECT_EQ(info.exitCode, 0) << info.output;
    EXPECT_NE(info.output.find("Pages:           1"), std::string::npos) << info.output;
}

} // namespace
} // namespace capture

#include "capture/attr_list.h"
#include "capture/copper.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/wx/editor_binding.h"
#include "capture/epart.h"
#include "capture/junction.h"
#include "capture/message_log.h"
#include "capture/panes/wx/navigation_window.h"
#include "capture/schematic.h"
#include "capture/option_dialogs/add_attribute_dlg.h"
#include "capture/app_options/editor_configuration.h"
#include "capture/part_editor/sym_editors.h"
#include "capture/part_editor/wx/sym_frame.h"
#include "capture/segment.h"
#include "capture/sheet_dialogs/attribute_table.h"
#include "capture/sheet_dialogs/package_design.h"
#include "capture/shell/recent_parts.h"
#include "capture/mrp_list.h"
#include "capture/symlib.h"

#include <wx/button.h>
#include "capture/shell/document_area.h"
#include "capture/target_attr.h"
#include "capture/shell/window_cursors.h"
#include "capture/symdef.h"

namespace capture {
namespace {

// Generate Part Samples (Tools > More > Library) on a fresh install: the options passed, the
// shipped library picked with Ctrl+clicks in the list (the first made before the list has held
// the focus); a new design shows a part for every part the log says was placed, and its file,
// saved, holds them all and is read by the independent readers.
TEST_F(frameWalk, GeneratePartSamplesPlacesTheShippedLibrarysParts) {
    CChildFrame* preamp = frame->activeChild();
    const int nextPageSize = cfg::pageSize.value;
    std::vector<std::string> offered;
    std::vector<std::vector<int>> picked, expected; // the rows the list showed picked after each click
    windowSteps walk({
        {"Part Generator Options", [](wxTopLevelWindow&) { win::pressKey(WXK_RETURN); }},
        {"Generate Part Samples",
         [&](wxTopLevelWindow& w) {
             auto* list = dynamic_cast<wxui::ChoiceList*>(w.FindWindow(mgrSelectList::rowList));
             ASSERT_NE(list, nullptr);
             for (size_t i = 0; i < list->GetItemCount(); ++i)
                 offered.push_back(list->rowText(i));
             const auto at = std::find(offered.begin(), offered.end(), "sample");
             ASSERT_NE(at, offered.end());
             const int row = static_cast<int>(at - offered.begin());
             const int other = row == 0 ? 1 : 0;
             const auto ctrlClick = [&](int n, bool picks) {
                 const wxRect r = list->GetItemRect(size_t(n));
                 const wxPoint point(r.x + r.width / 4, r.y + r.height / 2);
                 win::moveTo(*list, point);
                 win::holdKey(WXK_CONTROL);
                 win::clickAt(*list, point);
                 win::releaseKey(WXK_CONTROL);
                 win::settleUntil([&] { return list->IsSelected(size_t(n)) == picks; });
                 std::vector<int> rows;
                 for (size_t i = 0; i < list->GetItemCount(); ++i)
                     if (list->IsSelected(i))
                         rows.push_back(int(i));
                 picked.push_back(rows);
             };
             // Ctrl+click picks the library, Ctrl+click on another adds it, and again takes it away.
             ctrlClick(row, true);
             if (offered.size() > 1) {
                 ctrlClick(other, true);
                 ctrlClick(other, false);
                 expected = {{row}, {std::min(row, other), std::max(row, other)}, {row}};
             } else {
                 expected = {{row}};
             }
             win::saveShot(win::grabWindow(w), "frame_walk_part_samples_list.png");
             win::pressKey(WXK_RETURN);
         }},
    });
    // Tools > More > Library: its key, Ctrl+Alt+F12, never reaches a program under X.
    clickMenuButtonItem(ribboncat::tools, cmd::moreLibrary, "Generate Part Samples...");
    EXPECT_TRUE(win::settleUntil([&] { return walk.done() && !win::openModalDialog(); }));
    EXPECT_FALSE(walk.gaveUp) << "stalled before step " << walk.next << "; seen "
                              << ::testing::PrintToString(walk.seen) << ::testing::PrintToString(boxes.texts);
    EXPECT_EQ(picked, expected) << "every Ctrl+click, the first included, picks or takes away its row";
    ASSERT_TRUE(win::settleUntil([&] { return frame->activeChild() && frame->activeChild() != preamp; }))
        << "no window of the new design";
    CChildFrame* samples = frame->activeChild();
    ASSERT_NE(samples->view().currentPage(), nullptr);
    const size_t placed = visibleItems(samples->view().currentPage()->parts).size();
    // The log names every part taken, and then those that are no part (power symbols, ports,
    // the title block) or found no room.
    const std::string log = tsn::test::readFile(partGenerator::logPath());
    const auto count = [&log](const std::string& what) {
        size_t n = 0;
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1))
            ++n;
        return n;
    };
    const size_t added =
        count("Adding part ") - count("Could not make a part of ") - count("No room on the page for ");
    EXPECT_GE(added, 8u) << log;
    EXPECT_EQ(placed, added) << log;
    EXPECT_TRUE(boxes.texts.empty()) << ::testing::PrintToString(boxes.texts);
    shot("frame_walk_part_samples.png");

    const fs::path saved = install.work / "samples.sch";
    setSaveFileChooser([saved](const std::string&, const std::string&) { return saved.string(); });
    keyInDrawing('S', wxMOD_CONTROL);
    setSaveFileChooser({});
    ASSERT_TRUE(fs::exists(saved));
    const tsn::test::ToolResult read = test::checkSchematicFile(saved);
    EXPECT_EQ(read.exitCode, 0) << read.output;
    const std::string text = tsn::test::readFile(saved);
    size_t partLines = 0;
    for (size_t at = 0; (at = text.find("\npart ", at)) != std::string::npos; ++at)
        ++partLines;
    EXPECT_EQ(partLines, placed) << "every part placed is in the file";
    const tsn::test::ToolResult designators = test::designatorsInFile(saved);
    EXPECT_EQ(designators.exitCode, 0) << designators.output;
    EXPECT_NE(designators.output.find(" R1\n"), std::string::npos) << designators.output;

    // With the library selected in the Parts pane the command takes it: no list is offered.
    auto* parts = dynamic_cast<CPartsPane*>(
        frame->showDockedPane([](wxWindow* w) { return dynamic_cast<CPartsPane*>(w) != nullptr; }));
    ASSERT_NE(parts, nullptr);
    wxListBox& libraries = parts->libraryList();
    const int sampleRow = libraries.FindString("sample");
    ASSERT_NE(sampleRow, wxNOT_FOUND);
    ASSERT_TRUE(win::giveFocus(libraries));
    win::pressKey(WXK_HOME);
    for (int i = 0; i < sampleRow; ++i)
        win::pressKey(WXK_DOWN);
    ASSERT_TRUE(win::settleUntil([&] { return parts->model().selectedLibraryName() == "sample"; }));
    windowSteps again({{"Part Generator Options", [](wxTopLevelWindow&) { win::pressKey(WXK_RETURN); }}});
    clickMenuButtonItem(ribboncat::tools, cmd::moreLibrary, "Generate Part Samples...", false);
    EXPECT_TRUE(win::settleUntil([&] { return again.done() && !win::openModalDialog(); }));
    EXPECT_EQ(again.seen, (std::vector<std::string>{"Part Generator Options"})) << "no list of libraries";
    ASSERT_TRUE(win::settleUntil([&] { return frame->activeChild() && frame->activeChild() != samples; }));
    ASSERT_NE(frame->activeChild()->view().currentPage(), nullptr);
    EXPECT_EQ(visibleItems(frame->activeChild()->view().currentPage()->parts).size(), placed);
    EXPECT_TRUE(boxes.texts.empty()) << ::testing::PrintToString(boxes.texts);

    // File > New next: its page has the size a new page had before, not the samples' own.
    CChildFrame* second = frame->activeChild();
    keyInDrawing('N', wxMOD_CONTROL);
    ASSERT_TRUE(win::settleUntil([&] { return frame->activeChild() && frame->activeChild() != second; }));
    ASSERT_NE(frame->activeChild()->view().currentPage(), nullptr);
    EXPECT_EQ(frame->activeChild()->view().currentPage()->sizeCode, nextPageSize);
}

// File > New (Ctrl+N) in the program's frame on the shipped settings; the new design's window,
// its editor, and the hand that walks its page.
struct newDesignWalk : frameWalk {
    CChildFrame* child = nullptr;
    wxDrawWindow* window = nullptr;
    editorBinding* editor = nullptr;
    void SetUp() override {
        frameWalk::SetUp();
        CChildFrame* preamp = frame->activeChild();
        keyInDrawing('N', wxMOD_CONTROL);
        ASSERT_TRUE(win::settleUntil([&] { return frame->activeChild() && frame->activeChild() != preamp; }));
        child = frame->activeChild();
        window = &child->drawWindow();
        ASSERT_TRUE(win::waitUntilLaidOut(*window));
        editor = editorOf(*child);
        ASSERT_NE(editor, nullptr);
    }
    schState& state() { return *editor->act().getState(); }
    page& pg() { return *child->view().currentPage(); }
    wxPoint clientOf(zpoint p) {
        currentDrawenv scope(&window->env());
        window->env().logicalToDevice(p);
        return {p.x, p.y};
    }
    zpoint pageOf(wxPoint client) {
        zpoint p{client.x, client.y};
        currentDrawenv scope(&window->env());
        window->env().deviceToLogical(p);
        return p;
    }
    zpoint origin() {
        zpoint o, e;
        window->env().getVisibleArea(&o, &e);
        return o;
    }
    void click(zpoint p) {
        win::moveOn(*window, clientOf(p));
        win::clickAt(*window, clientOf(p));
        win::settle(10);
    }
    void command(int id) {
        frame->ProcessCommand(toolkitId(id));
        win::settle(10);
    }
    // A part placed at each point from the Parts pane's Place Part, then Escape.
    void placeParts(const std::string& name, const std::vector<zpoint>& at) {
        child->placePartNamed(name);
        for (const zpoint& p : at)
            click(p);
        keyInDrawing(WXK_ESCAPE, 0);
    }
    std::vector<schitem*> partsNamed(const char* symbol) {
        std::vector<schitem*> out;
        for (schitem* item : visibleItems(pg().parts))
            if (item->getSymbol() && std::string(item->getSymbol()->name()) == symbol)
                out.push_back(item);
        return out;
    }
    void saveAs(const fs::path& file) {
        setSaveFileChooser([file](const std::string&, const std::string&) { return file.string(); });
        keyInDrawing('S', wxMOD_CONTROL);
        setSaveFileChooser({});
    }
};

// The scroll bars page the new design's drawing and show where it stands; a box dragged to the
// window's right edge and held there pans the page under it, the pointer showing the auto-pan
// arrow (a move cursor over the selection before); a right double-click runs the Box command
// again. The saved design, read by the independent reader, holds the box where it was dropped.
TEST_F(newDesignWalk, ScrollBarsAutoPanCursorsAndTheRightDoubleClick) {
    EXPECT_EQ(window->GetScrollRange(wxHORIZONTAL), 110) << "positions 0..100 and a thumb of 10";
    EXPECT_EQ(window->GetScrollRange(wxVERTICAL), 110);
    command(cmd::zoomInAtOnce);
    command(cmd::zoomInAtOnce);
    win::settle(10);
    // A click on the horizontal bar's trough, right of its thumb, pages to the right. The bar
    // stands below the client area, or over its bottom edge where the toolkit lays its bars over
    // the window and shows them as the pointer comes near.
    const wxSize whole = window->GetSize(), client = window->GetClientSize();
    const zpoint start = origin();
    const int barY = whole.y - client.y >= 8 ? client.y + (whole.y - client.y) / 2 - 1 : client.y - 4;
    win::moveOn(*window, {client.x - 30, barY - 20});
    win::moveOn(*window, {client.x - 30, barY});
    win::settle(20);
    win::clickAt(*window, {client.x - 30, barY});
    EXPECT_TRUE(win::settleUntil([&] { return origin().x > start.x; })) << "the bar paged the view";
    EXPECT_EQ(origin().y, start.y);
    EXPECT_TRUE(win::settleUntil([&] { return window->GetScrollPos(wxHORIZONTAL) > 0; }));
    win::saveShot(win::clientShot(*child), "frame_walk_new_design_scrolled.png");

    // A box drawn in the middle of the window, selected when drawn.
    const zpoint a = pageOf({client.x / 3, client.y / 3}), b = pageOf({client.x / 3 + 60, client.y / 3 + 40});
    command(cmd::drawBox);
    click(a);
    click(b);
    ASSERT_EQ(state().selection.items.size(), 1u) << "the new box is selected";
    const uint32_t box = state().selection.items.front()->id;
    const zpoint boxAt = *state().selection.items.front()->getPos();
    // The pointer over the selected box's edge shows the move cursor.
    zbox drawn{};
    state().selection.items.front()->getBounds(&drawn);
    drawn.normalize();
    const wxPoint edge = clientOf({drawn.x1, (drawn.y1 + drawn.y2) / 2});
    win::moveOn(*window, edge);
    win::settle(10);
    EXPECT_EQ(programCursors().currentIndex(), 13)
        << "zone " << programAutoPan().zone() << " mode " << state().mode;

    // Dragged to the right edge and held there: the view pans until the button is let go.
    const zpoint before = origin();
    win::pressAt(*window, edge);
    for (int x = edge.x; x < client.x - 2; x += 40)
        win::moveOn(*window, {x, edge.y});
    win::moveOn(*window, {client.x - 2, edge.y});
    EXPECT_TRUE(win::settleUntil([&] { return origin().x > before.x; })) << "the page panned";
    EXPECT_EQ(programCursors().currentIndex(), 8)
        << "the arrow pointing east; zone " << programAutoPan().zone();
    win::release();
    win::settle(20);
    EXPECT_EQ(state().mode, actmode::idle);
    EXPECT_NE(programCursors().currentIndex(), 8) << "the arrow goes once the pan is over";
    schitem* moved = pg().findItemById(box);
    ASSERT_NE(moved, nullptr);
    EXPECT_GT(moved->getPos()->x, boxAt.x + (client.x - 2 - edge.x) / 2)
        << "dropped where the panned page was";

    // A right double-click repeats the last repeatable command, Box.
    setContextMenuShower([](wxWindow&, wxMenu&, const wxPoint&) { return int(wxID_NONE); });
    const wxPoint empty{client.x / 2, client.y - 40};
    win::moveOn(*window, empty);
    win::settle(5);
    win::doubleClick(wxMOUSE_BTN_RIGHT); // both clicks straight after one another
    EXPECT_TRUE(win::settleUntil([&] { return state().mode != actmode::idle; })) << "Box runs again";
    setContextMenuShower({});
    keyInDrawing(WXK_ESCAPE, 0);

    const fs::path saved = install.work / "panned.sch";
    saveAs(saved);
    ASSERT_TRUE(fs::exists(saved));
    const tsn::test::ToolResult checked = test::checkSchematicFile(saved);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
}

// Properties on two boxes opens Options; Edit > Attributes on three resistors placed from the
// shipped library, answered Yes, gives all three the value typed in Global Edit Attributes.
TEST_F(newDesignWalk, SeveralBoxesAndAGlobalAttributeEdit) {
    // Two boxes, both selected, their properties: the Options dialog.
    command(cmd::drawBox);
    click(pageOf({40, 40}));
    click(pageOf({140, 100}));
    ASSERT_EQ(state().selection.items.size(), 1u);
    const uint32_t box1 = state().selection.items.front()->id;
    command(cmd::drawBox);
    click(pageOf({200, 40}));
    click(pageOf({300, 100}));
    ASSERT_EQ(state().selection.items.size(), 1u);
    const uint32_t box2 = state().selection.items.front()->id;
    state().selection.clear();
    state().selection.selectItem(pg().findItemById(box1));
    state().selection.selectItem(pg().findItemById(box2));
    std::vector<std::string> opened;
    {
        windowSteps walk({{"Options", [&](wxTopLevelWindow& w) {
                               opened.push_back(w.GetTitle().utf8_string());
                               win::saveShot(win::grabWindow(w), "frame_walk_two_boxes_options.png");
                               static_cast<wxDialog&>(w).EndModal(wxID_CANCEL);
                           }}});
        // A double-click on one of them: the selection's properties.
        zbox one{};
        pg().findItemById(box1)->getBounds(&one);
        one.normalize();
        const wxPoint at = clientOf({one.x1, (one.y1 + one.y2) / 2});
        win::moveOn(*window, at);
        win::doubleClickAt(*window, at);
        EXPECT_TRUE(win::settleUntil([&] { return walk.done(); }, std::chrono::seconds(5)))
            << ::testing::PrintToString(walk.seen) << " selected " << state().selection.items.size()
            << " kind " << state().selection.commonGraphicKind();
    }
    EXPECT_EQ(opened, std::vector<std::string>{"Options"});

    const zpoint o = origin();
    placeParts("R", {{o.x + 100, o.y + 100}, {o.x + 200, o.y + 100}, {o.x + 300, o.y + 100}});
    std::vector<schitem*> resistors = partsNamed("R");
    ASSERT_EQ(resistors.size(), 3u);
    // Edit > Attributes (Ctrl+Enter) on the three resistors: Yes to the global edit.
    state().selection.clear();
    for (schitem* each : partsNamed("R"))
        state().selection.selectItem(each);
    {
        windowSteps walk({{"Global Edit Attributes", [&](wxTopLevelWindow& w) {
                               typeInto(w, 301, "VALUE");
                               typeInto(w, 302, "22k");
                               clickOk(w);
                           }}});
        command(cmd::attributes);
        EXPECT_TRUE(win::settleUntil([&] { return walk.done(); }));
        EXPECT_FALSE(walk.gaveUp);
    }
    EXPECT_NE(
        std::find(boxes.texts.begin(), boxes.texts.end(), "Globally edit attributes of all selected items?"),
        boxes.texts.end());
    for (schitem* each : partsNamed("R"))
        EXPECT_EQ(each->attrs->findByName("VALUE")->value(), "22k");

    const fs::path saved = install.work / "attributes.sch";
    saveAs(saved);
    ASSERT_TRUE(fs::exists(saved));
    const tsn::test::ToolResult checked = test::checkSchematicFile(saved);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    const std::string file = tsn::test::readFile(saved);
    size_t values = 0;
    for (size_t at = file.find("VALUE=22k\n"); at != std::string::npos; at = file.find("VALUE=22k\n", at + 1))
        ++values;
    EXPECT_EQ(values, 3u) << file;
}

// The shipped library's optimizer part placed on a new design: a double-click on it opens
// Optimizer Parameters, where two parameters are typed and added with the mouse, then OK; the
// next command, Simulate > Library and Include Files, takes a library of the design's own. The
// saved design, read by the independent reader, carries both parameters in the part and the
// library in its analysis section, and the window no longer shows the design as modified.
TEST_F(newDesignWalk, OptimizerParametersAndTheDesignsLibraryTypedInTheirDialogsAreSaved) {
    const auto clickButton = [](wxTopLevelWindow& dialog, int id) {
        wxWindow* button = dialog.FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        win::clickAt(*button, {button->GetSize().x / 2, button->GetSize().y / 2});
        win::settle(5);
    };
    const zpoint o = origin();
    placeParts("OPTPARAM", {{o.x + 60, o.y + 60}});
    const std::vector<schitem*> placed = partsNamed("OPTPARAM");
    ASSERT_EQ(placed.size(), 1u) << "the shipped library has the optimizer part";
    size_t rows = 0;
    bool addEnabled = false;
    {
        windowSteps walk({{"Optimizer Parameters", [&](wxTopLevelWindow& w) {
                               typeInto(w, 301, "RLOAD");
                               typeInto(w, 302, "1k");
                               typeInto(w, 303, "2k");
                               clickButton(w, 501);
                               typeInto(w, 301, "CF");
                               typeInto(w, 302, "10n");
                               typeInto(w, 303, "");
                               win::pressKey(WXK_DELETE); // left empty: stored as 0
                               clickButton(w, 501);
                               if (auto* list = dynamic_cast<wxVListBox*>(w.FindWindow(401)))
                                   rows = list->GetItemCount();
                               addEnabled = w.FindWindow(501) && w.FindWindow(501)->IsEnabled();
                               win::saveShot(win::grabWindow(w), "frame_walk_optimizer_parameters.png");
                               clickOk(w);
                           }}});
        const zpoint at = *placed.front()->getPos();
        const wxPoint edge = clientOf({at.x + 40, at.y}); // on the body's top line
        win::moveOn(*window, edge);
        win::doubleClickAt(*window, edge);
        EXPECT_TRUE(win::settleUntil([&] { return walk.done() && !win::openModalDialog(); },
                                     std::chrono::seconds(10)))
            << ::testing::PrintToString(walk.seen) << " selected " << state().selection.items.size() << " at "
            << at.x << "," << at.y;
        EXPECT_FALSE(walk.gaveUp);
    }
    EXPECT_EQ(rows, 2u);
    EXPECT_TRUE(addEnabled) << "two of eight parameters";
    {
        windowSteps walk({{"Library and Include Files", [&](wxTopLevelWindow& w) {
                               typeInto(w, 301, "models.lib");
                               clickButton(w, 504); // Add Library: the design's own
                               win::saveShot(win::grabWindow(w), "frame_walk_library_and_include_files.png");
                               clickOk(w);
                           }}});
        clickTab(ribboncat::simulate);
        clickRibbonButton(ribboncat::simulate, 5637);
        EXPECT_TRUE(win::settleUntil([&] { return walk.done() && !win::openModalDialog(); },
                                     std::chrono::seconds(10)))
            << ::testing::PrintToString(walk.seen);
        EXPECT_FALSE(walk.gaveUp);
    }
    const fs::path saved = install.work / "optimizer.sch";
    saveAs(saved);
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_FALSE(child->document().isModified()) << "saved, and still marked modified";
    EXPECT_EQ(child->GetTitle().utf8_string().find('*'), std::string::npos) << child->GetTitle().utf8_string();
    const tsn::test::ToolResult checked = test::checkSchematicFile(saved);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    const std::string file = tsn::test::readFile(saved);
    for (const char* value : {"name1=RLOAD\n", "initval1=1k\n", "curval1=2k\n", "name2=CF\n",
                              "initval2=10n\n", "curval2=0\n", "\n.LIB models.lib\n"})
        EXPECT_NE(file.find(value), std::string::npos) << value << "\n" << file;
}

// On the preamp as the program opens it: R1's reference text dragged 5 units lands 5 units away,
// on the half grid the text grid allows; the saved file, read by the independent reader, keeps it.
TEST_F(newDesignWalk, AnAttributeTextMovesOnTheTextGrid) {
    // The text grid as shipped: a part editor an earlier walk of this program opened set its own.
    cfg::TEXTGRIDSIZE.value = 5;
    child = nullptr;
    for (wxWindow* page : frame->documents().GetChildren())
        if (auto* c = dynamic_cast<CChildFrame*>(page);
            c && c->document().pathName() == install.design.string())
            child = c;
    ASSERT_NE(child, nullptr);
    child->Activate();
    win::settle(10);
    window = &child->drawWindow();
    editor = editorOf(*child);
    schitem* r = nullptr;
    for (schitem* item : visibleItems(pg().parts))
        if (const attribute* a = item->attrs ? item->attrs->findByName("REFDES") : nullptr;
            a && a->value() == "R1")
            r = item;
    ASSERT_NE(r, nullptr);
    for (int i = 0; i < 3; ++i)
        frame->ProcessCommand(toolkitId(cmd::zoomInAtOnce));
    child->view().panTo(*r->getPos());
    win::settle(10);
    attribute* refdes = r->attrs->findByName("REFDES");
    zpoint text{};
    refdes->placedAnchor(text, *r->getPos(), nullptr, 0, false);
    // A point on the text, found as the editor finds texts under the pointer.
    zpoint grab = text;
    bool found = false;
    currentDrawenv scope(&window->env());
    for (int dy = -20; dy <= 20 && !found; ++dy)
        for (int dx = -20; dx <= 40 && !found; ++dx) {
            const schAct::hit h = editor->act().hitTest({text.x + dx, text.y + dy});
            if (h.attr && h.item == r && h.attr->hasName("REFDES")) {
                grab = {text.x + dx, text.y + dy};
                found = true;
            }
        }
    ASSERT_TRUE(found) << "R1's reference text near " << text.x << "," << text.y;
    click(grab);
    ASSERT_EQ(state().selection.entries.size(), 1u) << "the text is picked alone";
    win::pressAt(*window, clientOf(grab));
    win::moveOn(*window, clientOf({grab.x + 2, grab.y}));
    win::moveOn(*window, clientOf({grab.x + 5, grab.y}));
    win::release();
    win::settle(20);
    schitem* now = pg().findItemById(r->id);
    zpoint after{};
    now->attrs->findByName("REFDES")->placedAnchor(after, *now->getPos(), nullptr, 0, false);
    EXPECT_EQ(after.x - text.x, 5) << "one step of the text grid, half the drawing grid";
    EXPECT_EQ(after.y, text.y);

    keyInDrawing('S', wxMOD_CONTROL);
    const std::string file = tsn::test::readFile(install.design);
    const tsn::test::ToolResult checked = test::checkSchematicFile(install.design);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
}

// A text on one of R1's pins (as a symbol's pin carries it) picked alone with a click: Edit >
// Attributes (Ctrl+Enter) says it cannot be changed and opens no dialog, since the page file keeps no
// attributes of a placed part's pins; the design saved with Ctrl+S is read by the independent
// reader and, opened again, R1 is as it was.
TEST_F(newDesignWalk, APinsAttributePickedAloneIsNotOfferedForAnEditTheFileCannotKeep) {
    child = nullptr;
    for (wxWindow* page : frame->documents().GetChildren())
        if (auto* c = dynamic_cast<CChildFrame*>(page);
            c && c->document().pathName() == install.design.string())
            child = c;
    ASSERT_NE(child, nullptr);
    child->Activate();
    win::settle(10);
    window = &child->drawWindow();
    editor = editorOf(*child);
    epart* r = nullptr;
    for (schitem* item : visibleItems(pg().parts))
        if (const attribute* a = item->attrs ? item->attrs->findByName("REFDES") : nullptr;
            a && a->value() == "R1")
            r = dynamic_cast<epart*>(item);
    ASSERT_NE(r, nullptr);
    const std::string recordBefore = [&] {
        const std::string text = tsn::test::readFile(install.design);
        const size_t at = text.find("\npart " + std::to_string(r->id) + " ");
        return text.substr(at, text.find("\npart ", at + 1) - at);
    }();
    attribute note("NOTE", "old");
    note.setStyle(LAYER_PINNO, 0, 'h', 'l', 'b', 100);
    r->setPinAttribute(0, note);
    pinInst* pin = r->pinAt(0);
    ASSERT_NE(pin, nullptr);
    for (int i = 0; i < 3; ++i)
        frame->ProcessCommand(toolkitId(cmd::zoomInAtOnce));
    child->view().panTo(*r->getPos());
    window->Refresh();
    win::settle(10);
    zpoint text{};
    pin->attributeBox(*pin->findByName("NOTE"), text);
    zpoint grab = text;
    bool found = false;
    {
        currentDrawenv scope(&window->env());
        for (int dy = -20; dy <= 20 && !found; ++dy)
            for (int dx = -20; dx <= 40 && !found; ++dx) {
                const schAct::hit h = editor->act().hitTest({text.x + dx, text.y + dy});
                if (h.attr && h.pin == pin && h.attr->hasName("NOTE")) {
                    grab = {text.x + dx, text.y + dy};
                    found = true;
                }
            }
    }
    ASSERT_TRUE(found) << "the pin's text near " << text.x << "," << text.y;
    click(grab);
    ASSERT_EQ(state().selection.entries.size(), 1u) << "the pin's text is picked alone";
    ASSERT_NE(state().selection.entries.front()->pinInstance, nullptr);
    const int32_t level = pg().undoLevel;
    boxes.texts.clear();
    {
        dialogWatch watch("pin_attribute");
        keyInDrawing(WXK_RETURN, wxMOD_CONTROL);
        win::settle(20);
        EXPECT_TRUE(watch.titles.empty()) << ::testing::PrintToString(watch.titles);
    }
    ASSERT_EQ(boxes.texts.size(), 1u) << ::testing::PrintToString(boxes.texts);
    EXPECT_NE(boxes.texts[0].find("Attribute value cannot be changed: NOTE"), std::string::npos) << boxes.texts[0];
    EXPECT_EQ(pg().undoLevel, level) << "nothing changed";
    win::saveShot(win::clientShot(*child), "frame_walk_pin_attribute_refused.png");

    keyInDrawing('S', wxMOD_CONTROL);
    const tsn::test::ToolResult checked = test::checkSchematicFile(install.design);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    const std::string saved = tsn::test::readFile(install.design);
    EXPECT_EQ(saved.find("NOTE="), std::string::npos);
    schematic reread;
    ASSERT_EQ(reread.load(install.design.string().c_str()), 0);
    page* first = nullptr;
    ASSERT_EQ(reread.loadPage(1, &first, 0), 0);
    auto* again = first ? dynamic_cast<epart*>(first->findItemById(r->id)) : nullptr;
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->pinAt(0), nullptr);
    EXPECT_EQ(again->pinAt(0)->findByName("NOTE"), nullptr);
    const size_t at = saved.find("\npart " + std::to_string(r->id) + " ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(saved.substr(at, saved.find("\npart ", at + 1) - at), recordBefore) << "R1 as it was";
}

// A block put down from the Block command grows a pin where a wire drawn from the left ends on
// its edge; a click just inside the block beside the pin picks the pin alone, Edit > Attributes
// renames it in Change Pin and Delete takes it off. The saved design is read by the independent
// reader.
TEST_F(newDesignWalk, AGrownBlockPinIsRenamedAndDeleted) {
    command(cmd::zoomInAtOnce);
    command(cmd::zoomInAtOnce);
    const wxSize client = window->GetClientSize();
    command(cmd::drawBlock);
    click(pageOf({client.x / 2, client.y / 3}));
    keyInDrawing(WXK_ESCAPE, 0);
    schitem* placed = nullptr;
    for (schitem* item : visibleItems(pg().parts))
        if (item->isBlock())
            placed = item;
    ASSERT_NE(placed, nullptr) << "the block is down";
    const uint32_t id = placed->id;
    zbox bb{};
    placed->getBounds(&bb);
    bb.normalize();
    const auto pinNames = [&] {
        std::vector<std::string> names;
        const symdef* symbol = pg().findItemById(id)->getSymbol();
        for (int i = 0; symbol && i < symbol->getPinCount(); ++i)
            names.push_back(symbol->pinDefAt(i)->getName());
        return names;
    };
    ASSERT_TRUE(pinNames().empty());

    const zpoint edge{bb.x1, schView::snapPoint({bb.x1, bb.y1 + 30}).y};
    keyInDrawing('W', 0);
    click({edge.x - 60, edge.y});
    click(edge);
    keyInDrawing(WXK_ESCAPE, 0);
    ASSERT_EQ(pinNames().size(), 1u) << "the wire grew a pin on the block";
    const std::string grown = pinNames().front();

    click({edge.x + 3, edge.y});
    ASSERT_EQ(state().selection.entries.size(), 1u);
    ASSERT_NE(state().selection.entries.front()->blockPin, nullptr) << "the pin is picked alone";
    {
        windowSteps walk({{"Change Pin", [&](wxTopLevelWindow& w) {
                               typeInto(w, 301, "CLK");
                               clickOk(w);
                           }}});
        command(cmd::attributes);
        EXPECT_TRUE(win::settleUntil([&] { return walk.done(); }));
        EXPECT_FALSE(walk.gaveUp);
    }
    EXPECT_EQ(pinNames(), std::vector<std::string>{"CLK"}) << "was " << grown;
    keyInDrawing(WXK_DELETE, 0);
    EXPECT_TRUE(pinNames().empty()) << "Delete took the pin off the block";

    const fs::path saved = install.work / "block pins.sch";
    saveAs(saved);
    ASSERT_TRUE(fs::exists(saved));
    const tsn::test::ToolResult checked = test::checkSchematicFile(saved);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    EXPECT_EQ(tsn::test::readFile(saved).find(" CLK "), std::string::npos);
}

// Labels on File > New's design by keys and clicks: a bus drawn to a block's edge (the block grows
// a pin there) and labelled D[0-3]; a second, unconnected bus labelled D[0-3] too, refused as in
// use; a wire labelled D[0-3], refused as two signals on a wire. The pin renamed D[0-3] in Change
// Pin meets the bus by its four signals: the saved junction names each, and the independent
// reader reads the file.
TEST_F(newDesignWalk, LabelsAreCheckedByTheirNetAndARenamedPinTakesItsBussSignals) {
    command(cmd::zoomInAtOnce);
    command(cmd::zoomInAtOnce);
    const wxSize client = window->GetClientSize();
    keyInDrawing('B', wxMOD_CONTROL);
    click(pageOf({client.x / 2, client.y / 3}));
    keyInDrawing(WXK_ESCAPE, 0);
    epart* placed = nullptr;
    for (schitem* item : visibleItems(pg().parts))
        if (item->isBlock())
            placed = dynamic_cast<epart*>(item);
    ASSERT_NE(placed, nullptr) << "the block is down";
    const uint32_t id = placed->id;
    zbox bb{};
    placed->getBounds(&bb);
    bb.normalize();
    const zpoint edge{bb.x1, schView::snapPoint({bb.x1, bb.y1 + 30}).y};
    const auto draw = [&](int key, zpoint from, zpoint to) {
        keyInDrawing(key, 0);
        click(from);
        click(to);
        keyInDrawing(WXK_ESCAPE, 0);
    };
    // A refused label brings the dialog back with the text typed; the designer cancels it there.
    const auto label = [&](zpoint on, const std::string& text, bool refused = false) {
        click(on);
        std::string shownAgain;
        std::vector<windowSteps::step> steps{{"Label", [&](wxTopLevelWindow& w) {
                                                  typeInto(w, 301, text);
                                                  clickOk(w);
                                              }}};
        if (refused)
            steps.push_back({"Label", [&](wxTopLevelWindow& w) {
                                 if (auto* field = dynamic_cast<wxTextCtrl*>(w.FindWindow(301)))
                                     shownAgain = field->GetValue().utf8_string();
                                 static_cast<wxDialog&>(w).EndModal(wxID_CANCEL);
                             },
                             true});
        windowSteps walk(std::move(steps));
        keyInDrawing('L', 0);
        EXPECT_TRUE(win::settleUntil([&] { return walk.done() && !win::openModalDialog(); }));
        EXPECT_FALSE(walk.gaveUp);
        if (refused) {
            EXPECT_EQ(shownAgain, text) << "the refused label is shown again";
        }
    };
    // The label of the wire or bus whose level segment runs through the point.
    const auto labelAt = [&](zpoint on) {
        for (pageItemList* list : {static_cast<pageItemList*>(&pg().buses), static_cast<pageItemList*>(&pg().wires)})
            for (schitem* item : visibleItems(*list))
                for (segment* sg : item->getCopper()->liveSegments()) {
                    const zpoint a = sg->startPoint(), b = sg->endPoint();
                    if (a.y == on.y && b.y == on.y && std::min(a.x, b.x) <= on.x && on.x <= std::max(a.x, b.x)) {
                        const char* v = item->getCopper()->labelValue();
                        return std::string(v ? v : "");
                    }
                }
        return std::string("(none)");
    };
    const zpoint busMiddle{edge.x - 40, edge.y}, otherBus{edge.x - 40, edge.y + 60},
        wireMiddle{edge.x - 40, edge.y + 100};
    draw('B', {edge.x - 80, edge.y}, edge);
    draw('B', {edge.x - 80, edge.y + 60}, {edge.x - 10, edge.y + 60});
    draw('W', {edge.x - 80, edge.y + 100}, {edge.x - 10, edge.y + 100});
    ASSERT_EQ(pg().findItemById(id)->getSymbol()->getPinCount(), 1) << "the bus grew a pin on the block";
    label(busMiddle, "D[0-3]");
    EXPECT_EQ(labelAt(busMiddle), "D[0-3]");
    boxes.texts.clear();
    label(otherBus, "D[0-3]", true);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"This label is already in use on the page D[0-3]"});
    EXPECT_EQ(labelAt(otherBus), "");
    boxes.texts.clear();
    label(wireMiddle, "D[0-3]", true);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"This label specifies more than one signal for a wire D[0-3]"});
    EXPECT_EQ(labelAt(wireMiddle), "");

    click({edge.x + 3, edge.y});
    ASSERT_EQ(state().selection.entries.size(), 1u);
    ASSERT_NE(state().selection.entries.front()->blockPin, nullptr) << "the pin is picked alone";
    {
        windowSteps walk({{"Change Pin", [&](wxTopLevelWindow& w) {
                               typeInto(w, 301, "D[0-3]");
                               clickOk(w);
                           }}});
        keyInDrawing(WXK_RETURN, wxMOD_CONTROL);
        EXPECT_TRUE(win::settleUntil([&] { return walk.done(); }));
        EXPECT_FALSE(walk.gaveUp);
    }
    auto* block = dynamic_cast<epart*>(pg().findItemById(id));
    ASSERT_NE(block, nullptr);
    int pairs = 0;
    for (junction* j : block->junctionList())
        if (j->position == edge)
            pairs = j->conn[0].entryCount();
    EXPECT_EQ(pairs, 4) << "the pin meets the bus by its four signals";
    shot("frame_walk_labels_and_bus_pin.png");

    const fs::path saved = install.work / "labels and pins.sch";
    saveAs(saved);
    ASSERT_TRUE(fs::exists(saved));
    const tsn::test::ToolResult checked = test::checkSchematicFile(saved);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    const std::string text = tsn::test::readFile(saved);
    EXPECT_NE(text.find(" D[0]\n D[1]\n D[2]\n D[3]\n"), std::string::npos) << text;
    size_t labels = 0;
    for (size_t at = text.find("LABEL=D[0-3]"); at != std::string::npos; at = text.find("LABEL=D[0-3]", at + 1))
        ++labels;
    EXPECT_EQ(labels, 2u) << "one bus carries the name (its own line and its labelled segment's)";
}

// Two designs opened with File > Open beside the preamp: a copy of it whose junction names a pin
// its capacitor does not have, and the two-level example with a cover sheet put before the sheet
// of its blocks. The first opens on its page, repaired (the repair said in its log), and saves to
// a file the independent reader reads; the second's blocks stand in the Navigation pane under
// "Sheet 2" before that sheet was ever shown, named by their designators, and a click on the first
// one pushes into it.
TEST_F(frameWalk, ARepairedPageOpensAndTheTreeHoldsTheBlocksOfPagesNotShown) {
    const auto openFile = [&](const fs::path& file) {
        CChildFrame* before = frame->activeChild();
        const fileChooser chooserWas =
            setFileChooser([&](const fileChooserRequest&) -> std::optional<std::string> { return file.string(); });
        clickFileCommand(cmd::fileOpen);
        setFileChooser(chooserWas);
        EXPECT_TRUE(win::settleUntil([&] { return frame->activeChild() && frame->activeChild() != before; }));
        return frame->activeChild();
    };
    std::string text = tsn::test::readFile(install.design);
    const size_t junction = text.find("+ p 2 2\n");
    ASSERT_NE(junction, std::string::npos);
    text.replace(junction, 8, "+ p 2 9\n");
    const fs::path repaired = install.work / "repaired.sch";
    tsn::test::writeFile(repaired, text);
    CChildFrame* opened = openFile(repaired);
    ASSERT_NE(opened, nullptr);
    ASSERT_EQ(opened->document().pathName(), repaired.string());
    ASSERT_NE(opened->view().currentPage(), nullptr) << "the window shows no page";
    EXPECT_EQ(opened->view().currentPageNumber(), 1);
    EXPECT_GT(visibleItems(opened->view().currentPage()->parts).size(), 0u);
    EXPECT_NE(opened->GetTitle().utf8_string().find("p.1"), std::string::npos) << opened->GetTitle();
    std::string said;
    for (const logRecord& r : opened->document().getSchematic()->getMessageLog()->records)
        said += r.text + "\n";
    for (const auto& tab : frame->messagesPane().model().tabs())
        for (const shell::msgRecord& r : tab->rows)
            said += r.message + "\n";
    EXPECT_NE(said.find("Pin not found"), std::string::npos) << said;
    shot("frame_walk_repaired_page.png");
    keyInDrawing('S', wxMOD_CONTROL);
    const tsn::test::ToolResult checked = test::checkSchematicFile(repaired);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    EXPECT_EQ(tsn::test::readFile(repaired).find("+ p 2 9\n"), std::string::npos) << "the misfit junction went";

    for (const char* f : {"top.sch", "amp.sch", "twolevel.slb"})
        fs::copy_file(tsn::test::projectDir() / "examples/twolevel" / f, install.work / f);
    const fs::path top = install.work / "top.sch";
    {
        schematic design;
        ASSERT_EQ(design.load(top.string().c_str()), 0);
        ASSERT_NE(design.insertPage(1, "Cover"), nullptr);
        ASSERT_EQ(design.save(top.string().c_str()), 0);
    }
    CChildFrame* twoLevel = openFile(top);
    ASSERT_NE(twoLevel, nullptr);
    EXPECT_EQ(twoLevel->view().currentPageNumber(), 1) << "the cover is shown";
    auto* navigation = dynamic_cast<CNavigationPane*>(
        frame->showDockedPane([](wxWindow* w) { return dynamic_cast<CNavigationPane*>(w) != nullptr; }));
    ASSERT_NE(navigation, nullptr);
    wxTreeCtrl& tree = navigation->tree();
    std::vector<std::string> blocks;
    wxTreeItemId first;
    ASSERT_TRUE(win::settleUntil([&] {
        blocks.clear();
        const wxTreeItemId sheet = navigation->pageItem(&twoLevel->document(), 2);
        if (!sheet.IsOk())
            return false;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId b = tree.GetFirstChild(sheet, cookie); b.IsOk(); b = tree.GetNextChild(sheet, cookie))
            blocks.push_back(tree.GetItemText(b).utf8_string());
        first = tree.GetFirstChild(sheet, cookie);
        return !blocks.empty();
    }));
    EXPECT_EQ(blocks, (std::vector<std::string>{"X1", "X2"})) << "the blocks of a sheet not shown";
    tree.EnsureVisible(first);
    win::settle(5);
    win::saveShot(win::grabWindow(*navigation), "frame_walk_navigation_blocks.png");
    wxRect rect;
    ASSERT_TRUE(tree.GetBoundingRect(first, rect, true));
    win::clickAtScreen(tree.ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
    ASSERT_TRUE(win::settleUntil([&] { return frame->activeChild() != twoLevel; })) << "no window was pushed";
    EXPECT_EQ(frame->activeChild()->document().rootDocument(), &twoLevel->document());
    shot("frame_walk_navigation_pushed.png");
}

// The two-level example as a designer's earlier session left it: a resistor of the first instance
// given VALUE 22k and PKGREF R77 there (values the root keeps for that instance). Reports
// (Ctrl+Shift+B) on the unpackaged design lists what its netlist found in the design's Messages
// tab; Package Design (Ctrl+Shift+D) with "Undo Packaging" and "All" clicked takes both values
// back, which the saved file, read by the independent reader, no longer holds.
TEST_F(frameWalk, ReportsShowItsFindingsAndUndoPackagingWithAllTakesEveryValue) {
    for (const char* f : {"top.sch", "amp.sch", "twolevel.slb"})
        fs::copy_file(tsn::test::projectDir() / "examples/twolevel" / f, install.work / f);
    const fs::path top = install.work / "top.sch";
    std::string text = tsn::test::readFile(top);
    const std::string section = "@targets\n";
    text.replace(text.find(section), section.size(),
                 section + targetAttr("1;2:\"amp\";1;2:", "VALUE", "22k").lineText() + "\n" +
                     targetAttr("1;2:\"amp\";1;2:", akPKGREF, "R77").lineText() + "\n");
    tsn::test::writeFile(top, text);
    CChildFrame* before = frame->activeChild();
    const fileChooser chooserWas =
        setFileChooser([&](const fileChooserRequest&) -> std::optional<std::string> { return top.string(); });
    clickFileCommand(cmd::fileOpen);
    setFileChooser(chooserWas);
    ASSERT_TRUE(win::settleUntil([&] { return frame->activeChild() && frame->activeChild() != before; }));
    CChildFrame* twoLevel = frame->activeChild();
    ASSERT_EQ(twoLevel->document().pathName(), top.string());
    ASSERT_EQ(twoLevel->document().getSchematic()->targets.count(), 2);

    {
        windowSteps walk({{"Bill of Materials Report", [&](wxTopLevelWindow& w) {
                               win::saveShot(win::grabWindow(w), "frame_walk_bom_unpackaged.png");
                               wxWindow* close = w.FindWindow(dlgid::cancel);
                               ASSERT_NE(close, nullptr);
                               win::clickAt(*close, {close->GetSize().x / 2, close->GetSize().y / 2});
                           }}});
        keyInDrawing('B', wxMOD_CONTROL | wxMOD_SHIFT);
        EXPECT_TRUE(win::settleUntil([&] { return walk.done() && !win::openModalDialog(); }));
        EXPECT_FALSE(walk.gaveUp) << ::testing::PrintToString(walk.seen);
    }
    const shell::msgGrid* findings = frame->messagesPane().model().findGrid(&twoLevel->document().log());
    ASSERT_NE(findings, nullptr);
    EXPECT_FALSE(findings->rows.empty()) << "the netlist's findings are listed";
    shot("frame_walk_bom_messages.png");

    {
        const auto clickControl = [](wxTopLevelWindow& w, int id) {
            wxWindow* c = w.FindWindow(id);
            ASSERT_NE(c, nullptr) << id;
            win::clickAt(*c, {6, c->GetSize().y / 2});
        };
        windowSteps walk({{"Package Design", [&](wxTopLevelWindow& w) {
                               clickControl(w, pkgid::undoPackaging);
                               clickControl(w, pkgid::all);
                               win::settle(5);
                               win::saveShot(win::grabWindow(w), "frame_walk_undo_packaging.png");
                               newDesignWalk::clickOk(w);
                           }},
                          // Packaging cannot be undone: the question, answered OK.
                          {"Brevane", [](wxTopLevelWindow& w) { newDesignWalk::clickOk(w); }}});
        keyInDrawing('D', wxMOD_CONTROL | wxMOD_SHIFT);
        EXPECT_TRUE(win::settleUntil([&] { return walk.done() && !win::openModalDialog(); }));
        EXPECT_FALSE(walk.gaveUp) << ::testing::PrintToString(walk.seen);
    }
    EXPECT_EQ(cfg::ANNOFUNCTION.value, 2);
    EXPECT_EQ(cfg::ANNOASSIGN.value, 2);
    EXPECT_EQ(twoLevel->document().getSchematic()->targets.count(), 0) << "every committed value went";
    keyInDrawing('S', wxMOD_CONTROL);
    const tsn::test::ToolResult checked = test::checkSchematicFile(top);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    const std::string saved = tsn::test::readFile(top);
    EXPECT_EQ(saved.find("VALUE=22k"), std::string::npos);
    EXPECT_EQ(saved.find("PKGREF=R77"), std::string::npos);
    cfg::ANNOFUNCTION.value = 0;
    cfg::ANNOASSIGN.value = 1;
}

// Recent... in the Parts pane with RBASE, the shipped sample library's base part, as the part
// placed last: the base-part question is asked; No places nothing, Yes places it where the
// designer clicks, and the saved file, read by the independent reader, holds it. Sheet > Delete
// Sheet (Shift+Delete) on the only sheet then says so in its own words.
TEST_F(newDesignWalk, ABasePartFromRecentIsPlacedOnlyAfterTheQuestion) {
    recentParts().add("RBASE");
    auto* parts = dynamic_cast<CPartsPane*>(
        frame->showDockedPane([](wxWindow* w) { return dynamic_cast<CPartsPane*>(w) != nullptr; }));
    ASSERT_NE(parts, nullptr);
    win::settle(5);
    wxButton* recent = parts->commandButton(partscmd::recentPart);
    ASSERT_NE(recent, nullptr);
    std::vector<std::string> asked;
    std::vector<platform::MbResult> answers{platform::MbResult::No, platform::MbResult::Yes};
    const platform::MessageBoxSink sinkWas = platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
        asked.push_back(r.text);
        if (r.text.find("base part") == std::string::npos || answers.empty())
            return platform::unattendedAnswer(r);
        const platform::MbResult a = answers.front();
        answers.erase(answers.begin());
        return a;
    });
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        wxDialog* chooser = nullptr;
        {
            windowSteps walk({{"", [&](wxTopLevelWindow& w) {
                                   chooser = dynamic_cast<wxDialog*>(&w);
                                   win::saveShot(win::grabWindow(w), "frame_walk_recent_parts.png");
                                   clickOk(w);
                               }}});
            win::clickAt(*recent, {recent->GetSize().x / 2, recent->GetSize().y / 2});
            EXPECT_TRUE(win::settleUntil([&] { return walk.done() && !win::openModalDialog(); }));
            EXPECT_FALSE(walk.gaveUp) << ::testing::PrintToString(walk.seen);
        }
        EXPECT_NE(chooser, nullptr);
        EXPECT_EQ(std::count(asked.begin(), asked.end(), "Warning:  this is a base part symbol.Use anyways?    "),
                  yes ? 2 : 1);
        EXPECT_EQ(state().mode == actmode::placeItems, yes);
    }
    click(pageOf({window->GetClientSize().x / 2, window->GetClientSize().y / 2}));
    keyInDrawing(WXK_ESCAPE, 0);
    platform::setMessageBoxSink(sinkWas);
    EXPECT_EQ(partsNamed("RBASE").size(), 1u);
    shot("frame_walk_base_part.png");

    boxes.texts.clear();
    keyInDrawing(WXK_DELETE, wxMOD_SHIFT);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"The only page of a schematic cannot be deleted."});

    const fs::path saved = install.work / "base part.sch";
    saveAs(saved);
    const tsn::test::ToolResult checked = test::checkSchematicFile(saved);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    EXPECT_NE(tsn::test::readFile(saved).find(" RBASE "), std::string::npos);
}

// The part editor on the shipped sample library's C (E on a placed C): it opens at the
// configured zoom and keeps the zoom it is given (View > In, Ctrl+I, and a click). The schematic's
// text grid is then the part editor's: Options > Grid (Ctrl+Shift+G) shows it.
TEST_F(newDesignWalk, ThePartEditorOpensAtItsZoomAndSetsTheTextGrid) {
    const int64_t zoomWas = cfg::symZoomfactor.value;
    cfg::symZoomfactor.value = 800; // as the settings file may set it
    placeParts("C", {pageOf({window->GetClientSize().x / 2, window->GetClientSize().y / 2})});
    const std::vector<schitem*> placed = partsNamed("C");
    ASSERT_EQ(placed.size(), 1u);
    click(*placed.front()->getPos());
    {
        windowSteps undoWarning({{boxProgramName(), [](wxTopLevelWindow& w) { clickOk(w); }}});
        keyInDrawing('E', 0);
        ASSERT_TRUE(win::settleUntil([&] { return activePartEditorWindow() != nullptr; }))
            << ::testing::PrintToString(undoWarning.seen);
    }
    CSymFrame* partEditor = activePartEditorWindow();
    ASSERT_TRUE(win::settleUntil([&] { return partEditor->editor().state.symbolName() == "C"; }));
    ASSERT_TRUE(win::waitUntilLaidOut(partEditor->drawWindow()));
    EXPECT_EQ(partEditor->drawWindow().env().zoom(), 800);
    EXPECT_EQ(partEditor->editor().state.zoom, 800);
    cfg::symZoomfactor.value = zoomWas;
    partEditor->drawWindow().SetFocus();
    win::settle(3);
    // View > In (Ctrl+I), then a click where to zoom in.
    win::pressKey('I', wxMOD_CONTROL);
    win::settle(5);
    const wxSize canvas = partEditor->drawWindow().GetClientSize();
    win::clickAt(partEditor->drawWindow(), {canvas.x / 3, canvas.y / 3});
    ASSERT_TRUE(win::settleUntil([&] { return partEditor->drawWindow().env().zoom() != 800; }));
    EXPECT_EQ(partEditor->editor().state.zoom, partEditor->drawWindow().env().zoom()) << "the state keeps the zoom";
    EXPECT_EQ(cfg::TEXTGRIDSIZE.value, kPartEditorTextGrid);

    win::saveShot(win::grabWindow(*partEditor), "frame_walk_part_editor_zoom.png");
    partEditor->Close();
    ASSERT_TRUE(win::settleUntil([&] {
        wxTheApp->ProcessIdle();
        return activePartEditorWindow() == nullptr;
    }));

    // Options > Grid (Ctrl+Shift+G) shows the text grid the part editor set.
    std::string textGrid;
    {
        windowSteps walk({{"Options", [&](wxTopLevelWindow& w) {
                               if (auto* edit = dynamic_cast<wxTextCtrl*>(w.FindWindow(1163)))
                                   textGrid = edit->GetValue().utf8_string();
                               win::pressKey(WXK_ESCAPE);
                           }}});
        keyInDrawing('G', wxMOD_CONTROL | wxMOD_SHIFT);
        EXPECT_TRUE(win::settleUntil([&] { return walk.done() && !win::openModalDialog(); }));
        EXPECT_FALSE(walk.gaveUp) << ::testing::PrintToString(walk.seen);
    }
    EXPECT_EQ(textGrid, "0.020 in");
    cfg::TEXTGRIDSIZE.value = 5;
}

// PROMPT off keeps the window's prompts off the status line (W shows none), on they come back;
// Editor Configuration's Monochrome Mode clicked on makes a part's drag image its frame.
TEST_F(newDesignWalk, PromptOffKeepsThePromptsAwayAndMonochromeDragsFrames) {
    const int promptWas = cfg::PROMPT.value;
    schedStatusBar& bar = frame->statusBar().model();
    for (const int on : {0, 1}) {
        cfg::PROMPT.value = on; // as the settings file may set it
        bar.setPrompt("");
        keyInDrawing('W', 0);
        EXPECT_EQ(bar.prompt(), on ? "Select point to start segment or <ESC> to abort" : "") << on;
        keyInDrawing(WXK_ESCAPE, 0);
    }
    cfg::PROMPT.value = promptWas;

    {
        windowSteps walk({{"Editor Configuration", [&](wxTopLevelWindow& w) {
                               wxWindow* mono = w.FindWindow(confg::monochrome);
                               ASSERT_NE(mono, nullptr);
                               win::clickAt(*mono, {6, mono->GetSize().y / 2});
                               win::settle(5);
                               clickOk(w);
                           }}});
        clickMenuButtonItem(ribboncat::design, cmd::moreOptions, "Editor Configuration...");
        EXPECT_TRUE(win::settleUntil([&] { return walk.done() && !win::openModalDialog(); }));
        EXPECT_FALSE(walk.gaveUp) << ::testing::PrintToString(walk.seen);
    }
    EXPECT_EQ(cfg::FORCEMONO.value, 1);
    placeParts("R", {pageOf({window->GetClientSize().x / 2, window->GetClientSize().y / 2})});
    ASSERT_EQ(partsNamed("R").size(), 1u);
    const zpoint at = *partsNamed("R").front()->getPos();
    click(at);
    win::pressAt(*window, clientOf(at));
    win::moveOn(*window, clientOf({at.x + 20, at.y}));
    win::moveOn(*window, clientOf({at.x + 40, at.y + 20}));
    win::settle(5);
    win::saveShot(win::grabWindow(*window), "frame_walk_monochrome_drag.png");
    win::release();
    win::settle(10);
    cfg::FORCEMONO.value = 0;
    const fs::path saved = install.work / "monochrome.sch";
    saveAs(saved);
    const tsn::test::ToolResult checked = test::checkSchematicFile(saved);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
}

// File > Save As of a new design under a name with another ending, beside a file of the name the
// design would take with ".sch": the file is written as typed and the other one is left as it
// was. Save As under the name without an ending, which the design writes as that other file,
// asks before replacing it, and No keeps it.
TEST_F(newDesignWalk, SaveAsUnderAnotherEndingLeavesTheFileBesideItAlone) {
    const fs::path other = install.work / "other.sch", typed = install.work / "other.bak";
    fs::copy_file(install.design, other);
    const std::string otherBytes = tsn::test::readFile(other);
    command(cmd::drawBox);
    click(pageOf({40, 40}));
    click(pageOf({140, 100}));
    keyInDrawing(WXK_ESCAPE, 0);

    fs::path answer = typed;
    const fileChooser chooserWas =
        setFileChooser([&](const fileChooserRequest& request) -> std::optional<std::string> {
            EXPECT_TRUE(request.save);
            return answer.string();
        });
    clickFileCommand(cmd::saveAs);
    ASSERT_TRUE(fs::exists(typed)) << "written under the name typed";
    EXPECT_EQ(tsn::test::readFile(other), otherBytes) << "other.sch untouched";
    EXPECT_EQ(child->document().pathName(), typed.string());
    EXPECT_NE(child->GetTitle().utf8_string().find("other.bak"), std::string::npos)
        << child->GetTitle().utf8_string();
    const tsn::test::ToolResult checked = test::checkSchematicFile(typed);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    const std::string typedBytes = tsn::test::readFile(typed);

    // Onto "other", which is written as other.sch: asked, No.
    boxes.texts.clear();
    answer = install.work / "other";
    clickFileCommand(cmd::saveAs);
    setFileChooser(chooserWas);
    ASSERT_EQ(boxes.texts.size(), 1u) << ::testing::PrintToString(boxes.texts);
    EXPECT_EQ(boxes.texts[0], other.string() + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(tsn::test::readFile(other), otherBytes) << "No keeps other.sch";
    EXPECT_FALSE(fs::exists(install.work / "other"));
    EXPECT_EQ(child->document().pathName(), typed.string()) << "the design keeps the file it was saved to";
    EXPECT_EQ(tsn::test::readFile(typed), typedBytes);
}

// A design written by version 5.3, opened from File > Open with the conversion switch on as
// shipped: the conversion is offered, Yes converts it and says so, and Ctrl+S writes it in the
// current version, which the independent reader accepts.
TEST_F(frameWalk, AnOlderDesignOpenedFromFileOpenIsConverted) {
    ASSERT_TRUE(cfg::conversion.value) << "the shipped setting";
    const fs::path old = install.work / "older.sch";
    std::string text = tsn::test::readFile(install.design);
    ASSERT_EQ(text.rfind("*version ", 0), 0u);
    text.replace(0, text.find(' ', 9), "*version 5.3");
    tsn::test::writeFile(old, text);

    std::vector<std::string> asked;
    const platform::MessageBoxSink sinkWas =
        platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
            asked.push_back(r.text);
            return r.text.find("was created by an earlier version") != std::string::npos
                       ? platform::MbResult::Yes
                       : platform::unattendedAnswer(r);
        });
    const fileChooser chooserWas =
        setFileChooser([&](const fileChooserRequest& request) -> std::optional<std::string> {
            EXPECT_FALSE(request.save);
            return old.string();
        });
    CChildFrame* preamp = frame->activeChild();
    clickFileCommand(cmd::fileOpen);
    setFileChooser(chooserWas);
    platform::setMessageBoxSink(sinkWas);
    ASSERT_TRUE(win::settleUntil([&] { return frame->activeChild() && frame->activeChild() != preamp; }));
    CChildFrame* opened = frame->activeChild();
    EXPECT_EQ(opened->document().pathName(), old.string());
    ASSERT_EQ(asked.size(), 2u) << ::testing::PrintToString(asked);
    EXPECT_NE(asked[0].find("older.sch"), std::string::npos) << asked[0];
    EXPECT_NE(asked[0].find("was created by an earlier version"), std::string::npos) << asked[0];
    EXPECT_EQ(asked[1],
              "Conversion complete.  Changes will be made permanent the next time the schematic is saved.");
    EXPECT_TRUE(opened->document().isModified()) << "kept for the next save";
    EXPECT_EQ(tsn::test::readFile(old), text) << "nothing written before the save";

    ASSERT_TRUE(win::waitUntilLaidOut(opened->drawWindow()));
    keyInDrawing('S', wxMOD_CONTROL);
    ASSERT_TRUE(win::settleUntil([&] { return !opened->document().isModified(); }));
    const std::string saved = tsn::test::readFile(old);
    EXPECT_NE(saved.rfind("*version 5.3", 0), 0u) << "written in the current version";
    const std::string current = tsn::test::readFile(install.design);
    EXPECT_EQ(saved.substr(0, saved.find(' ', 9)), current.substr(0, current.find(' ', 9)));
    const tsn::test::ToolResult checked = test::checkSchematicFile(old);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
}

// Two designs open, View > Cascade: the windows float over one another a caption's height apart,
// the new design in front. A click on the preamp's window where it shows behind brings it to the
// front as the active window, and Ctrl+S then saves the preamp with the box drawn in it before;
// the independent reader reads the saved file.
TEST_F(frameWalk, CascadedWindowsFloatAndAClickBringsTheOneBehindToTheFront) {
    CChildFrame* preamp = frame->activeChild();
    const std::string before = tsn::test::readFile(install.design);
    // A box in the preamp, then File > New.
    frame->ProcessCommand(toolkitId(cmd::drawBox));
    win::settle(10);
    wxDrawWindow& drawing = preamp->drawWindow();
    const wxSize size = drawing.GetClientSize();
    for (const wxPoint at : {wxPoint{size.x / 3, size.y / 3}, wxPoint{size.x / 3 + 60, size.y / 3 + 40}}) {
        win::moveOn(drawing, at);
        win::clickAt(drawing, at);
        win::settle(10);
    }
    keyInDrawing(WXK_ESCAPE, 0);
    const int32_t level = preamp->view().currentPage()->undoLevel;
    ASSERT_GT(level, 0) << "the box is drawn";
    keyInDrawing('N', wxMOD_CONTROL);
    ASSERT_TRUE(win::settleUntil([&] { return frame->activeChild() && frame->activeChild() != preamp; }));
    CChildFrame* fresh = frame->activeChild();

    clickTab(ribboncat::view);
    clickRibbonButton(ribboncat::view, cmd::cascade);
    ASSERT_TRUE(win::settleUntil([&] { return frame->documents().floating(); }));
    win::settle(20);
    shot("frame_walk_cascade.png");
    wxWindow* lower = frame->documents().holderOf(preamp);
    wxWindow* upper = frame->documents().holderOf(fresh);
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    const wxRect a = lower->GetScreenRect(), b = upper->GetScreenRect();
    const int step = documentArea::captionHeight();
    EXPECT_EQ(b.x - a.x, step);
    EXPECT_EQ(b.y - a.y, step);
    EXPECT_EQ(a.GetSize(), b.GetSize());
    EXPECT_TRUE(a.Intersects(b)) << "the windows overlap";
    EXPECT_EQ(frame->activeChild(), fresh) << "the window in front stays active";
    // A click where the two overlap goes to the window in front: it stays the active one.
    const wxPoint middle{(a.x + b.GetRight()) / 2, (a.y + b.GetBottom()) / 2};
    const auto clickMiddle = [&](CChildFrame* front) {
        wxDrawWindow& shown = front->drawWindow();
        win::clickAt(shown, shown.ScreenToClient(middle));
        win::settle(20);
    };
    clickMiddle(fresh);
    EXPECT_EQ(frame->activeChild(), fresh);

    // A click on the strip of the preamp's drawing that shows left of the new design's window.
    win::clickAt(drawing, {step / 2, drawing.GetClientSize().y / 2});
    EXPECT_TRUE(win::settleUntil([&] { return frame->activeChild() == preamp; })) << "the click activates it";
    shot("frame_walk_cascade_raised.png");
    clickMiddle(preamp);
    EXPECT_EQ(frame->activeChild(), preamp) << "the click went to the window now in front";

    keyInDrawing('S', wxMOD_CONTROL);
    EXPECT_TRUE(win::settleUntil([&] { return tsn::test::readFile(install.design) != before; }))
        << "the preamp was saved with its box";
    EXPECT_TRUE(fresh->document().pathName().empty()) << "the new design was not saved";
    const tsn::test::ToolResult checked = test::checkSchematicFile(install.design);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;

    // The caption dragged 40 pixels right and down moves the window.
    wxWindow* caption = lower->GetChildren().GetFirst()->GetData();
    const wxPoint was = lower->GetPosition();
    const wxPoint grab{60, caption->GetClientSize().y / 2};
    // The points on the screen are taken before the caption moves under the pointer.
    const wxPoint screen = win::screenPointOf(*caption, grab);
    win::pressAt(*caption, grab);
    win::moveToScreen(screen + wxPoint(20, 20));
    win::moveToScreen(screen + wxPoint(40, 40));
    win::release();
    win::settle(10);
    EXPECT_EQ(lower->GetPosition(), was + wxPoint(40, 40));

    // File > Close of the window in front: the other one is the active window.
    clickFileCommand(cmd::fileClose);
    EXPECT_TRUE(win::settleUntil([&] { return frame->activeChild() == fresh; }));
    EXPECT_EQ(frame->documents().windows().size(), 1u);
}

// The attributes of the parts of a saved design as a reader outside the program reads the file:
// one line "<reference> <name> <x> <y>" per attribute line that follows a part line.
tsn::test::ToolResult partTextsOf(const fs::path& file) {
    const char* reader = R"PY(
import sys
part = None
for line in open(sys.argv[1], encoding="latin-1"):
    w = line.split()
    if not w: continue
    if w[0] == "part": part = {"texts": []}
    elif w[0].startswith("@") or w[0] == "*page":
        part = None
    elif w[0] == "a" and part is not None and len(w) >= 10:
        name, value = line.rstrip("\n").split(" ", 9)[9].split("=", 1)
        part["texts"].append((name, w[5], w[6]))
        if name == "REFDES": part["ref"] = value
    if part is not None and "ref" in part:
        for name, x, y in part["texts"]: print(part["ref"], name, x, y)
        part["texts"] = []
)PY";
    return tsn::test::runTool({tsn::test::pythonProgram(), "-c", reader, file.string()});
}

// The rectangle of the pixels of one colour in the window's backing image, in client pixels.
wxRect pixelsOfColour(wxDrawWindow& window, colorref colour) {
    const deviceContext& image = window.backing();
    wxRect out;
    for (int32_t y = 0; y < image.caps().pixelHeight; ++y)
        for (int32_t x = 0; x < image.caps().pixelWidth; ++x)
            if (image.pixel(x, y) == colour)
                out = out.IsEmpty() ? wxRect(x, y, 1, 1) : out.Union(wxRect(x, y, 1, 1));
    return out;
}

// A resistor placed in a new design from the shipped library, its value text clicked at once,
// before anything draws the page again: the text is picked alone and the window frames the text,
// not the part. Dragged, the text moves by itself; the design saved before and after the drag,
// read by a reader outside the program, holds the value's place moved by the drag and the
// part's other texts where they were.
TEST_F(newDesignWalk, AClickOnAJustPlacedPartsValueTextPicksTheText) {
    for (int i = 0; i < 3; ++i)
        command(cmd::zoomInAtOnce);
    const zpoint o = origin();
    placeParts("R", {{o.x + 100, o.y + 100}});
    const std::vector<schitem*> placed = partsNamed("R");
    ASSERT_EQ(placed.size(), 1u);
    schitem* r = placed.front();
    const uint32_t id = r->id;
    auto* part = dynamic_cast<basepart*>(r);
    ASSERT_NE(part, nullptr);
    attribute* value = r->attrs ? r->attrs->findByName("VALUE") : nullptr;
    ASSERT_NE(value, nullptr);
    zbox text{};
    zpoint anchor{};
    {
        currentDrawenv scope(&window->env());
        value->placedBox(text, *r->getPos(), part->symbolOrigin(), part->rotation, part->mirrored != 0);
        value->placedAnchor(anchor, *r->getPos(), part->symbolOrigin(), part->rotation, part->mirrored != 0);
    }
    text.normalize();
    ASSERT_GT(text.x2 - text.x1, 4) << "the text has its width between drawings";
    ASSERT_GT(text.y2 - text.y1, 2);
    const zpoint valueAt = *value->getOrigin(); // its place on the part, as the file gives it
    const zpoint on{(text.x1 + text.x2) / 2, (text.y1 + text.y2) / 2};
    click(on);
    ASSERT_EQ(state().selection.entries.size(), 1u);
    EXPECT_EQ(state().selection.entries.front()->attr, value) << "the text is picked alone, not the part";
    EXPECT_TRUE(state().selection.items.empty());
    // The window frames the text two units out, in the selection's colour.
    const wxPoint corner1 = clientOf({text.x1 - 2, text.y1 - 2}),
                  corner2 = clientOf({text.x2 + 2, text.y2 + 2});
    const wxRect frameShown = pixelsOfColour(*window, kSelectionColor);
    const wxRect textFrame(wxPoint(std::min(corner1.x, corner2.x), std::min(corner1.y, corner2.y)),
                           wxPoint(std::max(corner1.x, corner2.x), std::max(corner1.y, corner2.y)));
    EXPECT_LE(std::abs(frameShown.GetLeft() - textFrame.GetLeft()), 1);
    EXPECT_LE(std::abs(frameShown.GetRight() - textFrame.GetRight()), 1);
    EXPECT_LE(std::abs(frameShown.GetTop() - textFrame.GetTop()), 1);
    EXPECT_LE(std::abs(frameShown.GetBottom() - textFrame.GetBottom()), 1);

    const fs::path saved = install.work / "placed text.sch";
    saveAs(saved);
    ASSERT_TRUE(fs::exists(saved));
    const tsn::test::ToolResult was = partTextsOf(saved);

    // Dragged 20 units to the right: the text moves, the part stays.
    const zpoint partAt = *r->getPos();
    win::pressAt(*window, clientOf(on));
    win::moveOn(*window, clientOf({on.x + 10, on.y}));
    win::moveOn(*window, clientOf({on.x + 20, on.y}));
    win::release();
    win::settle(20);
    schitem* now = pg().findItemById(id);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->getPos()->x, partAt.x);
    EXPECT_EQ(now->getPos()->y, partAt.y);
    auto* nowPart = dynamic_cast<basepart*>(now);
    ASSERT_NE(nowPart, nullptr);
    zpoint moved{};
    {
        currentDrawenv scope(&window->env());
        now->attrs->findByName("VALUE")->placedAnchor(moved, *now->getPos(), nowPart->symbolOrigin(),
                                                      nowPart->rotation, nowPart->mirrored != 0);
    }
    EXPECT_EQ(moved.x - anchor.x, 20) << "the text moved by itself";
    EXPECT_EQ(moved.y, anchor.y);

    keyInDrawing('S', wxMOD_CONTROL);
    const tsn::test::ToolResult checked = test::checkSchematicFile(saved);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    const tsn::test::ToolResult is = partTextsOf(saved);
    ASSERT_EQ(was.exitCode, 0) << was.output;
    ASSERT_EQ(is.exitCode, 0) << is.output;
    const std::string movedValue =
        "R1 VALUE " + std::to_string(valueAt.x + 20) + " " + std::to_string(valueAt.y) + "\n";
    EXPECT_EQ(was.output.find("R1 VALUE"), std::string::npos) << "the value stood where its symbol puts it\n"
                                                              << was.output;
    ASSERT_NE(is.output.find(movedValue), std::string::npos) << is.output;
    std::string others = is.output;
    others.erase(others.find(movedValue), movedValue.size());
    EXPECT_EQ(others, was.output) << "the part's other texts stay where they were";
}

// The analog example opened from File > Open, nothing repainted or panned after: the window
// shows its page fitted to the window it opened in, every part's box inside the client area
// with the part drawn in it. A smaller frame before the designer touches the view fits the page
// to the smaller window; once the designer has zoomed, a new size keeps the zoom.
// The two-level example opened from File > Open is drawn as a designer draws it: each part's
// body is on the window's picture (the amplifiers' triangles, the resistor's box, the
// connector's), not only its texts.
// The share of inked pixels along a line of the drawing, from a to b (-1 when it leaves the picture).
int inkAlong(wxDrawWindow& drawing, const wxImage& shown, zpoint a, zpoint b) {
    int inked = 0, looked = 0;
    for (int k = 0; k <= 20; ++k) {
        zpoint p{a.x + (b.x - a.x) * k / 20, a.y + (b.y - a.y) * k / 20};
        {
            currentDrawenv scope(&drawing.env());
            drawing.env().logicalToDevice(p);
        }
        if (p.x < 0 || p.y < 0 || p.x >= shown.GetWidth() || p.y >= shown.GetHeight())
            continue;
        ++looked;
        bool ink = false;
        for (int dy = -1; dy <= 1 && !ink; ++dy)
            for (int dx = -1; dx <= 1 && !ink; ++dx) {
                const int x = std::clamp(p.x + dx, 0, shown.GetWidth() - 1);
                const int y = std::clamp(p.y + dy, 0, shown.GetHeight() - 1);
                ink = shown.GetRed(x, y) < 160 || shown.GetGreen(x, y) < 160 || shown.GetBlue(x, y) < 160;
            }
        inked += ink;
    }
    return looked == 21 ? inked * 100 / looked : -1;
}

TEST_F(frameWalk, TheTwoLevelExampleOpensWithItsSymbolsDrawn) {
    for (const char* f : {"top.sch", "amp.sch", "twolevel.slb"})
        fs::copy_file(tsn::test::projectDir() / "examples/twolevel" / f, install.work / f);
    CChildFrame* opened = openFromFileOpen(install.work / "top.sch");
    ASSERT_NE(opened, nullptr);
    wxDrawWindow& drawing = opened->drawWindow();
    // The circuit stands in the top left of its sheet: the area around it zoomed to, as Zoom Area
    // does with the rectangle dragged.
    opened->view().zoomArea({40, 40, 660, 260});
    drawing.Refresh();
    win::settle(20);
    const wxImage shown = win::clientShot(drawing);
    win::saveShot(shown, "frame_walk_twolevel_opened.png");
    struct body {
        const char* what;
        zpoint a, b;
    };
    const body bodies[] = {
        {"X1's triangle, its back", {210, 82}, {210, 118}},
        {"X1's triangle, its upper side", {212, 81}, {248, 99}},
        {"X2's triangle, its back", {350, 82}, {350, 118}},
        {"R9's box, its top", {492, 95}, {508, 95}},
        {"J1's box, its left side", {72, 96}, {72, 124}},
    };
    for (const body& b : bodies)
        EXPECT_GE(inkAlong(drawing, shown, b.a, b.b), 90) << b.what;
}

TEST_F(frameWalk, TheDigitalExampleOpensWithItsGatesDrawn) {
    for (const char* f : {"digital.sch", "digital.slb"})
        fs::copy_file(tsn::test::projectDir() / "examples/digital" / f, install.work / f);
    CChildFrame* opened = openFromFileOpen(install.work / "digital.sch");
    ASSERT_NE(opened, nullptr);
    wxDrawWindow& drawing = opened->drawWindow();
    // The gates between their ports, zoomed to as Zoom Area does with the rectangle dragged.
    opened->view().zoomArea({40, 40, 480, 200});
    drawing.Refresh();
    win::settle(20);
    const wxImage shown = win::clientShot(drawing);
    win::saveShot(shown, "frame_walk_digital_opened.png");
    struct body {
        const char* what;
        zpoint a, b;
    };
    const body bodies[] = {
        {"U1's box, its left side", {210, 92}, {210, 148}},
        {"U1's box, its top", {212, 90}, {248, 90}},
        {"U2's box, its top", {330, 90}, {346, 90}},
        {"port A's flag, its top", {62, 90}, {78, 90}},
    };
    for (const body& b : bodies)
        EXPECT_GE(inkAlong(drawing, shown, b.a, b.b), 90) << b.what;
}

TEST_F(frameWalk, TheAnalogExampleOpensWithEveryPartInTheWindow) {
    for (const char* f : {"analog.sch", "analog.slb", "analog.lib", "filter.sch"})
        fs::copy_file(tsn::test::projectDir() / "examples/analog" / f, install.work / f);
    CChildFrame* opened = openFromFileOpen(install.work / "analog.sch");
    ASSERT_NE(opened, nullptr);
    wxDrawWindow& drawing = opened->drawWindow();
    win::settle(20);

    // Every part's box on the window's picture, and the ink in it.
    const auto everyPartShows = [&](const std::string& shotName) {
        const wxImage shown = win::clientShot(drawing);
        win::saveShot(shown, shotName);
        const wxSize client = drawing.GetClientSize();
        ASSERT_EQ(shown.GetSize(), client);
        const std::vector<schitem*> parts = visibleItems(opened->view().currentPage()->parts);
        ASSERT_EQ(parts.size(), 5u);
        for (schitem* part : parts) {
            zbox box{};
            part->getBounds(&box);
            zpoint a{box.x1, box.y1}, b{box.x2, box.y2};
            {
                currentDrawenv scope(&drawing.env());
                drawing.env().logicalToDevice(a);
                drawing.env().logicalToDevice(b);
            }
            const wxRect onScreen(wxPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
                                  wxPoint(std::max(a.x, b.x), std::max(a.y, b.y)));
            SCOPED_TRACE(::testing::Message() << shotName << ": the part at " << box.x1 << "," << box.y1
                                              << ", zoom " << opened->view().zoomLevel());
            EXPECT_TRUE(wxRect(client).Contains(onScreen))
                << onScreen.x << "," << onScreen.y << " " << onScreen.width << "x" << onScreen.height
                << " in " << client.x << "x" << client.y;
            int ink = 0;
            const wxRect inside = onScreen.Intersect(wxRect(client));
            for (int y = inside.y; y < inside.GetBottom(); ++y)
                for (int x = inside.x; x < inside.GetRight(); ++x)
                    if (shown.GetRed(x, y) < 128 || shown.GetGreen(x, y) < 128 || shown.GetBlue(x, y) < 128)
                        ++ink;
            EXPECT_GT(ink, 0) << "the part is drawn in its box";
        }
    };
    everyPartShows("frame_walk_analog_opened.png");
    const int32_t openedZoom = opened->view().zoomLevel();

    const wxSize clientBefore = drawing.GetClientSize();
    frame->SetSize(0, 0, 960, 760);
    ASSERT_TRUE(win::settleUntil([&] { return drawing.GetClientSize() != clientBefore; }));
    ASSERT_TRUE(win::settleUntil([&] { return opened->view().zoomLevel() < openedZoom; }))
        << "fitted to the smaller window";
    win::settle(10);
    everyPartShows("frame_walk_analog_smaller.png");

    keyInDrawing(WXK_PAGEUP, 0); // Zoom In: the designer's own view from now on
    ASSERT_FALSE(HasFailure());
    const viewEntry designers = opened->view().shownView();
    frame->SetSize(0, 0, 1280, 1024);
    ASSERT_TRUE(win::settleUntil([&] { return drawing.GetClientSize() == clientBefore; }));
    win::settle(10);
    EXPECT_EQ(opened->view().shownView(), designers) << "a view the designer changed stays";
}

} // namespace
} // namespace capture
