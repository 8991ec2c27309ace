#pragma once
// The program's one cursor manager and auto-pan controller on the toolkit. The cursor manager's
// table is made of the toolkit's cursors and of pictures drawn here (the auto-pan arrows and the
// move cursors); a cursor is shown on the drawing window that last took the pointer. The
// auto-pan controller is made at first use from AutoPanSize and AutoPanSensitivity and picks
// them up again whenever a drawing window becomes the one in use.

#include "capture/auto_pan.h"
#include "capture/cursor_mgr.h"

class wxWindow;

namespace capture {

cursorMgr& programCursors();
autoPan& programAutoPan();
// The window the cursors are shown on (null: none); the drawing windows name themselves.
void setCursorWindow(wxWindow* window);
// The auto-pan controller takes the settings of the Options dialog's Pan and Zoom page.
void applyAutoPanSettings();

// The wait cursor for as long as the object lives; the cursor before it comes back after.
class waitCursor {
public:
    waitCursor();
    ~waitCursor();
    waitCursor(const waitCursor&) = delete;
    waitCursor& operator=(const waitCursor&) = delete;

private:
    int previous_;
};

} // namespace capture
