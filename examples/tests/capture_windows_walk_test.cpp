// NimbCapture's windows walked under Xvfb on a fresh install (the shipped settings and
// libraries, empty configuration folders, a working folder of its own), with the mouse and the
// keys: a half-drawn wire left behind in another window, Edit Part on the part in hand, a
// library part's views, Find on every sheet, Push into a part whose schematic is not made yet,
// Capture Area, Entire Page, the layout commands on the shipped settings, a companion program's
// Find, GoTo into an instance, the zoom readout after a resize, Replace Part's question, the
// zooms that pick their point, and a part the Part Wizard makes and the part editor changes.
// Saved files are read by the independent readers; screenshots go to the artefact folder.
#include "capture_walk.h"

#include "capture/attr_list.h"
#include "capture/cfg_keys.h"
#include "capture/liblist.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/wx/editor_binding.h"
#include "capture/option_dialogs/attribute_list.h"
#include "capture/option_dialogs/questions.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/panes/wx/parts_pane_window.h"
#include "capture/part_editor/wx/sym_frame.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/sheet_dialogs/find_objects.h"
#include "capture/sheet_dialogs/replace_part.h"
#include "capture/shell/document_area.h"
#include "capture/shell/ribbon.h"
#include "capture/shell/sched_view.h"
#include "capture/shell/wx_status_bar.h"
#include "capture/symdef.h"
#include "capture/wx_draw_window.h"

#include "platform/paths.h"
#include "platform/ui/ribbon.h"

#include "schematic_file_check.h"

#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dataobj.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace capture {
namespace {

namespace fs = std::filesystem;
namespace win = tsn::test::window;

struct windowsWalk : ::testing::Test {
    freshInstall install;
    captureWalk walk;

    // The files of an example copied into the working folder, the design renamed when asked.
    fs::path copyExample(const std::string& example, const std::vector<std::string>& files,
                         const std::string& designAs = {}) {
        fs::path design;
        for (const std::string& f : files) {
            fs::path to = install.work / f;
            if (!designAs.empty() && fs::path(f).extension() == ".sch" && design.empty())
                to = install.work / designAs;
            fs::copy_file(tsn::test::projectDir() / "examples" / example / f, to,
                          fs::copy_options::overwrite_existing);
            if (fs::path(f).extension() == ".sch" && design.empty())
                design = to;
        }
        return design;
    }
    fs::path copyPreamp(const std::string& as = "preamp.sch") {
        return copyExample("preamp", {"preamp.sch", "preamp.slb", "preamp.plb"}, as);
    }
    fs::path copyTwoLevel() { return copyExample("twolevel", {"top.sch", "amp.sch", "twolevel.slb"}); }

