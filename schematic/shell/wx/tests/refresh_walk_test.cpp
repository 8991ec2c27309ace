// NimbCapture's one refresh walked as a designer walks it, on a fresh install with a copy of the
// preamp: after each command of the ribbon that changes names, places, the zoom, the modes or
// what shows, the window shows what the design and the settings now say, read where the
// designer reads it: the page against the image back end's drawing of the design, the status
// bar's zoom and wire switches, the Navigation pane's slider, the Parts pane's rows and tools,
// the Options drop-down's ticks. The saved design (the independent readers) and the settings
// file (Python's configparser) say the same.
// - View > Zoom In and Zoom Out at Point, each followed by a click on the sheet;
// - the mode keys O, A, G and S, and the ticks of Design > Options;
// - Package Design, then Back Annotate from its dialog with a swap file renaming C1;
// - Replace Part of the selected resistor;
// - Create Netlist, Bias Point > Enable with a result for IN, Selected Voltages on its wire;
// - Edit Part of a placed resistor: the Parts pane lists the part editor's library with its
//   row, and its Part Definition tool, clicked, opens the part's definition.
#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/copper.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/panes/wx/navigation_window.h"
#include "capture/panes/wx/parts_pane_window.h"
#include "capture/part_editor/wx/sym_frame.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/segment.h"
#include "capture/symdef.h"
#include "capture/sheet_dialogs/replace_part.h"
#include "capture/shell/wx_status_bar.h"

#include "platform/paths.h"

#include "frame_walk.h"
#include "bias_results.h"
#include "page_reference.h"
#include "schematic_file_check.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>

