/*
 * Builds the caption of a schematic window in two steps. titleFactsOf reads the document, its
 * design and the view into a plain struct, and windowTitleText turns that struct into text without
 * touching any of them. A document without a design yields untouched facts, and without hasDesign
 * the title is a fixed placeholder.
 */
#include "capture/shell/window_title.h"

#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/sched_view.h"

namespace capture {

namespace {

const char* simulationText(int state) {
    switch (state) {
    case simResultsProduced:
        return "(simulating)";
    case simResultsNotFound:
        return "(simulation error)";
    case simResultsLocated:
        return "(current)";
    case simResultsOutOfDate:
        return "(stale)";
    default:
        return "";
    }
}

// Takes at most three characters after the mark: a path ending in "chkpoint.012" gives
// "(CheckPoint 012)". A path without the mark gives an empty string.
std::string checkpointText(const std::string& path) {
    static const std::string mark = "chkpoint.";
    const size_t at = path.find(mark);
    if (at == std::string::npos)
        return {};
    return "(CheckPoint " + path.substr(at + mark.size(), 3) + ")";
}

} // namespace

std::string windowTitleText(const titleFacts& facts) {
    if (!facts.hasDesign)
        return "Brevane:<none>:";
    std::string title = facts.hierarchy;
    title += facts.modified ? '*' : ' ';
    title += facts.designName;
    if (facts.viewNumber > 0)
        title += ":" + std::to_string(facts.viewNumber);
    title += "  p." + std::to_string(facts.page);
    // The separating blanks are added even when the text after them is empty, so a title can end
    // in blanks.
    title += std::string(" ") + simulationText(facts.simulationState);
    title += std::string(" ") + (facts.instanceEditing ? "Instance Editing Only" : "");
    title += " " + checkpointText(facts.fullPath);
    return title;
}

titleFacts titleFactsOf(const CVschedDoc& document, const schView& view, int viewNumber) {
    titleFacts facts;
    const schematic* design = document.getSchematic();
    if (!design)
        return facts;
    facts.hasDesign = true;
    facts.hierarchy = design->hierarchy.toString();
    const page* shown = view.currentPage();
    // A change counts whether the document or just the page shown carries it.
    facts.modified = document.isModified() || (shown && (shown->stateFlags & pageflag::modified) != 0);
    facts.designName = document.title();
    facts.viewNumber = viewNumber;
    facts.page = view.currentPageNumber();
    if (design->root() == design)
        facts.simulationState = design->simResultState;
    facts.instanceEditing = design->instanceEdit != 0;
    facts.fullPath = document.pathName();
    return facts;
}

} // namespace capture
