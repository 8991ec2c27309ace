// NimbCapture's dialogs walked with the mouse and keys on a copy of the install (the shipped data
// as the install root, empty settings folders, the example in a working folder of its own):
// Mark Advanced takes a marker of the marker library typed by name and the saved design holds
// it; the extraction dialog of a new design is ready to simulate and its Analysis Setup opens
// the set-up hub; Place Part draws the part picked; the part editor's sheet menu opens the
// Properties table, whose preview follows a changed font scale; Package Definition's New proposes
// "package" for the symbol of a new library; Library and Include Files changes the entry clicked
// to the name typed next; Assign to Block edits the views of a block just added.
#include "capture/cfg_keys.h"
#include "capture/copper.h"
#include "capture/draw_env.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/part_editor/wx/sym_frame.h"
#include "capture/schitem.h"
#include "capture/segment.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/ribbon.h"
#include "capture/si_dialogs/kestrin_dialog.h"
#include "capture/wx_draw_window.h"

#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/ui/backstage.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/toolkit.h"

#include "program_frame.h"
#include "schematic_file_check.h"

#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace capture {
namespace {

namespace fs = std::filesystem;
namespace win = tsn::test::window;

// What the program and the designer start from: a copy of the shipped data as the install,
// settings folders of its own, and the example in a folder of its own, made current.
struct installedCopy {
    fs::path shipped = platform::installRoot();
    tsn::test::TempDir root{"capture-dialog-walk-"};
    tsn::test::ScopedEnv home{"TSN_HOME", (root.path() / "install").string()};
    tsn::test::ScopedEnv config{"XDG_CONFIG_HOME", (root.path() / "config").string()};
    tsn::test::ScopedEnv state{"XDG_STATE_HOME", (root.path() / "state").string()};
    fs::path work = root.path() / "designs";
    fs::path startedIn = fs::current_path();
    installedCopy() {
        fs::copy(shipped, root.path() / "install", fs::copy_options::recursive);
        fs::create_directories(root.path() / "config");
        fs::create_directories(work);
        for (const char* name : {"preamp.sch", "preamp.slb", "preamp.plb"})
            fs::copy_file(tsn::test::projectDir() / "examples/preamp" / name, work / name);
        fs::current_path(work);
    }
    ~installedCopy() { fs::current_path(startedIn); }
};

// The pixels of a window as the X server shows it that are neither white nor grey: the drawing.
int drawnPixels(wxWindow& window) {
    const wxImage shown = win::grabWindow(window);
    int count = 0;
    for (int y = 0; y < shown.GetHeight(); ++y)
        for (int x = 0; x < shown.GetWidth(); ++x) {
            const int r = shown.GetRed(x, y), g = shown.GetGreen(x, y), b = shown.GetBlue(x, y);
            count += std::max({r, g, b}) - std::min({r, g, b}) > 40 ? 1 : 0;
        }
    return count;
}

// The innermost window of a dialog's control: a hosted control's window is a child of its place.
wxWindow* innermost(wxWindow* w) {
    while (w && !w->GetChildren().empty())
        w = w->GetChildren().front();
    return w;
}

void clickMiddle(wxWindow& w) {
    win::clickAt(w, {w.GetSize().x / 2, w.GetSize().y / 2});
}

struct dialogWalk : ::testing::Test {
    installedCopy install;
    platform::ui::ToolkitSession session;
    std::vector<std::string> boxes;
    platform::MessageBoxSink sinkWas = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return platform::unattendedAnswer(r);
    });
    CVschedApp app;
    CMainFrame* frame = nullptr;

    void SetUp() override {
        ASSERT_TRUE(session.ok()) << "no display";
        // The program's start, on the example.
        frame = test::startProgramFrame(app, {(install.work / "preamp.sch").string()});
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override {
        test::exitProgramFrame(app, frame);
        platform::setMessageBoxSink(sinkWas);
    }
    // A ribbon button clicked on its category's tab.
    void clickRibbon(int category, int command) {
        const wxRect tab = frame->ribbon().tabRect(category);
        win::clickAt(*frame->ribbon().bar(), {tab.x + tab.width / 2, tab.y + tab.height / 2});
        win::settle(5);
        wxRibbonButtonBar* bar = frame->ribbon().buttonBarOf(category, command);
        ASSERT_NE(bar, nullptr) << command;
        // A panel the ribbon's width folded opens its buttons in a panel of their own.
        if (auto* panel = wxDynamicCast(bar->GetParent(), wxRibbonPanel); panel && panel->IsMinimised()) {
            clickMiddle(*panel);
            ASSERT_TRUE(win::settleUntil([&] { return bar->IsShownOnScreen(); })) << command;
        }
        const wxRect r = bar->GetItemRect(toolkitId(command));
        win::clickAt(*bar, {r.x + r.width / 2, r.y + r.height / 3});
        win::settle(10);
    }
    // An edit of a dialog clicked into and typed over.
    static void typeInto(wxWindow& dialog, int id, const std::string& text) {
        auto* edit = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(id));
        ASSERT_NE(edit, nullptr) << id;
        win::clickAt(*edit, {5, edit->GetSize().y / 2});
        win::pressKey('A', wxMOD_CONTROL);
        win::typeText(text);
        EXPECT_TRUE(win::settleUntil([&] { return edit->GetValue().utf8_string() == text; })) << id;
    }
};

