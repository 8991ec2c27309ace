#pragma once
// The main frame's document area: one tab per document window, in a notebook whose tabs can be
// split into tiles (the designer drags a tab to an edge, or Window > Tile). `arrange` lays the
// windows out as window_arrangement.h says: tiles of equal size in the windows' order, or, for
// Cascade, overlapping floating windows of the area's own, each with its caption (dragged to
// move it; a click anywhere on a window raises it and makes it the active one). A tile command
// gathers the floating windows back into the notebook.

#include "capture/shell/window_arrangement.h"

#include <wx/aui/auibook.h>

#include <functional>
#include <utility>
#include <vector>

class wxPanel;

namespace capture {

class floatingWindow;

class documentArea : public wxAuiNotebook {
public:
    explicit documentArea(wxWindow* parent);

    void arrange(windowArrangement arrangement);
    // The number of stacks of tabs shown (1 until the area is split; 0 while the windows float).
    int stackCount();
    // Takes a window out of the area before it is destroyed (nothing for a window not in it).
    void forget(wxWindow* window);

    // The document windows, tabs and floating windows alike: added, listed in order, the one in
    // front, brought to the front, titled.
    void add(wxWindow* window, const wxString& title);
    std::vector<wxWindow*> windows();
    wxWindow* current();
    void activate(wxWindow* window);
    void setTitle(wxWindow* window, const wxString& title);
    // Whether the windows float (after Cascade), and the floating window that holds a document
    // window (null for a tab).
    bool floating() const { return floating_; }
    wxWindow* holderOf(wxWindow* window);
    // Whether a floating window stands in front of the others, drawn over them.
    bool inFront(wxWindow* window);
    // Told when a click or a command brings another floating window to the front.
    std::function<void()> onActivated;
    // The height of a floating window's caption, which is also the cascade's step.
    static int captionHeight();

protected:
    wxSize CalculateNewSplitSize() override;

private:
    // The windows and titles of the tabs, in order, taken off their tabs.
    std::vector<std::pair<wxWindow*, wxString>> takePages();
    void gather();
    void cascade();
    void dock();
    floatingWindow* holder(wxWindow* window);
    void showActive();
    void bringToFront(wxWindow* window);
    void putInFront(floatingWindow& h);
    wxSize nextSplit_;
    bool floating_ = false;
    wxPanel* overlay_ = nullptr;
    std::vector<floatingWindow*> holders_; // in the windows' order
    wxWindow* active_ = nullptr;
};

} // namespace capture