namespace capture {
namespace {

// The part of the shown page whose designator is `refdes`, or null.
schitem* partNamed(CChildFrame& child, const std::string& refdes) {
    page* pg = child.view().currentPage();
    if (!pg)
        return nullptr;
    for (schitem* item : visibleItems(pg->parts))
        if (const char* value = item->attrs ? item->attrs->valueOfKind(akREFDES) : nullptr;
            value && refdes == value)
            return item;
    return nullptr;
}

// The point of the window where an item's box has its middle.
wxPoint middleOf(CChildFrame& child, const schitem& item) {
    zbox box{};
    item.getBounds(&box);
    zpoint at{(box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2};
    currentDrawenv scope(&child.drawWindow().env());
    child.drawWindow().env().logicalToDevice(at);
    return {at.x, at.y};
}

// The rows of a drop-down's menu as the ribbon built it: each row's tick, or none for a row
// that carries no tick.
using menuTicks = std::map<std::string, std::optional<bool>>;

struct refreshWalk : frameWalk {
    CNavigationPane* navigation = nullptr;
    void SetUp() override {
        frameWalk::SetUp();
        navigation = dynamic_cast<CNavigationPane*>(
            frame->showDockedPane([](wxWindow* w) { return dynamic_cast<CNavigationPane*>(w) != nullptr; }));
        ASSERT_NE(navigation, nullptr);
        win::settle(5);
    }
    CChildFrame& child() { return *frame->activeChild(); }
    // The zoom the status bar and the Navigation pane's slider show are the window's.
    void expectZoomShown(const std::string& what) {
        const int level = frame->activeViewZoomLevel();
        auto* zoom = dynamic_cast<wxStaticText*>(frame->statusBar().widgetOf(statusid::zoomPane));
        ASSERT_NE(zoom, nullptr);
        EXPECT_EQ(zoom->GetLabel().utf8_string(), std::to_string(level) + "%") << what;
        EXPECT_EQ(navigation->zoomSlider().GetValue(), std::clamp(level, 10, 1000)) << what;
    }
    // The status bar's box of a switch shows the entry of the value.
    void expectBoxShows(int box, int value, const std::string& what) {
        auto* combo = dynamic_cast<wxComboBox*>(frame->statusBar().widgetOf(box));
        statusElement* element = frame->statusBar().model().element(box);
        ASSERT_NE(combo, nullptr) << what;
        ASSERT_NE(element, nullptr) << what;
        std::string shown;
        for (const statusEntry& e : element->entries)
            if (e.data == value)
                shown = e.text;
        EXPECT_EQ(combo->GetValue().utf8_string(), shown) << what;
    }
    // A drop-down of the ribbon clicked with the pointer (its category's tab first); its rows'
    // ticks read, nothing chosen.
    menuTicks dropDownTicks(int page, int command) {
        clickTab(page);
        menuTicks ticks;
        frame->setPopupChooser([&ticks](wxWindow*, wxMenu& menu, const wxPoint&) {
            for (const wxMenuItem* item : menu.GetMenuItems())
                if (!item->IsSeparator())
                    ticks[item->GetItemLabelText().utf8_string()] =
                        item->IsCheckable() ? std::optional<bool>(item->IsChecked()) : std::nullopt;
            return int(wxID_NONE);
        });
        clickRibbonButton(page, command);
        frame->setPopupChooser({});
        return ticks;
    }
    // The window shows the page as a repaint of the design now draws it: what shows before
    // the window is painted again from the design equals what shows after.
    void expectPageShown(const std::string& name) {
        win::settle(10);
        wxDrawWindow& drawing = child().drawWindow();
        const wxImage shown = win::clientShot(drawing);
        drawing.invalidate(nullptr, true);
        drawing.update();
        win::settle(10);
        const wxImage repainted = win::clientShot(drawing);
        win::saveShot(shown, "refresh_walk_" + name + ".png");
        ASSERT_EQ(shown.GetSize(), repainted.GetSize()) << name;
        int differing = 0, inked = 0;
        for (int y = 0; y < shown.GetHeight(); ++y)
            for (int x = 0; x < shown.GetWidth(); ++x) {
                const auto colour = [](const wxImage& i, int px, int py) {
                    return rgbColor(i.GetRed(px, py), i.GetGreen(px, py), i.GetBlue(px, py));
                };
                differing += isClearInk(colour(shown, x, y), colour(repainted, x, y));
                inked += isClearInk(colour(repainted, x, y), 0xffffff);
            }
        EXPECT_GT(inked, 1000) << name;
        EXPECT_EQ(differing, 0) << name << ": the window showed the page as it was before the command";
    }
    // The first part of the shown page drawn with the symbol, or null.
    schitem* partOfSymbol(const std::string& symbol) {
        page* pg = child().view().currentPage();
        for (schitem* item : visibleItems(pg->parts))
            if (const symdef* def = item->getSymbol(); def && symbol == def->name())
                return item;
        return nullptr;
    }
    void clickOn(const std::string& refdes) {
        schitem* part = partNamed(child(), refdes);
        ASSERT_NE(part, nullptr) << refdes;
        win::clickAt(child().drawWindow(), middleOf(child(), *part));
        win::settle(10);
    }
    static void clickButton(wxTopLevelWindow& w, int id) {
        wxWindow* b = w.FindWindow(id);
        ASSERT_NE(b, nullptr) << id;
        win::clickAt(*b, {b->GetSize().x / 2, b->GetSize().y / 2});
    }
    // The buttons of a category that do not stand inside their bar on the screen (a category
    // drawn empty); a panel folded for want of room shows as its one button.
    std::vector<std::string> buttonsNotShown(int page) {
        std::vector<std::string> missing;
        for (const ribbonPanel& p : ribbonCategories()[size_t(page)].panels)
            for (const ribbonElement& e : p.elements) {
                wxRibbonButtonBar* bar = frame->ribbon().buttonBarOf(page, e.id);
                auto* panel = bar ? dynamic_cast<wxRibbonPanel*>(bar->GetParent()) : nullptr;
                const std::string name = splitRibbonLabel(e.label).text;
                if (!panel || !panel->IsShownOnScreen() || panel->GetSize().x < 8 || panel->GetSize().y < 8) {
                    missing.push_back(name + " (panel)");
                    continue;
                }
                if (panel->IsMinimised())
                    continue;
                const wxRect r = bar->GetItemRect(toolkitId(e.id));
                if (!bar->IsShownOnScreen() || r.IsEmpty() || !wxRect(bar->GetClientSize()).Contains(r))
                    missing.push_back(name);
            }
        return missing;
    }
};

TEST_F(refreshWalk, PointZoomsAndModeKeysShowAtOnceAndTheSettingsAreKept) {
    // The point zooms: the next click on the sheet zooms about it, and the status bar and the
    // slider say so at once.
    clickTab(ribboncat::view);
    wxDrawWindow& drawing = child().drawWindow();
    const wxPoint middle(drawing.GetClientSize().x / 2, drawing.GetClientSize().y / 2);
    const int before = frame->activeViewZoomLevel();
    clickRibbonButton(ribboncat::view, cmd::zoomIn);
    win::clickAt(drawing, middle);
    win::settle(10);
    const int zoomedIn = frame->activeViewZoomLevel();
    EXPECT_GT(zoomedIn, before);
    expectZoomShown("Zoom In at Point");
    clickRibbonButton(ribboncat::view, cmd::zoomOut);
    win::clickAt(drawing, middle);
    win::settle(10);
    EXPECT_LT(frame->activeViewZoomLevel(), zoomedIn);
    expectZoomShown("Zoom Out at Point");

    // The mode keys: Design > Options ticks what the settings hold, and the status bar's boxes
    // show it, after each key.
    const auto was = std::make_tuple(cfg::orthogonal.value, cfg::stayOnGrid.value, cfg::rubberband.value);
    const struct {
        int key;
        const char* what;
    } keys[] = {{'O', "O: orthogonal"}, {'A', "A: any angle"}, {'G', "G: snap off"}, {'S', "S: stretch off"}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        keyInDrawing(k.key, 0);
        const menuTicks ticks = dropDownTicks(ribboncat::design, cmd::moreOptions);
        EXPECT_EQ(ticks.at("Orthogonal"), std::optional<bool>(cfg::orthogonal.value == 1));
        EXPECT_EQ(ticks.at("Any Angle"), std::optional<bool>(cfg::orthogonal.value == 0));
        EXPECT_EQ(ticks.at("Snap to Grid"), std::optional<bool>(cfg::stayOnGrid.value > 0));
        EXPECT_EQ(ticks.at("Wire Stretch"), std::optional<bool>(cfg::rubberband.value != 0));
        EXPECT_EQ(ticks.at("Auto-Repeat..."), std::nullopt) << "a dialog's row carries no tick";
        expectBoxShows(cmd::angleCombo, cfg::orthogonal.value ? 1 : 0, k.what);
        expectBoxShows(cmd::snapCombo, cfg::stayOnGrid.value > 0 ? 1 : 0, k.what);
        expectBoxShows(cmd::stretchCombo, cfg::rubberband.value ? 1 : 0, k.what);
    }
    ASSERT_EQ(cfg::orthogonal.value, 0);
    ASSERT_EQ(cfg::stayOnGrid.value, 0);
    ASSERT_EQ(cfg::rubberband.value, 0);

    // The program's end writes the settings as the ticks showed them.
    const std::string ini = platform::toNativePath(cfgRegistry::global().filePath()).string();
    test::exitProgramFrame(app, frame);
    frame = nullptr;
    TSN_REQUIRE_PYTHON("configparser");
    const tsn::test::ToolResult read = tsn::test::runTool(
        {tsn::test::pythonProgram(), "-c",
         "import configparser,sys\n"
         "c=configparser.ConfigParser(interpolation=None,strict=False)\nc.optionxform=str\n"
         "c.read(sys.argv[1])\ns=c['Brevane']\n"
         "print(s.get('orthogonal'),s.get('stayOnGrid'),s.get('rubberband'))\n",
         ini});
    EXPECT_EQ(read.exitCode, 0) << read.output;
    EXPECT_EQ(read.output, "OFF OFF OFF\n") << ini;
    std::tie(cfg::orthogonal.value, cfg::stayOnGrid.value, cfg::rubberband.value) = was;
}

TEST_F(refreshWalk, CommandsThatChangeTheDesignShowItAtOnceAndTheSavedFileSaysTheSame) {
    TSN_REQUIRE_PYTHON();
    const fs::path design = install.design;
    // Package Design, then Create Layout Netlist, which writes the cross-reference that back
    // annotation reads.
    {
        windowSteps walk({{"Package Design", [](wxTopLevelWindow& w) { clickButton(w, dlgid::ok); }},
                          {"Brevane", [](wxTopLevelWindow& w) { clickButton(w, dlgid::ok); }}});
        keyInDrawing('D', wxMOD_CONTROL | wxMOD_SHIFT);
        EXPECT_TRUE(win::settleUntil([&] { return walk.done() && !win::openModalDialog(); }));
        EXPECT_FALSE(walk.gaveUp) << ::testing::PrintToString(walk.seen);
    }
    clickMenuButtonItem(ribboncat::tools, cmd::moreLayout, "Create Layout Netlist");
    ASSERT_TRUE(win::settleUntil([&] { return fs::exists(fs::path(design).replace_extension(".xrf")); }))
        << ::testing::PrintToString(boxes.texts);

    // Back Annotate from its dialog, C1 selected: the page shows C101 at once, nothing stays
    // selected, and the saved file holds the new designator.
    tsn::test::writeFile(fs::path(design).replace_extension(".swp"),
                         ".Section2 GateAndPinSwap\nChangeRef\tC1\tC101\n.End\n");
    clickOn("C1");
    ASSERT_EQ(child().commandFacts().items, 1);
    {
        windowSteps walk({{"Back Annotate", [](wxTopLevelWindow& w) { clickButton(w, dlgid::ok); }}});
        clickMenuButtonItem(ribboncat::tools, cmd::moreLayout, "Back Annotate...");
        EXPECT_TRUE(win::settleUntil([&] { return walk.done() && !win::openModalDialog(); }));
        EXPECT_FALSE(walk.gaveUp) << ::testing::PrintToString(walk.seen);
    }
    EXPECT_NE(partNamed(child(), "C101"), nullptr) << "the design took the change";
    EXPECT_EQ(child().commandFacts().items, 0) << "the selection went before the change";
    expectPageShown("back_annotated");
    keyInDrawing('S', wxMOD_CONTROL);
    const tsn::test::ToolResult names = test::designatorsInFile(design);
    ASSERT_EQ(names.exitCode, 0) << names.output;
    EXPECT_NE(names.output.find(" C101\n"), std::string::npos) << names.output;
    EXPECT_EQ(names.output.find(" C1\n"), std::string::npos) << names.output;

    // Replace Part of a selected resistor by C: the page shows the capacitor at once.
    schitem* resistor = partOfSymbol("R");
    ASSERT_NE(resistor, nullptr);
    const uint32_t replaced = resistor->id;
    win::clickAt(child().drawWindow(), middleOf(child(), *resistor));
    win::settle(10);
    ASSERT_EQ(child().commandFacts().items, 1);
    {
        windowSteps walk({{"Replace Part", [](wxTopLevelWindow& w) {
                               wxWindow* name = w.FindWindow(repid::newPart);
                               ASSERT_NE(name, nullptr);
                               win::clickAt(*name, {10, name->GetSize().y / 2});
                               win::pressKey('A', wxMOD_CONTROL);
                               win::typeText("C");
                               clickButton(w, repid::selectedOnly);
                               win::settle(5);
                               clickButton(w, dlgid::ok);
                           }},
                          // The question whether the change may go without an undo.
                          {"Brevane", [](wxTopLevelWindow& w) { clickButton(w, dlgid::ok); }}});
        boxes.texts.clear();
        clickMenuButtonItem(ribboncat::home, cmd::findMenu, "Replace Part");
        EXPECT_TRUE(win::settleUntil([&] { return walk.done() && !win::openModalDialog(); }));
        EXPECT_FALSE(walk.gaveUp) << ::testing::PrintToString(walk.seen) << ::testing::PrintToString(boxes.texts);
    }
    keyInDrawing(WXK_ESCAPE, 0);
    expectPageShown("replaced");
    keyInDrawing('S', wxMOD_CONTROL);
    const tsn::test::ToolResult parts = tsn::test::runTool(
        {tsn::test::pythonProgram(), "-c",
         "import sys\npage=None\n"
         "for line in open(sys.argv[1],'rb').read().decode('latin-1').splitlines():\n"
         "  if line.startswith('*page '): page=int(line.split()[1])\n"
         "  elif page==1 and line.startswith('part '): print(line.split()[1], line.split()[2])\n",
         design.string()});
    ASSERT_EQ(parts.exitCode, 0) << parts.output;
    EXPECT_NE(parts.output.find(std::to_string(replaced) + " C\n"), std::string::npos) << parts.output;
    const tsn::test::ToolResult checked = test::checkSchematicFile(design);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;

    // Simulate > Create Netlist (the simulator's names of the nets), a result for the node IN,
    // Bias Point > Enable, then Selected Voltages on a wire of IN: the window shows the value
    // at once, and then the value's display turned.
    clickTab(ribboncat::simulate);
    clickRibbonButton(ribboncat::simulate, cmd::createNetlist);
    ASSERT_TRUE(win::settleUntil([&] { return fs::exists(fs::path(design).replace_extension(".als")); }))
        << ::testing::PrintToString(boxes.texts);
    tsn::test::writeFile(fs::path(design).replace_extension(".1op"), test::biasResultsFile({{"IN", 1.5}}));
    const int64_t biasWas = cfg::BiasBackAnnotate.value;
    // The display is on in a fresh install: Enable turns it off and on again, which shows the
    // results of the file.
    ASSERT_EQ(cfg::BiasBackAnnotate.value, 1);
    clickRibbonButton(ribboncat::simulate, cmd::biasEnable);
    ASSERT_EQ(cfg::BiasBackAnnotate.value, 0);
    clickRibbonButton(ribboncat::simulate, cmd::biasEnable);
    ASSERT_EQ(cfg::BiasBackAnnotate.value, 1);
    expectPageShown("bias_enabled");
    // The value stands on a segment of the wire.
    segment* carrying = nullptr;
    zpoint onWire{};
    for (schitem* item : visibleItems(child().view().currentPage()->wires))
        if (copper* c = item->getCopper())
            for (segment* seg : c->liveSegments())
                if (int state = -1; !carrying && !seg->isZeroLength() && seg->countLayerAttributes(33, &state) > 0) {
                    carrying = seg;
                    onWire = {(seg->startPoint().x + seg->endPoint().x) / 2, (seg->startPoint().y + seg->endPoint().y) / 2};
                }
    ASSERT_NE(carrying, nullptr) << "the result reached a wire of IN";
    {
        currentDrawenv scope(&child().drawWindow().env());
        child().drawWindow().env().logicalToDevice(onWire);
    }
    win::clickAt(child().drawWindow(), {onWire.x, onWire.y});
    win::settle(10);
    ASSERT_GE(child().commandFacts().items, 1);
    int shownBefore = -1;
    carrying->countLayerAttributes(33, &shownBefore);
    const zpoint from = carrying->startPoint(), to = carrying->endPoint();
    clickRibbonButton(ribboncat::simulate, cmd::biasSelectedVoltages);
    // The change is an undo step: the wire's segment is a new version of the one clicked.
    int shownAfter = -1;
    for (schitem* item : visibleItems(child().view().currentPage()->wires))
        if (copper* c = item->getCopper())
            for (segment* seg : c->liveSegments())
                if (seg->startPoint().x == from.x && seg->startPoint().y == from.y && seg->endPoint().x == to.x &&
                    seg->endPoint().y == to.y)
                    seg->countLayerAttributes(33, &shownAfter);
    EXPECT_NE(shownAfter, shownBefore) << "the value's display turned";
    expectPageShown("selected_voltages");
    cfg::BiasBackAnnotate.value = biasWas;
}

TEST_F(refreshWalk, EditPartServesThePartEditorFromThePartsPane) {
    TSN_REQUIRE_PYTHON();
    // Design > Edit Part on R2: the part editor opens on the design's library.
    clickOn("R2");
    clickTab(ribboncat::design);
    {
        // The question about editing a library the designs use is answered OK.
        win::DialogAnswer answer([](wxDialog& d) { clickButton(d, dlgid::ok); });
        clickRibbonButton(ribboncat::design, cmd::editSymbol);
        (void)answer.waitUntilAnswered();
    }
    ASSERT_TRUE(win::settleUntil([] { return activePartEditorWindow() != nullptr; }));
    CSymFrame* editor = activePartEditorWindow();
    editor->SetSize(640, 200, 600, 500);
    auto* parts = dynamic_cast<CPartsPane*>(
        frame->showDockedPane([](wxWindow* w) { return dynamic_cast<CPartsPane*>(w) != nullptr; }));
    ASSERT_NE(parts, nullptr);
    ASSERT_TRUE(win::settleUntil([&] { return parts->activeView() == activeViewKind::partEditor && !parts->model().searching(); }));
    // The pane lists every part of the library the editor has open; the list of libraries (the
    // configured ones) does not hold the design's own, so no row is selected.
    const fs::path library = install.work / "preamp.slb";
    EXPECT_EQ(fs::weakly_canonical(editor->editor().state.libraryPath()), fs::weakly_canonical(library));
    EXPECT_EQ(parts->libraryList().GetCount(), 1u);
    EXPECT_EQ(parts->libraryList().GetSelection(), wxNOT_FOUND) << parts->libraryList().GetString(0);
    const tsn::test::ToolResult scanned = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "schematic/panes/tests/scan_library_names.py").string(), "--with-base", "*",
         library.string()});
    ASSERT_EQ(scanned.exitCode, 0) << scanned.output;
    std::vector<std::string> expected, listed;
    std::istringstream lines(scanned.output);
    for (std::string index, name; lines >> index >> name;)
        expected.push_back(name);
    for (int i = 0; i < parts->model().partRowCount(); ++i)
        listed.push_back(parts->model().partText(i));
    std::sort(expected.begin(), expected.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);
    win::saveShot(win::grabWindow(*frame), "refresh_walk_parts_pane_part_editor.png");

