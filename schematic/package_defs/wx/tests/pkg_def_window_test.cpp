// The package definition window under Xvfb: it shows the logic's list and pages, clicks and
// selections reach the logic, and a package built through the widgets is in the library file
// after Close.

#include "capture/attribute.h"
#include "capture/capture_controls/wx/control_windows.h"
#include "capture/cfg_registry.h"
#include "capture/lib_messages.h"
#include "capture/package_defs/wx/pkg_def_window.h"
#include "capture/package_defs/wx/pkg_legacy_window.h"
#include "capture/panes/part_choosers.h"
#include "capture/panes/wx/preview_window.h"
#include "capture/part_editor/wx/sym_frame.h"
#include "capture/pindef.h"
#include "capture/symdef.h"
#include "pkg_def_dialog_fixture.h"
#include "platform/ui/toolkit.h"
#include "tsn_test/window.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "capture/dialogs/dialog.h"
#include "capture/part_dialogs/pin_dialogs.h"
#include "capture/sheet_dialogs/attribute_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace win = tsn::test::window;

namespace capture {
namespace {

using wxui::PackageDefinitionWindow;

// Selects list entries as a click does and sends the selection event.
void chooseInList(wxWindow* page, int id, const std::vector<std::string>& texts) {
    auto* box = dynamic_cast<wxListBox*>(page->FindWindow(id));
    ASSERT_NE(box, nullptr) << id;
    box->DeselectAll();
    int last = wxNOT_FOUND;
    for (const std::string& t : texts) {
        last = box->FindString(wxString::FromUTF8(t));
        ASSERT_NE(last, wxNOT_FOUND) << t;
        box->SetSelection(last);
    }
    wxCommandEvent event(wxEVT_LISTBOX, id);
    event.SetEventObject(box);
    event.SetInt(last);
    box->ProcessWindowEvent(event);
}

// The part editor on the bench's LM358 with the package commands installed, shown.
CSymFrame* openLm358Editor(pkgtest::dialogBench& b, int width, int height) {
    wxui::installPackageDefinitionCommand(b.ini);
    CSymFrame* frame = openPartEditorWindow(nullptr, b.slb.string(), "LM358");
    if (frame) {
        frame->SetSize(0, 0, width, height);
        frame->Show();
        win::settle();
    }
    return frame;
}

// The package library file read by the outside reader.
void expectReadableLibrary(const std::filesystem::path& file) {
    const auto checked = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "schematic" / "library" / "tests" / "check_library_file.py").string(),
         file.string()});
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
}

std::vector<std::string> listTexts(wxWindow* parent, int id) {
    std::vector<std::string> out;
    auto* box = dynamic_cast<wxListBox*>(parent->FindWindow(id));
    if (box)
        for (unsigned i = 0; i < box->GetCount(); ++i)
            out.push_back(std::string(box->GetString(i).utf8_str()));
    return out;
}

