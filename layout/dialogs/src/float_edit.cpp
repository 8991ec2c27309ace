/*
 * Implements a number field with an optional unit behind the number, and a spinner that steps such
 * a field or a plain text. Typing changes the text, and changed then derives the value from it and
 * tells the listener. In the other direction setValue sets only the value, and refreshText has to
 * follow to show it. The spinner reads its buddy's text, steps the number within the range and
 * writes it back.
 */
#include "pcb/dialogs/float_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pcb::dialogs {

void CFloatEdit::setUnits(const std::string& text) {
    // A blank is put in front so that the text reads "2.5 mm"; a unit that already starts with one
    // is kept as given.
    units = text.empty() || text[0] == ' ' ? text : " " + text;
}

void CFloatEdit::setValue(double x) {
    if (x < minimum)
        x = minimum;
    if (x > maximum)
        x = maximum;
    value = x;
    present = true;
    blank = false;
}

// Finds the fewest decimals that show the value exactly, from 1 to 12: 2.25 needs 2, since 22.5 is
// not whole but 225 is. A whole number still gets one decimal.
int CFloatEdit::neededDecimals() const {
    for (int n = 1; n <= 11; ++n) {
        const double scaled = value * std::pow(10.0, n);
        // Within a rounding error of a whole number: 0.1 * 10 is not exactly 1 in binary.
        if (std::fabs(scaled - std::round(scaled)) <= 1e-6)
            return n;
    }
    return 12;
}

void CFloatEdit::refreshText() {
    // setText and ensureUnits both parse the shown text, which would replace the value by its
    // rounded form. Restoring it keeps 1.23456 exact while the field shows 1.23.
    const double kept = value;
    std::string shown;
    if (!blank) {
        const int d = autoDecimals ? neededDecimals() : decimals;
        char buf[128];
        std::snprintf(buf, sizeof buf, "%*.*f", std::clamp(width, 0, 40), std::clamp(d, 0, 20), value);
        for (const char* p = buf; *p; ++p)
            if (*p != ' ')
                shown += *p;
    }
    setText(shown);
    selStart_ = selEnd_ = int(text_.size());
    ensureUnits();
    value = kept;
}

void CFloatEdit::parseText() {
    if (text_.empty()) {
        present = false;
        value = 0;
        return;
    }
    // strtod stops at the first character that does not fit, so the unit needs no removal: "2.5
    // mm" gives 2.5, and a lone "-" gives 0.
    value = std::strtod(text_.c_str(), nullptr);
    if (!std::isfinite(value))
        value = 0;
    present = true;
    hasPoint = text_.find('.') != std::string::npos;
}

void CFloatEdit::changed() {
    parseText();
    if (passChanges && onChange)
        onChange();
}

void CFloatEdit::setText(const std::string& text) {
    text_ = text;
    // The selection is cut to the new length before changed runs, so a listener finds it within
    // the text.
    selStart_ = std::min(selStart_, int(text_.size()));
    selEnd_ = std::min(selEnd_, int(text_.size()));
    changed();
}

void CFloatEdit::setSelection(int start, int end) {
    const int n = int(text_.size());
    selStart_ = std::clamp(std::min(start, end), 0, n);
    selEnd_ = std::clamp(std::max(start, end), 0, n);
}

void CFloatEdit::ensureUnits() {
    if (units.empty() || text_.find(units) != std::string::npos)
        return;
    // The selection is saved because changed may call a listener that moves it. The caret thus
    // stays in the number and not behind the unit.
    const int s = selStart_, e = selEnd_;
    text_ += units;
    changed();
    setSelection(s, e);
}

// Sign and unit are not counted: "-12.5 mm" gives 2 digits before the point and 1 after.
void CFloatEdit::countDigits(int& before, int& after) const {
    std::string rest = text_;
    if (!units.empty()) {
        const size_t p = rest.find(units);
        if (p != std::string::npos)
            rest.erase(p, units.size());
    }
    if (!rest.empty() && rest[0] == '-')
        rest.erase(0, 1);
    const size_t point = rest.find('.');
    if (point == std::string::npos) {
        before = int(rest.size());
        after = 0;
        return;
    }
    before = int(point);
    after = int(rest.size() - point - 1);
}

void CFloatEdit::replaceSelection(const std::string& with) {
    text_ = text_.substr(0, size_t(selStart_)) + with + text_.substr(size_t(selEnd_));
    selStart_ = selEnd_ = selStart_ + int(with.size());
    changed();
}