    // The pane's Part Definition tool, clicked: the press activates the program's window, and
    // the tool still serves the part editor: the definition of the edited part opens.
    wxButton* definition = parts->commandButton(partscmd::partDefinition);
    ASSERT_NE(definition, nullptr);
    ASSERT_TRUE(win::settleUntil([&] { return definition->IsEnabled(); }));
    std::string opened;
    {
        win::DialogAnswer answer([&](wxDialog& d) {
            opened = d.GetTitle().utf8_string();
            d.EndModal(wxID_CANCEL);
        });
        win::clickAt(*definition, {definition->GetSize().x / 2, definition->GetSize().y / 2});
        EXPECT_TRUE(answer.waitUntilAnswered());
    }
    EXPECT_FALSE(opened.empty()) << "the tool answered the click";
    EXPECT_EQ(parts->activeView(), activeViewKind::partEditor);
    editor->Close(true);
    ASSERT_TRUE(win::settleUntil([] { return activePartEditorWindow() == nullptr; }));
}

} // namespace

// A simulation (F11) or Run ERC, each opening the Messages pane, then a click on an empty spot
// of the page: every category draws its buttons when its tab is clicked, the first time it
// shows (its page is painted, its buttons stand in their bars).
TEST_F(refreshWalk, AfterASimulationOrRunErcAndAClickEveryCategoryDrawsItsButtons) {
    install.copyExample("opamp", {"opamp.sch"});
    // As the program opens: the Parts pane in front of its group, the frame at its first size.
    ASSERT_NE(frame->showDockedPane([](wxWindow* w) { return dynamic_cast<CPartsPane*>(w) != nullptr; }), nullptr);
    frame->SetSize(0, 0, 1024, 768);
    for (const int command : {cmd::electricalRuleCheck, 0}) {
        SCOPED_TRACE(command ? "Run ERC" : "F11");
        ASSERT_NE(app.OpenDocumentFile((install.work / "opamp.sch").string()), nullptr);
        ASSERT_TRUE(win::settleUntil([&] {
            return frame->activeChild() && frame->activeChild()->document().pathName().find("opamp") != std::string::npos;
        }));
        ASSERT_TRUE(win::waitUntilLaidOut(child().drawWindow()));
        if (command) {
            clickTab(ribboncat::tools);
            clickRibbonButton(ribboncat::tools, command);
        } else {
            keyInDrawing(WXK_F11, wxMOD_NONE);
        }
        ASSERT_TRUE(win::settleUntil([&] { return frame->paneShown(paneid::messages); }));
        win::settle(10);
        // Near the window's lower left corner, inside the sheet's border and off every item.
        wxDrawWindow& drawing = child().drawWindow();
        win::clickAt(drawing, {40, drawing.GetClientSize().y - 40});
        win::settle(10);
        for (int page = ribboncat::home; page < ribboncat::count; ++page) {
            const int other = page == ribboncat::home ? ribboncat::view : ribboncat::home;
            clickTab(other);
            bool painted = false;
            wxWindow* window = frame->ribbon().pageWindow(page);
            const auto sawPaint = [&painted](wxPaintEvent& e) {
                painted = true;
                e.Skip();
            };
            window->Bind(wxEVT_PAINT, sawPaint);
            clickTab(page);
            ASSERT_EQ(frame->ribbon().activePage(), page);
            const std::string name = splitRibbonLabel(ribbonCategories()[size_t(page)].label).text;
            EXPECT_TRUE(win::settleUntil([&] { return painted; }, std::chrono::seconds(5))) << name << " was not painted";
            window->Unbind(wxEVT_PAINT, sawPaint);
            EXPECT_TRUE(buttonsNotShown(page).empty()) << name << ": " << ::testing::PrintToString(buttonsNotShown(page));
            shot("refresh_walk_" + std::string(command ? "erc" : "f11") + "_category_" + name + ".png");
        }
        frame->ProcessCommand(toolkitId(cmd::fileClose));
        ASSERT_TRUE(win::settleUntil([&] { return app.documents().size() == 1; }));
    }
}

