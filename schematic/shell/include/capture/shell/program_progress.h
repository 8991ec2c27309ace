#pragma once
// The program's progress box as the host of the long work below the windows: netlist runs
// (Create Netlist, Create Layout Netlist, Package Design and every other run that names no box
// of its own), print jobs and the simulator library searches show their progress in it and
// stop at its Cancel. The program hosts them once its main window owns the box; a batch run
// that hosts nothing never shows a box and never cancels.

namespace capture {

class progressBox;

// `box` hosts the netlister, the printer and the library searches; null takes the hosts away.
void hostProgramProgress(progressBox* box);

} // namespace capture