TEST(PackageDefinitionWindow, ShowsTheLibraryAndBuildsANewPackageThroughItsWidgets) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    pkgtest::boxRecorder boxes;
    pkgtest::dialogBench b;
    b.open("LM358");
    pkgDefContext context;
    context.symbols = b.symbols.get();
    context.packages = b.packages.get();
    context.part = b.part;
    context.layoutIni = b.ini;
    PackageDefinitionWindow::nameOverride() = [](const std::string& proposed) {
        EXPECT_EQ(proposed, "LM3581");
        return std::optional<std::string>("DUAL");
    };
    std::vector<std::string> seen;
    bool closed = false;
    wxui::runPackageDefinitionWindow(nullptr, context, [&](PackageDefinitionWindow& w) {
        w.SetSize(0, 0, 980, 660);
        w.Layout();
        win::settle();
        seen = listTexts(&w, 1431);
        auto* notebook = dynamic_cast<wxNotebook*>(w.FindWindow(1435));
        EXPECT_EQ(w.GetTitle(), "Package Definition (preamp.plb)");
        EXPECT_EQ(listTexts(w.page(0), 1449), (std::vector<std::string>{"DIP8", "SO8"}));
        win::saveShot(win::clientShot(w), "package_definition_footprints.png");
        notebook->SetSelection(1);
        chooseInList(w.page(1), 1503, {"LM358"});
        win::settle();
        ASSERT_NE(w.preview(), nullptr);
        ASSERT_NE(w.preview()->definition(), nullptr) << "the chosen part is previewed";
        EXPECT_STREQ(w.preview()->definition()->name(), "LM358");
        win::saveShot(win::clientShot(w), "package_definition_gates.png");
        notebook->SetSelection(2);
        win::settle();
        auto* pins = dynamic_cast<wxGrid*>(w.page(2)->FindWindow(1499));
        EXPECT_EQ(pins->GetNumberRows(), 6);
        EXPECT_EQ(std::string(pins->GetCellValue(0, 2).utf8_str()), "A:OPAMP");
        // A click on the Pin title sorts by the pin numbers; a second click the other way.
        wxWindow* titles = pins->GetGridColLabelWindow();
        for (int click = 0; click < 2; ++click) {
            win::clickAt(*titles, wxPoint(pins->GetColSize(0) / 2, titles->GetSize().y / 2));
            win::settle();
        }
        EXPECT_EQ(std::string(pins->GetCellValue(0, 0).utf8_str()), "7");
        EXPECT_EQ(pins->GetSortingColumn(), 0);
        win::saveShot(win::clientShot(w), "package_definition_pins.png");

        // New, named through the prompt; DIP8 assigned; two gates of LM358; Apply; Close.
        w.press(PackageDefinitionWindow::idNew);
        EXPECT_EQ(w.logic().currentName(), "DUAL");
        notebook->SetSelection(0);
        chooseInList(w.page(0), 1448, {"DIP8"});
        EXPECT_TRUE(w.page(0)->FindWindow(1450)->IsEnabled());
        w.press(1450, 0);
        EXPECT_EQ(listTexts(w.page(0), 1449), (std::vector<std::string>{"DIP8"}));
        notebook->SetSelection(1);
        chooseInList(w.page(1), 1503, {"LM358"});
        w.press(1450, 1);
        EXPECT_EQ(dynamic_cast<wxGrid*>(w.page(1)->FindWindow(1498))->GetNumberRows(), 1);
        notebook->SetSelection(2);
        win::settle();
        win::saveShot(win::clientShot(w), "package_definition_new.png");
        EXPECT_TRUE(w.FindWindow(wxID_APPLY)->IsEnabled());
        w.press(wxID_APPLY);
        EXPECT_FALSE(w.FindWindow(wxID_APPLY)->IsEnabled());
        w.press(wxID_CLOSE);
        closed = true;
    });
    PackageDefinitionWindow::nameOverride() = {};
    EXPECT_TRUE(closed);
    EXPECT_EQ(seen, (std::vector<std::string>{"7400", "74HC00", "74LS00", "C", "LM358", "R"}));
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    EXPECT_EQ(b.storedBody("DUAL"), "*package DUAL\n@types 1\ng LM358 \n@pinout\nt DIP8\ng LM358\n"
                                    "p OUT 1\np IN- 2\np IN+ 3\np V- 4\np V+ 8\n");
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// A designer in the part editor opens Packaging > Package Definition on the LM358 of a copy of
// the preamp library, makes a new package of it on DIP8, applies and closes; the package
// library beside the symbol library holds it, as an independent reader of the file sees.
// At the size it opens with, the gates page shows every control whole: the part list's Filter
// edit between its label and Apply, wide enough to type a pattern, the gate grid and the part
// list side by side.
TEST(PackageDefinitionWindow, TheGatesPageFitsItsControlsAtTheOpeningSize) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    pkgtest::boxRecorder boxes;
    pkgtest::dialogBench b;
    b.open("LM358");
    pkgDefContext context;
    context.symbols = b.symbols.get();
    context.packages = b.packages.get();
    context.part = b.part;
    context.layoutIni = b.ini;
    wxRect filter, apply, parts, grid;
    wxSize client;
    wxui::runPackageDefinitionWindow(nullptr, context, [&](PackageDefinitionWindow& w) {
        win::settle();
        client = w.GetClientSize();
        dynamic_cast<wxNotebook*>(w.FindWindow(1435))->SetSelection(1);
        win::settle();
        wxWindow* page = w.page(1);
        const auto placeOf = [&](int id) {
            wxWindow* c = page->FindWindow(id);
            return c ? wxRect(w.ScreenToClient(c->GetScreenPosition()), c->GetSize()) : wxRect();
        };
        filter = placeOf(1460);
        apply = placeOf(1461);
        parts = placeOf(1503);
        grid = placeOf(1498);
        win::saveShot(win::clientShot(w), "package_definition_gates_opening_size.png");
        w.Close();
    });
    EXPECT_GE(filter.width, 80) << "the Filter edit takes a pattern";
    EXPECT_LE(filter.GetRight(), apply.x);
    EXPECT_LE(apply.GetRight(), client.x);
    EXPECT_LE(grid.GetRight(), parts.x);
    EXPECT_GE(parts.width, 120);
}