// The designator of a part, empty for none.
std::string refdesOf(const schitem& part) {
    const char* value = part.attrs ? part.attrs->valueOfKind(akREFDES) : nullptr;
    return value ? value : "";
}

// The pixels of a picture that differ from its first one (the background).
int inkedPixels(const wxImage& image) {
    int inked = 0;
    const unsigned char* d = image.GetData();
    const size_t n = size_t(image.GetWidth()) * size_t(image.GetHeight());
    for (size_t i = 1; i < n; ++i)
        inked += d[3 * i] != d[0] || d[3 * i + 1] != d[1] || d[3 * i + 2] != d[2];
    return inked;
}

// Once a category's tab was clicked the focus stands on the ribbon: Ctrl+Z, Ctrl+Y and Ctrl+S
// still reach the design, and the saved file (the independent reader) has the part back.
TEST_F(refreshWalk, UndoRedoAndSaveReachTheDesignAfterARibbonTabWasClicked) {
    TSN_REQUIRE_PYTHON();
    schitem* resistor = partOfSymbol("R");
    ASSERT_NE(resistor, nullptr);
    const std::string name = refdesOf(*resistor);
    clickOn(name);
    ASSERT_EQ(child().commandFacts().items, 1);
    keyInDrawing(WXK_DELETE, wxMOD_NONE);
    ASSERT_EQ(partNamed(child(), name), nullptr);
    keyInDrawing('S', wxMOD_CONTROL);
    clickTab(ribboncat::view);
    clickTab(ribboncat::home);
    ASSERT_NE(wxWindow::FindFocus(), &child().drawWindow()) << "the ribbon holds the focus";
    win::pressKey('Z', wxMOD_CONTROL);
    ASSERT_TRUE(win::settleUntil([&] { return partNamed(child(), name) != nullptr; })) << "Ctrl+Z undid the delete";
    win::pressKey('S', wxMOD_CONTROL);
    ASSERT_TRUE(win::settleUntil([&] { return !child().document().isModified(); })) << "Ctrl+S saved";
    const tsn::test::ToolResult names = test::designatorsInFile(install.design);
    ASSERT_EQ(names.exitCode, 0) << names.output;
    EXPECT_NE(names.output.find(" " + name + "\n"), std::string::npos) << names.output;
    win::pressKey('Y', wxMOD_CONTROL);
    EXPECT_TRUE(win::settleUntil([&] { return partNamed(child(), name) == nullptr; })) << "Ctrl+Y redid it";
}

