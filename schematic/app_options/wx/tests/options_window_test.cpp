// The Options dialog as a window under Xvfb: each page looked at, a typed grid reaching the
// settings; and a designer's walk in the program's window, where the Wires page switches label
// connections on and the saved design, read by the outside reader, carries the switch.
#include "capture/app_options/app_settings.h"
#include "capture/app_options/editor_configuration.h"
#include "capture/app_options/library_settings.h"
#include "capture/app_options/options_dialog.h"
#include "capture/app_options/printer_settings.h"
#include "capture/capture_controls/wx/control_windows.h"
#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/ini_path.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/ribbon.h"
#include "platform/ui/ribbon.h"

#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/spin_arrows.h"
#include "platform/ui/toolkit.h"

#include "schematic_file_check.h"
#include "window_walk.h"
#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <wx/ribbon/panel.h>
#include <wx/ribbon/art.h>
#include <wx/dcclient.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/vlbox.h>

#include <gtest/gtest.h>

#include <functional>

namespace capture {
namespace {

namespace fs = std::filesystem;

// The option dialogs and the splash are driven as real windows, and what they leave in the
// settings, the saved files and the pixels is checked. A modal dialog holds its caller until it
// closes, so each test sets up what will act on it, a CallAfter, a timer or a DialogAnswer, before
// the call that opens it. programWithOptions runs the whole program on an example design and finds
// the Options dialog through modalOptions. Settings and the message box sink are global, so old
// values are kept and put back, mostly before the results are compared.
wxDialog* modalOptions() {
    // Only a modal dialog with both an Apply button and the tabs counts, so another dialog open at
    // the time is not taken for Options. Frames fail the cast and are passed over.
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(top);
            d && d->IsModal() && d->FindWindow(optid::apply) && d->FindWindow(optid::tabs))
            return d;
    // Null means the dialog is not up yet or already gone; the timers that call this then do
    // nothing.
    return nullptr;
}

// Clicks 6 pixels from the left edge at half height, where a check box or radio button draws its
// mark, however long its label is. The window must exist, as its size is read at once.
void clickOn(wxWindow* w) {
    win::clickAt(*w, wxPoint(6, w->GetSize().y / 2));
    settle(10);
}

TEST(OptionsWindow, EachPageShowsItsSettingsAndATypedGridIsStored) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxImage::AddHandler(new wxPNGHandler);
    installWxDialogs();
    wxui::installControlWindows();
    std::vector<std::string> boxes;
    // The sink refers to the local boxes, so the old one has to be back before this test returns.
    const platform::MessageBoxSink sinkWas =
        platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
    const int gridWas = cfg::GRIDSIZE.value;
    cfg::GRIDSIZE.value = 10;
    // The library path is this test's folder, so the Libraries page lets OK pass.
    tsn::test::TempDir libraries;
    cfg::LIBPATH.set(platform::toStoredPath(libraries.path()).c_str());
    schematic design;
    optionsContext context;
    context.editor = optionsEditor::schematic;
    context.design = context.top = &design;
    context.currentPage = design.addPage();
    COptionsDlg dlg(optpage::grid, context);
    std::string shownGrid;
    std::vector<std::string> stepped;
    const int autosaveWas = cfg::AUTOSAVE.value;
    // Indexed by page number, so the names must stay in the order of the pages, and there must be
    // one for each page up to optpage::count.
    const char* const shots[] = {
        "grid",    "wires",     "pan_and_zoom", "graphics_formatting", "text_formatting",
        "drawing", "libraries", "editor"};
    // Queued now and run by the dialog's own event loop, since dlg.run() below does not return
    // until the dialog has closed.
    wxTheApp->CallAfter([&] {
        wxDialog* window = wxDialogHost::windowOf(dlg);
        if (!window)
            return;
        settle(10);
        // Read before anything is pressed: the stored 10 should show as 0.100 in. A missing field
        // leaves the string empty, which fails the comparison later instead of crashing here.
        if (auto* grid = dynamic_cast<wxTextCtrl*>(window->FindWindow(1156)))
            shownGrid = grid->GetValue().utf8_string();
        for (int page = 0; page < optpage::count; ++page) {
            dlg.activatePage(page);
            settle(10);
            // Update paints what is still pending, so the picture shows this page and not the one
            // before.
            window->Update();
            clientShot(*window, tsn::test::artefactDir() /
                                    ("nimbcapture_options_" + std::string(shots[page]) + ".png"));
        }
        // The spins' arrows, pressed where they show: the grid by 0.01 in, the autosave by 5 mins.
        const auto press = [&](int spinId, int editId, bool up) {
            // Gives back the field's text after the click, or "no spin" with the id, so a missing
            // control shows up by number when the steps are compared.
            auto* arrows = dynamic_cast<platform::ui::SpinArrows*>(window->FindWindow(spinId));
            auto* edit = dynamic_cast<wxTextCtrl*>(window->FindWindow(editId));
            if (!arrows || !edit)
                return std::string("no spin ") + std::to_string(spinId);
            const wxRect half = up ? arrows->upArrow() : arrows->downArrow();
            win::clickAt(*arrows, {half.x + half.width / 2, half.y + half.height / 2});
            settle(5);
            return edit->GetValue().utf8_string();
        };
        // The page has to be in front before its arrows can be clicked; the same goes for the grid
        // page below.
        dlg.activatePage(optpage::editor);
        settle(5);
        // The expected "15 mins" is one step of 5 up from 10.
        stepped.push_back(press(1300, 1299, true));
        dlg.activatePage(optpage::grid);
        settle(5);
        stepped.push_back(press(1157, 1156, true));
        // The step down undoes the step up, from 0.110 back to 0.100 in.
        stepped.push_back(press(1157, 1156, false));
        if (auto* grid = dynamic_cast<wxTextCtrl*>(window->FindWindow(1156)))
            grid->SetValue("0.25 in");
        settle(5);
        // OK is sent as an event straight to the button, so this step does not depend on where the
        // pointer is.
        wxCommandEvent click(wxEVT_BUTTON, dlgid::ok);
        click.SetEventObject(window->FindWindow(dlgid::ok));
        window->FindWindow(dlgid::ok)->ProcessWindowEvent(click);
    });
    // If the dialog is still open after 20 seconds it is cancelled, so a refused OK ends as a
    // wrong answer and not as a test that hangs.
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (wxDialog* window = modalOptions())
            window->EndModal(wxID_CANCEL);
    });
    guard.StartOnce(20000);
    const int answer = dlg.run();
    guard.Stop();
    // The results are copied before the old values go back, and the comparisons come last.
    const int stored = cfg::GRIDSIZE.value;
    const int autosave = cfg::AUTOSAVE.value;
    cfg::GRIDSIZE.value = gridWas;
    cfg::AUTOSAVE.value = autosaveWas;
    removeWxDialogs();
    platform::setMessageBoxSink(sinkWas);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(shownGrid, "0.100 in");
    EXPECT_EQ(answer, dlgid::ok);
    // The grid is kept in hundredths of an inch: 0.25 in becomes 25, as 10 was shown as 0.100 in.
    EXPECT_EQ(stored, 25);
    EXPECT_EQ(stepped, (std::vector<std::string>{"15 mins", "0.110 in", "0.100 in"}));
    EXPECT_EQ(autosave, autosaveWas + 5);
}

