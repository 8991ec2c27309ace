#include "capture/dialogs/number_edit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace capture {

// ---- CFloatEdit ----

void CFloatEdit::attach(dialog& dlg, int id) {
    dlg_ = &dlg;
    id_ = id;
    text_ = dlg.getItemText(id);
    selStart_ = selEnd_ = static_cast<int>(text_.size());
    parse();
    dlg.attachModel(id, this);
}

void CFloatEdit::setUnits(const std::string& text) {
    units_ = !text.empty() && text[0] != ' ' ? " " + text : text;
}

void CFloatEdit::setValue(double v) {
    value_ = std::clamp(v, minimum_, std::max(minimum_, maximum_));
    valid_ = true;
}

void CFloatEdit::setFormat(int width, int precision) {
    width_ = width;
    precision_ = precision;
}

void CFloatEdit::setRange(double minimum, double maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
}

void CFloatEdit::refreshText() {
    if (!dlg_)
        return;
    char buffer[400];
    const int width = std::clamp(width_, 0, 100);
    const int precision = std::clamp(precision_, 0, 100);
    std::snprintf(buffer, sizeof buffer, "%*.*f", width, precision, value_);
    std::string text;
    for (const char* p = buffer; *p; ++p)
        if (*p != ' ')
            text += *p;
    const int caret = static_cast<int>(text.size());
    if (!units_.empty() && text.find(units_) == std::string::npos)
        text += units_;
    publish(text, caret, caret);
}

bool CFloatEdit::getValue(double& out, bool parseFirst) {
    if (!valid_)
        return false;
    if (parseFirst)
        parse();
    if (!valid_)
        return false;
    out = value_;
    return true;
}

void CFloatEdit::parse() {
    if (text_.empty()) {
        valid_ = false;
        value_ = 0;
        return;
    }
    // The conversion stops at the unit; a text that is no number reads as its accepted prefix.
    value_ = std::strtod(text_.c_str(), nullptr);
    if (!std::isfinite(value_))
        value_ = value_ > 0 ? maximum_ : minimum_;
    valid_ = true;
    decimalSeen_ = text_.find('.') != std::string::npos;
}

void CFloatEdit::publish(const std::string& text, int start, int end) {
    const bool textDiffers = text != text_;
    text_ = text;
    const int n = static_cast<int>(text_.size());
    selStart_ = std::clamp(start, 0, n);
    selEnd_ = std::clamp(end, selStart_, n);
    if (!textDiffers) {
        notifyChanged(); // the selection moved
        return;
    }
    parse();
    if (dlg_) {
        dlg_->setItemText(id_, text_);
        if (passChanges_)
            dlg_->command(id_, notifycode::change);
    }
}

void CFloatEdit::setSelection(int start, int end) {
    const int n = static_cast<int>(text_.size());
    selStart_ = std::clamp(std::min(start, end), 0, n);
    selEnd_ = std::clamp(std::max(start, end), selStart_, n);
}

void CFloatEdit::textChanged(const std::string& text) {
    if (text == text_)
        return;
    publish(text, selStart_, selEnd_);
}

size_t CFloatEdit::unitsAt() const {
    return units_.empty() ? std::string::npos : text_.find(units_);
}

bool CFloatEdit::fitsFormat(const std::string& text) const {
    std::string number = text;
    if (!units_.empty())
        if (const size_t u = number.find(units_); u != std::string::npos)
            number.erase(u, units_.size());
    if (!number.empty() && number[0] == '-')
        number.erase(0, 1);
    const size_t point = number.find('.');
    const auto digits = [](const std::string& s) {
        return static_cast<int>(std::count_if(
            s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }));
    };
    const int before = digits(number.substr(0, point));
    const int after = point == std::string::npos ? 0 : digits(number.substr(point + 1));
    return before <= width_ && after <= precision_;
}

void CFloatEdit::eraseSelectionOrOne(bool backwards) {
    std::string text = text_;
    int s = selStart_, e = selEnd_;
    if (s == e) {
        if (backwards && s > 0)
            --s;
        else if (!backwards && e < static_cast<int>(text.size()))
            ++e;
    }
    text.erase(static_cast<size_t>(s), static_cast<size_t>(e - s));
    text_ = text; // published by the caller
    selStart_ = selEnd_ = s;
}

