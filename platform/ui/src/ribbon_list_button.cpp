/*
 * Holds the entries of a ribbon list and shows them in a pop-up grid. The model keeps the labels
 * of all groups in one flat list, and changing them drops the measured text size, which popupAt()
 * takes again when the model asks for it, before it sizes the window. Painting and hit testing
 * share entryRect(), so an entry is clicked where it is drawn. The chosen index goes out through
 * onChoose.
 */
#include "platform/ui/ribbon_list_button.h"

#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include <algorithm>

namespace platform::ui {

RibbonListModel::RibbonListModel(std::vector<std::string> labels, Size icon, bool listMode) {
    metrics_.icon = icon;
    metrics_.listMode = listMode;
    if (!labels.empty())
        addGroup("", labels);
}

void RibbonListModel::addGroup(const std::string& title, const std::vector<std::string>& labels) {
    // The group records count() as its start, so it must be added before the labels are: three
    // labels after an existing four give a start of 4 and a length of 3.
    groups_.push_back({title, count(), static_cast<int>(labels.size())});
    labels_.insert(labels_.end(), labels.begin(), labels.end());
    forgetTextSize();
}

// The text size is kept, because popupAt() measures labels the same way in both modes.
void RibbonListModel::setListMode(bool on) {
    if (metrics_.listMode == on)
        return;
    metrics_.listMode = on;
}

void RibbonListModel::clear() {
    labels_.clear();
    groups_.clear();
    forgetTextSize();
}

void RibbonListModel::measured(int widest, int tallest) {
    metrics_.widestText = std::max(0, widest);
    metrics_.tallestText = std::max(0, tallest);
}

void RibbonListModel::forgetTextSize() {
    metrics_.widestText = 0;
    metrics_.tallestText = 0;
}

// At least one column is kept because columns() is used as a divisor. Icons are matched to entries
// by index over the flat list, not per group.
RibbonListPopup::RibbonListPopup(wxWindow* parent, RibbonListModel& model, std::vector<wxBitmap> icons,
                                 int columns)
    : wxPopupTransientWindow(parent, wxBORDER_SIMPLE), model_(model), icons_(std::move(icons)),
      columns_(std::max(1, columns)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &RibbonListPopup::onPaint, this);
    Bind(wxEVT_LEFT_UP, &RibbonListPopup::onClick, this);
}

int RibbonListPopup::columns() const {
    return model_.listMode() ? 1 : columns_;
}

void RibbonListPopup::popupAt(wxPoint screen) {
    if (model_.needsMeasuring()) {
        wxClientDC dc(this);
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        int widest = 0, tallest = 0;
        for (const std::string& label : model_.labels()) {
            const wxSize s = dc.GetTextExtent(wxString::FromUTF8(label));
            widest = std::max(widest, s.x);
            tallest = std::max(tallest, s.y);
        }
        model_.measured(widest, tallest);
    }
    const Size entry = model_.entrySize();
    // Rounded up, so 7 entries in 3 columns take 3 rows. The width counts only columns in use: 2
    // entries in 3 columns make a window two entries wide. An empty list has no rows, and the
    // lower limit of 1 keeps the size valid.
    const int rows = (model_.count() + columns() - 1) / columns();
    const wxSize client(std::max(1, entry.width * std::min(columns(), std::max(1, model_.count()))),
                        std::max(1, entry.height * rows));
    // Sized while hidden: a pop-up shown before keeps its old window size otherwise.
    if (IsShown())
        Dismiss();
    SetSize(ClientToWindowSize(client));
    Position(screen, wxSize(0, 0));
    Popup();
    Refresh();
}

// Entries fill row by row: with 3 columns, index 5 lies in the third column of the second row.
wxRect RibbonListPopup::entryRect(int index) const {
    const Size entry = model_.entrySize();
    return wxRect((index % columns()) * entry.width, (index / columns()) * entry.height, entry.width,
                  entry.height);
}

// Gives -1 for a point on no entry, such as the unused end of the last row, and onClick() then
// leaves the pop-up open.
int RibbonListPopup::entryAt(wxPoint client) const {
    for (int i = 0; i < model_.count(); ++i)
        if (entryRect(i).Contains(client))
            return i;
    return -1;
}

void RibbonListPopup::onPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_MENU)));
    dc.Clear();
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_MENUTEXT));
    for (int i = 0; i < model_.count(); ++i) {
        const wxRect r = entryRect(i);
        const ListButtonEntryPlaces places =
            listButtonEntryPlaces(model_.metrics(), {r.x, r.y, r.width, r.height}, false);
        if (i == checked) {
            dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
            dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT).ChangeLightness(170)));
            dc.DrawRectangle(wxRect(r).Deflate(1));
        }
        // There may be fewer icons than labels, or invalid ones; such an entry still shows its
        // text.
        if (i < static_cast<int>(icons_.size()) && icons_[static_cast<size_t>(i)].IsOk())
            dc.DrawBitmap(icons_[static_cast<size_t>(i)], places.icon.x, places.icon.y, true);
        if (places.text.width <= 0 || places.text.height <= 0)
            continue;
        const wxRect text(places.text.x, places.text.y, places.text.width, places.text.height);
        const wxString label = wxString::FromUTF8(model_.labels()[static_cast<size_t>(i)]);
        if (model_.listMode()) {
            dc.DrawLabel(label, text, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
        } else {
            // Outside list mode an entry is only as wide as its icon, so a longer label is cut
            // with an ellipsis.
            dc.DrawLabel(wxControl::Ellipsize(label, dc, wxELLIPSIZE_END, text.width), text,
                         wxALIGN_CENTER_HORIZONTAL | wxALIGN_TOP);
        }
    }
}

void RibbonListPopup::onClick(wxMouseEvent& event) {
    const int index = entryAt(event.GetPosition());
    if (index < 0)
        return;
    // Dismissed first, so the handler runs with the pop-up already closed. The index was found
    // before that and does not depend on the window.
    Dismiss();
    if (onChoose)
        onChoose(index);
}

} // namespace platform::ui