// The program's window on a copy of the example, message boxes recorded; the Options dialog run
// from the Display Options command with `drive` acting on its window, then OK clicked.
struct programWithOptions {
    // Members are built in this order and destroyed in reverse, so the toolkit session is up
    // before the application object and outlives it, and so does the folder with the design.
    platform::ui::ToolkitSession session;
    std::vector<std::string> boxes;
    platform::MessageBoxSink sinkWas;
    // Kept as a copy of the text, so the destructor can restore it whatever the setting has become
    // by then.
    std::string backupWas = cfg::BACKUP.c_str();
    tsn::test::TempDir dir;
    CVschedApp app;
    // Both pointers stay null without a display; the destructor and the tests check for that
    // before using them.
    CMainFrame* frame = nullptr;
    CChildFrame* child = nullptr;

    programWithOptions() {
        // The sink holds this object's address, so the object must stay where it was built until
        // the destructor puts the old sink back.
        sinkWas = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
        if (!session.ok())
            return;
        child = openPreampWindow(app, dir.path(), frame);
        // As in the test above, a library folder that exists lets the Libraries page accept OK.
        cfg::LIBPATH.set(platform::toStoredPath(dir.path()).c_str());
        installWxDialogs();
    }
    ~programWithOptions() {
        // The program is closed while the recording sink and the dialog host are still in place,
        // so a question asked on the way out is recorded and answered without a user.
        if (frame) {
            frame->ProcessCommand(platform::ui::toolkitId(cmd::appExit));
            settle();
        }
        removeWxDialogs();
        platform::setMessageBoxSink(sinkWas);
        cfg::BACKUP.set(backupWas.c_str());
    }
    // True when the command opened the dialog.
    bool runOptions(const std::function<void(wxDialog&)>& drive) {
        bool driven = false;
        // Looks for the dialog every 200 ms, since the command that opens it will not return while
        // it is up.
        wxTimer driver;
        driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            wxDialog* dlg = modalOptions();
            if (!dlg)
                return;
            // Stopped before driving: drive lets events run, and another tick would otherwise
            // start it a second time.
            driver.Stop();
            driven = true;
            settle(10);
            drive(*dlg);
            wxWindow* ok = dlg->FindWindow(dlgid::ok);
            win::clickAt(*ok, wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2));
            settle(10);
        });
        // Cancels a dialog that OK did not close, so the command returns after 20 seconds at the
        // latest from this dialog.
        wxTimer guard;
        guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (wxDialog* dlg = modalOptions())
                dlg->EndModal(wxID_CANCEL);
        });
        // Both timers must be running before the command. They refer to locals of this call, so
        // both are stopped before it returns.
        driver.Start(200);
        guard.StartOnce(20000);
        frame->ProcessCommand(platform::ui::toolkitId(5377)); // Options > Display Options...
        settle(10);
        driver.Stop();
        guard.Stop();
        // Tells only that the dialog was found and driven; whether OK was accepted shows in what
        // the caller reads afterwards.
        return driven;
    }
};

