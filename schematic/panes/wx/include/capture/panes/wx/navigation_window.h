#pragma once
// CNavigationPane: the page toolbar, the tree of the open schematics and their pages, and below
// it the world view (CWorldView: the active page drawn whole with a red frame around what the
// active window shows; drag the frame to scroll, its corners and edges to zoom, click to centre)
// beside the zoom slider with its zoom-out and zoom-in buttons. The tree is the application's
// tree of the open designs (schematicTree); the pane follows the program at the frame's one
// refresh (CMainFrame::followDesigns): pages or blocks that changed bring the design's node up to
// date, a changed tree rebuilds the items, another active page selects its item, a scroll or
// zoom repaints the world view and moves the slider. Only the slider's thumb zooms.

#include "capture/panes/navigation.h"
#include "capture/schematic_tree.h"

#include "graphics/geometry.h"

#include <wx/panel.h>

#include <cstdint>
#include <wx/treectrl.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class wxBitmapButton;
class wxSlider;

namespace capture {

class CMainFrame;
class CChildFrame;
class CSymFrame;
class grImage;

class CWorldView : public wxWindow {
public:
    CWorldView(wxWindow* parent, CMainFrame& frame);
    ~CWorldView() override;
    void invalidateUnlessPainting();
    // The frame as last drawn, in world-view pixels.
    const zbox& framePixels() const { return framePixels_; }
    // The page point under a world-view pixel (none before the first paint of a page).
    bool toPage(const zpoint& pixel, zpoint& out);
    // The part editor window whose symbol the view shows: the one the panes serve
    // (servedPartEditor); null while a schematic window is the active view.
    CSymFrame* shownPartEditor() const;

private:
    void onPaint(wxPaintEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);
    void setCursorFor(int handle);
    // The editing window's drawing after a drag or a click ended: centred on the frame's centre
    // or the point, or zoomed to the frame dragged larger or smaller.
    void driveSchematic(CChildFrame& child, wxMouseEvent& event);
    void drivePartEditor(CSymFrame& editor, wxMouseEvent& event);

    CMainFrame* frame_;
    std::unique_ptr<grImage> env_;
    bool painting_ = false;
    bool dragging_ = false;
    int handle_ = 9;
    zpoint press_{};
    zbox framePixels_{};
    zbox frameAtPress_{};
    zbox dragged_{};
    // The part editor the press was on, kept until the release.
    CSymFrame* pressedEditor_ = nullptr;
};

class CNavigationPane : public wxPanel {
public:
    CNavigationPane(wxWindow* parent, CMainFrame& frame);

    void rebuildTree();
    // Selects the item of the page the active window shows, without navigating.
    void selectActiveItem();
    void refresh();
    // Runs a page command or zoom button the way a click does; false when it is not available.
    bool runCommand(int command);

    wxTreeCtrl& tree() { return *tree_; }
    CWorldView& worldView() { return *world_; }
    wxSlider& zoomSlider() { return *slider_; }
    // The tree item showing a page of a document (invalid when none).
    wxTreeItemId pageItem(const CVschedDoc* document, int page) const;

private:
    void onTreeSelChanged(wxTreeEvent& event);
    // The frame's refresh: the tree, the active page's item, the world view and the slider
    // follow the designs and the active window.
    void follow();
    void insertNode(const schematicTreeNode& node, const wxTreeItemId& parent);
    // Runs the steps of a walk to a node (navigationSteps).
    void walk(const std::vector<navStep>& steps);
    void syncZoomSlider();
    activePageFacts facts();
    // Whether the items show the application's tree as it is now.
    bool treeShown() const;

    CMainFrame* frame_;
    wxTreeCtrl* tree_ = nullptr;
    CWorldView* world_ = nullptr;
    wxSlider* slider_ = nullptr;
    std::map<int, wxBitmapButton*> buttons_;
    // The tree the items show and its change count then (compared, never followed, until it
    // is again the application's).
    const schematicTree* shownTree_ = nullptr;
    uint64_t shownChanges_ = 0;
    std::map<const schematic*, std::string> designsSeen_;
    std::string activeSeen_;
    bool selectingItem_ = false;
    bool tracking_ = true;
    bool sliderGuard_ = false;
    zoomSliderPress sliderPress_;
};

} // namespace capture
