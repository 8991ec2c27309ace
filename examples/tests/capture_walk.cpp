/*
 * Runs the program's frame inside the test process and works it through simulated clicks and keys.
 * start() fills in frame, parts and hand.window, which the other helpers rely on, and stop()
 * clears them again. Answers for message boxes, dialogs, menus and the save chooser are supplied
 * through replaceable hooks, set before the input that needs them and taken out afterwards. The
 * settle calls let the program catch up before its state is read.
 */
#include "capture_walk.h"

#include "capture/capture_controls/wx/control_windows.h"
#include "capture/dialogs/dialog.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/wx/editor_binding.h"
#include "capture/epart.h"
#include "capture/option_dialogs/install_option_dialogs.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/panes/wx/parts_pane_window.h"
#include "capture/pin_inst.h"
#include "capture/shell/ribbon.h"
#include "capture/shell/view_commands.h"
#include "capture/sim_dialogs/optimizer_dialog.h"
#include "capture/sim_dialogs/wx/marker_colourer.h"
#include "capture/wizards/wx/part_wizard_window.h"
#include "capture/wx_draw_window.h"

#include "platform/paths.h"
#include "platform/ui/ribbon.h"

#include "program_windows.h"

#include <wx/button.h>
#include <wx/ribbon/buttonbar.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace capture {

namespace fs = std::filesystem;
namespace win = tsn::test::window;

freshInstall::freshInstall()
    : shipped(platform::installRoot()), tsnHome("TSN_HOME", home.string()),
      configHome("XDG_CONFIG_HOME", config.string()), stateHome("XDG_STATE_HOME", (root.path() / "state").string()) {
    // The copy creates home itself, so only the other two folders are made by hand.
    fs::copy(shipped, home, fs::copy_options::recursive);
    fs::create_directories(config);
    fs::create_directories(work);
    fs::current_path(work);
}

// The body runs before the members are destroyed, so the process has left the temporary tree by
// the time root's destructor runs.
freshInstall::~freshInstall() {
    fs::current_path(previousFolder);
}

// The sink holds this, so the struct must stay where it is. texts is declared before was and
// therefore exists before the sink can be called.
shownBoxes::shownBoxes()
    : was(platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
          texts.push_back(r.text);
          return platform::unattendedAnswer(r);
      })) {}

shownBoxes::~shownBoxes() {
    platform::setMessageBoxSink(was);
}

// Leaves the program while app, boxes and session are still alive, since members are destroyed
// only after this body.
captureWalk::~captureWalk() {
    stop();
}

void captureWalk::start(const std::vector<std::string>& arguments) {
    ASSERT_TRUE(session.ok()) << "no display";
    wxImage::AddHandler(new wxPNGHandler);
    // What the program installs as it starts, then its frame.
    installWxDialogs();
    wxui::installControlWindows();
    installOptionDialogs();
    installSimDialogs();
    installProgramWindows();
    installPartWizardWindow();
    frame = new CMainFrame(app);
    installEditor(*frame);
    installProgramFrame(*frame);
    app.setHost(frame);
    frame->SetSize(0, 0, 1280, 960);
    frame->Show();
    ASSERT_TRUE(app.InitInstance(arguments));
    settle(40);
    // The cast relies on the predicate, which accepts a window only if it is a CPartsPane.
    parts = static_cast<CPartsPane*>(
        frame->showDockedPane([](wxWindow* w) { return dynamic_cast<CPartsPane*>(w) != nullptr; }));
    settle(10);
    ASSERT_NE(parts, nullptr);
    // Checked first because child() dereferences the active child.
    ASSERT_NE(frame->activeChild(), nullptr);
    hand.window = &child().drawWindow();
}

void captureWalk::stop() {
    setSaveFileChooser(nullptr);
    // The frame is not deleted here. Clearing the pointers makes a second call, such as the
    // destructor's after an explicit stop(), skip the exit command.
    if (frame) {
        frame->ProcessCommand(toolkitId(cmd::appExit));
        settle();
        frame = nullptr;
        parts = nullptr;
        hand.window = nullptr;
    }
}

void captureWalk::clickRibbon(int category, int command, const std::string& item) {
    platform::ui::RibbonWindow& ribbon = frame->ribbon();
    const wxRect tab = ribbon.tabRect(category);
    win::clickAt(*ribbon.bar(), {tab.x + tab.width / 2, tab.y + tab.height / 2});
    settle(5);
    // Set before the click that opens the menu. The label must match exactly, as "Export DXF..."
    // with its dots; without a match wxID_NONE is returned and no item is chosen.
    if (!item.empty())
        frame->setPopupChooser([item](wxWindow*, wxMenu& menu, const wxPoint&) {
            for (const wxMenuItem* entry : menu.GetMenuItems())
                if (entry->GetItemLabelText() == item)
                    return entry->GetId();
            return int(wxID_NONE);
        });
    wxRibbonButtonBar* bar = ribbon.buttonBarOf(category, command);
    ASSERT_NE(bar, nullptr) << command;
    const wxRect r = bar->GetItemRect(toolkitId(command));
    // A third of the way down the button, not its middle: for a height of 60 the click lands 20
    // below the top.
    win::clickAt(*bar, {r.x + r.width / 2, r.y + r.height / 3});
    settle(10);
    // Emptied so that a later menu is not answered with this item.
    frame->setPopupChooser({});
}

void captureWalk::followActiveWindow() {
    // Lets a pending change of window finish before the active child is asked for.
    settle();
    hand.window = &child().drawWindow();
}

// Looked up afresh at each call, as st() and pg() do through it, whereas hand.window stays on the
// old window until followActiveWindow(). There must be an active child.
CChildFrame& captureWalk::child() {
    return *frame->activeChild();
}
schState& captureWalk::st() {
    return *editorOf(child())->act().getState();
}
page& captureWalk::pg() {
    return *child().view().currentPage();
}