TEST(OptionsWindow, WireOptionsFromTheWindowReachTheSavedDesign) {
    programWithOptions program;
    ASSERT_TRUE(program.session.ok()) << "no display";
    ASSERT_NE(program.child, nullptr);
    wxImage::AddHandler(new wxPNGHandler);
    const std::filesystem::path file = program.dir.path() / "preamp.sch";
    // Starts as true so that a check box that is not found fails the expectation of false below.
    bool checkedBefore = true;
    const bool driven = program.runOptions([&](wxDialog& dlg) {
        // The designer opens the Wires tab.
        if (wxWindow* tabs = dlg.FindWindow(optid::tabs); tabs && tabs->GetChildren().size() > 1) {
            // The tabs' children follow the page order, so index 1 is Wires, after the grid page.
            wxWindow* wires = tabs->GetChildren()[1];
            win::clickAt(*wires, wxPoint(wires->GetSize().x / 2, wires->GetSize().y / 2));
            settle(10);
        }
        if (auto* via = dynamic_cast<wxCheckBox*>(dlg.FindWindow(1183))) {
            // The state is read before the click, because the click turns it over: off before, on
            // when OK stores it.
            checkedBefore = via->GetValue();
            clickOn(via);
        }
        dlg.Update();
        clientShot(dlg, tsn::test::artefactDir() / "nimbcapture_options_wires_walk.png");
    });
    // Key presses go to the window with the focus, so the drawing gets it back before Ctrl+S.
    program.child->drawWindow().SetFocus();
    settle(5);
    win::pressKey('S', wxMOD_CONTROL);
    settle();
    // The file is judged twice: the outside reader must accept it whole, and its text must carry
    // the switch as 1.
    const tsn::test::ToolResult checked = test::checkSchematicFile(file);
    const std::string saved = tsn::test::readFile(file);

    ASSERT_TRUE(driven) << "Display Options opened the Options dialog";
    EXPECT_FALSE(checkedBefore);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    EXPECT_NE(saved.find("connectViaLabel 1"), std::string::npos);
}

