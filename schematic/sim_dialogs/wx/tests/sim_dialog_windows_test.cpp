// The simulation set-up dialogs as windows under Xvfb, and a walk in NimbCapture's window: the
// transient set-up changed through Analysis > Setup, the design saved (checked by the outside
// reader), then Simulate runs the simulator and the page shows the bias point.
#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/design_document.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/display_layer.h"
#include "capture/marker.h"
#include "capture/message_log.h"
#include "capture/option_dialogs/install_option_dialogs.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/segment.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/ribbon.h"
#include "capture/si_dialogs/fpga_settings.h"
#include "capture/sim_dialogs/analysis_dialogs.h"
#include "capture/sim_dialogs/bias_commands.h"
#include "capture/sim_dialogs/fpga_setups.h"
#include "capture/sim_dialogs/marker_color.h"
#include "capture/sim_dialogs/model_dialogs.h"
#include "capture/sim_dialogs/viewer_sheet.h"
#include "capture/sim_dialogs/wx/marker_colourer.h"
#include "capture/simulation/batch_run.h"
#include "platform/ui/ribbon.h"
#include <wx/ribbon/buttonbar.h>

#include "platform/message_box.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/toolkit.h"

#include "schematic_file_check.h"
#include "window_walk.h"
#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/ctrlsub.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/timer.h>
#include <wx/vlbox.h>

#include "platform/ui/spin_arrows.h"

#include <gtest/gtest.h>

#include <functional>

namespace win = tsn::test::window;

namespace capture {
namespace {

namespace fs = std::filesystem;

// Runs the simulation set-up dialogs as real windows and acts on them from inside their own modal
// loops. A modal run blocks its caller, so each test first queues its actions with CallAfter or
// starts a repeating timer, then opens the dialog, and compares what it recorded after the dialog
// has closed. The longer walks work on a copy of the analog example in the program's main window
// and use a step counter to decide what the next timer tick does. A one-shot guard timer closes
// dialogs left open, so that a walk that gets stuck ends in failed expectations instead of
// hanging. Most values are copied into locals before the program is told to exit, because its
// windows and pages are gone afterwards.
void pressButtonOn(wxDialog& window, int id) {
    wxWindow* button = window.FindWindow(id);
    if (!button)
        return;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

// SetValue replaces the whole text and sends a text event, so the dialog hears of the change much
// as it would from typing. A missing field is passed over silently and shows up only in the test's
// later expectations.
void typeInto(wxDialog& window, int id, const char* text) {
    if (auto* edit = dynamic_cast<wxTextCtrl*>(window.FindWindow(id)))
        edit->SetValue(text);
}

// The title must match in full, which matters to the timers that poll with this: "Edit Model" does
// not pick "Edit Model Text", and "DC Sweep" does not pick "DC Nested Sweep". Null means that no
// such dialog is running modally yet, or any more.
wxDialog* modalTitled(const char* title) {
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(top); d && d->IsModal() && d->GetTitle() == title)
            return d;
    return nullptr;
}

TEST(SimDialogWindows, TheHubAndTheAcDialogShowTheSetupsAndTakeTypedValues) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    installWxDialogs();
    // wxImage takes ownership of the handler, so it is not deleted here. Without a PNG handler
    // wxImage cannot write that format.
    wxImage::AddHandler(new wxPNGHandler);
    std::vector<std::string> boxes;
    // The designer answers No to "Continue exiting dialog?": the dialog stays for a correction.
    const platform::MessageBoxSink sinkWas =
        platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            // A box that offers only OK is answered with Ok, as No is not among its buttons; a box
            // with any other set of buttons gets No.
            return r.buttons == platform::MbButtons::Ok ? platform::MbResult::Ok : platform::MbResult::No;
        });
    analysisSet set;
    // Transient alone is switched on, so box 212 has to open checked and AC's box 201 clear. A hub
    // that showed the same state for both would fail one of the two expectations.
    set.tran.enabled = 1;
    mgrSetup hub(set, nullptr);
    // Each flag starts at the opposite of what is expected, so a window or control that is not
    // found fails the test instead of passing by default.
    bool tranShown = false, acShownBefore = true, acShownAfter = false;
    std::string points;
    // Queued before hub.run(), which does not return until the hub closes. The hub's own modal
    // loop delivers this call, by which time the window exists.
    wxTheApp->CallAfter([&] {
        wxDialog* window = wxDialogHost::windowOf(hub);
        if (!window)
            return;
        settle(10);
        window->Update();
        clientShot(*window, tsn::test::artefactDir() / "nimbcapture_analysis_setup.png");
        if (auto* box = dynamic_cast<wxCheckBox*>(window->FindWindow(212)))
            tranShown = box->GetValue();
        if (auto* box = dynamic_cast<wxCheckBox*>(window->FindWindow(201)))
            acShownBefore = box->GetValue();
        // AC Sweep...: its dialog comes up over the hub; a refused entry, then a good one.
        wxTheApp->CallAfter([&] {
            wxDialog* ac = modalTitled("AC Sweep and Noise Analysis");
            if (!ac)
                return;
            settle(10);
            ac->Update();
            clientShot(*ac, tsn::test::artefactDir() / "nimbcapture_ac_sweep.png");
            if (auto* edit = dynamic_cast<wxTextCtrl*>(ac->FindWindow(301)))
                points = edit->GetValue().utf8_string();
            typeInto(*ac, 302, "ten");
            pressButtonOn(*ac, dlgid::ok); // refused: not a number, the dialog stays
            settle(5);
            typeInto(*ac, 302, "20");
            typeInto(*ac, 303, "20k");
            pressButtonOn(*ac, dlgid::ok);
        });
        // The AC dialog runs its modal loop inside this button's handler, so the call returns only
        // after that dialog has closed. The block queued above does the work in the meantime and
        // therefore has to be queued first.
        pressButtonOn(*window, 501);
        settle(5);
        // Read only now, after the AC dialog was confirmed: the hub has to update its box while it
        // stays open, not on its next opening.
        if (auto* box = dynamic_cast<wxCheckBox*>(window->FindWindow(201)))
            acShownAfter = box->GetValue();
        pressButtonOn(*window, dlgid::ok);
    });
    hub.run();
    // The sink refers to the local list of boxes, so the previous one is put back before that list
    // goes out of scope.
    platform::setMessageBoxSink(sinkWas);
    removeWxDialogs();
    EXPECT_TRUE(tranShown);
    EXPECT_FALSE(acShownBefore);
    EXPECT_TRUE(acShownAfter) << "the confirmed AC dialog checked its box";
    // Nobody typed into field 301, so this is the value a fresh analysisSet brings along.
    EXPECT_EQ(points, "101");
    // The AC fields follow their ids: 302 lands in text[1] and 303 in text[2]. The refused "ten"
    // must have left no trace here.
    EXPECT_EQ(set.ac.text[1], "20");
    EXPECT_EQ(set.ac.text[2], "20k");
    // Only "ten" may raise a box; "20" and "20k" have to pass without one. This is an ASSERT
    // because the next line reads the first entry.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Incorrect number format"), std::string::npos) << boxes[0];
}

