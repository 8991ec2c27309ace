#pragma once
// Process-wide services the legacy dialogs and the editing windows share: the application
// environment (the F1 key filter of dialog and menu loops) and the event manager (the key state
// of the latest mouse message of an editing window). The core's start-up creates one of each
// and deletes them at shutdown. Nothing changes the process's current folder, the navigation
// pane follows the open schematics by itself, and the toolkit hands a modeless dialog's keys to
// its own window, so nothing routes them.

#include <functional>
#include <string>

namespace capture {

namespace uimsg {
inline constexpr int keyDown = 256;
inline constexpr int keyF1 = 112;
inline constexpr int helpRequest = 1125; // a legacy dialog shows its help topic
inline constexpr int filterDialog = 0;   // the filter's code inside a dialog's loop
inline constexpr int filterMenu = 2;     // inside a menu's loop
inline constexpr int shiftKey = 4;       // key-state flag of a mouse message
} // namespace uimsg

struct uiMessage {
    int message = 0;
    int wParam = 0;
    long lParam = 0;
};

// Posts a message to the active window (installed by the toolkit; none headless).
using activeWindowPoster = std::function<void(const uiMessage&)>;
activeWindowPoster setActiveWindowPoster(activeWindowPoster poster);

// The key filter of dialog and menu loops: F1 pressed there posts helpRequest (wParam = the
// loop's code) to the active window. The message is never consumed: answers 0.
int helpKeyFilterHook(int code, const uiMessage& message);

class appEnv {
public:
    // Installs helpKeyFilterHook as the key filter.
    appEnv();
    // Removes the filter.
    ~appEnv();
    appEnv(const appEnv&) = delete;
    appEnv& operator=(const appEnv&) = delete;

private:
    bool installedFilter_ = false;
};

// The key filter in use, or null: what a toolkit's dialog and menu loops call.
using keyFilter = int (*)(int code, const uiMessage& message);
keyFilter currentKeyFilter();

class eventMgr {
public:
    // A second live eventMgr is reported (message 52 "Illegal duplicate object") and built.
    eventMgr();
    ~eventMgr();
    eventMgr(const eventMgr&) = delete;
    eventMgr& operator=(const eventMgr&) = delete;

    // The editing windows store the key-state flags of every mouse message they receive.
    void setMouseKeyState(int flags) { latest_.wParam = flags; }
    const uiMessage& latest() const { return latest_; }
    // Non-zero (the shift flag, 4) when Shift was held at the latest mouse message.
    int shiftDown() const { return latest_.wParam & uimsg::shiftKey; }

    static int liveCount();

private:
    uiMessage latest_;
};

// Makes the manager the program's (the core's start-up); answers the previous one.
eventMgr* setEventMgr(eventMgr* manager);

} // namespace capture