// Options with OK and nothing changed, on a design read from its file and then on one File > New
// made: neither has anything to save, so closing the untitled one asks nothing.
TEST(OptionsWindow, OkWithNothingChangedLeavesANewDesignWithNothingToSave) {
    programWithOptions program;
    ASSERT_TRUE(program.session.ok()) << "no display";
    ASSERT_NE(program.child, nullptr);
    // The example read from its file keeps no dimensions for its standard sheet.
    ASSERT_TRUE(program.runOptions([](wxDialog&) {})) << "Display Options opened the Options dialog";
    // The empty drive above does nothing, so the only action in the dialog was the click on OK.
    EXPECT_FALSE(program.child->document().isModified()) << "the example read from its file";
    program.frame->ProcessCommand(platform::ui::toolkitId(cmd::fileNew));
    settle();
    // Had File New failed, the active window would still be the example's, hence the comparison
    // with program.child as well as with null.
    CChildFrame* fresh = program.frame->activeChild();
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh, program.child) << "File New opened no window";

    ASSERT_TRUE(program.runOptions([](wxDialog&) {})) << "Display Options opened the Options dialog";
    EXPECT_FALSE(fresh->document().isModified());
    page* shown = fresh->view().currentPage();
    ASSERT_NE(shown, nullptr);
    // The page has a modified flag of its own, so it is checked apart from the document's.
    EXPECT_EQ(shown->stateFlags & pageflag::modified, 0) << "the page keeps the size it had";
    // Emptied here so that whatever is counted at the end comes from the close alone.
    program.boxes.clear();
    program.frame->ProcessCommand(platform::ui::toolkitId(cmd::fileClose));
    settle();
    // The message is built only when the expectation fails, and then there is a box for front() to
    // return.
    EXPECT_TRUE(program.boxes.empty()) << program.boxes.front();
}

