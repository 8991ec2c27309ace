/*
 * Converts a bounded floating-point property to text and back, and builds an edit box and a spin
 * control with the same limits. Typed text reaches the value only through TextToVar, which checks
 * range and validator first. A separate fixed table groups quick-edit commands, and a button picks
 * one by its running number.
 */
#include "pcb/settings/prop_float.h"

#include "pcb/commands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pcb::settings {

CPropFloatItem::CPropFloatItem(std::string n, double v, double lo, double hi, double st, int digits, int dec,
                               std::string u, bool negative)
    : name(std::move(n)), value(v), lower(lo), upper(hi), step(st), integerDigits(digits), decimals(dec),
      unit(std::move(u)), negativeAllowed(negative) {}

std::string CPropFloatItem::FormatProperty() const {
    char buf[128];
    // Precision is clamped to 0 to 20, so a negative count prints no decimals; 2.5 with two
    // decimals and unit mm gives "2.50 mm".
    std::snprintf(buf, sizeof buf, "%.*f", decimals < 0 ? 0 : decimals > 20 ? 20 : decimals, value);
    return unit.empty() ? std::string(buf) : std::string(buf) + " " + unit;
}

// A call arriving while another is still running returns true without parsing, so the outer call
// alone decides the value. strtod stops at the first character it cannot use, so "12.5 mm" reads
// back as 12.5. Refused text leaves the old value.
bool CPropFloatItem::TextToVar(const std::string& text) {
    if (busy_)
        return true;
    busy_ = true;
    const double kept = value;
    const double v = std::strtod(text.c_str(), nullptr);
    bool ok = std::isfinite(v) && lower <= v && v <= upper;
    if (ok && validator)
        ok = validator(v);
    value = ok ? v : kept;
    busy_ = false;
    return ok;
}

dialogs::CFloatEdit CPropFloatItem::CreateInPlaceEdit() const {
    dialogs::CFloatEdit e;
    e.width = integerDigits;
    e.decimals = decimals;
    e.allowNegative = negativeAllowed;
    e.setUnits(unit);
    e.minimum = lower;
    e.maximum = upper;
    e.setValue(value);
    e.refreshText();
    return e;
}

dialogs::CFloatSpin CPropFloatItem::CreateSpinControl(dialogs::CFloatEdit& edit) const {
    dialogs::CFloatSpin s;
    // The spin holds a pointer to edit, so edit must outlive it.
    s.buddy = &edit;
    s.minimum = lower;
    s.maximum = upper;
    s.step = step;
    return s;
}

const std::vector<QuickEditGroup>& quickEditGroups() {
    static const std::vector<QuickEditGroup> groups{
        {"Select",
         {{"Auto", ui::AutoSelect},
          {"Error", ui::SelectErrorMarker},
          {"Gate", ui::SelectGate},
          {"Area", ui::BlockSelect},
          {"Pin", ui::SelectPin},
          {"All", ui::SelectAll}}},
        {"Move",
         {{"Part", ui::MovePart},
          {"Text", ui::AddEditText},
          {"Jumper", ui::AddEditJumper},
          {"Pin", ui::MovePinPosition},
          {"Free Via", ui::AddEditFreeVias},
          {"Testpoint", ui::AddEditTestpoints}}},
        {"Modify",
         {{"Outline", ui::AddEditBoardOutline},
          {"Pour", ui::AddEditCopperPour},
          {"Copper", ui::AddEditCopper},
          {"Copper Void", ui::AddEditCopperVoid},
          {"Shape", ui::AddEditOtherShapes},
          {"Trace Keep Out", ui::TraceKeepOut},
          {"Vias Keep Out", ui::ViaKeepOut},
          {"Free Trace", ui::FreeTrace},
          {"Drafting", ui::AddEditDetail},
          {"Dimension", ui::AddEditDimension},
          {"Datum", ui::MoveOrigin},
          {"Segment", ui::EditTrace}}},
    };
    return groups;
}

// The index runs on through the groups: 5 is All in Select, 6 is Part in Move. Outside 0 to 23 the
// earlier selection stays.
bool CQuickEditListButton::choose(int index) {
    int i = 0;
    for (const QuickEditGroup& g : quickEditGroups())
        for (const QuickEditItem& item : g.items)
            if (i++ == index) {
                selected_ = item.command;
                return true;
            }
    return false;
}

} // namespace pcb::settings