// A new package, named in New's own prompt with the keys: the keys come back to the window,
// and its footprints are chosen with the pointer and the keys as in any list: Ctrl+click adds
// one, Shift+click takes the run from the first, Shift+Down stretches it; Assign takes them all.
// The list is clicked where it stands, with nothing giving the window the focus first.
TEST(PackageDefinitionWindow, SeveralFootprintsAreChosenWithCtrlAndShiftAfterNew) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    pkgtest::boxRecorder boxes;
    pkgtest::dialogBench b;
    b.open("LM358");
    pkgDefContext context;
    context.symbols = b.symbols.get();
    context.packages = b.packages.get();
    context.part = b.part;
    context.layoutIni = b.ini;
    std::vector<std::string> assigned;
    wxui::runPackageDefinitionWindow(nullptr, context, [&](PackageDefinitionWindow& w) {
        w.SetSize(0, 0, 980, 660);
        w.Layout();
        {
            // The prompt offers a name, selected: the one typed takes its place; Return.
            wxTextCtrl* field = nullptr;
            win::DialogAnswer prompt([&](wxDialog& d) {
                for (wxWindow* c : d.GetChildren())
                    if (auto* t = dynamic_cast<wxTextCtrl*>(c))
                        field = t;
                if (!field || !win::settleUntil([&] { return wxWindow::FindFocus() == field; }))
                    return;
                win::typeText("DUAL");
                if (win::settleUntil([&] { return field->GetValue() == "DUAL"; }))
                    win::pressKey(WXK_RETURN);
                win::settleUntil([&] { return !d.IsModal(); });
            });
            wxWindow* newButton = w.FindWindow(PackageDefinitionWindow::idNew);
            win::clickAt(*newButton, wxPoint(newButton->GetClientSize().x / 2, newButton->GetClientSize().y / 2));
            ASSERT_TRUE(prompt.waitUntilAnswered());
            ASSERT_NE(field, nullptr);
        }
        ASSERT_EQ(w.logic().currentName(), "DUAL");
        EXPECT_TRUE(win::settleUntil([&] { return win::keyboardFocusTitle() == w.GetTitle().utf8_string(); }))
            << "the keys go to \"" << win::keyboardFocusTitle() << "\"";
        dynamic_cast<wxNotebook*>(w.FindWindow(1435))->SetSelection(0);
        auto* list = dynamic_cast<wxListBox*>(w.page(0)->FindWindow(1448));
        ASSERT_NE(list, nullptr);
        // The middle of an entry: the first and last rows the list's hit test gives it.
        const auto rowsOf = [&](int item) {
            int first = -1, last = -1;
            for (int y = 0; y < list->GetClientSize().y; ++y)
                if (list->HitTest(wxPoint(20, y)) == item) {
                    if (first < 0)
                        first = y;
                    last = y;
                }
            return std::pair{first, last};
        };
        ASSERT_TRUE(win::settleUntil([&] { return list->GetCount() >= 4 && rowsOf(2).first >= 0; }));
        const auto entry = [&](int item) {
            const auto [first, last] = rowsOf(item);
            return wxPoint(20, (first + last) / 2);
        };
        const auto chosen = [&] {
            wxArrayInt s;
            list->GetSelections(s);
            return std::set<int>(s.begin(), s.end());
        };
        // (DIP14, DIP8, DIP8N, DIP8R, SO8, SOT23: only DIP8 and SO8 share their pins.)
        const auto clickWith = [&](int item, int key) {
            if (key)
                win::holdKey(key);
            win::clickAtScreen(win::screenPointOf(*list, entry(item)));
            if (key)
                win::releaseKey(key);
        };
        clickWith(1, 0);
        ASSERT_TRUE(win::settleUntil([&] { return chosen() == std::set<int>{1}; }));
        clickWith(3, WXK_CONTROL);
        EXPECT_TRUE(win::settleUntil([&] { return chosen() == std::set<int>{1, 3}; })) << "Ctrl+click keeps the first";
        EXPECT_EQ(w.logic().footprintsPage.availableSelected, (std::set<int>{1, 3}));
        clickWith(2, 0);
        ASSERT_TRUE(win::settleUntil([&] { return chosen() == std::set<int>{2}; }));
        clickWith(3, WXK_SHIFT);
        EXPECT_TRUE(win::settleUntil([&] { return chosen() == std::set<int>{2, 3}; })) << "Shift+click takes the run";
        clickWith(3, 0);
        ASSERT_TRUE(win::settleUntil([&] { return chosen() == std::set<int>{3}; }));
        win::pressKey(WXK_DOWN, wxMOD_SHIFT);
        EXPECT_TRUE(win::settleUntil([&] { return chosen() == std::set<int>{3, 4}; })) << "Shift+Down stretches it";
        clickWith(1, 0);
        ASSERT_TRUE(win::settleUntil([&] { return chosen() == std::set<int>{1}; }));
        clickWith(4, WXK_CONTROL);
        EXPECT_TRUE(win::settleUntil([&] { return chosen() == std::set<int>{1, 4}; }));
        EXPECT_EQ(w.logic().footprintsPage.availableSelected, (std::set<int>{1, 4}));
        win::saveShot(win::clientShot(w), "package_definition_several_footprints.png");
        // Assign, clicked where it stands, takes both.
        wxWindow* assign = w.page(0)->FindWindow(1450);
        ASSERT_TRUE(assign->IsEnabled());
        win::clickAt(*assign, wxPoint(assign->GetClientSize().x / 2, assign->GetClientSize().y / 2));
        EXPECT_TRUE(win::settleUntil([&] { return listTexts(w.page(0), 1449).size() == 2; }));
        assigned = listTexts(w.page(0), 1449);
        w.press(wxID_CLOSE);
    });
    EXPECT_EQ(assigned, (std::vector<std::string>{"DIP8", "SO8"})) << ::testing::PrintToString(boxes.texts);
}

