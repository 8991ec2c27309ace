#pragma once
// CLabel, the label control of GridControls: a text that carries its index in its parent's list
// and a selected flag, and tells its parent when it is pressed, double-clicked, released or
// right-clicked. The messages keep their numbers; the index travels with each.

#include <cstdint>

namespace gridcontrols {

enum LabelMessage : int32_t {
    LabelRightDown = 2018, // the point travels with it, in the parent's client coordinates
    LabelLeftUp = 2021,
    LabelDoubleClick = 2022,
    LabelLeftDown = 2023,
};

class CLabel {
public:
    CLabel() = default;
    explicit CLabel(int32_t index) : index_(index) {}
    void setSelection(int32_t flag) { selected_ = flag; }
    int32_t selected() const { return selected_; }
    int32_t Index() const { return index_; }
    void setIndex(int32_t index) { index_ = index; }
    // What a press does to the label before its parent hears of it: it selects itself
    // (left button, double click, right button; a release changes nothing).
    void pressed(LabelMessage message) {
        if (message != LabelLeftUp)
            selected_ = 1;
    }

private:
    int32_t index_ = 0;
    int32_t selected_ = 0;
};

} // namespace gridcontrols
