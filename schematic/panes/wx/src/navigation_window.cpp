/*
 * Keeps the tree, the world view and the zoom slider in step with the application's design tree
 * and the active window. On the frame's refresh, follow() compares the tree's address and change
 * count, then a text describing the active view, and updates the widgets only on a difference. In
 * the other direction a tree selection becomes steps that walk() runs, while buttons and slider
 * drive the active view. Three flags keep the directions apart: selectingItem_ while code changes
 * the selection, tracking_ (false) during a walk, and sliderGuard_ while the slider is set or
 * zooms.
 */
#include "capture/panes/wx/navigation_window.h"
#include "capture/commands.h"

#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/part_editor/wx/sym_frame.h"
#include "capture/schematic.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/msg_view_pane.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/sched_view.h"
#include "capture/shell/view_commands.h"
#include "capture/shell/window_input.h"
#include "capture/symdef.h"
#include "capture/wx_draw_window.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/sizer.h>
#include <wx/slider.h>

namespace capture {

namespace {

// Ties a tree item to its node. The control deletes this object with the item, but the node
// belongs to the design tree, so the pointer may be followed only while treeShown() holds.
class nodeData : public wxTreeItemData {
public:
    explicit nodeData(const schematicTreeNode* shown) : node(shown) {}
    const schematicTreeNode* node;
};

// Null for an invalid item or one without node data.
const schematicTreeNode* nodeOf(const wxTreeCtrl& tree, const wxTreeItemId& item) {
    if (!item.IsOk())
        return nullptr;
    auto* data = dynamic_cast<nodeData*>(tree.GetItemData(item));
    return data ? data->node : nullptr;
}

struct pageTool {
    int command;
    const char* art;
    const char* tip;
};

// The buttons stand in this order. The command is the key in buttons_ and the id that both
// availability tests take.
const pageTool pageTools[] = {
    {cmd::createPage, wxART_NEW, "New Sheet"},
    {cmd::deletePage, wxART_DELETE, "Delete Sheet"},
    {cmd::copyPage, wxART_COPY, "Copy Sheet"},
    {cmd::nextPage, wxART_GO_FORWARD, "Next sheet"},
    {cmd::previousPage, wxART_GO_BACK, "Previous sheet"},
};

// Walks the tree depth first for the item whose node is the one given.
wxTreeItemId findItemOfNode(const wxTreeCtrl& tree, const wxTreeItemId& from, const schematicTreeNode* node) {
    if (!from.IsOk())
        return {};
    // Compared by address, so two sheets with the same name stay apart.
    if (nodeOf(tree, from) == node)
        return from;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(from, cookie); child.IsOk(); child = tree.GetNextChild(from, cookie))
        if (const wxTreeItemId found = findItemOfNode(tree, child, node); found.IsOk())
            return found;
    return {};
}

} // namespace

