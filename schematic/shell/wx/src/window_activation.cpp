// The window the designer works in: when another one takes its place, the one left ends what
// it was in the middle of; and the order in which the designer comes to the program's windows.
#include "capture/shell/main_frame.h"

namespace capture {

uint64_t nextActivation() {
    static uint64_t serial = 0;
    return ++serial;
}

void CMainFrame::noteActiveWindow(CChildFrame* window) {
    if (window == workedIn_.get())
        return;
    CChildFrame* left = workedIn_.get();
    workedIn_ = window;
    if (left && !left->closing())
        if (windowInputHandler* input = left->inputHandler())
            input->windowLeft();
}

void CMainFrame::noteWorkedIn(CChildFrame* window) {
    noteActiveWindow(window);
    if (window)
        schematicWorkedAt_ = nextActivation();
}

} // namespace capture
