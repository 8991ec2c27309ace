/*
 * Runs the Package Design command on a schematic. The settings travel in a packageDesignRequest:
 * read from the configuration, edited in the dialog, stored back after OK, then used to choose
 * between packaging, assigning designators only and undoing the packaging. A silent run skips the
 * dialog and the stored choices and packages directly. Both choices are kept as numbers from 0 to
 * 2, which the dialog's filling and reading code and runPackageFunction must interpret alike.
 */
#include "capture/sheet_dialogs/package_design.h"

#include "capture/cfg_keys.h"
#include "capture/packaging/package_design.h"
#include "capture/schematic.h"
#include "capture/string_table.h"

#include "platform/message_box.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace capture {

namespace {

const resString packageStrings[] = {
    {kEnterNumericValue, "Please enter a correct numeric value."},
};

void registerPackageStrings() {
    // The static's initialiser runs once, however often the dialog and packageDesign call this, so
    // the strings are added a single time.
    static const bool done = (addResStrings(packageStrings), true);
    (void)done;
}

// The two startingGroup() calls divide the six radio buttons into two sets of three, one for the
// function and one for the parts it applies to. The ids in pkgid tie the buttons and edits to
// onInitDialog and onButton, so a control added here needs handling in both.
const dialogTemplate packageTemplate{
    "512",
    "Package Design",
    232,
    213,
    {{1319, controlKind::groupLabel, "Function", 7, 4, 100, 10},
     {1318, controlKind::separator, "", 7, 15, 218, 1},
     templateControl(pkgid::packageAndAssign, controlKind::radio, "Package and Assign Reference Designators", 14,
                     20, 200, 10)
         .startingGroup(),
     {pkgid::assignOnly, controlKind::radio, "Assign Reference Designators Only", 14, 32, 200, 10},
     {pkgid::undoPackaging, controlKind::radio, "Undo Packaging", 14, 44, 200, 10},
     {1321, controlKind::groupLabel, "Set Values for:", 7, 60, 100, 10},
     {1320, controlKind::separator, "", 7, 71, 218, 1},
     templateControl(pkgid::allExceptUser, controlKind::radio, "All Except User-Assigned", 14, 76, 200, 10)
         .startingGroup(),
     {pkgid::onlyUnpackaged, controlKind::radio, "Only Unpackaged", 14, 88, 200, 10},
     {pkgid::all, controlKind::radio, "All", 14, 100, 200, 10},
     {1325, controlKind::groupLabel, "Options", 7, 116, 100, 10},
     {1324, controlKind::separator, "", 7, 127, 218, 1},
     {0, controlKind::label, "Starting &Designator:", 14, 134, 90, 10},
     {pkgid::startingDesignator, controlKind::edit, "", 110, 132, 60, 12},
     {0, controlKind::label, "Pa&ge Increment:", 14, 150, 90, 10},
     {pkgid::pageIncrement, controlKind::edit, "", 110, 148, 60, 12},
     {0, controlKind::label, "Le&vel Increment:", 14, 166, 90, 10},
     {pkgid::levelIncrement, controlKind::edit, "", 110, 164, 60, 12},
     {dlgid::ok, controlKind::defaultButton, "OK", 118, 192, 50, 14},
     {dlgid::cancel, controlKind::button, "Cancel", 175, 192, 50, 14}}};

// Turns anything but 1 or 2 into 0, the first function and the "Only Unpackaged" choice. A stored
// 7 thus still checks one button in each set instead of none.
int oneOrTwo(int v) { return v == 1 || v == 2 ? v : 0; }

} // namespace

// Just the two choices are brought into range; the starting designator and the increments are
// taken as stored.
packageDesignRequest packageDesignRequest::fromConfiguration() {
    packageDesignRequest r;
    r.setValuesFor = oneOrTwo(cfg::ANNOASSIGN.value);
    r.startingDesignator = cfg::refStart.value;
    r.pageIncrement = cfg::refPageStartInc.value;
    r.levelIncrement = cfg::refSchStartInc.value;
    r.packageFunction = oneOrTwo(cfg::ANNOFUNCTION.value);
    return r;
}

// Called once the user has confirmed and the caller's check has passed, so a cancelled dialog
// leaves the configuration as it was.
void packageDesignRequest::store() const {
    cfg::ANNOASSIGN.setValue(setValuesFor);
    cfg::refStart.setValue(startingDesignator);
    cfg::refPageStartInc.setValue(pageIncrement);
    cfg::refSchStartInc.setValue(levelIncrement);
    cfg::ANNOFUNCTION.setValue(packageFunction);
}

