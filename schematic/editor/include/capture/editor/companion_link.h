#pragma once
// Cross-probing into the layout program through the companion-program control (`ipcSched`) and
// the companion link.

#include "capture/editor/ipc_sched.h"

#include <string>
#include <vector>

namespace capture {

class editorHost;
class schitem;

// Names the items to the layout program in one request that starts with the design's path:
// parts give their component name, wires (and their segments) their net name. Answers how
// many were named; an item without a name leaves its code in `firstCode` while that is 0.
int crossProbeToLayout(editorHost& host, const std::string& designPath, const std::vector<schitem*>& items,
                       int& firstCode);

} // namespace capture