// A designer's walk through Options > Editor Configuration > App Settings: the Zuduzi simulator
// chosen and its command typed, the Text Editor row picked with the keys and its command typed,
// OK twice. The configuration file, read by Python's own reader, holds the new commands, and the
// next command, Examine Netlist, starts the text editor just set with the design's netlist.
TEST(OptionsWindow, AppSettingsTypedInTheWindowAreSavedAndStartTheNextCommandsEditor) {
    programWithOptions program;
    ASSERT_TRUE(program.session.ok()) << "no display";
    ASSERT_NE(program.child, nullptr);
    wxImage::AddHandler(new wxPNGHandler);
    // Taken before the dialog changes anything: it is both the expected text of the row and what
    // is put back at the end.
    const appCommandSettings settingsWas = appCommandSettings::fromConfiguration();
    const fs::path script = program.dir.path() / "editor.sh";
    const fs::path received = program.dir.path() / "received.txt";
    tsn::test::writeFile(script, "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"" +
                                     received.string() + ".part\" && mv \"" + received.string() +
                                     ".part\" \"" + received.string() + "\"\n");
    fs::permissions(script, fs::perms::owner_all);
    tsn::test::writeFile(program.dir.path() / "preamp.net", "* the netlist\n");
    // The quotes keep a script path with spaces in one piece; %f is where the netlist's path is
    // expected to go.
    const std::string editorCommand = "\"" + script.string() + "\" --wait %f";

    // Ctrl+A selects the old text so that typing replaces it, and the wait ends when the field
    // shows exactly the new text. Without the field or the focus nothing is typed, and the later
    // comparisons fail.
    const auto typeInto = [](wxDialog& dlg, int id, const std::string& text) {
        wxWindow* edit = dlg.FindWindow(id);
        if (!edit || !win::giveFocus(*edit))
            return;
        win::pressKey('A', wxMOD_CONTROL);
        win::typeText(text);
        win::settleUntil([&] {
            auto* t = dynamic_cast<wxTextCtrl*>(edit);
            return t && t->GetValue().utf8_string() == text;
        });
    };
    std::string rowShown;
    bool appSettingsShown = false;
    std::string defaultShown;
    bool openedOnMixed = false;
    // The two answers are nested like the dialogs: the outer one is ready before the command, the
    // inner one before the App Settings button is clicked.
    win::DialogAnswer configuration([&](wxDialog& dlg) {
        win::DialogAnswer app([&](wxDialog& settings) {
            appSettingsShown = settings.GetTitle() == "App Settings";
            if (auto* useDefault = dynamic_cast<wxRadioButton*>(settings.FindWindow(101)))
                defaultShown = useDefault->GetLabel().utf8_string();
            // The radio drawn checked at the opening is the kind OK would store: ZuduziAD.
            auto* analog = dynamic_cast<wxRadioButton*>(settings.FindWindow(103));
            auto* mixed = dynamic_cast<wxRadioButton*>(settings.FindWindow(104));
            openedOnMixed = analog && mixed && !analog->GetValue() && mixed->GetValue();
            win::waitUntilLaidOut(settings);
            settle(5);
            settings.Update();
            clientShot(settings, tsn::test::artefactDir() / "nimbcapture_app_settings_opened.png");
            clickOn(settings.FindWindow(103)); // Zuduzi
            typeInto(settings, 301, "zuduzi-batch -q");
            // The Text Editor row: the last row is Dumelo, the one above it the text editor.
            if (wxWindow* list = settings.FindWindow(401); list && win::giveFocus(*list)) {
                // End goes to the last row, index 9, and Up to index 8. The wait makes sure the
                // list has followed the keys before the row's field is read.
                win::pressKey(WXK_END);
                win::pressKey(WXK_UP);
                win::settleUntil([&] {
                    auto* l = dynamic_cast<wxVListBox*>(list);
                    return l && l->GetSelection() == 8;
                });
            }
            // Read before the new command is typed over it, to prove that picking the row brought
            // its stored command into the field.
            if (auto* row = dynamic_cast<wxTextCtrl*>(settings.FindWindow(302)))
                rowShown = row->GetValue().utf8_string();
            typeInto(settings, 302, editorCommand);
            settings.Update();
            clientShot(settings, tsn::test::artefactDir() / "nimbcapture_app_settings_walk.png");
            wxWindow* ok = settings.FindWindow(dlgid::ok);
            win::clickAt(*ok, wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2));
        });
        wxWindow* button = dlg.FindWindow(503); // App Settings...
        if (button)
            win::clickAt(*button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
        // The inner dialog has to be finished before OK is clicked on the outer one, which lies
        // under it until then.
        app.waitUntilAnswered();
        wxWindow* ok = dlg.FindWindow(dlgid::ok);
        win::clickAt(*ok, wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2));
    });
    program.frame->ProcessCommand(platform::ui::toolkitId(5384)); // Options > Editor Configuration...
    configuration.waitUntilAnswered();
    settle(10);
    const std::string iniFile = platform::toNativePath(cfgRegistry::global().filePath()).string();
    // The raw parser leaves the % of %f alone, where the interpolating one would choke on it.
    // Option names come out in lower case by themselves but section names do not, so the script
    // lowers those. The last line lists each section that has a simulator entry, and exactly one
    // is expected.
    const tsn::test::ToolResult ini =
        tsn::test::runTool({tsn::test::pythonProgram(), "-c",
                            "import configparser,sys\n"
                            "c = configparser.RawConfigParser(strict=False)\n"
                            "c.read(sys.argv[1])\n"
                            "s = {k.lower(): v for k, v in c.items()}\n"
                            "print(s['zuduzi']['zuduzicmd'])\n"
                            "print(s['zuduzi']['texteditcmd'])\n"
                            "print([v['simulator'] for k, v in s.items() if 'simulator' in v])\n",
                            iniFile});

    program.frame->ProcessCommand(platform::ui::toolkitId(5643)); // Analysis > Examine Netlist
    // The editor is a separate process that writes in its own time, so the file is waited for.
    win::settleUntil([&] { return fs::exists(received); });
    // If the file never came, the empty string fails the comparison below without trying to read
    // it.
    const std::string arguments = fs::exists(received) ? tsn::test::readFile(received) : std::string();
    // The old commands go back before the first ASSERT, which could leave the test early.
    appCommandSettings restore = settingsWas;
    (void)restore.toConfiguration();

    ASSERT_TRUE(configuration.answered()) << "Editor Configuration opened from its command";
    EXPECT_TRUE(appSettingsShown) << "App Settings opened from its button";
    EXPECT_TRUE(openedOnMixed) << "ZuduziAD drawn checked beside the mixed simulator's command";
    EXPECT_EQ(defaultShown, "Use default (" + defaultIniNativePath() + ")") << "the file the program reads";
    EXPECT_EQ(rowShown, settingsWas.textEditor) << "the row picked with the keys shows its command";
    EXPECT_EQ(ini.exitCode, 0) << ini.output;
    EXPECT_EQ(ini.output, "zuduzi-batch -q\n" + editorCommand + "\n['ZUDUZI']\n") << iniFile;
    // %f has become the netlist beside the design, passed as one argument after --wait.
    EXPECT_EQ(arguments, "[--wait]\n[" + (program.dir.path() / "preamp.net").string() + "]\n");
    EXPECT_TRUE(program.boxes.empty()) << program.boxes.front();
}