void CFloatEdit::typeChar(char c) {
    const std::string before = text_;
    const int oldStart = selStart_, oldEnd = selEnd_;
    int s = selStart_, e = selEnd_;
    const size_t u = unitsAt();
    const int ulen = static_cast<int>(units_.size());
    if (c == '\b') {
        // The unit cannot be erased from behind.
        if (u != std::string::npos && static_cast<int>(u) < e && e <= static_cast<int>(u) + ulen)
            return;
        eraseSelectionOrOne(true);
        const std::string after = text_;
        text_ = before;
        publish(after, selStart_, selEnd_);
        return;
    }
    const bool digit = c >= '0' && c <= '9';
    if (static_cast<unsigned char>(c) >= 0x20 && !digit && c != '-' && c != '.')
        return;
    if (static_cast<unsigned char>(c) < 0x20)
        return; // other control keys change nothing in a one-line field
    if (c == '-' && (!negativeAllowed_ || (!text_.empty() && text_[0] == '-') || s > 0))
        return;
    if (digit && !text_.empty() && text_[0] == '-' && s == 0 && e - s == 1)
        return;
    if (c == '.' && decimalSeen_) {
        const size_t point = text_.find('.');
        if (!(point != std::string::npos && s <= static_cast<int>(point) && static_cast<int>(point) < e))
            return;
    }
    if (u != std::string::npos) {
        if (s > static_cast<int>(u))
            return;
        if (e > static_cast<int>(u))
            e = static_cast<int>(u);
    }
    std::string text = text_;
    text.replace(static_cast<size_t>(s), static_cast<size_t>(e - s), 1, c);
    if (!fitsFormat(text)) {
        selStart_ = oldStart;
        selEnd_ = oldEnd;
        return;
    }
    if (!units_.empty() && text.find(units_) == std::string::npos)
        text += units_;
    publish(text, s + 1, s + 1);
}

void CFloatEdit::deleteKey() {
    const std::string before = text_;
    if (!units_.empty())
        if (const size_t u = text_.find(units_); u != std::string::npos)
            text_.erase(u, units_.size());
    setSelection(selStart_, selEnd_);
    eraseSelectionOrOne(false);
    if (!units_.empty() && text_.find(units_) == std::string::npos)
        text_ += units_;
    const std::string after = text_;
    text_ = before;
    publish(after, selStart_, selEnd_);
}

void CFloatEdit::killFocus() {
    if (valid_ && (value_ < minimum_ || value_ > maximum_)) {
        value_ = value_ < minimum_ ? minimum_ : maximum_;
        refreshText();
    }
}

// ---- CFloatSpin ----

void CFloatSpin::attach(dialog& dlg, int id) {
    dlg_ = &dlg;
    id_ = id;
    if (const controlState* s = dlg.controls().find(id); s && s->buddy && !buddy_)
        buddy_ = s->buddy;
    dlg.attachModel(id, this);
}

CFloatEdit* CFloatSpin::buddyEdit() const {
    return dlg_ && buddy_ ? dynamic_cast<CFloatEdit*>(dlg_->modelOf(buddy_)) : nullptr;
}

void CFloatSpin::setBuddyEdit(int editId) {
    buddy_ = editId;
    if (CFloatEdit* edit = buddyEdit())
        edit->setRange(minimum_, maximum_);
}

void CFloatSpin::setRange(double minimum, double maximum, double step) {
    minimum_ = minimum;
    maximum_ = maximum;
    step_ = step;
    if (CFloatEdit* edit = buddyEdit())
        edit->setRange(minimum, maximum);
}

int CFloatSpin::deltaPos(int delta) {
    if (!dlg_ || !buddy_ || !dlg_->controls().has(buddy_))
        return 1;
    double current = std::strtod(dlg_->getItemText(buddy_).c_str(), nullptr);
    if (!std::isfinite(current))
        current = minimum_; // "nan" or "inf" typed into the buddy: start again from the bottom
    double next = current;
    if (delta <= 0) {
        if (current + step_ <= maximum_)
            next = current + step_;
    } else if (current - step_ >= minimum_) {
        next = current - step_;
    }
    if (CFloatEdit* edit = buddyEdit()) {
        edit->setValue(next);
        edit->refreshText();
    } else {
        dlg_->setItemText(buddy_, std::to_string(static_cast<long long>(std::clamp(next, -9e15, 9e15))));
    }
    return 0;
}

// ---- input as a user gives it ----

void typeInto(dialog& dlg, int id, const std::string& text) {
    if (auto* edit = dynamic_cast<CFloatEdit*>(dlg.modelOf(id))) {
        edit->setSelection(0, static_cast<int>(edit->text().size()));
        if (text.empty())
            edit->typeChar('\b');
        for (char c : text)
            edit->typeChar(c);
        return;
    }
    dlg.setItemText(id, text);
    if (const controlState* s = dlg.controls().find(id); s && s->notify)
        dlg.command(id, notifycode::change);
}

void leaveControl(dialog& dlg, int id) {
    if (auto* edit = dynamic_cast<CFloatEdit*>(dlg.modelOf(id))) {
        edit->killFocus();
        return;
    }
    if (const controlState* s = dlg.controls().find(id); s && s->notify)
        dlg.command(id, notifycode::killFocus);
}

} // namespace capture