// The Navigation pane's overview follows the page's contents: everything deleted goes from it.
TEST_F(refreshWalk, TheNavigationOverviewDropsWhatWasDeleted) {
    CWorldView& overview = navigation->worldView();
    ASSERT_TRUE(win::waitUntilLaidOut(overview));
    ASSERT_TRUE(win::settleUntil([&] { return inkedPixels(win::clientShot(overview)) > 0; }));
    const int before = inkedPixels(win::clientShot(overview));
    keyInDrawing('A', wxMOD_CONTROL);
    keyInDrawing(WXK_DELETE, wxMOD_NONE);
    ASSERT_TRUE(visibleItems(child().view().currentPage()->parts).empty());
    // What stays is the sheet's border and title block and the frame of the window's view, as
    // the overview drawn anew shows them.
    EXPECT_TRUE(win::settleUntil([&] { return inkedPixels(win::clientShot(overview)) < before - 100; }))
        << before << " inked before, " << inkedPixels(win::clientShot(overview)) << " after";
    const wxImage shown = win::clientShot(overview);
    win::saveShot(shown, "refresh_walk_overview_emptied.png");
    overview.Refresh();
    overview.Update();
    win::settle(5);
    EXPECT_EQ(inkedPixels(win::clientShot(overview)), inkedPixels(shown));
}