    void clickRibbon(int category, int command, const std::string& item = {}) {
        walk.clickRibbon(category, command, item);
    }
    // The tab of a document window clicked, as the designer brings it to the front.
    void clickTabOf(CChildFrame& window) {
        for (wxWindow* child : walk.frame->documents().GetChildren()) {
            auto* tabs = dynamic_cast<wxAuiTabCtrl*>(child);
            if (!tabs || !tabs->IsShown())
                continue;
            const wxSize size = tabs->GetClientSize();
            for (int x = 2; x < size.x; x += 4)
                for (int y = 2; y < size.y; y += 4) {
                    wxWindow* hit = nullptr;
                    if (tabs->TabHitTest(x, y, &hit) && hit == &window) {
                        win::clickAt(*tabs, {x, y});
                        ASSERT_TRUE(settleUntil([&] { return walk.frame->activeChild() == &window; }));
                        walk.followActiveWindow();
                        return;
                    }
                }
        }
        FAIL() << "no tab for " << window.GetTitle();
    }
    // The button of a dialog clicked.
    static void clickButton(wxDialog& d, int id) {
        wxWindow* button = d.FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        win::clickAt(*button, {button->GetSize().x / 2, button->GetSize().y / 2});
    }
    // A text typed into a dialog's field, replacing what it held.
    static void typeInto(wxDialog& d, int id, const std::string& text) {
        wxWindow* field = d.FindWindow(id);
        ASSERT_NE(field, nullptr) << id;
        ASSERT_TRUE(win::giveFocus(*field));
        if (auto* combo = dynamic_cast<wxComboBox*>(field))
            combo->SelectAll();
        else if (auto* edit = dynamic_cast<wxTextCtrl*>(field))
            edit->SelectAll();
        win::typeText(text);
        ASSERT_TRUE(settleUntil([&] {
            auto* combo = dynamic_cast<wxComboBox*>(field);
            auto* edit = dynamic_cast<wxTextCtrl*>(field);
            return (combo && combo->GetValue() == text) || (edit && edit->GetValue() == text);
        })) << "typed into " << id;
    }
    // The designators of the parts a window has selected.
    static std::vector<std::string> selectedIn(CChildFrame& window) {
        std::vector<std::string> out;
        if (windowInputHandler* input = window.inputHandler())
            for (schitem* item : input->selectedItems())
                if (item->attrs && item->attrs->valueOfKind(akREFDES))
                    out.push_back(item->attrs->valueOfKind(akREFDES));
        std::sort(out.begin(), out.end());
        return out;
    }
    // A part of the Parts pane's list picked (once its search has ended), its preview shown.
    void pickInPartsPane(const std::string& name) {
        ASSERT_TRUE(settleUntil([&] { return !walk.parts->model().searching() && walk.parts->model().partRowCount() > 0; }));
        int32_t row = -1;
        for (int32_t i = 0; i < walk.parts->model().partRowCount() && row < 0; ++i)
            if (walk.parts->model().partText(i) == name)
                row = i;
        ASSERT_GE(row, 0) << name << " is not in the Parts pane";
        ASSERT_TRUE(walk.parts->model().selectPart(row)) << name;
    }
    static schitem* partNamed(page& pg, const std::string& refdes) {
        for (schitem* item : visibleItems(pg.parts))
            if (item->attrs && item->attrs->valueOfKind(akREFDES) && item->attrs->valueOfKind(akREFDES) == refdes)
                return item;
        return nullptr;
    }
    // A click on a part of the page shown, where it picks the part alone.
    void clickPart(const std::string& refdes) {
        schitem* item = partNamed(walk.pg(), refdes);
        ASSERT_NE(item, nullptr) << refdes;
        const std::optional<zpoint> at = pointOnPart(walk.child(), *item);
        ASSERT_TRUE(at.has_value()) << refdes;
        walk.hand.clickAt(*at);
        ASSERT_EQ(selectedIn(walk.child()), std::vector<std::string>{refdes});
    }
    static int wiresIn(const fs::path& file) {
        const std::string text = tsn::test::readFile(file);
        int count = 0;
        for (size_t at = text.find("\nw "); at != std::string::npos; at = text.find("\nw ", at + 1))
            ++count;
        return count;
    }
    static void expectReadable(const fs::path& file) {
        const tsn::test::ToolResult checked = test::checkSchematicFile(file);
        EXPECT_EQ(checked.exitCode, 0) << file << ": " << checked.output;
    }
    // The area the active window shows, in drawing units.
    zbox shownArea() {
        zpoint origin{}, extent{};
        walk.child().drawWindow().env().getVisibleArea(&origin, &extent);
        return {origin.x, origin.y, origin.x + extent.x, origin.y + extent.y};
    }
};

// Two designs open; in the second W and one click begin a wire; the first's tab clicked, then
// the second's again, then a click elsewhere: the wire was given up when its window was left,
// so the click draws nothing and the saved file holds the wires it had.
TEST_F(windowsWalk, LeavingAWindowGivesUpTheWireBegunThere) {
    const fs::path a = copyPreamp("a.sch");
    const fs::path b = copyPreamp("b.sch");
    ASSERT_NO_FATAL_FAILURE(walk.start({a.string(), b.string()}));
    const int wiresBefore = wiresIn(b);
    CChildFrame* second = walk.frame->activeChild();
    ASSERT_EQ(fs::path(second->document().pathName()).filename(), "b.sch");
    CChildFrame* first = walk.frame->windowsOf(*walk.app.findDocument(a.string())).front();
    const zpoint base = walk.drawingBase();
    walk.hand.key('W');
    walk.hand.clickAt(base);
    ASSERT_EQ(walk.st().mode, actmode::wireDraw) << "the wire is begun";
    ASSERT_NO_FATAL_FAILURE(clickTabOf(*first));
    ASSERT_NO_FATAL_FAILURE(clickTabOf(*second));
    EXPECT_EQ(walk.st().mode, actmode::idle) << "the wire was given up when the window was left";
    walk.hand.clickAt({base.x + 60, base.y + 40});
    walk.hand.key(WXK_ESCAPE);
    walk.shot("windows_walk_wire_left.png");
    walk.saveWithKeys();
    EXPECT_EQ(wiresIn(b), wiresBefore) << "no wire was drawn";
    expectReadable(b);
}


// Home > Find > Find Objects, PART=R on all sheets of the three-sheet example: each sheet with
// matches shows them in a window of its own (this one for its own sheet, a new one for each
// other), fitted, the last one in front; the status line counts them all.
TEST_F(windowsWalk, FindOnAllSheetsShowsEachSheetsMatchesInAWindowOfItsOwn) {
    const fs::path design = copyPreamp();
    ASSERT_NO_FATAL_FAILURE(walk.start({design.string()}));
    CVschedDoc& doc = walk.child().document();
    win::DialogAnswer find([](wxDialog& d) {
        typeInto(d, findobjid::property, "PART");
        typeInto(d, findobjid::value, "R");
        // Scope: All Sheets, chosen from the list.
        auto* scope = dynamic_cast<wxComboBox*>(d.FindWindow(findobjid::scope));
        ASSERT_NE(scope, nullptr);
        scope->SetSelection(1);
        wxCommandEvent chosen(wxEVT_COMBOBOX, scope->GetId());
        chosen.SetEventObject(scope);
        chosen.SetInt(1);
        scope->GetEventHandler()->ProcessEvent(chosen);
        settle(5);
        win::saveShot(win::grabWindow(d), "windows_walk_find_dialog.png");
        clickButton(d, dlgid::ok);
    });
    ASSERT_NO_FATAL_FAILURE(clickRibbon(ribboncat::home, 33081, "Find Objects"));
    ASSERT_TRUE(find.waitUntilAnswered());
    ASSERT_TRUE(settleUntil([&] { return walk.frame->windowsOf(doc).size() == 3; }))
        << walk.frame->windowsOf(doc).size() << " windows";
    std::map<int, std::vector<std::string>> byPage;
    for (CChildFrame* w : walk.frame->windowsOf(doc))
        byPage[w->view().currentPageNumber()] = selectedIn(*w);
    EXPECT_EQ(byPage[1], (std::vector<std::string>{"R1", "R2", "R6"}));
    EXPECT_EQ(byPage[2], (std::vector<std::string>{"R3", "R4"}));
    EXPECT_EQ(byPage[3], (std::vector<std::string>{"R5"}));
    ASSERT_NE(walk.frame->activeChild(), nullptr);
    EXPECT_EQ(walk.frame->activeChild()->view().currentPageNumber(), 3) << "the last sheet's window in front";
    EXPECT_EQ(walk.frame->statusBar().model().prompt(), "6 item(s) selected");
    walk.followActiveWindow();
    walk.shot("windows_walk_find_third_sheet.png");
}

// View > Push Down on X1 of the two-level example without its child schematic: the child is
// made with an interface port for each of X1's pins and opens below the top as its instance.
TEST_F(windowsWalk, PushDownIntoAPartWithoutItsSchematicMakesIt) {
    const fs::path top = copyTwoLevel();
    fs::remove(install.work / "amp.sch");
    ASSERT_NO_FATAL_FAILURE(walk.start({top.string()}));
    CChildFrame* topWindow = walk.frame->activeChild();
    const symdef* symbol = partNamed(walk.pg(), "X1")->getSymbol();
    ASSERT_NE(symbol, nullptr);
    ASSERT_NO_FATAL_FAILURE(clickPart("X1"));
    ASSERT_NO_FATAL_FAILURE(clickRibbon(ribboncat::view, 4872));
    ASSERT_TRUE(settleUntil([&] { return walk.frame->activeChild() != topWindow; })) << walk.boxes.texts.size();
    walk.followActiveWindow();
    const std::string title = walk.child().GetTitle().utf8_string();
    EXPECT_NE(title.find("X1."), std::string::npos) << title;
    EXPECT_NE(title.find("amp.sch"), std::string::npos) << title;
    ASSERT_TRUE(fs::exists(install.work / "amp.sch"));
    expectReadable(install.work / "amp.sch");
    std::set<std::string> ports, pins;
    portiter it(&walk.pg().ports);
    for (schitem* item = it.first(1); item; item = it.next(1))
        ports.insert(item->getPinName(0, nullptr));
    for (int i = 0; i < symbol->getPinCount(); ++i)
        pins.insert(symbol->pinDefAt(i)->getName());
    EXPECT_EQ(ports, pins);
    walk.shot("windows_walk_pushed_new_child.png");
}

// Home > Zoom All shows the whole page with the border's strips round it.
TEST_F(windowsWalk, ZoomAllShowsTheBorderStrips) {
    const fs::path design = copyPreamp();
    ASSERT_NO_FATAL_FAILURE(walk.start({design.string()}));
    ASSERT_NO_FATAL_FAILURE(clickRibbon(ribboncat::home, 5126));
    zpoint size{}, margin{};
    ASSERT_TRUE(walk.child().view().getExtent(size, margin));
    ASSERT_GT(margin.x, 0);
    // The strips show whole, to the unit the scroll limit's rounding to a pixel leaves.
    const zbox shown = shownArea();
    EXPECT_LE(shown.x1, -margin.x + 1);
    EXPECT_LE(shown.y1, -margin.y + 1);
    EXPECT_GE(shown.x2, size.x - margin.x - 1);
    EXPECT_GE(shown.y2, size.y - margin.y - 1);
    walk.shot("windows_walk_zoom_all.png");
}

// Tools > More > Layout on the shipped settings, which name no layout editor: Browse Netlist,
// Browse Back Annotation Log, Cross Probe Layout and Run Layout Editor stand open, and Run Layout
// Editor says that none is configured.
TEST_F(windowsWalk, TheLayoutCommandsStandOpenWithoutALayoutEditor) {
    ASSERT_STREQ(cfg::WENDAROCMD.c_str(), "") << "as shipped";
    const fs::path design = copyPreamp();
    ASSERT_NO_FATAL_FAILURE(walk.start({design.string()}));
    platform::ui::RibbonWindow& ribbon = walk.frame->ribbon();
    const wxRect tab = ribbon.tabRect(ribboncat::tools);
    win::clickAt(*ribbon.bar(), {tab.x + tab.width / 2, tab.y + tab.height / 2});
    settle(5);
    std::map<std::string, bool> open;
    walk.frame->setPopupChooser([&open](wxWindow*, wxMenu& menu, const wxPoint&) {
        int run = wxID_NONE;
        for (const wxMenuItem* entry : menu.GetMenuItems()) {
            open[entry->GetItemLabelText().utf8_string()] = entry->IsEnabled();
            if (entry->GetItemLabelText() == "Run Layout Editor")
                run = entry->GetId();
        }
        return run;
    });
    wxRibbonButtonBar* bar = ribbon.buttonBarOf(ribboncat::tools, cmd::moreLayout);
    ASSERT_NE(bar, nullptr);
    const wxRect r = bar->GetItemRect(toolkitId(cmd::moreLayout));
    win::clickAt(*bar, {r.x + r.width / 2, r.y + r.height / 3});
    settle(10);
    walk.frame->setPopupChooser({});
    for (const char* command :
         {"Run Layout Editor", "Browse Back Annotation Log", "Browse Netlist", "Cross Probe Layout"})
        EXPECT_TRUE(open[command]) << command;
    EXPECT_NE(std::find(walk.boxes.texts.begin(), walk.boxes.texts.end(), "No layout editor has been configured"),
              walk.boxes.texts.end())
        << ::testing::PrintToString(walk.boxes.texts);
}


// Home > Find > Replace Part, R by C on this sheet: the question that it cannot be undone has a
// "Don't show this dialog again." box; ticked and OK, the parts are replaced and the next
// Replace Part asks nothing. The saved design is read by the independent reader.
TEST_F(windowsWalk, ReplacePartsQuestionCanBeTurnedOff) {
    const fs::path design = copyPreamp();
    ASSERT_NO_FATAL_FAILURE(walk.start({design.string()}));
    cfg::WarnUndoRedo.value = 1;
    std::optional<win::DialogAnswer> question;
    bool offered = false;
    const auto replace = [&](const std::string& from, const std::string& to, bool expectQuestion) {
        win::DialogAnswer dialog([&, from, to, expectQuestion](wxDialog& d) {
            typeInto(d, repid::currentPart, from);
            typeInto(d, repid::newPart, to);
            clickButton(d, repid::currentSheet);
            if (expectQuestion)
                question.emplace([&](wxDialog& q) {
                    auto* box = dynamic_cast<wxCheckBox*>(q.FindWindow(mgrCheck::dontShow));
                    offered = box && box->GetLabel() == "Don't show this dialog again.";
                    if (box)
                        win::clickAt(*box, {6, box->GetSize().y / 2});
                    ASSERT_TRUE(settleUntil([&] { return box && box->GetValue(); }));
                    win::saveShot(win::grabWindow(q), "windows_walk_replace_question.png");
                    clickButton(q, dlgid::ok);
                });
            clickButton(d, dlgid::ok);
        });
        ASSERT_NO_FATAL_FAILURE(clickRibbon(ribboncat::home, 33081, "Replace Part"));
        ASSERT_TRUE(dialog.waitUntilAnswered());
        if (expectQuestion) {
            ASSERT_TRUE(question->waitUntilAnswered()) << "the question came";
            question.reset();
        }
        settle(10);
    };
    ASSERT_NO_FATAL_FAILURE(replace("R", "C", true));
    EXPECT_TRUE(offered);
    EXPECT_FALSE(cfg::WarnUndoRedo) << "not asked again";
    EXPECT_EQ(walk.frame->statusBar().model().prompt(), "3 item(s) replaced");
    ASSERT_NO_FATAL_FAILURE(replace("C", "R", false));
    EXPECT_EQ(walk.frame->statusBar().model().prompt(), "4 item(s) replaced") << "C1 as well, without a question";
    walk.saveWithKeys();
    expectReadable(design);
    cfg::WarnUndoRedo.value = 1;
}

// View > Zoom In at Point asks for the point and zooms about it at the click; Zoom Out at Point
// while a wire is drawn zooms about the pointer at once and the wire goes on, and is saved.
TEST_F(windowsWalk, TheZoomsAtAPointPickItOrKeepTheWireGoing) {
    const fs::path design = copyPreamp();
    ASSERT_NO_FATAL_FAILURE(walk.start({design.string()}));
    const int wiresBefore = wiresIn(design);
    const int32_t fitted = walk.child().view().zoomLevel();
    ASSERT_NO_FATAL_FAILURE(clickRibbon(ribboncat::view, cmd::zoomIn));
    EXPECT_EQ(walk.st().mode, actmode::zoomIn);
    EXPECT_EQ(walk.frame->statusBar().model().prompt(), "Select point to zoom in about");
    EXPECT_EQ(walk.child().view().zoomLevel(), fitted) << "nothing before the click";
    const zpoint base = walk.drawingBase();
    walk.hand.clickAt(base);
    EXPECT_GT(walk.child().view().zoomLevel(), fitted);
    EXPECT_EQ(walk.st().mode, actmode::idle);

    const zpoint from = walk.drawingBase();
    walk.hand.key('W');
    walk.hand.clickAt(from);
    walk.hand.moveTo({from.x + 40, from.y});
    const int32_t drawing = walk.child().view().zoomLevel();
    ASSERT_NO_FATAL_FAILURE(clickRibbon(ribboncat::view, cmd::zoomOut));
    EXPECT_LT(walk.child().view().zoomLevel(), drawing);
    EXPECT_EQ(walk.st().mode, actmode::wireDraw) << "the wire goes on";
    walk.hand.doubleClickAt({from.x + 40, from.y});
    walk.hand.key(WXK_ESCAPE);
    walk.shot("windows_walk_wire_through_zoom.png");
    walk.saveWithKeys();
    EXPECT_EQ(wiresIn(design), wiresBefore + 1);
    expectReadable(design);
}

// The main window made smaller after the design opened: the opening view is fitted again, and
// the status bar's zoom reads the zoom it now has.
TEST_F(windowsWalk, TheZoomReadoutFollowsTheRefitAfterAResize) {
    const fs::path design = copyPreamp();
    ASSERT_NO_FATAL_FAILURE(walk.start({design.string()}));
    const int32_t opened = walk.child().view().zoomLevel();
    walk.frame->SetSize(walk.frame->GetSize().x - 400, walk.frame->GetSize().y - 300);
    ASSERT_TRUE(settleUntil([&] { return walk.child().view().zoomLevel() != opened; })) << "refitted";
    const auto readout = [&] {
        const statusElement* zoom = walk.frame->statusBar().model().element(statusid::zoomPane);
        return zoom ? zoom->text : std::string();
    };
    const std::string expected = std::to_string(walk.child().view().zoomLevel()) + "%";
    EXPECT_TRUE(settleUntil([&] { return readout() == expected; })) << readout() << " for " << expected;
    win::saveShot(win::grabWindow(*walk.frame), "windows_walk_resized_frame.png");
}

// A companion program's Find of R1, a part the window shows: R1 is selected and the view stays
// as it was; zoomed in far from it, the next Find brings it into the middle at the same zoom.
TEST_F(windowsWalk, ACompanionFindOfAPartInSightLeavesTheViewAlone) {
    const fs::path design = copyPreamp();
    ASSERT_NO_FATAL_FAILURE(walk.start({design.string()}));
    const zbox before = shownArea();
    const int32_t zoom = walk.child().view().zoomLevel();
    const std::string request = "Find \"" + design.string() + "\" x y REFDES=R1";
    ASSERT_TRUE(walk.frame->runMessageCommand(request));
    settle(10);
    EXPECT_EQ(selectedIn(walk.child()), std::vector<std::string>{"R1"});
    EXPECT_EQ(walk.child().view().zoomLevel(), zoom);
    EXPECT_EQ(shownArea().x1, before.x1);
    EXPECT_EQ(shownArea().y1, before.y1);

    schitem* r1 = partNamed(walk.pg(), "R1");
    zbox box{};
    r1->getBounds(&box);
    box.normalize();
    // Far right of R1, zoomed in: R1 is out of sight.
    walk.child().view().panTo({box.x2 + 900, box.y2 + 600});
    for (int i = 0; i < 3; ++i)
        walk.hand.key(WXK_PAGEUP);
    const int32_t near = walk.child().view().zoomLevel();
    ASSERT_FALSE(shownArea().contains({box.x1, box.y1}));
    ASSERT_TRUE(walk.frame->runMessageCommand(request));
    settle(10);
    const zbox after = shownArea();
    EXPECT_EQ(walk.child().view().zoomLevel(), near) << "centred, not zoomed";
    EXPECT_TRUE(after.contains({box.x1, box.y1}) && after.contains({box.x2, box.y2}));
    walk.shot("windows_walk_companion_find.png");
}

// A companion program's GoTo into X1's instance of amp.sch (its file, instance text and
// hierarchy path): the window shows the instance below the top, titled as Push Down titles it,
// and Pop Up goes back to the top's window.
TEST_F(windowsWalk, AGoToIntoAnInstanceStandsBelowTheTop) {
    const fs::path top = copyTwoLevel();
    ASSERT_NO_FATAL_FAILURE(walk.start({top.string()}));
    CChildFrame* topWindow = walk.frame->activeChild();
    schitem* x1 = partNamed(walk.pg(), "X1");
    ASSERT_NE(x1, nullptr);
    const std::string instance = "1;" + std::to_string(x1->id) + ":";
    const std::string request = "GoTo \"" + top.string() + "\" X=300 Y=100 PAGE=1 x \"" +
                                (install.work / "amp.sch").string() + "\" \"" + instance + "\" X1.";
    ASSERT_TRUE(walk.frame->runMessageCommand(request));
    ASSERT_TRUE(settleUntil([&] { return walk.frame->activeChild() != topWindow; }));
    walk.followActiveWindow();
    const std::string title = walk.child().GetTitle().utf8_string();
    EXPECT_NE(title.find("X1. amp.sch"), std::string::npos) << title;
    walk.shot("windows_walk_goto_instance.png");
    ASSERT_NO_FATAL_FAILURE(clickRibbon(ribboncat::view, 4873));
    EXPECT_TRUE(settleUntil([&] { return walk.frame->activeChild() == topWindow; })) << "Pop Up goes back";
}

// A frame dragged round R1, Home > Capture Area: the picture on the clipboard is the drawing
// alone, without the selection's red frames or the area's dashed frame.
TEST_F(windowsWalk, CaptureAreaCopiesTheDrawingWithoutTheHighlight) {
    const fs::path design = copyPreamp();
    ASSERT_NO_FATAL_FAILURE(walk.start({design.string()}));
    schitem* r1 = partNamed(walk.pg(), "R1");
    zbox box{};
    r1->getBounds(&box);
    box.normalize();
    const wxPoint from = walk.hand.clientOf({box.x1 - 30, box.y1 - 30});
    const wxPoint to = walk.hand.clientOf({box.x2 + 30, box.y2 + 30});
    win::dragFromTo(walk.child().drawWindow(), from, to);
    ASSERT_TRUE(settleUntil([&] { return walk.frame->commandEnabled(cmd::copyToClipboard); })) << "no area";
    ASSERT_EQ(selectedIn(walk.child()), std::vector<std::string>{"R1"});
    walk.shot("windows_walk_capture_area_selected.png");
    if (wxTheClipboard->Open()) {
        wxTheClipboard->Clear();
        wxTheClipboard->Close();
    }
    ASSERT_NO_FATAL_FAILURE(clickRibbon(ribboncat::home, cmd::copyToClipboard));
    wxBitmapDataObject picture;
    ASSERT_TRUE(wxTheClipboard->Open());
    const bool got = wxTheClipboard->IsSupported(wxDF_BITMAP) && wxTheClipboard->GetData(picture);
    wxTheClipboard->Close();
    ASSERT_TRUE(got) << "the area is on the clipboard as a picture";
    const wxImage image = picture.GetBitmap().ConvertToImage();
    win::saveShot(image, "windows_walk_captured_area.png");
    int red = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            red += image.GetRed(x, y) > 150 && image.GetGreen(x, y) < 90 && image.GetBlue(x, y) < 90;
    EXPECT_EQ(red, 0) << "selection frames in the picture";
    EXPECT_GT(image.GetWidth(), 20);
    // The highlight is drawn again in the window.
    EXPECT_EQ(selectedIn(walk.child()), std::vector<std::string>{"R1"});
}

// X1 (a part, not a block) clicked and Edit > Views (Ctrl+Shift+A): its views are shown in Show
// Views (the part's label as its caption, the note that the symbol editor changes them),
// without Apply, Browse or Delete; OK leaves them, the library and the design as they were.
TEST_F(windowsWalk, ALibraryPartsViewsAreShownReadOnly) {
    const fs::path top = copyTwoLevel();
    ASSERT_NO_FATAL_FAILURE(walk.start({top.string()}));
    const std::string library = tsn::test::readFile(install.work / "twolevel.slb");
    ASSERT_NO_FATAL_FAILURE(clickPart("X1"));
    std::string note;
    bool applies = true;
    std::string view;
    win::DialogAnswer show([&](wxDialog& d) {
        if (wxWindow* text = d.FindWindow(atex::viewsNote))
            note = text->GetLabel().utf8_string();
        applies = d.FindWindow(atex::save) || d.FindWindow(atex::browse) || d.FindWindow(atex::remove);
        if (auto* field = dynamic_cast<wxTextCtrl*>(d.FindWindow(1031)))
            view = field->GetValue().utf8_string();
        win::saveShot(win::grabWindow(d), "windows_walk_show_views.png");
        clickButton(d, dlgid::ok);
    });
    walk.hand.key('A', wxMOD_CONTROL | wxMOD_SHIFT);
    ASSERT_TRUE(show.waitUntilAnswered());
    EXPECT_NE(note.find("views must be changed using the"), std::string::npos) << note;
    EXPECT_FALSE(applies);
    EXPECT_EQ(view, "amp.sch");
    EXPECT_FALSE(walk.child().document().isModified()) << "nothing changed";
    EXPECT_EQ(tsn::test::readFile(install.work / "twolevel.slb"), library);
}

// The Parts pane's 74LS00 in hand, a right click, Edit Part, OK to the question: the part
// editor opens on the part in hand.
TEST_F(windowsWalk, EditPartWhilePlacingEditsThePartInHand) {
    const fs::path design = copyPreamp();
    ASSERT_NO_FATAL_FAILURE(walk.start({design.string()}));
    ASSERT_NO_FATAL_FAILURE(pickInPartsPane("74LS00"));
    wxButton* place = walk.parts->commandButton(partscmd::placePart);
    ASSERT_NE(place, nullptr);
    ASSERT_TRUE(settleUntil([&] { return place->IsEnabled(); }));
    walk.clickIn(*place, wxRect(place->GetClientSize()));
    ASSERT_EQ(walk.st().mode, actmode::placeItems);
    const zpoint at = walk.drawingBase();
    walk.hand.moveTo(at);
    std::vector<std::string> offered;
    setContextMenuShower([&offered](wxWindow&, wxMenu& menu, const wxPoint&) {
        int chosen = wxID_NONE;
        for (const wxMenuItem* entry : menu.GetMenuItems()) {
            offered.push_back(entry->GetItemLabelText().utf8_string());
            if (entry->GetItemLabelText() == "Edit Part" && entry->IsEnabled())
                chosen = entry->GetId();
        }
        return chosen;
    });
    win::DialogAnswer warning([](wxDialog& d) { clickButton(d, dlgid::ok); });
    win::clickAt(walk.child().drawWindow(), walk.hand.clientOf(at), 3 /* the right button */);
    setContextMenuShower({});
    CSymFrame* editor = nullptr;
    ASSERT_TRUE(settleUntil([&] { return (editor = activePartEditorWindow()) != nullptr; }))
        << ::testing::PrintToString(offered) << " " << walk.frame->statusBar().model().prompt();
    ASSERT_NE(editor->editor().state.symbol, nullptr);
    EXPECT_EQ(std::string(editor->editor().state.symbol->name()), "74LS00");
    settle(10);
    win::saveShot(win::grabWindow(*editor), "windows_walk_edit_part_in_hand.png");
    editor->Close(true);
    settle(10);
}


// The part editor opened from View > Part Editor, its Part > Symbol Wizard: MYPART, a rectangle
// with two pins, into a new library my.slb of the working folder; the stored part has a part's
// type attributes (REFDES "U?", PART, PKGTYPE, VALUE, TOLERANCE), read by the independent
// library reader. The library configured (the part editor's question, else the Parts pane's Add
// Library), MYPART placed from the pane shows a designator. A third pin added in the same part
// editor (Draw > Pin by its keys) and saved (Ctrl+S): the placed part and the pane's preview
// take it at once, and the saved design is read by the independent reader.
TEST_F(windowsWalk, APartMadeInThePartEditorShowsItsDesignatorAndItsSaveReachesThePage) {
    const fs::path design = copyPreamp();
    ASSERT_NO_FATAL_FAILURE(walk.start({design.string()}));
    const fs::path library = install.work / "my.slb";
    {
        win::DialogAnswer warning([](wxDialog& d) { clickButton(d, dlgid::ok); });
        ASSERT_NO_FATAL_FAILURE(clickRibbon(ribboncat::view, 4104));
    }
    CSymFrame* editor = nullptr;
    ASSERT_TRUE(settleUntil([&] { return (editor = activePartEditorWindow()) != nullptr; }));
    ASSERT_TRUE(win::giveFocus(editor->drawWindow()));
    {
        win::DialogAnswer wizard([&library](wxDialog& d) {
            typeInto(d, 1391, "MYPART");
            wxWindow* pins = d.FindWindowByLabel("Pins:");
            ASSERT_NE(pins, nullptr);
            typeInto(d, pins->GetNextSibling()->GetId(), "2");
            clickButton(d, 1399);
            typeInto(d, 1464, library.string());
            settle(5);
            win::saveShot(win::grabWindow(d), "windows_walk_part_wizard.png");
            clickButton(d, wxID_OK);
        });
        win::MenuAnswer pick([] { win::pressKey('W'); });
        win::pressKey('P', wxMOD_ALT);
        ASSERT_TRUE(pick.waitUntilAnswered());
        ASSERT_TRUE(wizard.waitUntilAnswered());
    }
    ASSERT_TRUE(settleUntil([&] { return fs::exists(library); })) << ::testing::PrintToString(walk.boxes.texts);
    ASSERT_NE(editor->editor().state.symbol, nullptr);
    ASSERT_EQ(std::string(editor->editor().state.symbol->name()), "MYPART");
    const auto read = tsn::test::runTool(
        {tsn::test::pythonProgram(), (tsn::test::projectDir() / "schematic/library/tests/check_library_file.py").string(),
         library.string()});
    EXPECT_EQ(read.exitCode, 0) << read.output;
    const std::string text = tsn::test::readFile(library);
    for (const char* attribute : {"REFDES=U?", "PART=", "PKGTYPE=", "VALUE=", "TOLERANCE="})
        EXPECT_NE(text.find(attribute), std::string::npos) << attribute << " in\n" << text;

    // The library among the configured ones: the Parts pane's Add Library unless the part
    // editor's question took it in.
    walk.followActiveWindow();
    if (!symbolLibraryManager().findByPath(platform::toStoredPath(library))) {
        wxButton* add = walk.parts->commandButton(partscmd::addLibrary);
        ASSERT_NE(add, nullptr);
        win::DialogAnswer chooser([&library](wxDialog& shown) {
            if (auto* files = dynamic_cast<wxFileDialog*>(&shown)) {
                files->SetPath(wxString::FromUTF8(library.string()));
                win::settleUntil([&] { return !files->GetPath().empty(); });
                shown.EndModal(wxID_OK);
            }
        });
        walk.clickIn(*add, wxRect(add->GetClientSize()));
        ASSERT_TRUE(chooser.waitUntilAnswered());
    }
    // Back in the schematic window (a click on its sheet): the Parts pane serves it again.
    const zpoint at = walk.drawingBase();
    walk.hand.clickAt(at);
    walk.hand.key(WXK_ESCAPE);
    ASSERT_TRUE(settleUntil([&] { return walk.parts->activeView() == activeViewKind::schematic; }));
    ASSERT_NO_FATAL_FAILURE(walk.placeFromPane("MYPART", {at.x + 100, at.y + 100}));
    const auto placedPart = [&]() -> schitem* {
        for (schitem* item : visibleItems(walk.pg().parts))
            if (const symdef* symbol = item->getSymbol(); symbol && std::string(symbol->name()) == "MYPART")
                return item;
        return nullptr;
    };
    ASSERT_NE(placedPart(), nullptr) << "MYPART was placed";
    ASSERT_NE(placedPart()->attrs, nullptr);
    const char* refdes = placedPart()->attrs->valueOfKind(akREFDES);
    ASSERT_NE(refdes, nullptr) << "the placed part has a designator";
    EXPECT_EQ(std::string(refdes).rfind('U', 0), 0u) << refdes;
    ASSERT_EQ(placedPart()->getSymbol()->pins.size(), 2u);
    walk.shot("windows_walk_mypart_placed.png");

    // Draw > Pin in the same part editor, a click, Esc, Ctrl+S.
    ASSERT_TRUE(win::giveFocus(editor->drawWindow()));
    {
        win::MenuAnswer pick([] { win::pressKey('P'); });
        win::pressKey('D', wxMOD_ALT);
        ASSERT_TRUE(pick.waitUntilAnswered());
    }
    ASSERT_TRUE(settleUntil([&] { return editor->editor().state.mode == symMode::pinPlacing; }));
    const symdef& edited = *editor->editor().state.symbol;
    win::clickAt(editor->drawWindow(), editor->clientPointOf(edited.width, 10));
    win::pressKey(WXK_ESCAPE);
    settle(5);
    ASSERT_EQ(edited.pins.size(), 3u) << "the third pin";
    win::saveShot(win::grabWindow(*editor), "windows_walk_mypart_third_pin.png");
    win::pressKey('S', wxMOD_CONTROL);
    ASSERT_TRUE(settleUntil([&] { return tsn::test::readFile(library) != text; })) << "saved";
    ASSERT_NE(placedPart(), nullptr);
    EXPECT_TRUE(settleUntil([&] { return placedPart()->getSymbol()->pins.size() == 3u; }))
        << "the page shows the saved part";
    editor->Close(true);
    settle(10);
    walk.followActiveWindow();
    // MYPART picked in the Parts pane: its preview is the saved part.
    ASSERT_NO_FATAL_FAILURE(pickInPartsPane("MYPART"));
    ASSERT_NE(walk.parts->model().previewDefinition(), nullptr);
    EXPECT_EQ(walk.parts->model().previewDefinition()->pins.size(), 3u) << "the Parts pane shows the saved part";
    walk.shot("windows_walk_mypart_three_pins.png");
    walk.saveWithKeys();
    expectReadable(design);
}

} // namespace
} // namespace capture
