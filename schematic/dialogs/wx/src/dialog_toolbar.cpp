/*
 * Builds a flat, text-only toolbar from a tool list, an id of 0 standing for a separator.
 * createIn() must succeed before placeAt() has a window to move.
 */
#include "capture/dialogs/dialog_toolbar.h"

namespace capture {

bool CDialogToolBar::createIn(wxWindow* dialog, int controlId, const std::vector<dialogTool>& tools) {
    if (!dialog || tools.empty())
        return false;
    if (!Create(dialog, controlId, wxDefaultPosition, wxDefaultSize,
                wxTB_HORIZONTAL | wxTB_TEXT | wxTB_NOICONS | wxTB_FLAT | wxTB_NODIVIDER))
        return false;
    for (const dialogTool& t : tools) {
        if (t.id == 0)
            AddSeparator();
        else
            AddTool(t.id, wxString::FromUTF8(t.label), wxNullBitmap, wxString::FromUTF8(t.help));
    }
    return Realize();
}

void CDialogToolBar::placeAt(const wxRect& rect) {
    // The height is the toolbar's own best height; the height of `rect` is ignored.
    const wxSize best = GetBestSize();
    SetSize(rect.x, rect.y, rect.width, best.y);
    Refresh();
}

} // namespace capture