// Ulvic Setup Options as a window: the start-up page shows monitoring with the text format
// unavailable; the data page, reached through its tab, shows the lists; choosing "Do not
// auto-run" makes the text format available again; Help asks for the sheet's help.
TEST(SimDialogWindows, TheViewerSheetShowsItsThreePages) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    installWxDialogs();
    wxImage::AddHandler(new wxPNGHandler);
    // Auto-run is already 0 and monitoring is 1 here, so the sheet opens on the monitoring radio
    // with the text format's box disabled. Choosing "Do not auto-run" has to bring monitoring to 0
    // and leave auto-run at 0.
    viewerSetup setup{true, 0, 0x111110, -1, 0, 2, 1};
    CUlvSetupSheet sheet(setup, {1, 3});
    bool monitorShown = false, csdfEnabledBefore = true, csdfEnabledAfter = false, csdfVisibleFirst = true,
         helpShown = false;
    wxTheApp->CallAfter([&] {
        wxDialog* window = wxDialogHost::windowOf(sheet);
        if (!window)
            return;
        settle(10);
        window->Update();
        clientShot(*window, tsn::test::artefactDir() / "nimbcapture_ulvic_startup.png");
        if (auto* r = dynamic_cast<wxRadioButton*>(window->FindWindow(ulvsheet::monitor)))
            monitorShown = r->GetValue();
        // The box exists even while its page is hidden, so it can be found and its enabled state
        // read before its tab is chosen. Shown and enabled are kept apart because the first
        // depends on the page and the second on the run mode.
        if (wxWindow* box = window->FindWindow(ulvsheet::csdf))
            csdfVisibleFirst = box->IsShown(), csdfEnabledBefore = box->IsEnabled();
        // The second tab, as a click on it does.
        if (wxWindow* strip = window->FindWindow(ulvsheet::tabs); strip && strip->GetChildren().size() == 3) {
            // The strip's children stand in tab order, so index 1 is the second page; the count of
            // three was checked just before.
            auto* tab = dynamic_cast<wxToggleButton*>(strip->GetChildren()[1]);
            if (tab) {
                wxCommandEvent click(wxEVT_TOGGLEBUTTON, tab->GetId());
                click.SetEventObject(tab);
                tab->ProcessWindowEvent(click);
            }
        }
        // This goes to the sheet itself and not through its radio button. The csdf box is then
        // read from the window, which shows that a change in the sheet reaches the controls.
        sheet.command(ulvsheet::noAutoRun);
        settle(10);
        window->Update();
        clientShot(*window, tsn::test::artefactDir() / "nimbcapture_ulvic_data_collection.png");
        if (wxWindow* box = window->FindWindow(ulvsheet::csdf))
            csdfEnabledAfter = box->IsEnabled() && box->IsShown();
        // Help asks for the sheet's context and leaves the sheet open (its number is past the
        // toolkit's own ids, so the button is found by its text).
        for (wxWindow* w : window->GetChildren())
            if (auto* help = dynamic_cast<wxButton*>(w); help && help->GetLabelText() == "Help") {
                // The loop does not stop at the first match, so the single topic expected later
                // also means that just one child button labelled Help was pressed.
                helpShown = help->IsShown() && help->IsEnabled();
                wxCommandEvent click(wxEVT_BUTTON, help->GetId());
                click.SetEventObject(help);
                help->ProcessWindowEvent(click);
            }
        pressButtonOn(*window, dlgid::ok);
    });
    std::vector<int> topics;
    // Set before run(), since that is when the queued block presses Help. It is taken away right
    // after, because it writes to the local list of topics.
    setHelpViewer([&](int topic) { topics.push_back(topic); });
    const int result = sheet.run();
    setHelpViewer(nullptr);
    removeWxDialogs();
    EXPECT_TRUE(helpShown);
    // One press must give exactly one request. That the queued block could still press OK
    // afterwards, and that the result is ok, shows that Help left the sheet open.
    EXPECT_EQ(topics, std::vector<int>{7427});
    EXPECT_EQ(result, dlgid::ok);
    EXPECT_TRUE(monitorShown);
    EXPECT_FALSE(csdfVisibleFirst) << "the data page is not the first";
    EXPECT_FALSE(csdfEnabledBefore);
    EXPECT_TRUE(csdfEnabledAfter);
    EXPECT_EQ(sheet.edited().monitor, 0);
    EXPECT_EQ(sheet.edited().autoRun, 0);
}

// Marker Color as a window: the trace colours drawn in the list, the remembered one shown.
TEST(SimDialogWindows, TheMarkerColorDialogShowsTheTraceColours) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    installWxDialogs();
    wxImage::AddHandler(new wxPNGHandler);
    // The dialog opens on index 2 and is confirmed without a choice, so the same 2 has to come
    // back. A list that did not select the given entry would lose it.
    mgrMarkerColor dlg(2);
    wxTheApp->CallAfter([&] {
        wxDialog* window = wxDialogHost::windowOf(dlg);
        if (!window)
            return;
        settle(10);
        window->Update();
        clientShot(*window, tsn::test::artefactDir() / "nimbcapture_marker_color.png");
        pressButtonOn(*window, dlgid::ok);
    });
    const int result = dlg.run();
    removeWxDialogs();
    EXPECT_EQ(result, dlgid::ok);
    EXPECT_EQ(dlg.index, 2);
}

// Bias Point Data Display Options as a window: its up-down buttons step the digits in the
// window's edit field, Enter gives them to the caller. The up arrow is clicked where it shows.
TEST(SimDialogWindows, TheBiasDisplayOptionsStepTheirDigits) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    installWxDialogs();
    wxImage::AddHandler(new wxPNGHandler);
    // Default options start at 4 digits: two single steps up are expected to show 5 and then 6.
    biasDisplayOptions options;
    CSimDatOpt dlg(options);
    std::string title, digits;
    wxTheApp->CallAfter([&] {
        wxDialog* window = wxDialogHost::windowOf(dlg);
        // If the window is missing both pointers become null, so the one test below covers a
        // missing window as well as a missing control.
        auto* spin = window ? dynamic_cast<platform::ui::SpinArrows*>(window->FindWindow(1072)) : nullptr;
        auto* edit = window ? dynamic_cast<wxTextCtrl*>(window->FindWindow(1076)) : nullptr;
        if (!spin || !edit)
            return;
        title = window->GetTitle().utf8_string();
        // Only the arrow's width and height are used, which takes the up arrow to start at the
        // control's top-left corner.
        const wxPoint up(spin->upArrow().width / 2, spin->upArrow().height / 2);
        win::clickAt(*spin, up);
        // The second click is sent only once the first has changed the field. Two clicks in quick
        // succession could otherwise run together.
        win::settleUntil([&] { return edit->GetValue() == "5"; });
        win::clickAt(*spin, up);
        win::settleUntil([&] { return edit->GetValue() == "6"; });
        digits = edit->GetValue().utf8_string();
        window->Update();
        clientShot(*window, tsn::test::artefactDir() / "nimbcapture_bias_display_options.png");
        win::pressKey(WXK_RETURN);
    });
    const int result = dlg.run();
    removeWxDialogs();
    EXPECT_EQ(title, "Bias Point Data Display Options");
    EXPECT_EQ(digits, "6");
    EXPECT_EQ(result, dlgid::ok);
    // The field's text shows that the arrows work; this shows that Enter handed the stepped value
    // on to the caller's options.
    EXPECT_EQ(options.digits, 6u);
}