TEST_F(dialogWalk, MarkAdvancedPlacesAMarkerOfTheMarkerLibraryTypedByName) {
    CChildFrame* child = frame->activeChild();
    std::string title;
    win::DialogAnswer browse([&](wxDialog& d) {
        title = d.GetTitle().utf8_string();
        typeInto(d, 301, cfg::nodeMarkerName.c_str());
        win::saveShot(win::grabWindow(d), "dialog_walk_mark_advanced.png");
        clickMiddle(*d.FindWindow(1));
    });
    clickRibbon(ribboncat::simulate, 32864);
    ASSERT_TRUE(browse.waitUntilAnswered());
    EXPECT_EQ(title, "Mark Advanced...");
    EXPECT_TRUE(boxes.empty()) << boxes.front();

    // The marker follows the pointer and goes down on the wire the designer clicks.
    page* pg = child->view().currentPage();
    ASSERT_NE(pg, nullptr);
    const size_t before = visibleItems(pg->markers).size();
    zpoint onWire{};
    for (schitem* item : visibleItems(pg->wires))
        if (copper* c = item->getCopper())
            for (const segment* s : c->liveSegments())
                if (!s->isZeroLength() && onWire == zpoint{})
                    onWire = {(s->startPoint().x + s->endPoint().x) / 2, (s->startPoint().y + s->endPoint().y) / 2};
    ASSERT_NE(onWire, zpoint{});
    wxDrawWindow& drawing = child->drawWindow();
    {
        currentDrawenv scope(&drawing.env());
        drawing.env().logicalToDevice(onWire);
    }
    const wxPoint at{onWire.x, onWire.y};
    win::moveTo(drawing, at);
    win::clickAt(drawing, at);
    win::pressKey(WXK_ESCAPE);
    EXPECT_TRUE(win::settleUntil([&] { return visibleItems(pg->markers).size() == before + 1; }));
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    win::saveShot(win::grabWindow(*frame), "dialog_walk_marker_placed.png");
    drawing.SetFocus();
    win::pressKey('S', wxMOD_CONTROL);
    ASSERT_TRUE(win::settleUntil([&] { return !child->document().isModified(); }));
    const tsn::test::ToolResult checked = test::checkSchematicFile(install.work / "preamp.sch");
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    std::ifstream saved(install.work / "preamp.sch", std::ios::binary);
    std::stringstream text;
    text << saved.rdbuf();
    EXPECT_NE(text.str().find(cfg::nodeMarkerName.c_str()), std::string::npos) << "the marker is in the file";
}

