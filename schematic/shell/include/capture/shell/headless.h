#pragma once
// The program without a display: the start-up runs, the files of the command line are opened
// (and back-annotated from the swap file of -e, then saved) and described on standard output,
// and the program ends. Exit status 0 when every file named opened, 2 when one could not be
// opened, 3 when the back annotation was not applied whole or its save failed, 1 when the
// start-up failed.

#include <string>
#include <vector>

namespace capture {

int runHeadless(const std::vector<std::string>& args);

} // namespace capture