// Joins the simulation results shown on the page's wires, each followed by a space, so that a test
// can search for one voltage without knowing which wire carries it. Equal values on several wires
// appear several times, and a page without results gives an empty string.
std::string wireValues(page& pg) {
    std::string out;
    for (schitem* item : visibleItems(pg.wires))
        for (const attribute* a : *item->attrs)
            if (a->showsSimResult())
                out += std::string(a->value()) + " ";
    return out;
}

// A point of the window's page where a click picks the part of this reference alone, the part
// brought to the middle of the window first (the view fitted as the design opened may not show
// it).
zpoint pointOnReference(CChildFrame& child, const std::string& reference) {
    for (schitem* item : visibleItems(child.view().currentPage()->parts))
        if (const attribute* r = item->findAttribute(akREFDES); r && r->value() == reference) {
            // The view is moved to the middle of the part's bounds: a box from 100 to 140 across
            // gives 120. The click point is worked out only after the move has settled, since it
            // depends on where the part now lies in the window.
            zbox box{};
            item->getBounds(&box);
            child.view().panTo({(box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2});
            settle(10);
            if (const std::optional<zpoint> p = pointOnPart(child, *item))
                return *p;
        }
    // ADD_FAILURE records the failure and goes on, whereas FAIL() returns without a value and so
    // cannot stand in a function that returns a point. The caller then clicks at a default point,
    // and its check of the selection fails as well.
    ADD_FAILURE() << "no point picks " << reference << " alone";
    return {};
}

// A walk's simulation: a copy of the analog example, the batch simulator set to ngspice, the
// boxes recorded and answered as a batch run answers; all given back at the end.
struct simulationWalk {
    // The sink keeps `this`, so the object has to stay where it is for as long as the sink is
    // installed. The files are copied into the temporary directory so that saving and simulating
    // do not touch the example itself.
    simulationWalk() {
        sinkWas_ = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
        cfg::SIMULATORPROGRAM.set("ngspice");
        cfg::simulator.set("ZuduziAD");
        for (const char* f : {"analog.sch", "filter.sch", "analog.slb", "analog.lib"})
            fs::copy_file(tsn::test::projectDir() / "examples/analog" / f, dir.path() / f);
    }
    // BACKUP is restored too, although the constructor leaves it alone: some walks point it into
    // `dir`. This body runs before the members are destroyed, so the settings stop naming that
    // directory before `dir` goes.
    ~simulationWalk() {
        platform::setMessageBoxSink(sinkWas_);
        cfg::BACKUP.set(backupWas_.c_str());
        cfg::SIMULATORPROGRAM.set(programWas_.c_str());
        cfg::simulator.set(simulatorWas_.c_str());
    }
    std::vector<std::string> boxes;
    tsn::test::TempDir dir;
    // Has to be declared after `dir`, because members are initialised in the order of their
    // declaration and this one is built from it.
    fs::path file = dir.path() / "analog.sch";

private:
    platform::MessageBoxSink sinkWas_;
    // Member initialisers run before the constructor's body, so these hold the settings as they
    // were before the body changes them. They are copies in std::string, because the text behind
    // c_str() may change with the next set().
    std::string backupWas_ = cfg::BACKUP.c_str(), programWas_ = cfg::SIMULATORPROGRAM.c_str(),
                simulatorWas_ = cfg::simulator.c_str();
};

TEST(SimDialogWindows, SetupSaveAndSimulateFromTheWindowShowTheBiasPoint) {
    TSN_REQUIRE_TOOL("ngspice");
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxImage::AddHandler(new wxPNGHandler);
    simulationWalk walk;
    std::vector<std::string>& boxes = walk.boxes;
    const tsn::test::TempDir& dir = walk.dir;
    const fs::path& file = walk.file;
    CVschedApp app;
    CMainFrame* frame = nullptr;
    // Besides returning the child window, this fills in `frame`, which the rest of the walk uses
    // for its commands.
    CChildFrame* child = openDesignWindow(app, file, frame);
    ASSERT_NE(child, nullptr);
    installWxDialogs();

    // Analysis > Setup: Transient..., the final time typed, OK; then Close.
    int step = 0;
    // The steps are: 0, the hub is awaited and its Transient button pressed; 1, the Transient
    // dialog is awaited; 2, it has been filled in and confirmed; 3, the hub has been closed. The
    // final check for 3 therefore proves that each stage was reached in turn.
    wxTimer driver;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // Looked for before the hub, because the hub is still modal underneath while this dialog
        // is open and would be found as well.
        if (wxDialog* tran = modalTitled("Transient")) {
            settle(5);
            tran->Update();
            clientShot(*tran, tsn::test::artefactDir() / "nimbcapture_transient.png");
            typeInto(*tran, 302, "3ms");
            pressButtonOn(*tran, dlgid::ok);
            step = 2;
            return;
        }
        wxDialog* hub = modalTitled("Analysis Setup");
        if (!hub)
            return;
        if (step == 0) {
            // Moved on before the press is queued. A tick that still found step 0 with the hub
            // open would press the button a second time.
            step = 1;
            // Button 512 opens a dialog whose loop runs inside the press. Queuing it lets this
            // timer call return first, so that later ticks can act on the new dialog.
            wxTheApp->CallAfter([hub] { pressButtonOn(*hub, 512); });
        } else if (step == 2) {
            step = 3;
            pressButtonOn(*hub, dlgid::ok);
        }
    });
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // The inner dialog comes first, since the hub cannot finish while a dialog opened from it
        // is still running.
        for (const char* title : {"Transient", "Analysis Setup"})
            if (wxDialog* d = modalTitled(title))
                pressButtonOn(*d, dlgid::cancel);
    });
    driver.Start(150);
    guard.StartOnce(20000);
    // Does not return until the hub has closed, so both timers have to be running by now.
    frame->ProcessCommand(platform::ui::toolkitId(cmd::analysisSetup));
    settle(10);
    driver.Stop();
    guard.Stop();

    walkingHand hand;
    hand.window = &child->drawWindow();
    hand.window->SetFocus();
    settle(5);
    win::pressKey('S', wxMOD_CONTROL);
    settle();
    const tsn::test::ToolResult checked = test::checkSchematicFile(file);
    // Read before Simulate runs, so the final time found in this text was put there by Ctrl+S
    // alone.
    const std::string saved = tsn::test::readFile(file);

    // Simulate (F11's command): the simulator runs and the divider's node shows its voltage.
    frame->ProcessCommand(platform::ui::toolkitId(cmd::simulate));
    settle(20);
    page* first = nullptr;
    // The page comes from the design held by the open window, not from the file, so it carries the
    // results just computed. If it cannot be had, `values` stays empty and the voltage expectation
    // reports it.
    child->document().getSchematic()->loadPage(1, &first, 0);
    const std::string values = first ? wireValues(*first) : std::string();
    child->drawWindow().Refresh();
    settle(10);
    clientShot(child->drawWindow(), tsn::test::artefactDir() / "nimbcapture_bias_point.png");
    // A circuit file that was not written becomes an empty text here, so the walk still exits the
    // program in order and fails in the expectations.
    const std::string circuit = tsn::test::tryReadFile(dir.path() / "analog.batch.cir").value_or("");

    // Bias Point > Enable Voltage Display shows the wires' voltages; with everything selected,
    // Show/Hide Selected Voltages hides them, and once more shows them again.
    const bool layerWasShown = layerTable::instance().getLayer(33).isShown();
    // Command 33045 switches the layer over, as its second use at the end shows. It is sent only
    // when the layer starts hidden; otherwise it would hide the voltages that are about to be
    // counted.
    if (!layerWasShown)
        frame->ProcessCommand(platform::ui::toolkitId(33045));
    settle(3);
    const bool layerShownNow = layerTable::instance().getLayer(33).isShown();
    // Each wire segment shows the voltage of its wire as a value of its own.
    const auto shownVoltages = [&] {
        // Counts only within the current selection, and only values that both belong to layer 33
        // and are shown. Items without attributes add nothing.
        int n = 0;
        for (schitem* item : child->inputHandler()->selectedItems())
            if (item->attrs)
                for (const attribute* a : *item->attrs)
                    n += a->savedValueLayer == 33 && a->isShown() ? 1 : 0;
        return n;
    };
    hand.window->SetFocus();
    // Everything has to be selected, since both the command and the count work on the selection.
    // The selection then stays unchanged through all three counts, which makes them comparable.
    hand.key('A', wxMOD_CONTROL);
    settle(3);
    const int voltagesBefore = shownVoltages();
    clientShot(child->drawWindow(), tsn::test::artefactDir() / "nimbcapture_bias_voltages_shown.png");
    frame->ProcessCommand(platform::ui::toolkitId(cmd::biasSelectedVoltages));
    settle(5);
    const int voltagesAfter = shownVoltages();
    clientShot(child->drawWindow(), tsn::test::artefactDir() / "nimbcapture_bias_voltages_hidden.png");
    // The same command a second time has to undo the first: with 5 voltages shown the counts would
    // run 5, 0, 5.
    frame->ProcessCommand(platform::ui::toolkitId(cmd::biasSelectedVoltages));
    settle(5);
    const int voltagesAgain = shownVoltages();
    if (!layerWasShown)
        frame->ProcessCommand(platform::ui::toolkitId(33045));

    // What the expectations need has been copied by now; `frame` and `child` are not used after
    // this command.
    frame->ProcessCommand(platform::ui::toolkitId(cmd::appExit));
    settle();
    removeWxDialogs();

    EXPECT_EQ(step, 3) << "the hub, the transient dialog, Close";
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    EXPECT_NE(saved.find("+1 3ms"), std::string::npos) << "the final time in the saved section";
    EXPECT_NE(circuit.find(" 3ms"), std::string::npos) << circuit;
    EXPECT_NE(values.find("3.197V"), std::string::npos) << values;
    EXPECT_TRUE(layerShownNow) << "Enable Voltage Display";
    EXPECT_GE(voltagesBefore, 5);
    EXPECT_EQ(voltagesAfter, 0) << "Show/Hide Selected Voltages on the whole page";
    EXPECT_EQ(voltagesAgain, voltagesBefore);
    for (const std::string& b : boxes)
        EXPECT_EQ(b.find("did not complete"), std::string::npos) << b;
}

