#pragma once
// Marker Color in the program's window: the colour chosen goes to the selected markers of the
// active window through its editor (one undo step, their traces announced again).

namespace capture {

class CMainFrame;

// Gives the frame the colourer that Markers > Marker Color uses.
void installMarkerColourer(CMainFrame& frame);

} // namespace capture
