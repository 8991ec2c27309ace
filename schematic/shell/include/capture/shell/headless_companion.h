#pragma once
// The headless run's companion options, taken from the command line before the rest is read:
//   --cross-probe <reference>   (repeatable) names the parts to the layout program after the
//                               files are open, as the Cross Probe command does
//   --companion                 registers the program on the companion link and carries out
//                               the requests that come (Select, Find, File Open ...) until
//                               standard input closes
// Each outcome is one line on standard output ("cross-probed: R1", "selected: <path>: R1",
// or why not).

#include <string>
#include <vector>

namespace capture {

class CVschedApp;

struct headlessCompanionOptions {
    std::vector<std::string> crossProbe;
    bool serve = false;
};

// The arguments without the companion options, which go to `options`.
std::vector<std::string> takeCompanionOptions(const std::vector<std::string>& args,
                                              headlessCompanionOptions& options);

// Runs the options on the opened program: 0, or 4 when a cross-probe did not reach the layout
// program or the program could not register.
int runCompanionOptions(CVschedApp& app, const headlessCompanionOptions& options);

} // namespace capture