// Analysis > Setup walked with the mouse and keys: DC Sweep... over V1 with its nested sweep
// over V2 (Nested Sweep..., Enable Nested Sweep), then Options..., where a double-click on the
// first flag option sets it; Close. The design saved with Ctrl+S (read by the outside reader)
// keeps both sweeps, and Simulate runs the nested sweep in ngspice: six points of V1 for each
// of three of V2.
TEST(SimDialogWindows, NestedSweepAndAFlagOptionFromTheWindowRunInTheSimulator) {
    TSN_REQUIRE_TOOL("ngspice");
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxImage::AddHandler(new wxPNGHandler);
    simulationWalk walk;
    CVschedApp app;
    CMainFrame* frame = nullptr;
    CChildFrame* child = openDesignWindow(app, walk.file, frame);
    ASSERT_NE(child, nullptr);
    installWxDialogs();

    // Clicks at most 8 pixels in from the left edge, at half height, where a check box or radio
    // button has its mark. A control 200 wide is hit at 8, one 10 wide at 5.
    const auto click = [](wxDialog& d, int id) {
        if (wxWindow* w = d.FindWindow(id))
            win::clickAt(*w, wxPoint(std::min(8, w->GetSize().x / 2), w->GetSize().y / 2));
        settle(3);
    };
    // Selecting all first makes the typed text replace what the field held. The wait at the end
    // keeps the next field from taking the focus while keys are still on their way.
    const auto type = [](wxDialog& d, int id, const std::string& text) {
        auto* edit = dynamic_cast<wxTextCtrl*>(d.FindWindow(id));
        if (!edit || !win::giveFocus(*edit))
            return;
        win::pressKey('A', wxMOD_CONTROL);
        win::typeText(text);
        win::settleUntil([&] { return edit->GetValue().utf8_string() == text; });
    };
    // The steps are: 1, DC Sweep requested; 2, its nested page requested; 3, the nested page
    // confirmed; 4, Options requested; 5, Options confirmed; 6, Close pressed. `hubWait` counts
    // the ticks still to pass before the hub is pressed.
    int step = 0, hubWait = 0;
    bool busy = false;
    wxTimer driver;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (busy)
            return;
        // The settling and typing below handle events, so further timer ticks arrive while this
        // one is still at work. This flag turns them away; without it two ticks would type into
        // the same dialog.
        busy = true;
        // The click that opens or closes a dialog comes last, after the timer's own call: the
        // dialog it opens runs its loop inside it, and the timer acts on that dialog from there.
        const auto last = [&](wxDialog& d, int id) {
            // `id` is captured by value because this lambda's own parameter is gone when the
            // queued call runs. `click` and the dialog are referred to and have to be alive until
            // then.
            wxTheApp->CallAfter([&click, &d, id] { click(d, id); });
        };
        wxDialog* nested = modalTitled("DC Nested Sweep");
        wxDialog* dc = modalTitled("DC Sweep");
        wxDialog* options = modalTitled("Options");
        if (nested && step == 2) {
            settle(5);
            click(*nested, 201); // Enable Nested Sweep
            click(*nested, 101); // Voltage Source
            click(*nested, 106); // Linear
            type(*nested, 301, "V2");
            type(*nested, 305, "0");
            type(*nested, 306, "2");
            // From 0 to 2 in steps of 1 gives three values of V2: 0, 1 and 2.
            type(*nested, 307, "1");
            nested->Update();
            win::saveShot(win::grabWindow(*nested), "nimbcapture_dc_nested_sweep_walk.png");
            // Nothing here presses OK on DC Sweep itself. After this step the walk waits until
            // neither sweep dialog is open and the hub stands alone.
            step = 3;
            last(*nested, dlgid::ok);
        } else if (dc && step == 1) {
            settle(5);
            click(*dc, 101);
            click(*dc, 106);
            type(*dc, 301, "V1");
            type(*dc, 305, "0");
            type(*dc, 306, "5");
            // From 0 to 5 in steps of 1 gives six values of V1: 0, 1, 2, 3, 4 and 5.
            type(*dc, 307, "1");
            step = 2;
            last(*dc, 501); // Nested Sweep...
        } else if (options && step == 4) {
            settle(5);
            // A wxVListBox draws its rows itself, so no child window stands for a row that could
            // be clicked. The row's rectangle gives the place for the double-click instead.
            if (auto* flags = dynamic_cast<wxVListBox*>(options->FindWindow(401))) {
                const wxRect first = flags->GetItemRect(0);
                win::doubleClickAt(*flags, wxPoint(first.x + 10, first.y + first.height / 2));
                // The wait handles events, so the list is looked up again before its pointer is
                // used.
                win::settleUntil([&] { return options->FindWindow(401) && flags->GetSelection() == 0; });
                settle(5);
            }
            options->Update();
            clientShot(*options, tsn::test::artefactDir() / "nimbcapture_options_walk.png");
            step = 5;
            last(*options, dlgid::ok);
        } else if (wxDialog* hub = modalTitled("Analysis Setup"); hub && !dc && !nested && !options) {
            // The hub's buttons pressed as the hub gets them, a few ticks after the dialog over it
            // closed (the hub refuses a press while that dialog's call still runs), and pressed
            // again when nothing came of it.
            if (hubWait-- > 0 || step == 2) {
                // The flag has to be cleared on this early way out too; otherwise the later ticks
                // would be turned away and only the guard would end the walk.
                busy = false;
                return;
            }
            // Four ticks are counted down and the fifth may press again, so at 150 ms a tick a
            // press without effect is repeated after about 750 ms.
            hubWait = 4;
            // Steps 0 and 1 press DC Sweep, 3 and 4 press Options, and 5 and 6 press Close. Each
            // pair includes the step that the press itself sets, so a press that had no effect is
            // made again. Step 2 has already been turned away above.
            const int next = step <= 1 ? 504 : step <= 4 ? 507 : dlgid::ok;
            step = step <= 1 ? 1 : step <= 4 ? 4 : 6;
            wxTheApp->CallAfter([hub, next] { pressButtonOn(*hub, next); });
        } else {
            // With another dialog open, or the hub not up yet, the count starts afresh, so the
            // pause is measured from the moment the hub stands alone.
            hubWait = 4;
        }
        busy = false;
    });
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // Listed from the innermost dialog outwards. EndModal ends each loop directly, without
        // going through the dialog's own buttons.
        for (const char* title : {"DC Nested Sweep", "DC Sweep", "Options", "Analysis Setup"})
            if (wxDialog* d = modalTitled(title))
                d->EndModal(wxID_CANCEL);
    });
    driver.Start(150);
    // Longer than the 20 seconds of the other walks, because this one types and clicks its way
    // through four dialogs.
    guard.StartOnce(60000);
    frame->ProcessCommand(platform::ui::toolkitId(cmd::analysisSetup));
    settle(10);
    driver.Stop();
    guard.Stop();
    analysisSet set;
    messageLog log;
    // Read back from the design's stored lines into a fresh set, so the checks on the sweeps and
    // the flag concern what the design keeps and not what the dialogs displayed.
    set.readLines(designData(*child->document().getSchematic()->root()).analysis.lines(), &log);

    child->drawWindow().SetFocus();
    settle(5);
    win::pressKey('S', wxMOD_CONTROL);
    settle();
    const tsn::test::ToolResult checked = test::checkSchematicFile(walk.file);

    frame->ProcessCommand(platform::ui::toolkitId(cmd::simulate));
    settle(20);
    size_t dcPoints = 0;
    // The plot is picked by the beginning of its name, and the length of its first vector is the
    // number of points. If no DC plot is found the count stays at 0.
    for (const simrun::rawPlot& p :
         simrun::readRawFile(tsn::test::tryReadFile(walk.dir.path() / "analog.raw").value_or("")))
        if (p.name.rfind("DC transfer characteristic", 0) == 0 && !p.values.empty())
            dcPoints = p.values[0].size();
    const std::string circuit = tsn::test::tryReadFile(walk.dir.path() / "analog.batch.cir").value_or("");
    std::string iniFile = cfgRegistry::global().filePath();
    // On Linux fs::path splits at '/' only. With backslashes left in, filename() below would
    // return the whole path instead of the file's name.
    std::replace(iniFile.begin(), iniFile.end(), '\\', '/');
    frame->ProcessCommand(platform::ui::toolkitId(cmd::appExit));
    settle();
    removeWxDialogs();

    EXPECT_EQ(step, 6) << "the hub, DC Sweep, its nested page, Options, Close";
    EXPECT_EQ(set.dc.primary.text[0], "V1");
    EXPECT_EQ(set.dc.nested.enabled, 1);
    EXPECT_EQ(set.dc.nested.text[0], "V2");
    EXPECT_EQ(set.options.flag[0], 1) << "the double-clicked flag option";
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    // The first row of the flag list is index 0 of the stored flags and comes out as ACCT in the
    // circuit, which ties the clicked row to what the simulator is given.
    EXPECT_NE(circuit.find(".OPTIONS ACCT"), std::string::npos) << circuit;
    // A nested sweep runs the inner source through once for each outer value, and the points stand
    // one after another in one plot: 6 values of V1 times 3 of V2 make 18.
    EXPECT_EQ(dcPoints, 6u * 3) << circuit;
    const std::string iniName = fs::path(iniFile).filename().string();
    EXPECT_NE(circuit.find("* From [ZUDUZI NETLIST] section of /"), std::string::npos) << circuit;
    EXPECT_NE(circuit.find("/" + iniName + ":\n"), std::string::npos)
        << "the settings file as Linux names it";
    for (const std::string& b : walk.boxes)
        EXPECT_EQ(b.find("did not complete"), std::string::npos) << b;
}

