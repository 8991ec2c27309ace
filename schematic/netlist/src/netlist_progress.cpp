/*
 * Keeps one process-wide pointer to the installed progress host, null until one is installed.
 */
#include "capture/netlist/netlist_progress.h"

namespace capture {

namespace {
netlistProgress* theInstalledHost = nullptr;
}

netlistProgress* installedNetlistProgress() {
    return theInstalledHost;
}

void installNetlistProgress(netlistProgress* host) {
    theInstalledHost = host;
}

} // namespace capture
