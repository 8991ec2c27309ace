// Bias Point > Display Options, Examine Netlist and Examine Output.
#include "capture/sim_dialogs/bias_commands.h"

#include "capture/cfg_items.h"
#include "capture/cfg_keys.h"
#include "capture/error_reporter.h"
#include "capture/name_checks.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/tool_launch.h"
#include "capture/zpath.h"

#include <cstdlib>
#include <filesystem>

namespace capture {

namespace {
namespace simdatid {
// Lets the user choose how many significant digits bias data shows on a design, and opens a
// simulator companion file of the design in the configured text editor. The display command fills
// an options record from the root design and the configuration, lets the dialog edit it, and after
// OK sends each value back to where it belongs. The digits go to the root, while the warning and
// the default go to the configuration. The dialog writes to the record only once the digits have
// passed their check.
constexpr int digits = 1076, digitsSpin = 1072, saveAsDefault = 1073, warn = 1074, group = 1075;
}
} // namespace

const dialogTemplate& CSimDatOpt::getTemplate() const {
    static const dialogTemplate t = [] {
        using K = controlKind;
        using namespace simdatid;
        dialogTemplate d{"DLGSIMDAT", "Bias Point Data Display Options", 230, 76, {}};
        d.controls.push_back(templateControl(group, K::group, "Significant Digits", 7, 5, 150, 34));
        d.controls.push_back(templateControl(digits, K::edit, "", 16, 18, 40, 14));
        d.controls.push_back(templateControl(digitsSpin, K::spin, "", 58, 17, 30, 16).stepping(digits));
        d.controls.push_back(templateControl(saveAsDefault, K::check, "Save As Default", 7, 44, 150, 10));
        d.controls.push_back(templateControl(
            warn, K::check, "Warn when Updating Schematic with Bias Information", 7, 58, 216, 10));
        d.controls.push_back(templateControl(dlgid::ok, K::defaultButton, "OK", 172, 8, 50, 14));
        d.controls.push_back(templateControl(dlgid::cancel, K::button, "Cancel", 172, 26, 50, 14));
        return d;
    }();
    return t;
}

int CSimDatOpt::onInitDialog() {
    using namespace simdatid;
    setItemInt(digits, int(o_.digits));
    limitText(digits, 3);
    spin_.attach(*this, digitsSpin);
    spin_.setBuddyEdit(digits);
    spin_.setRange(2, 16, 1);
    checkButton(saveAsDefault, o_.saveAsDefault ? 1 : 0);
    checkButton(warn, o_.warnBeforeUpdate ? 1 : 0);
    focusItem(digits, true);
    return 0;
}

// Edits go into a copy that replaces the caller's options in one step, so a refused OK or a Cancel
// leaves them untouched.
int CSimDatOpt::onButton(int id) {
    if (id != dlgid::ok)
        return 1;
    int digits = 0;
    biasDisplayOptions edited = o_;
    // Text that is not a number, zero and negatives all become 0, which the range check below
    // refuses. Without the sign test, -5 would turn into a huge unsigned value.
    const bool whole = getItemInt(simdatid::digits, digits) && digits > 0;
    edited.digits = whole ? unsigned(digits) : 0;
    if (!edited.digitsValid()) {
        showInfoText("The number of significant digits must be a whole number from 2 to 16.", 0);
        focusItem(simdatid::digits, true);
        return 0;
    }
    edited.saveAsDefault = isButtonChecked(simdatid::saveAsDefault) != 0;
    edited.warnBeforeUpdate = isButtonChecked(simdatid::warn) != 0;
    o_ = edited;
    return 1;
}

// True only when the digits of the design changed. The warning and the default may have been
// stored even when the answer is false.
bool biasDisplayOptionsCommand(schematic& design) {
    schematic& root = *design.root();
    biasDisplayOptions options;
    // The stored count can be negative and only its size is shown. With -6 stored, an OK on 6
    // counts as unchanged and leaves -6 in place.
    const int current = std::abs(root.biasDigits());
    options.digits = unsigned(current);
    options.warnBeforeUpdate = cfg::WarnSimulationDataBackAnnotate.value != 0;
    CSimDatOpt dlg(options);
    if (dlg.run() != dlgid::ok)
        return false;
    if ((cfg::WarnSimulationDataBackAnnotate.value != 0) != options.warnBeforeUpdate)
        cfg::WarnSimulationDataBackAnnotate.setAndFlipModified(options.warnBeforeUpdate ? 1 : 0);
    if (options.saveAsDefault && cfg::SimulationDataSigDigits.value != int(options.digits))
        cfg::SimulationDataSigDigits.setValue(int(options.digits));
    if (int(options.digits) == current)
        return false;
    root.setBiasDigits(int(options.digits));
    root.markModified(0);
    return true;
}

// Answers 0 both when the design has no companion name and when the file is not there yet, which
// the user is told; otherwise the code of the launch.
int examineDesignFile(schematic& design, const char* extension) {
    const std::string stored = design.root()->companionFileName(extension);
    if (stored.empty())
        return 0;
    zpath path;
    path.constructFromString(stored);
    const std::string file = path.nativePath().string();
    std::error_code ec;
    // The error code overload keeps an unreadable path from throwing; it then counts as not
    // written.
    if (!std::filesystem::is_regular_file(file, ec)) {
        showInfoText(("The file " + file + " has not been written yet.").c_str(), 0);
        return 0;
    }
    return launchToolWithFile(cfg::TEXTEDITCMD.c_str(), file);
}

} // namespace capture
