#pragma once
// The program with its windows: a wxWidgets application whose main frame is the application's
// host.

namespace capture {

// Runs the windowed program: the exit code.
int runWindowed(int argc, char** argv);

} // namespace capture
