#pragma once
// CComboGrid as a window: a grid drawn over the `ComboGrid` logic, with a drop-down list laid
// over every cell that has one. The window measures itself and reports sizes, scrolling and
// keys to the logic, then places the lists where the logic says and moves the focus as it
// answers. Enter and Escape go to the owner as OK and Cancel.

#include "gridcontrols/combo_grid.h"

#include <wx/panel.h>

#include <functional>
#include <string>
#include <vector>

class wxChoice;

namespace gridcontrols::wxui {

class ComboGridWindow : public wxPanel {
public:
    // `command` hears 1 (OK) and 2 (Cancel) from Enter and Escape.
    ComboGridWindow(wxWindow* parent, wxWindowID id, const wxSize& size,
                    std::function<void(int)> command = {});
    ComboGrid& logic() { return grid_; }

    // The shape (lists given before are dropped), cell texts and lists.
    void setShape(long rows, long cols);
    void setText(long r, long c, const std::string& text);
    std::string text(long r, long c) const;
    void setComboData(long r, long c, const std::vector<std::string>& items);
    int selection(long r, long c) const;
    void setSelection(long r, long c, int index);
    wxChoice* comboWindow(long r, long c) const;

    // A key as the grid or a list gets it (the window's own key events come here too).
    void gridKey(ComboGrid::Key key);
    void comboKey(long cell, ComboGrid::Key key, bool shift);
    // Rows scrolled so that `top` is the first row below the fixed ones.
    void scrollTo(long top);

private:
    void place();
    void apply(const KeyOutcome& outcome);
    void paint();
    ComboGrid grid_;
    std::vector<std::string> texts_;
    std::vector<wxChoice*> choices_;
    std::function<void(int)> command_;
};

} // namespace gridcontrols::wxui
