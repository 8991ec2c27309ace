#pragma once
// The trace colours in the program's window: a colour confirmed in the trace-colour list (Marker
// Color's) goes to the selected markers of the active window through its editor (one undo
// step, their traces announced again).

namespace capture {

class CMainFrame;

// Installs the trace-colour list's colourer over the frame's active window, for the frame's
// lifetime.
void installMarkerColourer(CMainFrame& frame);

} // namespace capture