// Pan & Zoom from the Home tab's View launcher, clicked where it stands: its own dialog, whose
// Scale Factor of 25 is offered the bound 20 in a box; OK there and in the dialog stores the
// zoom step, which Python's own reader finds in the settings file.
TEST(OptionsWindow, PanAndZoomFromTheRibbonOffersTheBoundAndStoresIt) {
    const int64_t zoomWas = cfg::zoomdelta.value;
    std::string title, hotZone, iniFile;
    int64_t stored = 0;
    tsn::test::ToolResult ini;
    std::vector<std::string> boxes;
    {
    // The program lives in this inner block, so it is closed before the zoom step is restored and
    // the results, declared outside, are compared.
    programWithOptions program;
    ASSERT_TRUE(program.session.ok()) << "no display";
    ASSERT_NE(program.child, nullptr);
    wxImage::AddHandler(new wxPNGHandler);
    // Set up before the launcher is clicked, as it must be waiting when the dialog opens.
    win::DialogAnswer panZoom([&](wxDialog& dlg) {
        title = dlg.GetTitle().utf8_string();
        if (auto* zone = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(303)))
            hotZone = zone->GetValue().utf8_string();
        wxWindow* factor = dlg.FindWindow(301);
        if (factor && win::giveFocus(*factor)) {
            win::pressKey('A', wxMOD_CONTROL);
            win::typeText("25");
            // OK must not be clicked until the field really holds 25, or the bound would not be
            // tested.
            win::settleUntil([&] { return dynamic_cast<wxTextCtrl*>(factor)->GetValue() == "25"; });
        }
        dlg.Update();
        clientShot(dlg, tsn::test::artefactDir() / "nimbcapture_pan_zoom.png");
        wxWindow* ok = dlg.FindWindow(dlgid::ok);
        win::clickAt(*ok, wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2));
    });
    CMainFrame& frame = *program.frame;
    const wxRect tab = frame.ribbon().tabRect(ribboncat::home);
    win::clickAt(*frame.ribbon().bar(), {tab.x + tab.width / 2, tab.y + tab.height / 2});
    // The View panel is on the Home page, so its launcher can be clicked only once that page is in
    // front.
    ASSERT_TRUE(win::settleUntil([&] { return frame.ribbon().activePage() == ribboncat::home; }));
    wxRibbonPanel* view = nullptr;
    for (wxWindow* child : frame.ribbon().pageWindow(ribboncat::home)->GetChildren())
        if (auto* panel = dynamic_cast<wxRibbonPanel*>(child); panel && panel->GetLabel() == "View")
            view = panel;
    ASSERT_NE(view, nullptr);
    wxClientDC dc(view);
    // The launcher is not a window of its own, so its place is asked of the art provider. The
    // rectangle passed starts at 0,0, which makes the answer the panel's own coordinates, as the
    // click needs.
    const wxRect area = view->GetArtProvider()->GetPanelExtButtonArea(dc, view, wxRect(view->GetSize()));
    ASSERT_FALSE(area.IsEmpty());
    win::clickAt(*view, wxPoint(area.x + area.width / 2, area.y + area.height / 2));
    ASSERT_TRUE(panZoom.waitUntilAnswered());
    settle(10);
    // Both are copied out here because program and its boxes are gone after the block.
    stored = cfg::zoomdelta.value;
    boxes = program.boxes;
    // The settings as the program's end saves them, read back by Python's own reader.
    (void)cfgRegistry::global().save();
    iniFile = platform::toNativePath(cfgRegistry::global().filePath()).string();
    ini = tsn::test::runTool({tsn::test::pythonProgram(), "-c",
                              "import configparser,sys\n"
                              "c = configparser.RawConfigParser(strict=False)\n"
                              "c.read(sys.argv[1])\n"
                              "print([v['zoomdelta'] for k, v in c.items() if 'zoomdelta' in v])\n",
                              iniFile});
    }
    // Restored before the checks, since the ASSERT on the boxes may end the test.
    cfg::zoomdelta.setValue(static_cast<int>(zoomWas));
    EXPECT_EQ(title, "Pan & Zoom");
    EXPECT_EQ(hotZone, std::to_string(cfg::AutoPanSize.value)) << "the auto-pan hot zone is there to set";
    ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0], "Zoom factor = 25,\r\n should be 1 - 20,\r\n setting to 20.");
    EXPECT_EQ(stored, 1900) << "the factor 20 kept as (20 - 1) x 100";
    EXPECT_EQ(ini.output, "['1900']\n") << iniFile;
}