TEST_F(dialogWalk, ANewDesignIsReadyToSimulateAndAnalysisSetupOpensTheHub) {
    // File > New from the backstage.
    CChildFrame* preamp = frame->activeChild();
    const wxRect fileTab = frame->ribbon().tabRect(-1);
    win::clickAt(*frame->ribbon().bar(), {fileTab.x + fileTab.width / 2, fileTab.y + fileTab.height / 2});
    ASSERT_TRUE(win::settleUntil([&] { return frame->backstageShown(); }));
    const std::vector<backstageEntry> entries = backstageEntries(true);
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].id == 4097)
            if (wxWindow* button = frame->backstage().entryButton(i))
                win::clickAt(*button, {20, button->GetSize().y / 2});
    ASSERT_TRUE(win::settleUntil([&] { return frame->activeChild() && frame->activeChild() != preamp; }));

    bool readyShown = false, simulateEnabled = false, readyAfter = false;
    std::string hub;
    win::DialogAnswer extraction([&](wxDialog& d) {
        auto* ready = dynamic_cast<wxCheckBox*>(d.FindWindow(kesid::analysisReady));
        ASSERT_NE(ready, nullptr);
        readyShown = ready->IsChecked();
        wxWindow* withoutParasitics = d.FindWindow(kesid::simulateWithout);
        ASSERT_NE(withoutParasitics, nullptr);
        simulateEnabled = withoutParasitics->IsEnabled();
        win::saveShot(win::grabWindow(d), "dialog_walk_extraction.png");
        win::DialogAnswer setup([&](wxDialog& h) {
            hub = h.GetTitle().utf8_string();
            win::saveShot(win::grabWindow(h), "dialog_walk_analysis_setup.png");
        });
        clickMiddle(*d.FindWindow(kesid::analysisSetup));
        EXPECT_TRUE(setup.waitUntilAnswered());
        readyAfter = ready->IsChecked();
    });
    clickRibbon(ribboncat::simulate, cmd::runKestrin);
    ASSERT_TRUE(extraction.waitUntilAnswered());
    EXPECT_TRUE(readyShown) << "the bias point is on in a new design";
    EXPECT_TRUE(simulateEnabled) << "Simulate w/o Parasitics";
    EXPECT_EQ(hub, "Analysis Setup");
    EXPECT_TRUE(readyAfter);
}

// Library and Include Files as the designer goes: a name typed where the dialog puts the focus,
// Add Library, a click on the new entry, a new name typed (the click left the focus on the name
// field, its text selected), Change, OK: the schematic names the changed library only.
TEST_F(dialogWalk, LibraryAndIncludeFilesChangeTheEntryClickedToTheNameTypedNext) {
    CChildFrame* child = frame->activeChild();
    std::string afterClick, afterTyping, entry;
    bool focusAfterClick = false;
    win::DialogAnswer files([&](wxDialog& d) {
        auto* name = dynamic_cast<wxTextCtrl*>(d.FindWindow(301));
        auto* list = dynamic_cast<wxListBox*>(d.FindWindow(401));
        if (!name || !list)
            return;
        win::settleUntil([&] { return wxWindow::FindFocus() == name; });
        win::typeText("first.lib");
        win::settleUntil([&] { return name->GetValue() == "first.lib"; });
        clickMiddle(*d.FindWindow(504));
        win::settleUntil([&] { return list->GetCount() > 0 && list->GetString(0) == "first.lib"; });
        // Clicked at its place on the screen, as the designer does (the helper's click on a
        // window gives that window the focus first).
        win::clickAtScreen(list->ClientToScreen(wxPoint(20, 8)));
        focusAfterClick = win::settleUntil([&] { return list->GetSelection() == 0 && wxWindow::FindFocus() == name; });
        afterClick = name->GetValue().utf8_string();
        win::typeText("second.lib");
        win::settleUntil([&] { return name->GetValue() == "second.lib"; });
        afterTyping = name->GetValue().utf8_string();
        clickMiddle(*d.FindWindow(508));
        win::settleUntil([&] { return list->GetString(0) == "second.lib"; });
        entry = list->GetString(0).utf8_string();
        win::saveShot(win::grabWindow(d), "dialog_walk_library_files.png");
        clickMiddle(*d.FindWindow(1));
    });
    clickRibbon(ribboncat::simulate, cmd::libraryAndIncludeFiles);
    ASSERT_TRUE(files.waitUntilAnswered());
    EXPECT_EQ(afterClick, "first.lib") << "the click shows the entry";
    EXPECT_TRUE(focusAfterClick) << "the click moved the focus to the name field";
    EXPECT_EQ(afterTyping, "second.lib") << "what is typed after the click goes into the name field";
    EXPECT_EQ(entry, "second.lib");
    win::clickAt(child->drawWindow(), {5, 5});
    win::pressKey('S', wxMOD_CONTROL);
    const fs::path file = install.work / "preamp.sch";
    ASSERT_TRUE(win::settleUntil([&] { return tsn::test::readFile(file).find(".LIB ") != std::string::npos; }));
    const tsn::test::ToolResult checked = test::checkSchematicFile(file);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    const std::string saved = tsn::test::readFile(file);
    EXPECT_NE(saved.find(".LIB second.lib"), std::string::npos);
    EXPECT_EQ(saved.find("first.lib"), std::string::npos);
}