// Reads a decimal number, with an optional sign, into 32 bits. Empty text counts as 0, and on
// failure value keeps what it had. Leading blanks are accepted by strtoll, but anything after the
// digits, even a blank, is refused: " 12" gives 12, "12 " fails.
bool parseWholeNumber(const std::string& text, int32_t& value) {
    if (text.empty()) {
        value = 0;
        return true;
    }
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // The first test catches text without digits, the second leftovers such as the "x" in "12x".
    if (end == text.c_str() || *end != '\0')
        return false;
    // Values out of range are clamped, not refused: "3000000000" becomes 2147483647. strtoll
    // itself stops at the limits of long long, so even longer numbers end up at the same bounds.
    value = static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
    return true;
}

const dialogTemplate& CPackageDesignDlg::getTemplate() const { return packageTemplate; }

int CPackageDesignDlg::onInitDialog() {
    registerPackageStrings();
    if (!request_)
        return 0;
    const packageDesignRequest& r = *request_;
    checkButton(pkgid::packageAndAssign, r.packageFunction == 0);
    checkButton(pkgid::assignOnly, r.packageFunction == 1);
    checkButton(pkgid::undoPackaging, r.packageFunction == 2);
    // The numbers do not follow the order on screen: the first button is 1, the second 0 and the
    // third 2. onButton reads them back by the same mapping.
    checkButton(pkgid::allExceptUser, r.setValuesFor == 1);
    checkButton(pkgid::onlyUnpackaged, r.setValuesFor == 0);
    checkButton(pkgid::all, r.setValuesFor == 2);
    setItemText(pkgid::startingDesignator, std::to_string(r.startingDesignator));
    setItemText(pkgid::pageIncrement, std::to_string(r.pageIncrement));
    setItemText(pkgid::levelIncrement, std::to_string(r.levelIncrement));
    return 0;
}

// Returns 0 only after a number that cannot be read; Cancel and other buttons return 1 without
// touching the request.
int CPackageDesignDlg::onButton(int id) {
    if (id != dlgid::ok || !request_)
        return 1;
    packageDesignRequest& r = *request_;
    // The choices go into the request before the edits are checked, so a failed OK leaves it
    // partly updated. packageDesign stores nothing unless the dialog ends with OK, so a Cancel
    // after that does not reach the configuration.
    r.packageFunction = isButtonChecked(pkgid::packageAndAssign) ? 0 : isButtonChecked(pkgid::assignOnly) ? 1 : 2;
    r.setValuesFor = isButtonChecked(pkgid::allExceptUser) ? 1 : isButtonChecked(pkgid::onlyUnpackaged) ? 0 : 2;
    // Each edit is paired with the field it fills. They are checked from top to bottom, and the
    // first bad one gets the message and the focus.
    const std::pair<int, int32_t*> edits[] = {{pkgid::startingDesignator, &r.startingDesignator},
                                              {pkgid::pageIncrement, &r.pageIncrement},
                                              {pkgid::levelIncrement, &r.levelIncrement}};
    for (const auto& [editId, field] : edits) {
        if (!parseWholeNumber(getItemText(editId), *field)) {
            platform::MessageBoxRequest box;
            box.text = resText(kEnterNumericValue);
            box.caption = "NimbCapture";
            box.icon = platform::MbIcon::Error;
            platform::messageBox(box);
            focusItem(editId, true);
            return 0;
        }
    }
    return 1;
}

namespace {

// Any function other than 1 or 2 means full packaging. Undoing takes no layout format, since that
// argument goes only to the two functions that assign designators.
int runPackageFunction(schematic& design, const packageDesignRequest& request, const translatorDef* layoutFormat) {
    switch (request.packageFunction) {
    case 1:
        return assignDesignatorsOnly(design, request.setValuesFor, layoutFormat);
    case 2:
        return undoPackaging(design, request.setValuesFor);
    default:
        return design.package(request.setValuesFor, layoutFormat);
    }
}

} // namespace

// Returns 2 if the dialog was not confirmed, 1 if the caller's check refused, and otherwise the
// result of the function that ran. A silent run calls neither of the steps.
int packageDesign(schematic& design, const translatorDef* layoutFormat, bool silent,
                  const packageDesignSteps& steps) {
    registerPackageStrings();
    packageDesignRequest request = packageDesignRequest::fromConfiguration();
    if (!silent) {
        CPackageDesignDlg dlg(&request);
        if (dlg.run() != dlgid::ok)
            return 2;
        // Asked before store(), so a refusal leaves the configuration unchanged. An unset step
        // counts as consent.
        if (steps.mayGoAhead && !steps.mayGoAhead())
            return 1;
        // The starting designator and the two increments are not passed to the run below; this
        // call is the one way they leave the request.
        request.store();
    }
    // A silent run packages for a layout netlist (forward annotation): it needs designators and
    // gates whatever function the dialog last stored, and gives them only to the parts that
    // have none, so that what the board named (renames and swaps back-annotated from it) is
    // carried forward as it is, never numbered anew.
    if (silent)
        return design.package(0, layoutFormat);
    const int result = runPackageFunction(design, request, layoutFormat);
    // Runs whatever the result was, so the callback must cope with a packaging that failed.
    if (steps.saveAfter)
        steps.saveAfter();
    return result;
}

} // namespace capture
