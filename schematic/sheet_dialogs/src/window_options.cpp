#include "capture/sheet_dialogs/window_options.h"

#include "capture/cfg_keys.h"
#include "capture/error_reporter.h"
#include "capture/schematic.h"
#include "capture/shell/frame_switches.h"
#include "capture/string_table.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace capture {

namespace {

const resString windowOptionStrings[] = {
    {autorefid::badNumber, "Please enter a correct numeric value."},
};

const dialogTemplate arrangeTemplate{
    "793",
    "Arrange Windows",
    160,
    86,
    {{1567, controlKind::groupLabel, "Arrange", 7, 4, 146, 10},
     {1566, controlKind::separator, "", 7, 15, 146, 1},
     templateControl(arrangeid::horizontal, controlKind::radio, "Horizontal", 14, 21, 100, 10).startingGroup(),
     {arrangeid::vertical, controlKind::radio, "Vertical", 14, 34, 100, 10},
     {arrangeid::cascade, controlKind::radio, "Cascade", 14, 47, 100, 10},
     {dlgid::ok, controlKind::defaultButton, "OK", 47, 65, 50, 14},
     {dlgid::cancel, controlKind::button, "Cancel", 103, 65, 50, 14}}};

const dialogTemplate autoRefTemplate{"506",
                                     "Auto Reference Designators",
                                     180,
                                     50,
                                     {{0, controlKind::label, "Starting Designator No:", 7, 9, 85, 10},
                                      {autorefid::start, controlKind::edit, "", 95, 7, 78, 12},
                                      {dlgid::ok, controlKind::defaultButton, "OK", 67, 29, 50, 14},
                                      {dlgid::cancel, controlKind::button, "Cancel", 123, 29, 50, 14}}};

int endWith(dialog& d, int result) {
    d.result = result;
    d.endDialog();
    return 1;
}

} // namespace

const dialogTemplate& CArrangeWindowsDlg::getTemplate() const { return arrangeTemplate; }

int CArrangeWindowsDlg::onInitDialog() {
    checkButton(arrangeid::horizontal, 1);
    return 0;
}

int CArrangeWindowsDlg::onCommand(int id, int code) {
    switch (id) {
    case arrangeid::horizontal:
    case arrangeid::vertical:
    case arrangeid::cascade:
        for (const int radio : {arrangeid::horizontal, arrangeid::vertical, arrangeid::cascade})
            checkButton(radio, radio == id ? 1 : 0);
        return 0;
    case dlgid::ok:
        windowCommand = isButtonChecked(arrangeid::horizontal) ? cmd::tileHorizontally
                        : isButtonChecked(arrangeid::vertical) ? cmd::tileVertically
                        : isButtonChecked(arrangeid::cascade)  ? cmd::cascade
                                                               : 0;
        return endWith(*this, dlgid::ok);
    default:
        return dialog::onCommand(id, code);
    }
}

CAutoRefDesDlg::CAutoRefDesDlg(schematic* design) : design_(design) {
    static const bool done = (addResStrings(windowOptionStrings), true);
    (void)done;
}

const dialogTemplate& CAutoRefDesDlg::getTemplate() const { return autoRefTemplate; }

int CAutoRefDesDlg::onInitDialog() {
    if (design_)
        setItemInt(autorefid::start, design_->counters.startValue);
    return 0;
}

int CAutoRefDesDlg::onCommand(int id, int code) {
    if (id != dlgid::ok)
        return dialog::onCommand(id, code);
    if (!design_)
        return endWith(*this, dlgid::cancel);
    const std::string text = getItemText(autorefid::start);
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Letters, a number below 1 or one past what a counter holds are refused.
    if (text.empty() || !end || *end != '\0' || errno == ERANGE || value < 1 || value > INT_MAX) {
        errorReporter::showError(autorefid::badNumber);
        return 0;
    }
    design_->counters.reset(static_cast<int>(value));
    design_->markModified(0);
    return endWith(*this, dlgid::ok);
}

bool toggleAutoReferenceDesignators(schematic* design) {
    cfgbool* item = frameSwitchOf(cmd::toggleAutoRefDes);
    if (!item || !toggleFrameSwitch(cmd::toggleAutoRefDes))
        return false;
    if (item->value && design) {
        CAutoRefDesDlg dialog(design);
        (void)dialog.run();
    }
    return item->value != 0;
}

} // namespace capture