// The part's model edited from the window: R2 clicked, Edit > Model, Edit Instance Model (Text),
// the temperature coefficient changed in the text editor and saved; the design saved, and
// Simulate shows the divider with R2 twice as large.
TEST(SimDialogWindows, AModelEditedFromTheWindowIsUsedByTheNextSimulation) {
    TSN_REQUIRE_TOOL("ngspice");
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxImage::AddHandler(new wxPNGHandler);
    simulationWalk walk;
    std::vector<std::string>& boxes = walk.boxes;
    const tsn::test::TempDir& dir = walk.dir;
    const fs::path& file = walk.file;
    // A null item and an item without a reference both give an empty string, so callers can
    // compare the result without testing first.
    const auto refdesOf = [](schitem* item) {
        const attribute* a = item ? item->findAttribute(akREFDES) : nullptr;
        return a ? a->value() : std::string();
    };
    {
        // Earlier, the designer gave R2 the film resistor's model (its backup beside it).
        fs::create_directory(dir.path() / "backups");
        const std::string backup = (dir.path() / "backups").string();
        // Points the backups into the temporary directory, which was created just before so that
        // it exists when the design is saved. The walk's destructor gives the old setting back.
        cfg::BACKUP.set(backup.c_str());
        // Lives only in this block, so the prepared design has been saved and released before the
        // program opens the same file.
        schematic prepared;
        ASSERT_EQ(prepared.load(file.string().c_str()), 0);
        page* pg = nullptr;
        ASSERT_EQ(prepared.loadPage(1, &pg, 0), 0);
        for (schitem* item : visibleItems(pg->parts))
            if (refdesOf(item) == "R2")
                item->setAttribute(new attribute(akMODEL, "RFILM", 13));
        // The attribute was set directly on the part and not through an editor command, so the
        // page is marked as changed by hand before the save.
        pg->markModified(1);
        ASSERT_EQ(prepared.save(file.string().c_str()), 0);
    }
    CVschedApp app;
    CMainFrame* frame = nullptr;
    CChildFrame* child = openDesignWindow(app, file, frame);
    ASSERT_NE(child, nullptr);
    installWxDialogs();

    walkingHand hand;
    hand.window = &child->drawWindow();
    hand.window->SetFocus();
    settle(5);
    hand.clickAt(pointOnReference(*child, "R2"));
    const std::vector<schitem*> selected =
        child->inputHandler() ? child->inputHandler()->selectedItems() : std::vector<schitem*>{};
    // Stays empty unless exactly one item is selected. The edit command below is sent only when
    // something was picked, so it does not start on an empty or mixed selection.
    const std::string picked = selected.size() == 1 ? refdesOf(selected.front()) : std::string();

    int step = 0;
    std::string shownText;
    wxTimer driver;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (wxDialog* editor = modalTitled("Edit Model Text")) {
            if (step != 1)
                return;
            // Set before settle(), which handles events: a tick arriving there finds step 2 and
            // returns instead of editing the text a second time.
            step = 2;
            settle(5);
            editor->Update();
            clientShot(*editor, tsn::test::artefactDir() / "nimbcapture_model_text.png");
            if (auto* edit = dynamic_cast<wxTextCtrl*>(editor->FindWindow(302))) {
                shownText = edit->GetValue().utf8_string();
                std::string text = shownText;
                // The resistance is scaled by 1 + TC1 * (T - TNOM). At the simulator's usual 27
                // degrees this is 1 + 0.01 * (27 + 73) = 2, so R2 doubles. If "TC1=0" is not in
                // the text it is saved unchanged, and the check of the library fails.
                if (const size_t at = text.find("TC1=0"); at != std::string::npos)
                    text.replace(at, 5, "TC1=0.01\nTNOM=-73");
                edit->SetValue(wxString::FromUTF8(text));
            }
            pressButtonOn(*editor, modelid::save);
            return;
        }
        wxDialog* choice = modalTitled("Edit Model");
        if (!choice || step != 0)
            return;
        step = 1;
        settle(5);
        choice->Update();
        clientShot(*choice, tsn::test::artefactDir() / "nimbcapture_edit_model.png");
        // The text editor opens inside this press, so the press is queued and the timer's call
        // ends first.
        wxTheApp->CallAfter([choice] { pressButtonOn(*choice, modelid::editText); });
    });
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (const char* title : {"Edit Model Text", "Edit Model"})
            if (wxDialog* d = modalTitled(title))
                pressButtonOn(*d, dlgid::cancel);
    });
    driver.Start(150);
    guard.StartOnce(20000);
    if (!picked.empty())
        frame->ProcessCommand(platform::ui::toolkitId(cmd::editModel));
    settle(10);
    driver.Stop();
    guard.Stop();

    hand.key('S', wxMOD_CONTROL);
    const tsn::test::ToolResult checked = test::checkSchematicFile(file);
    // Read after the design was saved and before Simulate runs, so the edited model has to be in
    // the library file by then.
    const std::string library = tsn::test::readFile(dir.path() / "analog.lib");
    frame->ProcessCommand(platform::ui::toolkitId(cmd::simulate));
    settle(20);
    page* first = nullptr;
    child->document().getSchematic()->loadPage(1, &first, 0);
    const std::string values = first ? wireValues(*first) : std::string();
    child->drawWindow().Refresh();
    settle(10);
    clientShot(child->drawWindow(), tsn::test::artefactDir() / "nimbcapture_model_bias_point.png");

    frame->ProcessCommand(platform::ui::toolkitId(cmd::appExit));
    settle();
    removeWxDialogs();

    EXPECT_EQ(picked, "R2");
    EXPECT_EQ(step, 2) << "the model dialog, then the text editor";
    EXPECT_NE(shownText.find(".model RFILM RES ("), std::string::npos) << shownText;
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    EXPECT_NE(library.find("TNOM=-73"), std::string::npos) << library;
    // The set-up walk finds 3.197V in the same example with R2 as it was. The higher voltage
    // appears only if the simulator used the edited model.
    EXPECT_NE(values.find("4.845V"), std::string::npos) << values;
    for (const std::string& b : boxes)
        EXPECT_EQ(b.find("did not complete"), std::string::npos) << b;
}

