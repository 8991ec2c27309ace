#include "controls/float_spin.h"

namespace controls {

void CFloatSpin::setBuddyEdit(CFloatEdit* edit) {
    edit_ = edit;
    text_ = nullptr;
    if (edit_)
        edit_->setRange(minimum_, maximum_);
}

void CFloatSpin::setBuddyText(std::string* text) {
    text_ = text;
    edit_ = nullptr;
}

void CFloatSpin::setRange(double minimum, double maximum, double step) {
    minimum_ = minimum;
    maximum_ = maximum;
    step_ = step;
    if (edit_)
        edit_->setRange(minimum_, maximum_);
}

bool CFloatSpin::step(int delta) {
    if (!edit_ && !text_)
        return false;
    double v = leadingNumber(edit_ ? edit_->field().text : *text_);
    if (delta <= 0) {
        v += step_;
        if (v > maximum_)
            v -= step_;
    } else {
        v -= step_;
        if (v < minimum_)
            v += step_;
    }
    if (edit_) {
        edit_->setValue(v);
        edit_->refreshText();
    } else {
        *text_ = std::to_string(static_cast<int>(v));
    }
    return true;
}

} // namespace controls