TEST(PackageDefinitionWindow, OpenedFromThePartEditorItWritesThePackageLibrary) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    pkgtest::boxRecorder boxes;
    pkgtest::dialogBench b;
    CSymFrame* frame = openLm358Editor(b, 900, 700);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->editor().enabled(symcmd::packageDefinition));
    PackageDefinitionWindow::nameOverride() = [](const std::string&) {
        return std::optional<std::string>("DUAL");
    };
    bool shown = false;
    PackageDefinitionWindow::shownHook() = [&](PackageDefinitionWindow& w) {
        shown = true;
        win::settle();
        EXPECT_EQ(w.logic().currentName(), "LM358") << "the part's own package is selected";
        w.press(PackageDefinitionWindow::idNew);
        chooseInList(w.page(0), 1448, {"DIP8"});
        w.press(1450, 0);
        chooseInList(w.page(1), 1503, {"LM358"});
        w.press(1450, 1);
        w.press(wxID_APPLY);
        w.press(wxID_CLOSE);
    };
    frame->runCommand(symcmd::packageDefinition);
    PackageDefinitionWindow::shownHook() = {};
    PackageDefinitionWindow::nameOverride() = {};
    packageDefinitionRunner() = {};
    EXPECT_TRUE(shown);
    frame->Destroy();
    win::settle();
    for (const std::string& t : boxes.texts)
        ADD_FAILURE() << t;
    EXPECT_EQ(b.storedBody("DUAL"), "*package DUAL\n@types 1\ng LM358 \n@pinout\nt DIP8\ng LM358\n"
                                    "p OUT 1\np IN- 2\np IN+ 3\np V- 4\np V+ 8\n");
    expectReadableLibrary(b.plb);
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// The legacy window's bench: the preamp library's LM358 copied for the dialog's logic.
struct legacyBench {
    legacyBench() {
        b.open("LM358");
        pkgdef* lm358 = nullptr;
        if (b.packages->getPackage("LM358", &lm358) == 0 && lm358) {
            copy = std::make_unique<pkgdef>(*lm358, nullptr);
            logic = std::make_unique<mgrPkg>(*copy, "LM358 Package Definition - preamp.plb", false,
                                             b.packages.get(), nullptr);
        }
    }
    platform::ui::ToolkitSession session;
    pkgtest::boxRecorder boxes;
    pkgtest::dialogBench b;
    std::unique_ptr<pkgdef> copy;
    std::unique_ptr<mgrPkg> logic;
};

// Edit Pins of the selected gate type and Edit Shared Pins: the Pin Assignments dialog (run by
// the scripted dialog host here) changes the rows the window shows; Cancel changes nothing.
TEST(LegacyPackageWindow, EditPinsAndEditSharedPinsChangeTheRowsShown) {
    legacyBench t;
    ASSERT_TRUE(t.session.ok());
    ASSERT_NE(t.logic, nullptr);
    mgrPkg& logic = *t.logic;
    scriptedDialogHost host;
    dialogHost* was = setDialogHost(&host);
    wxui::runLegacyPackageWindow(nullptr, logic, [&](wxui::LegacyPackageWindow& w) {
        w.SetSize(0, 0, 700, 520);
        win::settle();
        EXPECT_TRUE(w.FindWindow(504)->IsEnabled());
        host.push([](dialog& d) {
            d.setItemText(pinassignid::gate, "B");
            d.setItemText(pinassignid::pinName, "IN+");
            d.setItemText(pinassignid::pinNumber, "10");
            d.command(pinassignid::save);
            d.command(dlgid::ok);
        });
        w.press(504);
        EXPECT_EQ(listTexts(&w, 403), (std::vector<std::string>{"IN+ = 3,10", "IN- = 2,6", "OUT = 1,7"}));
        host.push([](dialog& d) { d.command(dlgid::cancel); });
        w.press(505);
        EXPECT_EQ(listTexts(&w, 403).front(), "IN+ = 3,10");
        // A double click on the shared pins opens Edit Shared Pins as its button does.
        const size_t dialogsBefore = host.shown.size();
        host.push([](dialog& d) { d.command(dlgid::cancel); });
        wxCommandEvent twice(wxEVT_LISTBOX_DCLICK, 404);
        twice.SetEventObject(w.FindWindow(404));
        w.FindWindow(404)->ProcessWindowEvent(twice);
        EXPECT_EQ(host.shown.size(), dialogsBefore + 1);
        w.press(wxID_CANCEL);
    });
    setDialogHost(was);
    takeLibraryReports();
}