// Drives the first modal dialog that opens while `run` runs: its title kept (the answer), its
// picture taken, `act` on it, then OK; a guard cancels what is still open after 20 s.
std::string driveFirstDialog(const char* shot, const std::function<void(wxDialog&)>& act,
                             const std::function<void()>& run) {
    std::string title;
    wxTimer driver;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* top : wxTopLevelWindows) {
            auto* d = dynamic_cast<wxDialog*>(top);
            if (!d || !d->IsModal() || !title.empty())
                continue;
            // A title that has been filled in also marks the dialog as taken: ticks that arrive
            // during settle() or after it skip every dialog. It is therefore set before anything
            // that handles events.
            title = d->GetTitle().utf8_string();
            settle(5);
            d->Update();
            clientShot(*d, tsn::test::artefactDir() / shot);
            act(*d);
            // Queued so that the timer's call has returned before the dialog closes. `act` should
            // only change controls and leave the closing to this press.
            wxTheApp->CallAfter([d] { pressButtonOn(*d, dlgid::ok); });
            return;
        }
    });
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // Not tied to a title, so it also cancels a second dialog, one that the driver leaves
        // alone because it acts on the first only.
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* d = dynamic_cast<wxDialog*>(top); d && d->IsModal())
                pressButtonOn(*d, dlgid::cancel);
    });
    driver.Start(150);
    guard.StartOnce(20000);
    // Expected to block while its dialog is open, which is why the timers start before it. If it
    // opens none, it returns at once and the title stays empty.
    run();
    settle(10);
    driver.Stop();
    guard.Stop();
    return title;
}

