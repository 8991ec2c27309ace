// The window the designer works in: when another one takes its place, the one left ends what
// it was in the middle of.
#include "capture/shell/main_frame.h"

namespace capture {

void CMainFrame::noteActiveWindow(CChildFrame* window) {
    if (window == workedIn_.get())
        return;
    CChildFrame* left = workedIn_.get();
    workedIn_ = window;
    if (left && !left->closing())
        if (windowInputHandler* input = left->inputHandler())
            input->windowLeft();
}

} // namespace capture
