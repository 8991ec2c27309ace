#pragma once
// NimbCapture walked as a designer works it, in the test's own process under Xvfb: a fresh
// install, the program's frame started as the program starts it, and the designer's hand on the
// Parts pane, the page and the keys (parts placed from the pane, wires and buses drawn by W, B
// and clicks, labels, Ctrl+S with the save chooser answered). Message boxes are answered as a
// run without a user answers them and kept for the checks.
//
// A walk declares a captureWalk after whatever sets its folders up (freshInstall, or the
// folders of a longer walk), calls start() from its SetUp and checks with
// ASSERT_NO_FATAL_FAILURE; the helpers report what goes wrong as test failures.
#include "capture/shell/main_frame.h"

#include "platform/message_box.h"
#include "platform/ui/toolkit.h"

#include "window_walk.h"

#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace capture {

class CPartsPane;
class dialog;
class page;
class schState;

// Waits for what the walk needs (testing/window: gives up after 30 s).
using tsn::test::window::settleUntil;

// A fresh install: the shipped data tree as the install root, an empty configuration folder,
// and an empty working folder as the current one (the old one, and the environment, put back at
// the end, so that a program of several walks starts each on a fresh install).
struct freshInstall {
    std::filesystem::path shipped; // the data tree, before TSN_HOME names the copy
    tsn::test::TempDir root{"capture-first-design-"};
    std::filesystem::path home = root.path() / "install", config = root.path() / "config",
                          work = root.path() / "work";
    std::filesystem::path previousFolder = std::filesystem::current_path();
    tsn::test::ScopedEnv tsnHome, configHome, stateHome;
    freshInstall();
    ~freshInstall();
};

// Message boxes answered as a run without a user answers them, their texts kept for the checks.
struct shownBoxes {
    std::vector<std::string> texts;
    platform::MessageBoxSink was;
    shownBoxes();
    ~shownBoxes();
    shownBoxes(const shownBoxes&) = delete;
    shownBoxes& operator=(const shownBoxes&) = delete;
};

// NimbCapture's frame in this process, and the designer's hand on it.
struct captureWalk {
    platform::ui::ToolkitSession session;
    shownBoxes boxes;
    CVschedApp app;
    CMainFrame* frame = nullptr;
    CPartsPane* parts = nullptr;
    walkingHand hand;

    captureWalk() = default;
    captureWalk(const captureWalk&) = delete;
    captureWalk& operator=(const captureWalk&) = delete;
    ~captureWalk();

    // What the program installs as it starts, its frame (1280 x 960), the program started with
    // the command line's arguments and the Parts pane shown; fails the test when any is missing.
    void start(const std::vector<std::string>& arguments = {});
    // File > Exit, as the designer leaves (the destructor does it if the walk has not).
    void stop();

    // The hand follows the active window (after a push, a pop or another design opened).
    void followActiveWindow();

    CChildFrame& child();
    schState& st();
    page& pg();

    // A point of the page near the top left of what the window shows, on the grid and clear of
    // the page's border and zone strip: a walk draws relative to it.
    zpoint drawingBase();

    // The ports of the page shown and where their pins are, as the designer sees them drawn.
    std::vector<std::pair<std::string, zpoint>> portPins();

    // A click at the middle of a rectangle of a window (client coordinates of `w`).
    void clickIn(wxWindow& w, const wxRect& r);
    // The part picked in the Parts pane's list, Place Part clicked, and the part put down on the
    // page with a click where the pointer took it; Esc ends the placing.
    void placeFromPane(const std::string& name, zpoint where);
    // W, a click at `from`, a double click at `to`, Esc: one wire.
    void drawWire(zpoint from, zpoint to);
    // B and the same clicks: one bus.
    void drawBus(zpoint from, zpoint to);
    // The segment under the point selected by a click, then labelled through the Label dialog (L).
    void labelAt(zpoint p, const std::string& text);
    // A click on the item at the point, then a key with the dialogs it opens answered in turn
    // (each answer fills the dialog and closes it); fails when the dialogs asked are fewer.
    void keyWithDialogs(zpoint p, int key, const std::vector<std::function<void(dialog&)>>& answers,
                        int modifiers = wxMOD_NONE);
    // A key (with modifiers) whose dialogs are answered in turn, as keyWithDialogs without the click.
    void keyAnswering(int key, const std::vector<std::function<void(dialog&)>>& answers,
                      int modifiers = wxMOD_NONE);
    // Ctrl+S; the save chooser (an untitled design) answered with `file` when it is given.
    void saveWithKeys(const std::filesystem::path& file = {});
    // A ribbon button of a category clicked at its place (the category's tab first); for a
    // drop-down button, the item of that label picked from its menu.
    void clickRibbon(int category, int command, const std::string& item = {});
    // The drawing window's client area saved as a PNG in the artefact folder.
    void shot(const std::string& name);
};

} // namespace capture