CNavigationPane::CNavigationPane(wxWindow* parent, CMainFrame& frame)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(240, 500)), frame_(&frame) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* tools = new wxBoxSizer(wxHORIZONTAL);
    for (const pageTool& t : pageTools) {
        auto* b = new wxBitmapButton(this, wxID_ANY, wxArtProvider::GetBitmap(t.art, wxART_BUTTON, wxSize(16, 16)),
                                        wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT | wxBORDER_NONE);
        b->SetToolTip(t.tip);
        const int command = t.command;
        b->Bind(wxEVT_BUTTON, [this, command](wxCommandEvent&) { runCommand(command); });
        b->Bind(wxEVT_UPDATE_UI, [this, command](wxUpdateUIEvent& e) {
            CChildFrame* child = frame_->activeChild();
            // Both must agree: the pane's own rule on pages and the window's state for the
            // command. runCommand() makes the same tests before it runs one.
            e.Enable(navigationCommandEnabled(command, facts()) && child &&
                     viewCommandState(command, &child->view(), child->commandFacts()).enabled);
        });
        buttons_[command] = b;
        tools->Add(b, 0, wxRIGHT, 1);
    }
    column->Add(tools, 0, wxALL, 2);
    tree_ = new wxTreeCtrl(this, 1, wxDefaultPosition, wxSize(-1, 160),
                           wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE);
    // The pane shares its column with the Properties pane: the tree and the slider may
    // shrink well below the sizes they start at.
    tree_->SetMinSize(wxSize(-1, 80));
    column->Add(tree_, 1, wxEXPAND | wxLEFT | wxRIGHT, 4);
    auto* lower = new wxBoxSizer(wxHORIZONTAL);
    world_ = new CWorldView(this, frame);
    lower->Add(world_, 1, wxEXPAND | wxRIGHT, 4);
    auto* zoom = new wxBoxSizer(wxVERTICAL);
    auto* out = new wxBitmapButton(this, navcmd::zoomOut, wxArtProvider::GetBitmap(wxART_MINUS, wxART_BUTTON, wxSize(16, 16)));
    out->SetToolTip("Zoom Out");
    // The slider's value is the zoom level itself, from 10 to 1000. A vertical wxSlider has its
    // minimum at the top, so the zoom-out button stands above it and zoom-in below.
    slider_ = new wxSlider(this, 1375, 10, 10, 1000, wxDefaultPosition, wxSize(-1, 120), wxSL_VERTICAL);
    slider_->SetMinSize(wxSize(-1, 60));
    auto* in = new wxBitmapButton(this, navcmd::zoomIn, wxArtProvider::GetBitmap(wxART_PLUS, wxART_BUTTON, wxSize(16, 16)));
    in->SetToolTip("Zoom In");
    zoom->Add(out, 0, wxALIGN_CENTER);
    zoom->Add(slider_, 1, wxALIGN_CENTER);
    zoom->Add(in, 0, wxALIGN_CENTER);
    lower->Add(zoom, 0, wxEXPAND);
    column->Add(lower, 1, wxEXPAND | wxALL, 4);
    SetSizer(column);

    out->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { runCommand(navcmd::zoomOut); });
    in->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { runCommand(navcmd::zoomIn); });
    // Only the thumb's drag and release zoom. A click on the channel moves the thumb to the
    // pointer before the pointer has moved (the toolkit's warp): the thumb goes back.
    slider_->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        // sliderPress_ is told of press, move and release, and later answers whether a thumb event
        // zooms. The events are skipped because the slider needs them for its own dragging.
        sliderPress_.press();
        e.Skip();
    });
    slider_->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        if (e.LeftIsDown())
            sliderPress_.move();
        e.Skip();
    });
    slider_->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        sliderPress_.release();
        e.Skip();
    });
    // A thumb event that does not zoom puts the thumb back at the view's zoom level.
    const auto thumb = [this](int position, bool zooms) {
        if (sliderGuard_)
            return;
        if (!zooms) {
            syncZoomSlider();
            return;
        }
        // A refresh during the zoom reaches syncZoomSlider(), which returns while this is set, so
        // the thumb is not moved under the user's drag.
        sliderGuard_ = true;
        frame_->zoomActiveView(position);
        sliderGuard_ = false;
    };
    slider_->Bind(wxEVT_SCROLL_THUMBTRACK, [this, thumb](wxScrollEvent& e) { thumb(e.GetPosition(), sliderPress_.track()); });
    slider_->Bind(wxEVT_SCROLL_THUMBRELEASE, [this, thumb](wxScrollEvent& e) { thumb(e.GetPosition(), sliderPress_.end()); });
    // Line, page and end-of-track steps (keys, the wheel) zoom nothing: the thumb shows the zoom.
    for (const wxEventTypeTag<wxScrollEvent>& type :
         {wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_TOP,
          wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_CHANGED})
        slider_->Bind(type, [this](wxScrollEvent&) { syncZoomSlider(); });
    tree_->Bind(wxEVT_TREE_SEL_CHANGED, &CNavigationPane::onTreeSelChanged, this);
    frame.onRefreshPanes(this, [this] { follow(); });
    // Comes last, since it also refreshes the world view and the slider, which must exist by then.
    rebuildTree();
}

// Without an active schematic window the facts keep their defaults; a window without a schematic
// counts 0 pages.
activePageFacts CNavigationPane::facts() {
    activePageFacts f;
    CChildFrame* child = frame_->activeChild();
    if (!child)
        return f;
    f.schematicView = true;
    const schematic* sch = child->document().getSchematic();
    f.hasSchematic = sch != nullptr;
    f.pageNumber = child->view().currentPageNumber();
    f.pageCount = sch ? sch->pageCount() : 0;
    return f;
}

// The zoom buttons are mapped to the window's at-once zoom commands and skip the
// viewCommandState() test that the page commands must pass.
bool CNavigationPane::runCommand(int command) {
    CChildFrame* child = frame_->activeChild();
    if (!child || !navigationCommandEnabled(command, facts()))
        return false;
    bool ran = false;
    // The window's command ends with the frame's refresh, which this pane follows.
    if (command == navcmd::zoomIn || command == navcmd::zoomOut)
        ran = child->runCommand(command == navcmd::zoomIn ? cmd::zoomInAtOnce : cmd::zoomOutAtOnce);
    else if (viewCommandState(command, &child->view(), child->commandFacts()).enabled)
        ran = child->runCommand(command);
    return ran;
}

