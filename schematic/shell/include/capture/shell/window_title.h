#pragma once
// The caption of a drawing window's frame: what the window shows of which design, whether it
// changed, which of several windows on one page it is, and the design's simulation state.
//
// With a design: "%s%c%s%s  p.%d %s %s %s" filled with the hierarchy text (every level's name
// and separator), '*' for a changed design or page (else a blank), the design's name, ":n" for
// the n-th of several windows on the page, the page number, the simulation text, "Instance
// Editing Only" for an instance copy and "(CheckPoint xyz)" for a checkpoint file. Without
// one: "Brevane:<none>:".

#include <string>

namespace capture {

class CVschedDoc;
class schView;

struct titleFacts {
    bool hasDesign = false;
    std::string hierarchy;
    bool modified = false;
    std::string designName;
    int viewNumber = 0; // 0: the only window on its page
    int page = 0;
    int simulationState = 0; // of the root design, 0 when the window shows an instance below it
    bool instanceEditing = false;
    std::string fullPath;
};

std::string windowTitleText(const titleFacts& facts);

// The facts of a window showing the document through the view; `viewNumber` as the document's
// frame numbers give it.
titleFacts titleFactsOf(const CVschedDoc& document, const schView& view, int viewNumber);

} // namespace capture
