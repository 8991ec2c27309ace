#pragma once
// The numeric edit with a unit suffix (`CFloatEdit`, such as "0.100 in" or "95 %") and the
// spin buttons that step it (`CFloatSpin`). Both are the logic of controls of a legacy dialog:
// the dialog owns them, attaches them to a `numberEdit` and a `spin` control in onInitDialog,
// and the host hands them the user's keys and clicks. The edit keeps its text a number of at
// most `width` digits before the point and `precision` after it, keeps the unit out of the
// user's way, and clamps the value into its range when the user leaves the field.

#include "capture/dialogs/dialog.h"

#include "controls/float_edit.h"

#include <string>

namespace capture {

class CFloatEdit : public controlModel {
public:
    // Makes this the logic of the dialog's control `id` (a number edit).
    void attach(dialog& dlg, int id);

    // A non-empty unit that does not begin with a blank gets one in front.
    void setUnits(const std::string& text) { core_.setUnits(text); }
    // The value, raised to the minimum or lowered to the maximum; it then holds a number.
    void setValue(double v) { core_.setValue(v); }
    void setFormat(int width, int precision) { core_.setFormat(width, precision); }
    void allowNegative(bool on) { core_.allowNegative(on); }
    // On: every change of the text is also reported to the dialog (notifycode::change).
    void setNotifyParent(bool on) { passChanges_ = on; }
    void setRange(double minimum, double maximum) { core_.setRange(minimum, maximum); }
    // Writes the value in the format ("%<width>.<precision>f" without blanks) and the unit.
    void refreshText();
    // False (out untouched) when the field holds no number; else the value, the text read first
    // when asked.
    bool getValue(double& out, bool parseFirst) { return core_.getValue(out, parseFirst); }

    // ---- the user's input, as the host hands it over ----
    // The text and selection the window shows (before a key, after a paste).
    void setSelection(int start, int end) { core_.setSelection(start, end); }
    void textChanged(const std::string& text);
    // A typed character (WM_CHAR): digits, '-', '.', Backspace (8) and other control keys.
    void typeChar(char c);
    // The Delete key.
    void deleteKey();
    // The field loses the focus: a number outside the range becomes the bound.
    void killFocus();

    const std::string& text() const { return core_.field().text; }
    int selectionStart() const { return core_.field().selStart; }
    int selectionEnd() const { return core_.field().selEnd; }
    double value() const { return core_.value(); }
    bool valid() const { return core_.valid(); }
    double minimum() const { return core_.minimum(); }
    double maximum() const { return core_.maximum(); }
    const std::string& units() const { return core_.units(); }

private:
    // Shows the field's text in the store and reports the change (or the moved selection).
    void publish(const std::string& before);

    // The field itself, shared with NimbPCB's dialogs (libs/controls).
    controls::CFloatEdit core_;
    dialog* dlg_ = nullptr;
    int id_ = 0;
    bool passChanges_ = false;
};

// Steps its buddy edit by `step` within the range; a step that would pass a bound is not made
// (the value is not clamped to it). A plain edit as buddy gets whole numbers.
class CFloatSpin : public controlModel {
public:
    void attach(dialog& dlg, int id);
    // The edit it steps; a number edit takes the spin's range.
    void setBuddyEdit(int editId);
    void setRange(double minimum, double maximum, double step);
    // The arrows: a delta of 0 or less steps up, a positive one down. 1 when there is no buddy
    // (nothing done), else 0.
    int deltaPos(int delta);

    double step() const { return step_; }

private:
    CFloatEdit* buddyEdit() const;
    dialog* dlg_ = nullptr;
    int id_ = 0;
    int buddy_ = 0;
    double step_ = 0.5;
    double minimum_ = 0.0;
    double maximum_ = 100.0;
};

// As the user would: the text typed into the control (a number edit's filter sees each
// character after the old text is selected), its change reported when the control reports
// changes. `leaveControl` takes the focus away.
void typeInto(dialog& dlg, int id, const std::string& text);
void leaveControl(dialog& dlg, int id);

} // namespace capture
