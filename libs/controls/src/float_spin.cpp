/*
 * Steps a bound field by reading the number at the start of its text, moving it by one step if
 * that stays in range, and writing the result back; binding one kind of field drops the other, and
 * the spin owns neither.
 */
#include "controls/float_spin.h"

#include <algorithm>
#include <cmath>
#include <string>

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

double spinStep(double current, int delta, double minimum, double maximum, double step) {
    if (!std::isfinite(current))
        return minimum;
    if (delta <= 0)
        return current + step <= maximum ? current + step : current;
    return current - step >= minimum ? current - step : current;
}

bool CFloatSpin::step(int delta) {
    if (!edit_ && !text_)
        return false;
    // The shown text is stepped, not the stored value: a field that holds 3.14159 but shows 3.14
    // goes up by 0.5 to 3.64.
    const double v =
        spinStep(leadingNumber(edit_ ? edit_->field().text : *text_), delta, minimum_, maximum_, step_);
    if (edit_) {
        edit_->setValue(v);
        edit_->refreshText();
    } else {
        *text_ = std::to_string(static_cast<long long>(std::clamp(v, -9e15, 9e15)));
    }
    return true;
}

} // namespace controls
