#pragma once
// A toolbar placed inside a dialog (the options and package definition dialogs): its tools'
// commands go to the dialog, not through the main frame.

#include <wx/toolbar.h>

#include <string>
#include <vector>

namespace capture {

struct dialogTool {
    int id = 0; // 0: a separator
    std::string label;
    std::string help;
};

class CDialogToolBar : public wxToolBar {
public:
    CDialogToolBar() = default;
    // Creates the toolbar as a child of the dialog with the control id and the tools; false
    // when it could not be made or has no tools.
    bool createIn(wxWindow* dialog, int controlId, const std::vector<dialogTool>& tools);
    // At the rectangle's left and top, its width and the toolbar's own height.
    void placeAt(const wxRect& rect);
};

} // namespace capture