// The address alone is not enough, as a tree can change in place: items built at change count 7
// are out of date at 8. No tree then and none now counts as shown.
bool CNavigationPane::treeShown() const {
    const schematicTree* tree = frame_->app().designTree();
    return tree == shownTree_ && (!tree || tree->changes() == shownChanges_);
}

void CNavigationPane::rebuildTree() {
    // During a walk the items stay as they are; a later follow() finds the changed count and
    // rebuilds them.
    if (!tracking_)
        return;
    // Deleting and adding items can raise selection events, which onTreeSelChanged() ignores while
    // this is set.
    selectingItem_ = true;
    tree_->DeleteAllItems();
    const schematicTree* tree = frame_->app().designTree();
    shownTree_ = tree;
    shownChanges_ = tree ? tree->changes() : 0;
    if (tree)
        insertNode(tree->root, wxTreeItemId());
    selectingItem_ = false;
    // The next follow() always sees a difference from an empty text, as even without a window its
    // text is "none".
    activeSeen_.clear();
    selectActiveItem();
    refresh();
}

// Adds the node and everything below it, depth first. An invalid parent makes the node the root.
void CNavigationPane::insertNode(const schematicTreeNode& node, const wxTreeItemId& parent) {
    const wxString text = wxString::FromUTF8(node.displayName);
    const wxTreeItemId item = parent.IsOk() ? tree_->AppendItem(parent, text, -1, -1, new nodeData(&node))
                                            : tree_->AddRoot(text, -1, -1, new nodeData(&node));
    for (const auto& child : node.children)
        insertNode(*child, item);
    // Expanded only after its children are in, as an item without children has nothing to open.
    if (!node.children.empty())
        tree_->Expand(item);
}

wxTreeItemId CNavigationPane::pageItem(const CVschedDoc* document, int page) const {
    // When the tree has changed, the items may point to nodes that are gone, so no item is given
    // until the rebuild.
    if (!document || !treeShown())
        return {};
    const schematicTreeNode* node = sheetNodeOf(frame_->app(), *document, page);
    return node ? findItemOfNode(*tree_, tree_->GetRootItem(), node) : wxTreeItemId();
}

void CNavigationPane::selectActiveItem() {
    if (!tracking_)
        return;
    CChildFrame* child = frame_->activeChild();
    // Selecting an item raises the same event as a user's click; without the flag, following the
    // window would navigate it.
    selectingItem_ = true;
    const wxTreeItemId item = child ? pageItem(&child->document(), child->view().currentPageNumber()) : wxTreeItemId();
    if (item.IsOk()) {
        // An item already selected is left alone, so the tree does not scroll back to it on each
        // refresh.
        if (tree_->GetSelection() != item) {
            tree_->SelectItem(item);
            tree_->EnsureVisible(item);
        }
    } else {
        // No window, or a page without an item: no old selection may stay behind.
        tree_->UnselectAll();
    }
    selectingItem_ = false;
}

void CNavigationPane::onTreeSelChanged(wxTreeEvent& event) {
    if (selectingItem_ || !treeShown())
        return; // items of a tree that changed since: the next idle time shows it anew
    const schematicTreeNode* node = nodeOf(*tree_, event.GetItem());
    if (!node)
        return;
    // For a node above the pages this is the first sheet below it. Selecting that sheet's item
    // raises this event again, and the second pass, where both nodes are the same, does the walk.
    const schematicTreeNode* pageNode = firstSheetNode(*node);
    if (pageNode && pageNode != node) {
        // The page item becomes the selection, and its selection navigates.
        const wxTreeItemId item = findItemOfNode(*tree_, event.GetItem(), pageNode);
        if (item.IsOk())
            tree_->SelectItem(item);
        return;
    }
    // A page, or a block whose instance is not open yet: the push into it opens its window,
    // and the tree follows at the next idle time.
    if (pageNode || node->kind == treeNodeKind::block || node->kind == treeNodeKind::design)
        walk(navigationSteps(frame_->app(), *node));
}

