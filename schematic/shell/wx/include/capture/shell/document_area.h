#pragma once
// The main frame's document area: one tab per document window, in a notebook whose tabs can be
// split into tiles (the designer drags a tab to an edge, or Window > Tile). `arrange` lays the
// windows out as window_arrangement.h says: tiles of equal size in the windows' order, or all
// gathered back into one stack of tabs with the active window in front.

#include "capture/shell/window_arrangement.h"

#include <wx/aui/auibook.h>

#include <vector>

namespace capture {

class documentArea : public wxAuiNotebook {
public:
    explicit documentArea(wxWindow* parent);

    void arrange(windowArrangement arrangement);
    // The number of stacks of tabs shown (1 until the area is split).
    int stackCount();
    // Takes a window out of the area before it is destroyed (nothing for a window not in it).
    void forget(wxWindow* window);

protected:
    wxSize CalculateNewSplitSize() override;

private:
    void gather();
    wxSize nextSplit_;
};

} // namespace capture
