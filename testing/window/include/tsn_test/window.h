#pragma once
// What the window tests share: letting the toolkit settle, waiting for a window or a modal
// dialog by title, input through the X server as a designer gives it, and pictures of the
// screen as the X server shows it. Link `tsn_window_test_support`; the test runs under the
// display server `tsn_test(... DISPLAY)` starts for it.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

namespace tsn::test::window {

using namespace std::chrono_literals;

// Runs up to `rounds` rounds of the event loop: each has the X server deliver what it holds for
// the program and handles the toolkit's events, queued events and idle handlers, then waits at
// most 10 ms for the next event. Two rounds in a row that leave nothing to do (no event, no
// timer due within a frame) end it: a loop that is already idle costs one wait of 10 ms at most.
void settle(int rounds = 20);
// Settles until `ready` answers true, or `timeout` has passed; answers `ready()`. Between
// checks it waits for the program's next event (at most 10 ms: what comes from another process
// or a file is seen that soon). A test waits for what it needs with this, never for a guessed time.
bool settleUntil(const std::function<bool()>& ready, std::chrono::milliseconds timeout = 30s);

// Whether the window and every window it stands in show on screen where the toolkit has placed
// them. A window moved by a layout reaches the screen a round of the event loop later: a point
// taken from it before then lands where the window was. The input helpers below wait for it.
bool laidOut(wxWindow& window);
// Whether the X server shows the window: its window there is mapped, and so is every window it
// stands in. A window the toolkit has just shown reaches the screen later, and keys sent to it
// before then are lost.
bool viewable(wxWindow& window);
// Whether the top-level window of `upper` stands above that of `lower` at the X server (covers
// it where the two overlap).
bool standsAbove(wxWindow& upper, wxWindow& lower);
// Whether the point of the window's client area shows: inside the window and every window it
// stands in (a window whose parent has not been given its size yet lies outside it).
bool showsPoint(wxWindow& window, wxPoint client);
// Settles until the window is laid out; answers whether it is.
bool waitUntilLaidOut(wxWindow& window, std::chrono::milliseconds timeout = 30s);
// The point of the window's client area on screen, once the window is laid out and the point
// shows (after the timeout, where it is then).
wxPoint screenPointOf(wxWindow& window, wxPoint client);
// The centre of the window's client area on screen, likewise.
wxPoint screenCentreOf(wxWindow& window);

// The shown top-level window whose title is `title`, or null.
wxTopLevelWindow* findWindow(const wxString& title);
wxTopLevelWindow* waitForWindow(const wxString& title, std::chrono::milliseconds timeout = 30s);
// The titles of the top-level windows another program (process `pid`) shows on the X server. A
// program started by the test says this way that it has got somewhere: its frame's title names
// the design once it has opened it.
std::vector<std::string> programWindowTitles(int pid);
// The title of the top-level window the X server gives the keys to; empty when the focus is the
// root window or none (a dialog that closed with no window manager to hand the focus on).
std::string keyboardFocusTitle();
// The modal dialog open now (the innermost when several are), or null.
wxDialog* openModalDialog();
wxDialog* waitForModalDialog(std::chrono::milliseconds timeout = 30s);

// Answers the next modal dialog that opens. Made just before what opens the dialog: it notes each
// dialog that starts its modal loop from then on (the toolkit's own choosers included, which are
// not listed among the top-level windows), and a timer of the event loop (it runs inside the
// dialog's loop too) runs `act` on the dialog once the X server shows it; a dialog `act` leaves
// open is cancelled, so that a failed check never leaves the test waiting in the dialog's loop.
// A dialog that has not come after `timeout` is given up: `answered()` stays false.
class DialogAnswer {
public:
    explicit DialogAnswer(std::function<void(wxDialog&)> act, std::chrono::milliseconds timeout = 30s);
    ~DialogAnswer();
    DialogAnswer(const DialogAnswer&) = delete;
    DialogAnswer& operator=(const DialogAnswer&) = delete;

    bool answered() const { return answered_; }
    // Settles until the dialog has been answered, or the time-out has passed; answers whether it was.
    bool waitUntilAnswered();

private:
    struct Poll : wxTimer {
        DialogAnswer* owner = nullptr;
        void Notify() override { owner->poll(); }
    };
    // The dialogs whose modal loop runs now, started since the object was made.
    struct Modal : wxModalDialogHook {
        std::vector<wxDialog*> open;
        int Enter(wxDialog* dialog) override;
        void Exit(wxDialog* dialog) override;
    };
    void poll();

    std::function<void(wxDialog&)> act_;
    std::chrono::steady_clock::time_point giveUp_;
    Modal modal_;
    Poll timer_;
    bool answered_ = false;
    bool gaveUp_ = false;
};

// Counts the menus the toolkit opens from the moment it is made (a popup menu, a menu of the menu
// bar, a drop-down list) and whether one is open now.
class MenuWatch final : public wxEventFilter {
public:
    MenuWatch();
    ~MenuWatch() override;
    MenuWatch(const MenuWatch&) = delete;
    MenuWatch& operator=(const MenuWatch&) = delete;

