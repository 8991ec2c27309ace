#pragma once
// The list box of a legacy dialog that we draw ourselves: a list with tab stops (its rows in
// columns) and every list of multiple choice. A click picks one row, Ctrl+click adds or takes
// away a row, Shift+click picks a run; selection and double clicks reach the dialog as the plain
// list box's do.

#include "capture/dialogs/dialog.h"

#include <functional>
#include <string>
#include <vector>

#include <wx/vlbox.h>

namespace capture::wxui {

class ChoiceList : public wxVListBox {
public:
    ChoiceList(wxWindow* parent, int wid, const wxPoint& at, const wxSize& size, dialog& dlg, const controlDef& c,
              std::function<void(int id, int code)> command);
    // Shows the store's rows and selection.
    void show(const controlState& s);
    // A row's text as the list draws it (its columns parted by tabs); empty past the last row.
    const std::string& rowText(size_t n) const;

private:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t) const override;

    dialog& dlg_;
    int id_;
    std::vector<int> stops_;
    std::vector<std::string> rows_;
};

} // namespace capture::wxui
