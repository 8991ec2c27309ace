#pragma once
// The program with its windows: a wxWidgets application whose main frame is the application's
// host.

#include "capture/shell/main_frame.h"

#include <functional>

namespace capture {

// Runs the windowed program: the exit code. Every window it opens gets an input handler from
// `inputs` (the editor) when one is given.
// `panes` docks the program's panes in the main frame once it is made.
int runWindowed(int argc, char** argv, CMainFrame::inputHandlerFactory inputs = {},
                std::function<void(CMainFrame&)> panes = {});

} // namespace capture