    int FilterEvent(wxEvent& event) override;
    int opened() const { return opened_; }
    bool open() const { return open_ > 0; }

private:
    int opened_ = 0;
    int open_ = 0;
};

// Acts on the next menu that opens, from inside the menu's own loop (a popup menu holds the test
// until it closes): made just before what opens the menu, it runs `act` once the menu is open
// (typically keys that choose an item, or Escape). A menu still open after `act` is closed with
// Escape, and one that has not come after `timeout` is given up: `answered()` stays false.
class MenuAnswer {
public:
    explicit MenuAnswer(std::function<void()> act, std::chrono::milliseconds timeout = 30s);
    ~MenuAnswer();
    MenuAnswer(const MenuAnswer&) = delete;
    MenuAnswer& operator=(const MenuAnswer&) = delete;

    bool answered() const { return answered_; }
    // Settles until the menu has been answered and has closed, or the time-out has passed.
    bool waitUntilAnswered();

private:
    struct Poll : wxTimer {
        MenuAnswer* owner = nullptr;
        void Notify() override { owner->poll(); }
    };
    void poll();

    std::function<void()> act_;
    std::chrono::steady_clock::time_point giveUp_;
    MenuWatch watch_;
    Poll timer_;
    bool answered_ = false;
    bool gaveUp_ = false;
    int escapes_ = 0;
};

// Input through the X server, as a designer gives it: the window is raised and focused first,
// laid out, and shown by the X server. Points are in the window's client coordinates.
void moveTo(wxWindow& window, wxPoint client);
void clickAt(wxWindow& window, wxPoint client, int button = 1 /* wxMOUSE_BTN_LEFT */);
void doubleClickAt(wxWindow& window, wxPoint client);
// A double-click where the pointer is: both clicks reach the X server in one burst. Sent an event
// at a time with the toolkit's rounds between them (as wxUIActionSimulator does), the clicks of a
// loaded machine may lie further apart than the toolkit's double-click time and count as two.
void doubleClick(int button = 1);
void dragFromTo(wxWindow& window, wxPoint from, wxPoint to);
// The same at a point of the screen, nothing focused or waited for first: for a window of
// another program (the test waits until that program shows what it clicks), or a point a test
// takes from its own reckoning of where a window shows.
void moveToScreen(wxPoint screen);
// Called before a click at a point of the screen: when the last click fell within the toolkit's
// double-click distance and time, the rest of that time passes first, so two single clicks at
// one place stay two clicks on a fast machine instead of joining into a double click.
void apartFromLastClick(wxPoint screen);
void clickAtScreen(wxPoint screen, int button = 1);
void doubleClickAtScreen(wxPoint screen);
// The pointer moved on to a point of the window, nothing focused or waited for: the next point
// of a drag or of a part carried by the pointer (it may lie outside the window).
void moveOn(wxWindow& window, wxPoint client);
// A drag whose middle a test looks at: the button pressed at a point (focused and laid out as
// above) or where the pointer is, the pointer moved on while it is held, the button let go
// where the pointer is.
void pressAt(wxWindow& window, wxPoint client, int button = 1);
void press(int button = 1);
void release(int button = 1);
// A key held down (a modifier held over clicks) and let go. Nothing is settled: the X server
// knows the key's state at once, so a test may hold a key from inside a call-back.
void holdKey(int keyCode);
void releaseKey(int keyCode);
// The test's X server repeats no key (run-with-display starts it so), so that a key whose
// release a loaded machine delays is still pressed once. A test of what a held key does turns
// repeating on for the object's lifetime, the first repeat `delay` after the press.
class KeyRepeat {
public:
    explicit KeyRepeat(std::chrono::milliseconds delay = 100ms);
    ~KeyRepeat();
    KeyRepeat(const KeyRepeat&) = delete;
    KeyRepeat& operator=(const KeyRepeat&) = delete;
};
// Gives the window the keyboard focus and settles until the toolkit has it there (on the window
// or a window inside it); answers whether it came. Keys typed before then go elsewhere.
bool giveFocus(wxWindow& window, std::chrono::milliseconds timeout = 30s);
// A key with modifiers (wxMOD_CONTROL, wxMOD_SHIFT, wxMOD_ALT) to the focused window, once the
// X server shows it (text likewise).
void pressKey(int keyCode, int modifiers = 0);
void typeText(const std::string& text);

// What the X server shows in an area of the screen, windows of every program included (the
// toolkit's screen context misses other programs' windows and can be stale under Xvfb).
wxImage grabScreen(const wxRect& area);
// The window's area on screen, as the X server shows it.
wxImage grabWindow(wxWindow& window);
// How a wait on what the screen shows ended: `ready`, or `why` not.
struct ScreenWait {
    bool ready = false;
    std::string why;
    explicit operator bool() const { return ready; }
};
// Grabs `area` until `ready` holds for what it shows (another program's window, whose state
// the test cannot see otherwise). Ends early once the area has changed from what it showed at
// the start and then stood still for `still`: the program has drawn what it will draw, and
// what the test waits for cannot come.
ScreenWait waitForScreen(const wxRect& area, const std::function<bool(const wxImage&)>& ready,
                         std::chrono::milliseconds still = 30s, std::chrono::milliseconds timeout = 5min);
// The client area of a window drawn into a bitmap through the toolkit.
wxImage clientShot(wxWindow& window);
// Saves the image as `name` (a PNG) in the test program's artefact folder; answers the path.
std::string saveShot(const wxImage& image, const std::string& name);

} // namespace tsn::test::window