TEST(LegacyPackageWindow, ShowsTheDefinitionAndItsNestedGateTypes) {
    legacyBench t;
    ASSERT_TRUE(t.session.ok());
    ASSERT_NE(t.logic, nullptr);
    pkgtest::dialogBench& b = t.b;
    pkgdef& copy = *t.copy;
    mgrPkg& logic = *t.logic;
    wxui::LegacyPackageWindow::gateTypesOverride() = [](mgrGType& d) {
        d.select(0);
        d.gatesField = "A,B,C";
        d.change();
        return d.ok();
    };
    const int result = wxui::runLegacyPackageWindow(nullptr, logic, [&](wxui::LegacyPackageWindow& w) {
        w.SetSize(0, 0, 700, 520);
        w.Layout();
        win::settle();
        EXPECT_EQ(listTexts(&w, 403), (std::vector<std::string>{"IN+ = 3,5", "IN- = 2,6", "OUT = 1,7"}));
        win::saveShot(win::clientShot(w), "legacy_package_definition.png");
        // Made as small as it lets itself be, its buttons still stand apart.
        w.SetSize(w.GetMinSize());
        w.Layout();
        win::settle();
        std::vector<std::pair<wxRect, wxString>> buttons;
        for (wxWindow* c : w.GetChildren())
            if (auto* button = dynamic_cast<wxButton*>(c); button && button->IsShown()) {
                for (const auto& [rect, label] : buttons)
                    EXPECT_FALSE(rect.Intersects(button->GetRect())) << label << " and " << button->GetLabel();
                buttons.emplace_back(button->GetRect(), button->GetLabel());
            }
        win::saveShot(win::clientShot(w), "legacy_package_definition_smallest.png");
        w.SetSize(0, 0, 700, 520);
        // Print writes the package's report to the chosen PDF file.
        ASSERT_TRUE(w.FindWindow(507)->IsEnabled());
        const auto pdf = b.dir.path() / "LM358.pdf";
        wxui::LegacyPackageWindow::printFileOverride() = [&] { return pdf.string(); };
        w.press(507);
        wxui::LegacyPackageWindow::printFileOverride() = {};
        EXPECT_TRUE(std::filesystem::is_regular_file(pdf));
        w.press(503);
        EXPECT_EQ(listTexts(&w, 403), (std::vector<std::string>{"IN+ = 3,5,", "IN- = 2,6,", "OUT = 1,7,"}));
        // Pin Swaps in its own window: the two inputs chosen, Assign, OK.
        wxTheApp->CallAfter([] {
            win::settle();
            for (wxWindow* top : wxTopLevelWindows) {
                if (top->GetLabel() != "Pin Swaps")
                    continue;
                auto* pins = dynamic_cast<wxListBox*>(top->FindWindow(401));
                pins->SetSelection(0);
                pins->SetSelection(1);
                for (int id : {501, static_cast<int>(wxID_OK)}) {
                    wxCommandEvent click(wxEVT_BUTTON, id);
                    click.SetEventObject(top->FindWindow(id));
                    top->FindWindow(id)->ProcessWindowEvent(click);
                }
            }
        });
        w.press(506);
        EXPECT_EQ(listTexts(&w, 405), (std::vector<std::string>{"IN+,IN-"}));
        w.press(wxID_OK);
    });
    EXPECT_EQ(result, mgrPkg::okResult) << "the warnings' question answers Yes unattended";
    EXPECT_EQ(copy.gateTypes().front()->gates, (std::vector<std::string>{"A", "B", "C"}));
    takeLibraryReports();

    // From the part editor's Packaging > Edit Package: OK copies the edit into the library,
    // and the part editor's save writes it.
    CSymFrame* frame = openLm358Editor(b, 800, 600);
    ASSERT_NE(frame, nullptr);
    // The window's own driver is the test hook of the nested gate types and an OK press.
    bool pressed = false;
    wxTheApp->CallAfter([&] {
        win::settle();
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* legacy = dynamic_cast<wxui::LegacyPackageWindow*>(w)) {
                legacy->press(503);
                legacy->press(wxID_OK);
                pressed = true;
            }
    });
    frame->runCommand(symcmd::editPackage);
    EXPECT_TRUE(pressed);
    wxui::LegacyPackageWindow::gateTypesOverride() = {};
    EXPECT_EQ(frame->editor().runCommand(symcmd::save), 0);
    packageDefinitionRunner() = {};
    editPackageRunner() = {};
    frame->Destroy();
    win::settle();
    EXPECT_NE(b.storedBody("LM358").find("g OPAMP A,B,C\n"), std::string::npos) << b.storedBody("LM358");
    takeLibraryReports();
}

} // namespace
} // namespace capture

