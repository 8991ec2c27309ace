#pragma once
// The link to the companion programs (the layout program for cross-probing). In this system the
// link is inactive: no companion program is ever found running, so a request is formatted into
// its batch and dropped and nothing reaches another program.

#include <string>
#include <vector>

namespace capture {

class ipcSched {
public:
    // Program bits of the companion programs.
    static constexpr int layoutProgram = 512;

    static ipcSched& instance();

    // Selection batch of the layout program: the design's path first (which clears the layout
    // program's selection), then each part or net name, then the send. 0: not connected.
    int layoutSelectBegin(const std::string& designPath);
    int layoutSelectAdd(const std::string& name);
    void layoutSelectSend();

    // The last batch as it was formatted, and how many requests reached a program (always 0).
    std::string lastBatch;
    int delivered = 0;

private:
    std::string batch_;
    bool open_ = false;
};

class editorHost;
class schitem;

// Names the items to the layout program in one request that starts with the design's path:
// parts give their component name, wires (and their segments) their net name. Answers how
// many were named; an item without a name leaves its code in `firstCode` while that is 0.
int crossProbeToLayout(editorHost& host, const std::string& designPath, const std::vector<schitem*>& items,
                       int& firstCode);

} // namespace capture