// Editor Configuration, Library Settings and Printer Select as windows: each shows its state and
// is looked at; Cancel closes each.
TEST(OptionsWindow, ConfigurationDialogsShowTheirState) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxImage::AddHandler(new wxPNGHandler);
    installWxDialogs();
    std::vector<std::string> texts;
    // Opens a dialog, takes its picture, notes one field and cancels. The shot name and field id
    // are captured by value; the dialog and texts by reference, which holds because run() returns
    // only after the dialog has closed.
    const auto look = [&](dialog& dlg, const char* shot, int textId) {
        wxTheApp->CallAfter([&dlg, shot, textId, &texts] {
            wxDialog* window = wxDialogHost::windowOf(dlg);
            if (!window)
                return;
            settle(10);
            window->Update();
            clientShot(*window, tsn::test::artefactDir() / shot);
            // A missing field adds nothing, so the list comes out short and the comparison at the
            // end fails.
            if (auto* text = dynamic_cast<wxTextCtrl*>(window->FindWindow(textId)))
                texts.push_back(text->GetValue().utf8_string());
            window->EndModal(wxID_CANCEL);
        });
        dlg.run();
    };
    mgrConfg config(nullptr);
    look(config, "nimbcapture_editor_configuration.png", confg::autosave);
    mgrLbSet settings({"*\"Logic\" [.slb,.plb]", " \"Local\" [.slb]"});
    look(settings, "nimbcapture_library_settings.png", lbset::symbolExt);
    mgrPrinterSelect select({"office"});
    look(select, "nimbcapture_printer_select.png", prsel::margin);
    removeWxDialogs();
    // to_string writes six decimals, so a margin of 10 gives "10.000000", and its first four
    // characters "10.0" are what the field should show.
    EXPECT_EQ(texts, (std::vector<std::string>{std::to_string(cfg::AUTOSAVE.value), ".slb",
                                               std::to_string(printSettings::load().marginMm).substr(0, 4)}));
}

} // namespace
} // namespace capture

#include "capture/app_options/vendor_info.h"
#include "platform/ui/splash_window.h"

#include <vendorsettings/vendor_settings.h>

#include <wx/frame.h>
#include <wx/image.h>

namespace win = tsn::test::window;

namespace capture {
namespace {

TEST(SplashWindow, TheSplashShowsItsPictureWithTheVersionAndTheVendorLine) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxInitAllImageHandlers();
    // Settings read earlier are dropped first, so that the file named next is the one used.
    vendorsettings::resetVendorSettings();
    vendorsettings::setVendorFilePath(tsn::test::projectDir() / "data/Tessarine/1.1/Tessarine.efi");
    const std::filesystem::path picture =
        tsn::test::projectDir() / "data/Tessarine/1.1/Splash/NimbCapture.dat";
    // The splash passes in a width and gets its lines laid out for it. The fields are handed over
    // by position, so their order here must match SplashLine's.
    platform::ui::SplashWindow splash(picture, kSplashTitle, [](int width) {
        std::vector<platform::ui::SplashLine> lines;
        for (const SplashText& t : splashTexts(width))
            lines.push_back({t.text, t.face, t.height, t.y, t.left, t.right, t.wrap});
        return lines;
    });
    ASSERT_NE(splash.window(), nullptr);
    settle(20);
    EXPECT_EQ(splash.window()->GetClientSize(), wxSize(520, 460));
    const std::filesystem::path shotFile = tsn::test::artefactDir() / "nimbcapture_splash.png";
    clientShot(*splash.window(), shotFile);
    // The picture is read back from the PNG, which keeps colours exactly, so the count below is
    // made on the pixels as captured.
    wxImage shot;
    ASSERT_TRUE(shot.LoadFile(wxString::FromUTF8(shotFile.string()), wxBITMAP_TYPE_PNG));
    // White text in the version line's band and in the vendor line's band.
    for (const int top : {316, 415}) {
        int white = 0;
        // The second bound keeps the pixel reads inside the picture if it is shorter than the
        // band.
        for (int y = top; y < top + 20 && y < shot.GetHeight(); ++y)
            for (int x = 0; x < shot.GetWidth(); ++x)
                white += shot.GetRed(x, y) > 240 && shot.GetGreen(x, y) > 240 && shot.GetBlue(x, y) > 240;
        // More than 20 near-white pixels are asked for, so a few bright specks in the picture do
        // not pass as text.
        EXPECT_GT(white, 20) << "a white line at y = " << top;
    }
    // Drops the vendor again, so a later test in the same process does not start with it.
    vendorsettings::resetVendorSettings();
}

} // namespace
} // namespace capture