// Design > Add Block, then Assign to Block on the block just placed: the block's view editor
// opens (proposing DEFAULT), the schematic typed and applied is the block's view in the saved
// page, and Undo takes it back.
TEST_F(dialogWalk, AssignToBlockEditsTheViewsOfTheBlockJustAdded) {
    CChildFrame* child = frame->activeChild();
    clickRibbon(ribboncat::design, cmd::drawBlock);
    page* pg = child->view().currentPage();
    ASSERT_NE(pg, nullptr);
    wxDrawWindow& drawing = child->drawWindow();
    zpoint spot{170, 220};
    {
        currentDrawenv scope(&drawing.env());
        drawing.env().logicalToDevice(spot);
    }
    win::moveTo(drawing, {spot.x, spot.y});
    win::clickAt(drawing, {spot.x, spot.y});
    win::pressKey(WXK_ESCAPE);
    ASSERT_TRUE(win::settleUntil([&] {
        for (schitem* item : visibleItems(pg->parts))
            if (item->isBlock())
                return true;
        return false;
    }));
    std::string proposed;
    win::DialogAnswer views([&](wxDialog& d) {
        auto* name = dynamic_cast<wxTextCtrl*>(d.FindWindow(1030));
        if (!name || !d.FindWindow(1031) || !d.FindWindow(1306))
            return;
        proposed = name->GetValue().utf8_string();
        typeInto(d, 1031, "child.sch");
        clickMiddle(*d.FindWindow(1306));
        win::settle(5);
        win::saveShot(win::grabWindow(d), "dialog_walk_block_views.png");
        clickMiddle(*d.FindWindow(1));
    });
    clickRibbon(ribboncat::design, cmd::setSchematic);
    ASSERT_TRUE(views.waitUntilAnswered()) << "Assign to Block opens the views";
    EXPECT_EQ(proposed, "DEFAULT");
    drawing.SetFocus();
    win::pressKey('S', wxMOD_CONTROL);
    ASSERT_TRUE(win::settleUntil([&] { return !child->document().isModified(); }));
    EXPECT_EQ(test::checkSchematicFile(install.work / "preamp.sch").exitCode, 0);
    EXPECT_NE(tsn::test::readFile(install.work / "preamp.sch").find("DEFAULT=child.sch"), std::string::npos);
    win::pressKey('Z', wxMOD_CONTROL);
    win::pressKey('S', wxMOD_CONTROL);
    ASSERT_TRUE(win::settleUntil([&] { return !child->document().isModified(); }));
    EXPECT_EQ(tsn::test::readFile(install.work / "preamp.sch").find("DEFAULT=child.sch"), std::string::npos)
        << "undone";
}

TEST_F(dialogWalk, PlacePartDrawsThePartPicked) {
    int drawn = -1;
    win::DialogAnswer place([&](wxDialog& d) {
        typeInto(d, 1108, "LM358");
        clickMiddle(*d.FindWindow(1100)); // Apply
        auto* parts = dynamic_cast<wxListBox*>(d.FindWindow(1103));
        ASSERT_NE(parts, nullptr);
        ASSERT_TRUE(win::settleUntil([&] { return parts->GetCount() >= 1; }));
        win::clickAt(*parts, {20, 8}); // the first row
        ASSERT_TRUE(win::settleUntil([&] { return d.FindWindow(1)->IsEnabled(); }));
        wxWindow* preview = innermost(d.FindWindow(1109));
        ASSERT_NE(preview, nullptr) << "no preview control";
        preview->Update();
        win::settle(10);
        drawn = drawnPixels(*preview);
        win::saveShot(win::grabWindow(d), "dialog_walk_place_part.png");
    });
    wxDrawWindow& drawing = frame->activeChild()->drawWindow();
    drawing.SetFocus();
    win::pressKey('G', wxMOD_CONTROL); // Get New Part
    ASSERT_TRUE(place.waitUntilAnswered());
    EXPECT_GT(drawn, 50) << "the preview draws the amplifier";
}

