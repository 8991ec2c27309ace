#include "capture/dialogs/number_edit.h"

#include "controls/float_spin.h"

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
    const std::string text = dlg.getItemText(id);
    core_.setText(text);
    core_.setSelection(static_cast<int>(text.size()), static_cast<int>(text.size()));
    dlg.attachModel(id, this);
}

void CFloatEdit::publish(const std::string& before) {
    if (text() == before) {
        notifyChanged(); // the selection moved
        return;
    }
    if (dlg_) {
        dlg_->setItemText(id_, text());
        if (passChanges_)
            dlg_->command(id_, notifycode::change);
    }
}

void CFloatEdit::refreshText() {
    if (!dlg_)
        return;
    const std::string before = text();
    core_.refreshText();
    publish(before);
}

void CFloatEdit::textChanged(const std::string& text) {
    if (text == this->text())
        return;
    const std::string before = this->text();
    core_.setText(text);
    publish(before);
}

void CFloatEdit::typeChar(char c) {
    const std::string before = text();
    if (c == '\b')
        core_.deleteKey(true);
    else if (static_cast<unsigned char>(c) >= 0x20)
        core_.typeChar(c); // other control keys change nothing in a one-line field
    publish(before);
}

void CFloatEdit::deleteKey() {
    const std::string before = text();
    core_.deleteKey(false);
    publish(before);
}

void CFloatEdit::killFocus() {
    const std::string before = text();
    core_.leave();
    publish(before);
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
    // "nan" or "inf" typed into a plain buddy starts again from the bottom.
    const double next = controls::spinStep(std::strtod(dlg_->getItemText(buddy_).c_str(), nullptr), delta,
                                           minimum_, maximum_, step_);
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