zpoint captureWalk::drawingBase() {
    zpoint origin{}, extent{};
    child().drawWindow().env().getVisibleArea(&origin, &extent);
    // Snapping comes after the offset, so the result is on the grid even when the visible origin
    // is not: an origin of (-7, 3) gives (113, 63) before snapping.
    return schView::snapPoint({origin.x + 120, origin.y + 60});
}

std::vector<std::pair<std::string, zpoint>> captureWalk::portPins() {
    std::vector<std::pair<std::string, zpoint>> out;
    portiter it(&pg().ports);
    // Ports without pins are passed over, a missing name becomes an empty string, and ports
    // sharing a name each keep their own entry.
    for (schitem* item = it.first(1); item; item = it.next(1))
        if (auto* p = dynamic_cast<epart*>(item); p && p->pinCount() > 0) {
            const char* name = p->getPinName(0, nullptr);
            out.emplace_back(name ? name : "", zpoint{p->pins[0]->x, p->pins[0]->y});
        }
    return out;
}

void captureWalk::clickIn(wxWindow& w, const wxRect& r) {
    tsn::test::window::clickAt(w, wxPoint(r.x + r.width / 2, r.y + r.height / 2));
}

void captureWalk::placeFromPane(const std::string& name, zpoint where) {
    // The list is read only once the search has ended and rows exist.
    ASSERT_TRUE(
        settleUntil([&] { return !parts->model().searching() && parts->model().partRowCount() > 0; }));
    // -1 means not found. The loop stops at the first row with the name, so a later duplicate is
    // never chosen.
    int32_t row = -1;
    for (int32_t i = 0; i < parts->model().partRowCount() && row < 0; ++i)
        if (parts->model().partText(i) == name)
            row = i;
    ASSERT_GE(row, 0) << name << " is not in the Parts pane";
    // The row is chosen through the pane's selection: once the list has scrolled, the rows'
    // rectangles the list reports under Xvfb no longer match where they are drawn.
    ASSERT_TRUE(parts->model().selectPart(row)) << name;
    ASSERT_TRUE(settleUntil([&] { return parts->model().selectedPart() == row; })) << name;
    wxButton* place = parts->commandButton(partscmd::placePart);
    ASSERT_NE(place, nullptr);
    // The button is waited for after the selection, because a click on a disabled button would not
    // start placing.
    ASSERT_TRUE(settleUntil([&] { return place->IsEnabled(); })) << name;
    clickIn(*place, wxRect(place->GetClientSize()));
    ASSERT_EQ(st().mode, actmode::placeItems) << name;
    // The client area is converted to screen coordinates because screenOf() gives a screen point.
    // A target outside it fails here instead of sending the click to something else.
    const wxRect shown(hand.window->ClientToScreen(wxPoint(0, 0)), hand.window->GetClientSize());
    ASSERT_TRUE(shown.Contains(hand.screenOf(where))) << name << " would go outside the window";
    hand.clickAt(where);
    hand.key(WXK_ESCAPE);
}

namespace {

// The key that starts the line, a click at its start, a double click at its end, Esc.
void drawLine(captureWalk& walk, int key, int mode, zpoint from, zpoint to) {
    walk.hand.key(key);
    // If the key did not start the expected mode, this returns before the clicks, which would
    // otherwise act in another mode.
    ASSERT_EQ(walk.st().mode, mode);
    walk.hand.clickAt(from);
    walk.hand.doubleClickAt(to);
    walk.hand.key(WXK_ESCAPE);
}

} // namespace

void captureWalk::drawWire(zpoint from, zpoint to) {
    drawLine(*this, 'W', actmode::wireStart, from, to);
}

void captureWalk::drawBus(zpoint from, zpoint to) {
    drawLine(*this, 'B', actmode::busStart, from, to);
}

void captureWalk::labelAt(zpoint p, const std::string& text) {
    // One answer is given, so the count check in keyAnswering() fails the test if L opens no
    // dialog.
    keyWithDialogs(p, 'L', {[text](dialog& d) {
                       d.setItemText(301, text);
                       d.command(dlgid::ok);
                   }});
}

void captureWalk::keyWithDialogs(zpoint p, int key, const std::vector<std::function<void(dialog&)>>& answers,
                                 int modifiers) {
    hand.clickAt(p);
    keyAnswering(key, answers, modifiers);
}

void captureWalk::keyAnswering(int key, const std::vector<std::function<void(dialog&)>>& answers,
                               int modifiers) {
    // The host lives on this stack frame, so the previous one must be back in place before
    // returning. The answers are queued before the key because its dialogs are expected to run
    // during the key call.
    scriptedDialogHost host;
    dialogHost* was = setDialogHost(&host);
    for (const auto& answer : answers)
        host.push(answer);
    hand.key(key, modifiers);
    setDialogHost(was);
    // Two answers with only one dialog shown fail here.
    EXPECT_EQ(host.shown.size(), answers.size()) << "dialogs asked for key " << key;
}

void captureWalk::saveWithKeys(const fs::path& file) {
    // With an empty path no chooser is installed, which suits a design that already has a file.
    if (!file.empty())
        setSaveFileChooser([file](const std::string&, const std::string&) { return file.string(); });
    hand.key('S', wxMOD_CONTROL);
    setSaveFileChooser(nullptr);
}

void captureWalk::shot(const std::string& name) {
    // Refresh() only marks the window for repainting and Update() carries it out, so the picture
    // shows the current state.
    child().drawWindow().Refresh();
    child().drawWindow().Update();
    settle();
    clientShot(child().drawWindow(), tsn::test::artefactDir() / name);
}

} // namespace capture
