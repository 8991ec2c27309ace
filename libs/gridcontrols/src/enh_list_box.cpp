/*
 * Keeps a list of strings and the pixel width its widest one needs. A single add or insert can
 * only raise that width, while removal and bulk loading measure every string again.
 */
#include "gridcontrols/enh_list_box.h"

#include <algorithm>

namespace gridcontrols {

int EnhListBox::textLength(const std::string& text) const {
    // The margin is 2 pixels with tab stops and 3 without: a text measured at 6 gives 9.
    return measure_(text) + (tabStops_ ? 2 : 3);
}

void EnhListBox::widen(const std::string& text) {
    extent_ = std::max(extent_, textLength(text));
}

void EnhListBox::refit() {
    extent_ = 0;
    for (const std::string& s : items_)
        extent_ = std::max(extent_, textLength(s));
}

int EnhListBox::add(const std::string& text) {
    items_.push_back(text);
    widen(text);
    return static_cast<int>(items_.size()) - 1;
}

int EnhListBox::insert(int index, const std::string& text) {
    // -1 appends, and so does an index equal to the count.
    if (index < -1 || index > static_cast<int>(items_.size()))
        return -1;
    if (index == -1)
        index = static_cast<int>(items_.size());
    items_.insert(items_.begin() + index, text);
    widen(text);
    return index;
}

int EnhListBox::remove(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size()))
        return -1;
    items_.erase(items_.begin() + index);
    // The removed string may have been the widest. The result is the count left, not an index.
    refit();
    return static_cast<int>(items_.size());
}

void EnhListBox::reset() {
    items_.clear();
    extent_ = 0;
}

void EnhListBox::addListing(const std::vector<std::string>& names) {
    items_.insert(items_.end(), names.begin(), names.end());
    refit();
}

} // namespace gridcontrols