// Runs the steps in order and stops at the first that fails, staying at the window reached so far.
// The child is null until an activate step has run, so a list must begin with one.
void CNavigationPane::walk(const std::vector<navStep>& steps) {
    if (steps.empty())
        return;
    // Windows opened on the way refresh the frame; this keeps follow() from rebuilding the tree in
    // the middle of the walk. A failed step leaves the loop with break, not return, so that the
    // flag is set again below.
    tracking_ = false;
    CChildFrame* child = nullptr;
    for (const navStep& step : steps) {
        if (step.what == navStep::kind::activate) {
            frame_->activateWindow(*step.document);
            child = frame_->activeChild();
            // The later steps act on this child, so another document in front ends the walk.
            if (!child || &child->document() != step.document)
                break;
        } else if (step.what == navStep::kind::showPage) {
            if (child->view().currentPageNumber() != step.pageNumber)
                child->view().showPage(step.pageNumber);
            // The Messages pane shows the messages of the design whose page is now shown.
            frame_->messagesPane().model().activateLogTab(child->document().log());
        } else {
            // The block is pushed into from its page, as the designer's Push does: its
            // instance's values and the chain of levels come with the window it opens.
            page* shown = child->view().currentPage();
            // Looked up on the page now shown, so the step that shows the block's page must come
            // before.
            schitem* block = shown ? shown->findItemById(static_cast<uint32_t>(step.partId)) : nullptr;
            windowInputHandler* input = child->inputHandler();
            if (!block || !input || !input->selectItems({block}, true, nullptr) ||
                !child->runCommand(cmd::push))
                break;
            // A push that worked leaves another window active, and the next steps go on in it. The
            // same window means nothing was opened.
            CChildFrame* pushed = frame_->activeChild();
            if (!pushed || pushed == child)
                break;
            child = pushed;
        }
    }
    tracking_ = true;
    // Makes the next follow() select the active page's item even if the walk ended where it began,
    // for example with a block still selected in the tree.
    activeSeen_.clear();
}

void CNavigationPane::syncZoomSlider() {
    if (sliderGuard_)
        return;
    sliderGuard_ = true;
    // Without an active schematic window the thumb rests at 10, the slider's minimum.
    const int level = frame_->activeChild() ? frame_->activeViewZoomLevel() : 10;
    if (slider_->GetValue() != level)
        slider_->SetValue(level);
    sliderGuard_ = false;
}

void CNavigationPane::refresh() {
    world_->invalidateUnlessPainting();
    syncZoomSlider();
}

void CNavigationPane::follow() {
    if (!tracking_)
        return;
    // Pages or blocks that changed bring their design's node up to date; a changed tree is shown
    // anew.
    refreshDesignTree(frame_->app(), designsSeen_);
    if (!treeShown()) {
        // Selects the active item and refreshes the view and the slider itself, so nothing is left
        // to do here.
        rebuildTree();
        return;
    }
    // The active window, its page (or the part editor's symbol), zoom and scroll position.
    std::string active = "none";
    // Asked first: while the world view serves a part editor, its symbol counts and not a
    // schematic window.
    if (CSymFrame* editor = world_->shownPartEditor()) {
        zpoint origin{}, extent{};
        editor->drawWindow().env().getVisibleArea(&origin, &extent);
        const symdef* symbol = editor->editor().state.symbol.get();
        // Size, pin count and change count stand beside the address, so an edit to the same symbol
        // is noticed too.
        active = "part:" + std::to_string(reinterpret_cast<uintptr_t>(symbol)) + ":" +
                 std::to_string(symbol->width) + "," + std::to_string(symbol->height) + "," +
                 std::to_string(symbol->pins.size()) + "," + std::to_string(editor->editor().state.changes) +
                 ":" + std::to_string(origin.x) + "," +
                 std::to_string(origin.y) + ":" + std::to_string(extent.x) + "," + std::to_string(extent.y);
    } else if (CChildFrame* child = frame_->activeChild()) {
        zpoint origin{}, extent{};
        child->drawWindow().env().getVisibleArea(&origin, &extent);
        // The page's contents too: what was deleted, moved or undone goes from the overview.
        const page* pg = child->view().currentPage();
        // Reads as window:page number:page address,changes:origin:extent. Scrolling from 0,0 to
        // 100,0 alters only the origin, which is enough for one refresh; an edit in place raises
        // the change count instead.
        active = std::to_string(reinterpret_cast<uintptr_t>(child)) + ":" +
                 std::to_string(child->view().currentPageNumber()) + ":" +
                 std::to_string(reinterpret_cast<uintptr_t>(pg)) + "," + std::to_string(pg ? pg->changes : 0) +
                 ":" + std::to_string(origin.x) + "," +
                 std::to_string(origin.y) + ":" + std::to_string(extent.x) + "," + std::to_string(extent.y);
    }
    // When the last window closes the text turns to "none" once, and that pass clears the
    // selection and sets the slider to 10.
    if (active != activeSeen_) {
        activeSeen_ = active;
        selectActiveItem();
        refresh();
    }
}

} // namespace capture
