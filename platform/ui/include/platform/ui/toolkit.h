#pragma once
// Start and end of the GUI toolkit for programs and tests that build windows without running
// a full application object.

class wxDialog;

namespace platform::ui {

// True when a display is there to open windows on.
bool displayAvailable();

// Routes message boxes to real dialogs (for programs that run their own application object)
// and back to the log.
void installMessageBoxDialogs();
void removeMessageBoxDialogs();

// The innermost modal dialog that shows (the last one opened), or null. Message boxes belong
// to it.
wxDialog* openModalDialog();

// A failed check inside the toolkit (a fault of ours that it caught) is written to the log with
// where it was raised, and the program goes on: the toolkit's own box offers to stop, which ends
// the program with the designer's unsaved work. Each shipped program calls this before the
// toolkit starts; window tests fail the test instead (testing/window).
void logToolkitAssertions();

// Initialises the toolkit once; false when there is no display. Message boxes are routed to
// real dialogs while it is up.
class ToolkitSession {
public:
    ToolkitSession();
    ~ToolkitSession();
    ToolkitSession(const ToolkitSession&) = delete;
    ToolkitSession& operator=(const ToolkitSession&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

} // namespace platform::ui
