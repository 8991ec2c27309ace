#pragma once
// What the sheet dialogs need of the toolkit in the program: the part search's messages handed
// to the window thread's queue, Place Part as the Parts pane's Find Part and Copy Part as its
// Copy Part, and the HTML window of forward annotation's messages.

namespace capture::wxui {

void installSheetDialogWindows();

} // namespace capture::wxui