namespace capture {
namespace {

TEST(PackageClassesWindow, ConfigureTypesFromThePartEditorWritesTheConfiguration) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    pkgtest::boxRecorder boxes;
    tsn::test::TempDir dir("capture-pkgclasses-wx-");
    const auto ini = dir.path() / "NimbCapture.ini";
    tsn::test::writeFile(ini, "[PACKAGE CLASSES]\nDIP=\nSMD=\n[PACKAGE TYPES]\nDIP14=DIP\nSO14=SMD\n");
    const std::string saved = cfgRegistry::global().filePath();
    cfgRegistry::global().load(ini.string().c_str(), "Brevane");
    pkgtest::dialogBench b;
    wxui::installPackageDefinitionCommand(b.ini);
    CSymFrame* frame = openPartEditorWindow(nullptr, b.slb.string(), "LM358");
    ASSERT_NE(frame, nullptr);
    wxTheApp->CallAfter([&] {
        win::settle();
        for (wxWindow* top : wxTopLevelWindows) {
            if (top->GetLabel() != "Configure Package Types")
                continue;
            top->SetSize(0, 0, 600, 400);
            win::settle();
            EXPECT_EQ(listTexts(top, 401), (std::vector<std::string>{"DIP14", ""}));
            win::saveShot(win::clientShot(*top), "configure_package_types.png");
            auto click = [&](int id) {
                wxCommandEvent e(wxEVT_BUTTON, id);
                e.SetEventObject(top->FindWindow(id));
                top->FindWindow(id)->ProcessWindowEvent(e);
            };
            dynamic_cast<wxTextCtrl*>(top->FindWindow(301))->ChangeValue("DIP8");
            click(501);
            EXPECT_EQ(listTexts(top, 401), (std::vector<std::string>{"DIP14", "DIP8", ""}));
            click(wxID_OK);
        }
    });
    EXPECT_EQ(frame->editor().runCommand(symcmd::configurePackageTypes), 0);
    configurePackageTypesRunner() = {};
    packageDefinitionRunner() = {};
    editPackageRunner() = {};
    frame->Destroy();
    win::settle();
    const std::string written = tsn::test::readFile(ini);
    if (!saved.empty())
        cfgRegistry::global().load(saved.c_str(), "Brevane");
    EXPECT_NE(written.find("DIP8=DIP"), std::string::npos) << written;
    EXPECT_TRUE(boxes.texts.empty());
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// The part editor on the bench's LM358 with the package commands installed; the commands and
// the editor go when the test ends.
struct pinListBench {
    platform::ui::ToolkitSession session;
    pkgtest::boxRecorder boxes;
    pkgtest::dialogBench b;
    CSymFrame* frame = nullptr;
    pinListBench() {
        if (!session.ok())
            return;
        wxui::installPackageDefinitionCommand(b.ini);
        frame = openPartEditorWindow(nullptr, b.slb.string(), "LM358");
    }
    ~pinListBench() {
        pinListRunner() = {};
        configurePackageTypesRunner() = {};
        packageDefinitionRunner() = {};
        editPackageRunner() = {};
        boxes.answers.assign(4, platform::MbResult::No);
        if (frame)
            frame->Destroy();
        win::settle();
    }
    // Pin List from the editor, `drive` given its window and grid once it shows, then the button
    // `press` (OK or Cancel): the command's result.
    int runPinList(const std::function<void(wxWindow&, wxGrid&)>& drive, int press) {
        bool shown = false;
        wxTheApp->CallAfter([&] {
            win::settle();
            for (wxWindow* top : wxTopLevelWindows) {
                if (top->GetLabel() != "Pin List")
                    continue;
                shown = true;
                auto* grid = dynamic_cast<wxGrid*>(top->FindWindow(1112));
                if (!grid)
                    ADD_FAILURE() << "no grid in the Pin List";
                else
                    drive(*top, *grid);
                wxCommandEvent button(wxEVT_BUTTON, press);
                button.SetEventObject(top->FindWindow(press));
                top->FindWindow(press)->ProcessWindowEvent(button);
            }
        });
        const int result = frame->editor().runCommand(symcmd::pinList);
        EXPECT_TRUE(shown) << "Pin List did not show";
        return result;
    }
};

TEST(PinListWindow, RenamesAPinFromThePartEditor) {
    pinListBench bench;
    ASSERT_TRUE(bench.session.ok());
    ASSERT_NE(bench.frame, nullptr);
    CSymFrame* frame = bench.frame;
    const auto rename = [](wxWindow& top, wxGrid& grid) {
        top.SetSize(0, 0, 640, 420);
        win::settle();
        EXPECT_NE(dynamic_cast<wxui::PinsGridWindow*>(&grid), nullptr) << "the shared pins grid";
        EXPECT_EQ(grid.GetNumberRows(), 5);
        EXPECT_EQ(grid.GetNumberCols(), 11);
        EXPECT_EQ(grid.GetColLabelValue(2), "Pin Name");
        win::saveShot(win::clientShot(top), "pin_list.png");
        const wxString before = grid.GetCellValue(0, 2);
        grid.SetCellValue(0, 2, "A B");
        EXPECT_EQ(grid.GetCellValue(0, 2), before) << "a name with a blank is put back";
        grid.SetCellValue(0, 2, "INM"); // the selected row, as a click on it makes it
    };
    EXPECT_EQ(bench.runPinList(rename, wxID_OK), 0);
    EXPECT_STREQ(frame->editor().state.symbol->pins[0]->getName(), "INM");
    EXPECT_STREQ(frame->editor().state.symbol->pins[1]->getName(), "IN+");
    const attribute* supply = frame->editor().state.symbol->findPinAttribute("V+");
    ASSERT_NE(supply, nullptr) << "a visible supply pin keeps its net";
    EXPECT_EQ(supply->value(), "VCC");
    EXPECT_TRUE(frame->editor().state.symbolModified());
    EXPECT_TRUE(frame->editor().state.history.canUndo());
}

// Properties in the Pin List: the attribute table edits the selected row's pin with the number
// the row shows; its OK reaches the row and, with the list's OK, the pin; its Cancel nothing.
TEST(PinListWindow, PropertiesEditTheSelectedPin) {
    pinListBench bench;
    ASSERT_TRUE(bench.session.ok());
    ASSERT_NE(bench.frame, nullptr);
    scriptedDialogHost host;
    dialogHost* was = setDialogHost(&host);
    std::string tableNumber;
    // The table's PIN property: what it held when it opened, then `to`.
    const auto renumber = [&](const char* to, int answer) {
        return [&tableNumber, to, answer](dialog& d) {
            auto* table = dynamic_cast<CAttributeTableDlg*>(&d);
            ASSERT_NE(table, nullptr) << "the attribute table opens";
            CAttributesGrid& rows = table->grid();
            for (int r = 0; r < rows.rowCount(); ++r)
                if (rows.rowName(r) == "PIN") {
                    tableNumber = rows.rowValue(r);
                    EXPECT_EQ(rows.setCell(r, attrgrid::value, to), "");
                }
            d.command(answer);
        };
    };
    const auto properties = [&](wxWindow& top, wxGrid& grid) {
        wxWindow* button = top.FindWindow(1360);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->IsEnabled());
        int row = -1;
        for (int r = 0; r < grid.GetNumberRows(); ++r)
            if (grid.GetCellValue(r, 2) == "V+")
                row = r;
        ASSERT_GE(row, 0);
        grid.SetCellValue(row, 0, "18"); // typed, not yet taken
        grid.SelectRow(row);
        const auto press = [&] {
            wxCommandEvent click(wxEVT_BUTTON, 1360);
            click.SetEventObject(button);
            button->ProcessWindowEvent(click);
        };
        host.push(renumber("99", dlgid::cancel));
        press();
        EXPECT_EQ(tableNumber, "18") << "the table shows the number the row shows";
        EXPECT_EQ(grid.GetCellValue(row, 0), "18");
        host.push(renumber("28", dlgid::ok));
        press();
        EXPECT_EQ(grid.GetCellValue(row, 0), "28");
    };
    EXPECT_EQ(bench.runPinList(properties, wxID_OK), 0);
    setDialogHost(was);
    const pindef* supply = bench.frame->editor().state.symbol->findPin("V+");
    ASSERT_NE(supply, nullptr);
    ASSERT_NE(supply->getPinNumber(), nullptr);
    EXPECT_STREQ(supply->getPinNumber(), "28");
}

// A pin hidden in the Pin List takes a net of its own; Undo puts the pin and the net it had back
// as one step, Cancel leaves the part (the nets of its visible supply pins too) and its undo
// history as they were, and what the editor had selected no longer names the pins the list
// replaced.
TEST(PinListWindow, UndoPutsBackTheNetsTheListChanged) {
    pinListBench bench;
    ASSERT_TRUE(bench.session.ok());
    ASSERT_NE(bench.frame, nullptr);
    CSymFrame* frame = bench.frame;
    symState& state = frame->editor().state;
    const auto netOf = [&](const char* pin) {
        const attribute* a = state.symbol->findPinAttribute(pin);
        return a ? std::string(a->value()) : std::string("(none)");
    };
    std::string openedOn; // the pin name of the row selected when the list showed
    // V- hidden on AGND in the list.
    const auto hideVMinus = [&](wxWindow&, wxGrid& grid) {
        const wxArrayInt shown = grid.GetSelectedRows();
        openedOn = shown.empty() ? std::string() : grid.GetCellValue(shown[0], 2).utf8_string();
        for (int row = 0; row < grid.GetNumberRows(); ++row)
            if (grid.GetCellValue(row, 2) == "V-") {
                grid.SetCellValue(row, 8, "Yes");
                grid.SetCellValue(row, 9, "AGND");
            }
    };
    ASSERT_EQ(netOf("V-"), "GND");
    const bool couldUndo = state.history.canUndo();
    EXPECT_NE(bench.runPinList(hideVMinus, wxID_CANCEL), 0);
    EXPECT_EQ(netOf("V-"), "GND");
    EXPECT_EQ(netOf("V+"), "VCC");
    EXPECT_EQ(state.history.canUndo(), couldUndo) << "a cancelled list leaves no undo step";

    // A pin selected in the editor is one the list replaces: the selection lets go of it.
    state.selection.addPin(state.symbol->findPin("V-"));
    state.lastPin = state.symbol->findPin("V-");
    EXPECT_EQ(bench.runPinList(hideVMinus, wxID_OK), 0);
    EXPECT_EQ(openedOn, "V-") << "the list opens on the selected pin";
    const auto ownPin = [&](const pindef* p) {
        for (const auto& own : state.symbol->pins)
            if (own.get() == p)
                return true;
        return false;
    };
    for (const pindef* p : state.selection.pins)
        EXPECT_TRUE(ownPin(p)) << "the selection holds a pin the part no longer has";
    EXPECT_TRUE(!state.lastPin || ownPin(state.lastPin));
    EXPECT_EQ(netOf("V-"), "AGND");
    EXPECT_TRUE(state.symbol->findPin("V-")->hidden);
    EXPECT_EQ(frame->editor().runCommand(symcmd::undo), 0);
    EXPECT_FALSE(state.symbol->findPin("V-")->hidden);
    EXPECT_EQ(netOf("V-"), "GND") << "Undo gives the pin its net back";
    EXPECT_EQ(frame->editor().runCommand(symcmd::redo), 0);
    EXPECT_EQ(netOf("V-"), "AGND");
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// From the part editor's Packaging menu: New Package names an empty package and OK in the
// legacy dialog takes it in; Get Package chooses it in the Get chooser and edits it again; the
// part editor's save writes both edits, as an independent reader of the file sees.
TEST(LegacyPackageWindow, NewAndGetPackageFromThePartEditor) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    pkgtest::boxRecorder boxes;
    pkgtest::dialogBench b;
    CSymFrame* frame = openLm358Editor(b, 800, 600);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->editor().enabled(symcmd::newPackage));
    ASSERT_TRUE(frame->editor().enabled(symcmd::getPackage));
    wxSymHost::textOverride() = [](const std::string& title) {
        EXPECT_EQ(title, "New Package");
        return std::optional<std::string>("QUAD");
    };
    std::vector<std::string> shown;
    // Each legacy window that opens: its gate types noted, renamed on the second run, OK.
    const auto driveLegacy = [&](const char* rename) {
        wxTheApp->CallAfter([&shown, rename] {
            win::settle();
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* legacy = dynamic_cast<wxui::LegacyPackageWindow*>(w)) {
                    shown.push_back(legacy->logic().nameField + ":" + legacy->logic().gateTypes.at(0));
                    if (rename)
                        dynamic_cast<wxTextCtrl*>(legacy->FindWindow(301))->ChangeValue(rename);
                    legacy->press(wxID_OK);
                }
        });
    };
    driveLegacy(nullptr);
    EXPECT_EQ(frame->editor().runCommand(symcmd::newPackage), 0);
    wxSymHost::textOverride() = {};

    scriptedDialogHost host;
    dialogHost* was = setDialogHost(&host);
    std::vector<std::string> listed;
    std::string chooserTitle;
    host.push([&](dialog& d) {
        chooserTitle = d.title();
        listed = dynamic_cast<mgrParts&>(d).listed();
        d.setItemText(chooserid::partName, "QUAD");
        d.command(dlgid::ok);
    });
    driveLegacy("QUAD2");
    EXPECT_EQ(frame->editor().runCommand(symcmd::getPackage), 0);
    setDialogHost(was);
    EXPECT_EQ(chooserTitle, "Get Package Definition");
    EXPECT_NE(std::find(listed.begin(), listed.end(), "QUAD"), listed.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"QUAD:1", "QUAD:1"}));

    EXPECT_EQ(frame->editor().runCommand(symcmd::save), 0);
    packageDefinitionRunner() = {};
    editPackageRunner() = {};
    partDialogRunner(symcmd::getPackage) = {};
    partDialogRunner(symcmd::newPackage) = {};
    boxes.answers.assign(4, platform::MbResult::No);
    frame->Destroy();
    win::settle();
    EXPECT_NE(b.storedBody("QUAD2").find("t DIP14"), std::string::npos) << b.storedBody("QUAD2");
    expectReadableLibrary(b.plb);
}

} // namespace
} // namespace capture
