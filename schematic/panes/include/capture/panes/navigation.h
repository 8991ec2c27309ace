#pragma once
// The Navigation pane without its window: what it shows is the application's tree of the open
// designs (`schematicTree`, schematic/document: "Schematics", then each root design, its pages
// "Sheet <title>" or "Sheet <number>", under each page its hierarchical blocks with the
// schematics they descend into), which page the active window shows, navigation to a page, and
// the availability of the page commands.

#include <map>
#include <string>
#include <vector>

namespace capture {

class CVschedApp;
class CVschedDoc;
class schematic;
class schematicTreeNode;

// Command numbers of the page toolbar and the zoom buttons.
namespace navcmd {
inline constexpr int zoomIn = 1373;
inline constexpr int zoomOut = 1374;
} // namespace navcmd

// The first sheet at or below a node, depth first; null when there is none.
const schematicTreeNode* firstSheetNode(const schematicTreeNode& node);
// One step of the walk to a node, from the root design's window down: that window made the
// active one, a page shown in the active window, or the block with that part id on the shown
// page pushed into (its instance's window becomes the active one).
struct navStep {
    enum class kind { activate, showPage, push } what = kind::activate;
    CVschedDoc* document = nullptr; // activate
    int pageNumber = 0;             // showPage
    int partId = 0;                 // push
    bool operator==(const navStep&) const = default;
};
// The walk to a node of the application's tree: empty when the node is in no root design that
// a document of the application holds.
std::vector<navStep> navigationSteps(const CVschedApp& app, const schematicTreeNode& target);
// The sheet of the page a document shows (a root design's, or an instance's under its block),
// or null.
const schematicTreeNode* sheetNodeOf(const CVschedApp& app, const CVschedDoc& document, int pageNumber);
// Brings the tree up to date: each root design whose pages or blocks changed (its own, or those
// of an instance of it open in a window), measured against what `seen` kept of it, has its node
// made again. True when one was.
bool refreshDesignTree(const CVschedApp& app, std::map<const schematic*, std::string>& seen);

// What the page commands read of the active window.
struct activePageFacts {
    bool schematicView = false; // the active view is a schematic view with an editing window
    bool hasSchematic = false;
    int pageNumber = 0;         // 0: no page shown
    int pageCount = 0;
};
bool navigationCommandEnabled(int command, const activePageFacts& facts);

// The zoom slider under a press of the pointer: only the thumb dragged, or let go after a drag,
// zooms. A press on the channel, which the toolkit answers by moving the thumb under the pointer
// at once, before the pointer has moved, zooms nothing: the thumb goes back to the zoom shown,
// and so it does for the rest of that press, however the pointer moves on.
class zoomSliderPress {
public:
    void press() { pressed_ = true, moved_ = false, channel_ = false; }
    // The pointer moved while the button is held.
    void move() { moved_ = moved_ || pressed_; }
    void release() { pressed_ = false; }
    // The thumb moved while the button is held (a track step): true when the view zooms to
    // where it stands, false when the thumb goes back.
    bool track();
    // The thumb was let go: the same answer, and the press is over.
    bool end();

private:
    bool pressed_ = false;
    bool moved_ = false;
    bool channel_ = false;
};

} // namespace capture
