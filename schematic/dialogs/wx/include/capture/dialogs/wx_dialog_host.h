#pragma once
// The legacy dialogs as windows: a wxDialog is built from the dialog's template, its widgets
// mirror the dialog's control store both ways, and button and list events become the dialog's
// commands. Also the toolkit's file dialog as the choosers' file chooser.

#include "capture/dialogs/dialog.h"
#include "capture/dialogs/progress_box.h"

#include <wx/weakref.h>
#include <wx/window.h>

class wxDialog;

namespace capture {

class wxDialogHost : public dialogHost {
public:
    void runModal(dialog& dlg) override;
    int runModeless(dialog& dlg) override;
    void close(dialog& dlg) override;
    void moveTo(dialog& dlg, int x, int y) override;
    bool getPosition(dialog& dlg, int& x, int& y) override;
    void centerOnMainWindow(dialog& dlg) override;
    int windowHeight(dialog& dlg) override;
    void setWindowHeight(dialog& dlg, int height) override;
    void titleChanged(dialog& dlg) override;
    void setShown(dialog& dlg, bool shown) override;
    // Handles the toolkit's pending events once.
    void pumpMessages() override;
    // The window of a dialog that is shown, or null.
    static wxDialog* windowOf(const dialog& dlg);
};

// A window as the owner a progress box disables (nothing once the window is gone).
class wxProgressOwner : public progressOwner {
public:
    explicit wxProgressOwner(wxWindow* window) : window_(window) {}
    void enableInput(bool enable) override;
    void takeFocus() override;
    void repaint() override;

private:
    wxWeakRef<wxWindow> window_;
};

// Installs the toolkit host for dialogs, file and colour choosers, the theme and the message
// boxes' sound; answers nothing.
void installWxDialogs();
void removeWxDialogs();

} // namespace capture
