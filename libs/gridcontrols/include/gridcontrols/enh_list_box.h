#pragma once
// CEnhListBox's logic: a list whose horizontal extent always fits its widest string. The window
// (wx/enh_list_box_window.h) reports the item under the mouse through the toolkit's hit test.

#include <functional>
#include <string>
#include <vector>

namespace gridcontrols {

class EnhListBox {
public:
    // `measure` is the pixel width of a text in the list's font (tabs expanded when the list
    // uses tab stops).
    EnhListBox(std::function<int(const std::string&)> measure, bool tabStops)
        : measure_(std::move(measure)), tabStops_(tabStops) {}

    // The width a text needs: its extent plus 2 with tab stops, plus 3 without.
    int textLength(const std::string& text) const;
    int extent() const { return extent_; }
    const std::vector<std::string>& items() const { return items_; }

    int add(const std::string& text);               // the new item's index
    int insert(int index, const std::string& text); // -1 appends; LB_ERR (-1) beyond the end
    int remove(int index);                          // the count left, or -1
    void reset();
    void addListing(const std::vector<std::string>& names);

private:
    void widen(const std::string& text);
    void refit();
    std::function<int(const std::string&)> measure_;
    bool tabStops_;
    int extent_ = 0;
    std::vector<std::string> items_;
};

} // namespace gridcontrols