// Edit > Stimulus from the window: R2 (given an empty STIMULUS earlier) clicked, the command
// proposes its reference in the attribute dialog, the designer names it R2_STEP, OK; the
// stimulus editor is not installed here,
// which is told; Ctrl+S, and the saved file read by an outside reader has R2's stimulus and the
// design's stimulus library.
TEST(SimDialogWindows, AStimulusGivenFromTheWindowIsInTheSavedFile) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxImage::AddHandler(new wxPNGHandler);
    simulationWalk walk;
    const fs::path& file = walk.file;
    // simulationWalk does not look after this setting, so it is kept here and put back at the end
    // of the test.
    const std::string editorWas = cfg::NUVIKCMD.c_str();
    // Names a file that does not exist in the temporary directory, so starting the editor has to
    // fail whatever is installed on the machine.
    cfg::NUVIKCMD.set((walk.dir.path() / "no-stimulus-editor").string().c_str());
    {
        fs::create_directory(walk.dir.path() / "backups");
        const std::string backup = (walk.dir.path() / "backups").string();
        cfg::BACKUP.set(backup.c_str());
        schematic prepared;
        ASSERT_EQ(prepared.load(file.string().c_str()), 0);
        page* pg = nullptr;
        ASSERT_EQ(prepared.loadPage(1, &pg, 0), 0);
        for (schitem* item : visibleItems(pg->parts))
            if (const attribute* r = item->findAttribute(akREFDES); r && r->value() == "R2")
                item->setAttribute(new attribute(akSTIMULUS, "", 13));
        pg->markModified(1);
        ASSERT_EQ(prepared.save(file.string().c_str()), 0);
    }
    CVschedApp app;
    CMainFrame* frame = nullptr;
    CChildFrame* child = openDesignWindow(app, file, frame);
    ASSERT_NE(child, nullptr);
    installWxDialogs();
    installOptionDialogs(); // the attribute dialog, as the program installs it

    walkingHand hand;
    hand.window = &child->drawWindow();
    hand.window->SetFocus();
    settle(5);
    hand.clickAt(pointOnReference(*child, "R2"));
    // The count is checked before the command is sent: with nothing or several items selected no
    // dialog is opened, and the expectation of 1 tells why.
    const size_t selected = child->inputHandler() ? child->inputHandler()->selectedItems().size() : 0;

    std::string proposed;
    const std::string title = driveFirstDialog(
        "nimbcapture_stimulus_attribute.png",
        [&](wxDialog& d) {
            for (wxWindow* w : d.GetChildren())
                if (auto* edit = dynamic_cast<wxTextCtrl*>(w); edit && proposed.empty()) {
                    // Only the first text field is taken. Its proposal is recorded before it is
                    // overwritten, and once `proposed` holds a text the remaining fields are left
                    // as they are.
                    proposed = edit->GetValue().utf8_string();
                    edit->SetValue("R2_STEP"); // the designer names the stimulus
                }
        },
        [&] {
            if (selected == 1)
                frame->ProcessCommand(platform::ui::toolkitId(cmd::assignStimulus));
        });
    child->drawWindow().Refresh();
    settle(5);
    clientShot(child->drawWindow(), tsn::test::artefactDir() / "nimbcapture_stimulus_page.png");
    hand.key('S', wxMOD_CONTROL);
    const tsn::test::ToolResult checked = test::checkSchematicFile(file);
    // R2's STIMULUS and the stimulus library lines, as an outside program reads the file.
    const char* reader = R"PY(
import sys
part, out = None, []
for line in open(sys.argv[1], encoding="latin-1"):
    w = line.split()
    if not w: continue
    if w[0] == "part": part = {}
    elif w[0] in ("@conn", "@graphics", "*page"): part = None
    elif w[0] == "a" and part is not None and "=" in line:
        k, v = line.rstrip("\n").split(" ", 9)[9].split("=", 1)
        part[k] = v
        if part.get("REFDES") == "R2" and "STIMULUS" in part:
            out.append("R2 STIMULUS=" + part["STIMULUS"]); part = None
    elif w[0] == ".STMLIB": out.append("library " + w[1])
print("\n".join(out))
)PY";
    // With -c the file's path arrives as sys.argv[1]. The script takes the tenth field of an
    // attribute line: in "a 0 s 0 0 0 0 hln 100 REFDES=R2" nine fields precede "REFDES=R2", which
    // is then split at its first "=".
    const tsn::test::ToolResult read =
        tsn::test::runTool({tsn::test::pythonProgram(), "-c", reader, file.string()});

    frame->ProcessCommand(platform::ui::toolkitId(cmd::appExit));
    settle();
    removeWxDialogs();
    cfg::NUVIKCMD.set(editorWas.c_str());

    EXPECT_EQ(selected, 1u);
    EXPECT_EQ(proposed, "R2") << title;
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    EXPECT_EQ(read.exitCode, 0) << read.output;
    EXPECT_NE(read.output.find("R2 STIMULUS=R2_STEP"), std::string::npos) << read.output;
    bool told = false;
    // Searches all recorded boxes, since saving or other steps may have raised boxes of their own.
    for (const std::string& b : walk.boxes)
        told = told || b.find("Unable to start Stimulus Editor") != std::string::npos;
    EXPECT_TRUE(told) << "the missing stimulus editor is told";
}

// Runs a set-up's dialog through the runner as a window (driveFirstDialog): what editAnalysis
// answered; `title` empty when no dialog opened.
int editAsWindow(analysisSet& set, int index, setupDialogRunner& runner, const char* shot,
                 const std::function<void(wxDialog&)>& act, std::string& title) {
    int taken = -1;
    // editAnalysis blocks inside its dialog, so it is called as the driver's `run` and its answer
    // is carried out through the captured variable.
    title = driveFirstDialog(shot, act, [&] { taken = set.editAnalysis(index, runner); });
    return taken;
}

// Bias Point Detail, the implementation set-up and FPGA Settings as windows of the set-up runner:
// the box cleared, a supply net typed, the implementation checked and Timing chosen, each taken
// by OK.
TEST(SimDialogWindows, BiasPointDetailImplementationAndFpgaSetUpsAsWindows) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    installWxDialogs();
    installFpgaSetupDialogs();
    wxImage::AddHandler(new wxPNGHandler);
    tsn::test::TempDir dir;
    for (const char* f : {"analog.sch", "filter.sch", "analog.slb", "analog.lib"})
        fs::copy_file(tsn::test::projectDir() / "examples/analog" / f, dir.path() / f);
    schematic design;
    ASSERT_EQ(design.load((dir.path() / "analog.sch").string().c_str()), 0);
    setupDialogRunner runner;
    // The runner keeps only a pointer, so the design has to live until the last dialog has been
    // run.
    runner.design = &design;
    analysisSet set;

    std::string op, impl, fpga;
    EXPECT_EQ(editAsWindow(
                  set, analysisSet::kOp, runner, "nimbcapture_bias_point_detail.png",
                  [](wxDialog& d) {
                      if (auto* box = dynamic_cast<wxCheckBox*>(d.FindWindow(201))) {
                          box->SetValue(false);
                          // SetValue changes the box without sending an event, so the click is
                          // sent by hand for the dialog to notice. The event's number stays at its
                          // default 0, which agrees with a cleared box.
                          wxCommandEvent click(wxEVT_CHECKBOX, 201);
                          click.SetEventObject(box);
                          box->ProcessWindowEvent(click);
                      }
                  },
                  op),
              1);
    EXPECT_EQ(editAsWindow(
                  set, analysisSet::kImpl, runner, "nimbcapture_implementation_setup.png",
                  [](wxDialog& d) { typeInto(d, 301, "VCC"); }, impl),
              1);
    EXPECT_EQ(editAsWindow(
                  set, analysisSet::kFpga, runner, "nimbcapture_fpga_setup.png",
                  [](wxDialog& d) {
                      if (auto* box = dynamic_cast<wxCheckBox*>(d.FindWindow(fpgaid::implemented))) {
                          box->SetValue(true);
                          wxCommandEvent click(wxEVT_CHECKBOX, fpgaid::implemented);
                          click.SetEventObject(box);
                          // A handler may read the new state from the event instead of the box, so
                          // a checked box has to send 1 here.
                          click.SetInt(1);
                          box->ProcessWindowEvent(click);
                      }
                      // Chosen after the implementation box was checked and its event handled,
                      // because the expected mode rests on both.
                      if (auto* timing = dynamic_cast<wxRadioButton*>(d.FindWindow(fpgaid::timing))) {
                          timing->SetValue(true);
                          wxCommandEvent click(wxEVT_RADIOBUTTON, fpgaid::timing);
                          click.SetEventObject(timing);
                          timing->ProcessWindowEvent(click);
                      }
                  },
                  fpga),
              1);
    // The installed dialogs are held outside this test, so empty ones are put in their place to
    // keep them from reaching the tests that follow.
    installSetupDialog(analysisSet::kImpl, {});
    installSetupDialog(analysisSet::kFpga, {});
    removeWxDialogs();

    EXPECT_EQ(op, "Bias Point Detail");
    EXPECT_EQ(set.op.enabled, 0);
    // Field 301 belongs to text[1] in this dialog, whereas the AC dialog's text[1] is field 302:
    // the ids cannot be carried over from one dialog to another.
    EXPECT_EQ(set.impl.text[1], "VCC");
    EXPECT_EQ(fpga, "FPGA Settings");
    EXPECT_EQ(set.fpga.mode, 2) << "Timing, once the design is implemented as programmable logic";
}