// The refresh follows what changed and only that: the pointer moving over the drawing, a click
// on the part already picked and idle time run none; a pick and Ctrl+A run it, and it is not
// run again while nothing moves after them.
TEST_F(refreshWalk, TheRefreshRunsForAChangeAndNeverWhileNothingChanged) {
    // The count outlives the test: the frame keeps the listener until the program exits, and
    // its last refresh runs after this body has returned.
    const auto count = std::make_shared<int>(0);
    frame->onRefreshPanes(frame, [count] { ++*count; });
    const int& refreshes = *count;
    wxDrawWindow& drawing = child().drawWindow();
    win::settle(10);
    const auto stillAfter = [&](const char* what) {
        const int was = refreshes;
        win::settle(10);
        EXPECT_EQ(refreshes, was) << what << ": nothing moved, yet the refresh ran again";
    };
    const int settled = refreshes;
    for (int i = 0; i < 6; ++i)
        win::moveTo(drawing, wxPoint(40 + 25 * i, 40 + 15 * i));
    win::settle(10);
    EXPECT_EQ(refreshes, settled) << "the pointer moved over the drawing";

    const std::vector<schitem*> parts = visibleItems(child().view().currentPage()->parts);
    ASSERT_FALSE(parts.empty());
    win::clickAt(drawing, middleOf(child(), *parts.front()));
    ASSERT_TRUE(win::settleUntil([&] { return refreshes > settled; })) << "a part picked";
    stillAfter("the pick");
    const int pickShown = refreshes;
    win::clickAt(drawing, middleOf(child(), *parts.front()));
    win::settle(10);
    EXPECT_EQ(refreshes, pickShown) << "a click on the part already picked changes nothing";
    const int picked = refreshes;
    keyInDrawing('A', wxMOD_CONTROL);
    ASSERT_TRUE(win::settleUntil([&] { return refreshes > picked; })) << "Ctrl+A";
    stillAfter("Ctrl+A");
}