void CFloatEdit::onChar(int ch) {
    const size_t unitsAt = units.empty() ? std::string::npos : text_.find(units);
    if (ch == 8) {
        // Backspace is ignored when the caret or the end of the selection lies inside or right
        // behind the unit.
        if (unitsAt != std::string::npos && int(unitsAt) < selEnd_ && selEnd_ <= int(unitsAt + units.size()))
            return;
        if (selStart_ == selEnd_ && selStart_ > 0)
            --selStart_;
        replaceSelection("");
        return;
    }
    const bool control = ch < 32;
    if (!control && !(ch >= '0' && ch <= '9') && ch != '-' && ch != '.')
        return;
    // A minus is taken only at the very start, and only when the text does not have one there
    // already.
    if (ch == '-' && (!allowNegative || (!text_.empty() && text_[0] == '-') || selStart_ > 0))
        return;
    if (ch == '.') {
        const size_t point = text_.find('.');
        if (hasPoint && point != std::string::npos) {
            // A second point is allowed only when the selection covers the old one, which it then
            // replaces.
            if (!(selStart_ <= int(point) && int(point) < selEnd_))
                return;
        } else {
            hasPoint = true;
        }
    }
    // A digit in front of a minus sign would make "5-1": only when the minus is replaced.
    if (ch >= '0' && ch <= '9' && selStart_ == 0 && !text_.empty() && text_[0] == '-' && selEnd_ == 0)
        return;
    if (unitsAt != std::string::npos) {
        if (selStart_ > int(unitsAt))
            return;
        // The selection is cut back to the number, so typing over it leaves the unit standing.
        if (selEnd_ > int(unitsAt))
            selEnd_ = int(unitsAt);
    }
    blank = false;
    if (control)
        return; // clipboard and editing keys are the window's own
    // The character is inserted first and the digits are counted afterwards, as the outcome
    // depends on what the selection removed. With a width of 3, a fourth digit typed after "123"
    // is taken back. changed runs again then, so value and listener return to the old text.
    const std::string keptText = text_;
    const int keptStart = selStart_, keptEnd = selEnd_;
    replaceSelection(std::string(1, char(ch)));
    int before = 0, after = 0;
    countDigits(before, after);
    if (before > width || after > decimals) {
        text_ = keptText;
        changed();
        setSelection(keptStart, keptEnd);
        return;
    }
    ensureUnits();
}

void CFloatEdit::onDeleteKey(bool forward) {
    if (!units.empty()) {
        const size_t p = text_.find(units);
        if (p != std::string::npos) {
            // The unit is taken out before deleting, so it cannot be cut in half, and ensureUnits
            // puts it back at the end. setSelection pulls the selection into the shortened text.
            text_.erase(p, units.size());
            setSelection(selStart_, selEnd_);
        }
    }
    if (selStart_ == selEnd_) {
        if (forward && selEnd_ < int(text_.size()))
            ++selEnd_;
        else if (!forward && selStart_ > 0)
            --selStart_;
    }
    replaceSelection("");
    ensureUnits();
}

// Typed values are held to the range only on leaving the field: with a minimum of 10, the "1" on
// the way to "15" must be allowed. An empty field stays empty.
void CFloatEdit::onKillFocus() {
    if (!present)
        return;
    if (value < minimum) {
        value = minimum;
        refreshText();
    } else if (value > maximum) {
        value = maximum;
        refreshText();
    }
}

void CFloatSpin::pushRange() {
    if (buddy) {
        buddy->minimum = minimum;
        buddy->maximum = maximum;
    }
}

double CFloatSpin::readBuddy() const {
    const std::string* t = buddy ? &buddy->text() : plainBuddy;
    if (!t)
        return 0;
    const double v = std::strtod(t->c_str(), nullptr);
    return std::isfinite(v) ? v : 0;
}

void CFloatSpin::writeBuddy(double v) {
    if (buddy) {
        buddy->setValue(v);
        buddy->refreshText();
    } else if (plainBuddy) {
        // A plain buddy holds whole numbers: 2.9 is written as "2", and values beyond the int
        // range are held at its ends.
        const double t = std::trunc(v);
        *plainBuddy = std::to_string(t >= 2147483647.0 ? 2147483647 : t <= -2147483648.0 ? -2147483647 - 1 : int(t));
    }
}

int CFloatSpin::onDeltaPos(int delta) {
    if (!buddy && !plainBuddy)
        return 1;
    double v = readBuddy();
    // Zero or a negative delta steps up, a positive one down. A step that would pass the limit is
    // not taken at all: with a maximum of 10 and a step of 3, 8 stays 8.
    if (delta <= 0) {
        if (v + step <= maximum)
            v += step;
    } else if (v - step >= minimum) {
        v -= step;
    }
    const bool focus = held && moveFocus && focusParent;
    if (focus)
        focusParent();
    writeBuddy(v);
    if (focus)
        focusParent();
    return 0;
}

} // namespace pcb::dialogs
