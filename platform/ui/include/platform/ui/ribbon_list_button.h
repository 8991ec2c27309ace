#pragma once
// A ribbon gallery button whose entries are pictures with captions (the add-pin gallery): a grid
// of icons with the caption under each, or a one-column list with the caption right of the icon.
// `RibbonListModel` is the button's state without a toolkit (groups of captions, the list mode,
// the measured text size that a change forgets); `RibbonListPopup` shows it under a ribbon
// button (RibbonWindow::onDropdown) and hands back the entry chosen.

#include "platform/ui/ribbon_layout.h"

#include <wx/bitmap.h>
#include <wx/popupwin.h>

#include <functional>
#include <string>
#include <vector>

namespace platform::ui {

class RibbonListModel {
public:
    struct Group {
        std::string title;
        int first = 0; // index of its first entry
        int count = 0;
    };
    RibbonListModel() = default;
    RibbonListModel(std::vector<std::string> labels, Size icon, bool listMode);

    // A titled group of entries appended after the others.
    void addGroup(const std::string& title, const std::vector<std::string>& labels);
    void setListMode(bool on);
    bool listMode() const { return metrics_.listMode; }
    // Removes every entry and group.
    void clear();
    void setIconSize(Size icon) { metrics_.icon = icon; }

    const std::vector<std::string>& labels() const { return labels_; }
    const std::vector<Group>& groups() const { return groups_; }
    int count() const { return static_cast<int>(labels_.size()); }
    // The captions need measuring before the next pop-up (a change forgets the text size).
    bool needsMeasuring() const { return metrics_.widestText == 0 && metrics_.tallestText == 0; }
    // The widest and tallest caption, as the pop-up measured them with the ribbon's font.
    void measured(int widest, int tallest);
    const ListButtonMetrics& metrics() const { return metrics_; }
    Size entrySize() const { return listButtonEntrySize(metrics_); }

private:
    void forgetTextSize();
    std::vector<std::string> labels_;
    std::vector<Group> groups_;
    ListButtonMetrics metrics_;
};

// The pop-up of a list button: the model's entries laid out in columns (`columns` in grid mode,
// one in list mode), an entry's icon from `icons` (by index, none past its end), the checked
// entry highlighted. A click on an entry closes it and calls onChoose with the entry's index.
// Make one per opening, as a menu is (a pop-up shown again at another size keeps its old
// window on GTK).
class RibbonListPopup : public wxPopupTransientWindow {
public:
    RibbonListPopup(wxWindow* parent, RibbonListModel& model, std::vector<wxBitmap> icons, int columns = 4);
    // Measures the captions when the model asks, sizes itself and pops up at the screen point.
    void popupAt(wxPoint screen);
    // The entry at a point of the pop-up's client area; -1 off every entry.
    int entryAt(wxPoint client) const;
    wxRect entryRect(int index) const;
    int checked = -1;
    std::function<void(int index)> onChoose;

private:
    void onPaint(wxPaintEvent& event);
    void onClick(wxMouseEvent& event);
    int columns() const;
    RibbonListModel& model_;
    std::vector<wxBitmap> icons_;
    int columns_;
};

} // namespace platform::ui