// Markers > Marker Color from the program's menu: the selected marker takes the chosen trace
// colour, and the saved file carries it for an outside reader.
TEST(SimDialogWindows, MarkerColorFromTheMarkersMenuColoursTheSelectedMarker) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxImage::AddHandler(new wxPNGHandler);
    simulationWalk walk;
    const fs::path& file = walk.file;
    fs::create_directory(walk.dir.path() / "backups");
    cfg::BACKUP.set((walk.dir.path() / "backups").string().c_str());
    // A voltage marker symbol beside the design, as the marker libraries hold one.
    tsn::test::writeFile(walk.dir.path() / "markers.slb",
                         "*version 16.6 0\n@index\nsymloc nodeMarker 0 221\n"
                         "*symbol nodeMarker\nd nodeMarker\n@type e 16.60\n@attributes\n"
                         "a 0 s 0 0 0 0 hln 100 MARKERTYPE=NODE\na 0 s 9 0 0 -4 hln 100 LABEL=MARKER?\n"
                         "@pins\np 0 0 0 hln 100 1 z 5 10 h\n@graphics 10 10 5 10 10\nv 0 0 0\n5 10\n;\nv 0 "
                         "10 0\n5 10\n;\n");
    CVschedApp app;
    CMainFrame* frame = nullptr;
    CChildFrame* child = openDesignWindow(app, file, frame);
    ASSERT_NE(child, nullptr);
    installWxDialogs();
    // Needs the frame, so it comes after the design's window has been opened. It connects the
    // colour confirmed in the dialog with the selected marker.
    installMarkerColourer(*frame);
    schematic* design = child->document().getSchematic();
    ASSERT_EQ(
        design->symbolLibraries.insertByName("markers.slb", false, true, walk.dir.path().string().c_str()),
        0);
    symdef* symbol = design->findSymbol("nodeMarker");
    ASSERT_NE(symbol, nullptr);
    page* pg = child->view().currentPage();
    ASSERT_NE(pg, nullptr);
    auto* probe = new marker("nodeMarker", mtNode, symbol);
    probe->id = pg->newItemId();
    // Holds only if the page has no visible wire segment; otherwise the loop below moves the
    // marker to the end of the first segment it finds.
    probe->position = {300, 120};
    for (schitem* w : visibleItems(pg->wires)) // on a wire, where the page shows it
        if (auto* seg = dynamic_cast<segment*>(w)) {
            probe->position = seg->endPoint();
            break;
        }
    // Comes after the position is final, since the pins lie relative to the marker, and before the
    // marker joins the page.
    probe->updatePinPoints();
    probe->addToPage(pg, nullptr);
    pg->markModified(1);
    // The colour goes to the selected markers, so without this selection the dialog's choice would
    // have nothing to colour.
    ASSERT_TRUE(child->inputHandler()->selectItems({probe}, true, nullptr));

    // On the ribbon's Simulate category, in the Markers panel beside Show Selected.
    wxRibbonButtonBar* markers = frame->ribbon().buttonBarOf(ribboncat::simulate, cmd::markerColor);
    ASSERT_NE(markers, nullptr) << "Marker Color is on the ribbon";
    // Both commands have to yield the same button bar object, which is what makes them neighbours
    // in one panel.
    EXPECT_EQ(markers, frame->ribbon().buttonBarOf(ribboncat::simulate, 32867)) << "beside Show Selected";

    std::string chosen;
    wxTimer driver;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* d = modalTitled("Marker Color");
        if (!d || !chosen.empty())
            return;
        // The cast goes from the window to its list interface, so it works for whichever wx list
        // control the dialog uses. Until at least two entries are there the tick returns and the
        // next one tries again.
        auto* list = dynamic_cast<wxItemContainer*>(d->FindWindow(mgrMarkerColor::colorList));
        if (!list || list->GetCount() < 2)
            return;
        list->SetSelection(1);
        chosen = list->GetString(1).utf8_string();
        // SetSelection sends no event, so the choice is announced by hand. The entry's index goes
        // along for handlers that read it from the event.
        wxCommandEvent picked(wxEVT_COMBOBOX, mgrMarkerColor::colorList);
        picked.SetEventObject(d->FindWindow(mgrMarkerColor::colorList));
        picked.SetInt(1);
        d->FindWindow(mgrMarkerColor::colorList)->ProcessWindowEvent(picked);
        settle(3);
        d->Update();
        clientShot(*d, tsn::test::artefactDir() / "nimbcapture_marker_color_menu.png");
        wxTheApp->CallAfter([d] { pressButtonOn(*d, dlgid::ok); });
    });
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (wxDialog* d = modalTitled("Marker Color"))
            pressButtonOn(*d, dlgid::cancel);
    });
    driver.Start(150);
    guard.StartOnce(20000);
    // Sent as a menu event, so that it takes the way of a click in the menu and not the direct
    // call the other walks use.
    wxCommandEvent menu(wxEVT_MENU, platform::ui::toolkitId(cmd::markerColor));
    frame->ProcessWindowEvent(menu);
    settle(10);
    driver.Stop();
    guard.Stop();
    child->drawWindow().Refresh();
    settle(5);
    clientShot(child->drawWindow(), tsn::test::artefactDir() / "nimbcapture_marker_coloured.png");
    std::string colour;
    // The marker placed above is the one expected to carry a colour; with several coloured markers
    // the last one would count.
    for (schitem* m : visibleItems(pg->markers))
        if (const attribute* a = m->findAttribute(akCOLOR))
            colour = a->value();
    walkingHand hand;
    hand.window = &child->drawWindow();
    hand.window->SetFocus();
    settle(3);
    hand.key('S', wxMOD_CONTROL);
    const std::string saved = tsn::test::readFile(file);
    const char* reader = R"PY(
import sys
for line in open(sys.argv[1], encoding="latin-1"):
    if "COLOR=" in line:
        print(line.rstrip("\n").split("COLOR=", 1)[1])
)PY";
    const tsn::test::ToolResult read =
        tsn::test::runTool({tsn::test::pythonProgram(), "-c", reader, file.string()});
    frame->ProcessCommand(platform::ui::toolkitId(cmd::appExit));
    settle();
    removeWxDialogs();

    // Has to stop the test here: searching for an empty string succeeds in any text, so the last
    // check would pass without a colour having been chosen.
    ASSERT_FALSE(chosen.empty()) << "the dialog opened from the menu with the trace colours";
    EXPECT_EQ(colour, chosen);
    EXPECT_EQ(read.exitCode, 0) << read.output;
    EXPECT_NE(read.output.find(chosen), std::string::npos) << read.output << saved.size();
}

} // namespace
} // namespace capture
