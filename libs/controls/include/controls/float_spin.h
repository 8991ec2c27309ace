#pragma once
// CFloatSpin: a spin button that steps its field by a floating-point step within a range. A
// numeric field (CFloatEdit) takes the spin's range and is stepped through its value; any other
// field is given the stepped value as a whole number.

#include "controls/float_edit.h"

#include <string>

namespace controls {

// One press of a spin's arrow from `current`: delta <= 0 the up arrow, > 0 the down arrow; a
// step past the range is not made. A current value that is not finite starts from the minimum.
double spinStep(double current, int delta, double minimum, double maximum, double step);

class CFloatSpin {
public:
    // A numeric field; it takes the spin's range.
    void setBuddyEdit(CFloatEdit* edit);
    // A plain text field, stepped as whole numbers.
    void setBuddyText(std::string* text);
    void setRange(double minimum, double maximum, double step);
    // A press of an arrow: delta <= 0 the up arrow, > 0 the down arrow. A step past the range
    // is taken back. False when the spin has no field.
    bool step(int delta);

    double stepSize() const { return step_; }
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    CFloatEdit* edit() const { return edit_; }

private:
    double step_ = 0.5;
    double minimum_ = 0;
    double maximum_ = 100;
    CFloatEdit* edit_ = nullptr;
    std::string* text_ = nullptr;
};

} // namespace controls