// File > Open of another design: the status bar's Sheet field and its list name its pages.
TEST_F(refreshWalk, TheSheetFieldShowsThePagesOfTheDesignOpenedLast) {
    // Two designs of one page each, one after the other.
    install.copyExample("opamp", {"opamp.sch"});
    install.copyExample("digital", {"digital.sch", "digital.slb"});
    ASSERT_NE(openFromFileOpen(install.work / "opamp.sch"), nullptr);
    CChildFrame* opened = openFromFileOpen(install.work / "digital.sch");
    ASSERT_NE(opened, nullptr);
    schematic* design = opened->document().getSchematic();
    ASSERT_NE(design, nullptr);
    std::vector<std::string> pages;
    for (int i = 1; i <= design->pageCount(); ++i)
        pages.push_back(findPageLoc(design->pageIndex, i)->getName());
    auto* sheet = dynamic_cast<wxComboBox*>(frame->statusBar().widgetOf(cmd::sheetCombo));
    ASSERT_NE(sheet, nullptr);
    const auto listed = [&] {
        std::vector<std::string> names;
        for (unsigned i = 0; i < sheet->GetCount(); ++i) {
            std::string text = sheet->GetString(i).utf8_string();
            names.push_back(text.substr(text.find_first_not_of(" 0123456789")));
        }
        return names;
    };
    EXPECT_TRUE(win::settleUntil([&] { return listed() == pages; })) << ::testing::PrintToString(listed());
    const std::string shown = sheet->GetValue().utf8_string();
    EXPECT_NE(shown.find(pages[size_t(opened->view().currentPageNumber() - 1)]), std::string::npos) << shown;
}

} // namespace capture