TEST_F(dialogWalk, ThePartEditorsSheetMenuOpensThePropertiesTableWithALivePreview) {
    // The shipped sample library's capacitor, as NimbCapture -sym sample.slb opens it, over the
    // program's window.
    const fs::path shippedLibrary = fs::path(std::getenv("TSN_HOME")) / "Tessarine/1.1/library/sample.slb";
    for (const char* ending : {".slb", ".plb"})
        fs::copy_file(fs::path(shippedLibrary).replace_extension(ending),
                      install.work / fs::path("sample").replace_extension(ending));
    CSymFrame* editor = openPartEditorWindow(frame, (install.work / "sample.slb").string(), "C");
    ASSERT_NE(editor, nullptr);
    editor->SetSize(0, 0, 900, 640);
    editor->Raise();
    ASSERT_TRUE(win::waitUntilLaidOut(editor->drawWindow()));
    int before = -1, after = -1;
    std::string title;
    win::DialogAnswer table([&](wxDialog& d) {
        title = d.GetTitle().utf8_string();
        wxWindow* preview = innermost(d.FindWindow(1109));
        ASSERT_NE(preview, nullptr) << "no preview control";
        before = drawnPixels(*preview);
        win::saveShot(win::grabWindow(d), "dialog_walk_properties_table.png");
        // The first property (the designator) at a third of its size.
        typeInto(d, 1142, "30");
        win::settle(10);
        preview->Update();
        win::settle(5);
        after = drawnPixels(*preview);
        win::saveShot(win::grabWindow(d), "dialog_walk_properties_table_scaled.png");
    });
    win::MenuAnswer menu([] {
        win::pressKey(WXK_DOWN); // Part Properties
        win::pressKey(WXK_RETURN);
    });
    const wxSize size = editor->drawWindow().GetClientSize();
    win::clickAt(editor->drawWindow(), {size.x - 40, size.y - 40}, wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(menu.waitUntilAnswered());
    ASSERT_TRUE(table.waitUntilAnswered());
    EXPECT_EQ(title, "Properties table");
    EXPECT_GT(before, 50) << "the preview draws the part";
    EXPECT_NE(after, before) << "the preview follows the font scale";
    editor->Close(true);
    win::settle(10);
}

TEST_F(dialogWalk, PackageDefinitionsNewProposesPackageForTheSymbolOfANewLibrary) {
    // A new library's symbol has no name yet.
    CSymFrame* editor = openPartEditorWindow(frame, "", "");
    ASSERT_NE(editor, nullptr);
    editor->SetSize(0, 0, 900, 640);
    editor->Raise();
    ASSERT_TRUE(win::waitUntilLaidOut(editor->drawWindow()));
    std::string title, proposed;
    win::DialogAnswer definition([&](wxDialog& d) {
        title = d.GetTitle().utf8_string();
        win::DialogAnswer name([&](wxDialog& ask) {
            for (wxWindow* w : ask.GetChildren())
                if (auto* field = dynamic_cast<wxTextCtrl*>(w))
                    proposed = field->GetValue().utf8_string();
            win::saveShot(win::grabWindow(ask), "dialog_walk_package_name.png");
        });
        clickMiddle(*d.FindWindow(1601)); // New
        EXPECT_TRUE(name.waitUntilAnswered());
    });
    // Packaging > Package Definition: the menu bar's title clicked, its first item taken by keys.
    wxMenuBar* bar = editor->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    const int packaging = bar->FindMenu("Packaging");
    ASSERT_NE(packaging, wxNOT_FOUND);
    // The title's place in the bar (x, y, width, height), from the toolkit's widget, which the
    // toolkit's library already loaded offers.
    using allocationOf = void (*)(GtkWidget*, int*);
    const auto getAllocation = reinterpret_cast<allocationOf>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocation"));
    ASSERT_NE(getAllocation, nullptr);
    int place[4] = {0, 0, 0, 0};
    getAllocation(bar->GetMenu(static_cast<size_t>(packaging))->m_owner, place);
    const wxPoint onTitle = bar->GetScreenPosition() + wxPoint(place[0] + place[2] / 2, place[1] + place[3] / 2);
    win::clickAtScreen(onTitle);
    win::pressKey(WXK_DOWN);
    win::pressKey(WXK_RETURN);
    ASSERT_TRUE(definition.waitUntilAnswered());
    EXPECT_EQ(title.rfind("Package Definition", 0), 0u) << title;
    EXPECT_EQ(proposed, "package");
    editor->Close(true);
    win::settle(10);
}

} // namespace
} // namespace capture
