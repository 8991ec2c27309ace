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

#include "platform/process.h"

#include <cstdlib>
#include <filesystem>

namespace capture {

const dialogTemplate& CSimDatOpt::getTemplate() const {
    static const dialogTemplate t = [] {
        using K = controlKind;
        dialogTemplate d{"DLGSIMDAT", "Display Options", 230, 80, {}};
        d.controls.push_back(templateControl(601, K::label, "&Significant digits (2-16):", 7, 10, 100, 8));
        d.controls.push_back(templateControl(301, K::edit, "", 110, 8, 40, 12));
        d.controls.push_back(templateControl(201, K::check, "Save as &default", 7, 28, 140, 10));
        d.controls.push_back(
            templateControl(202, K::check, "&Warn before updating the bias values", 7, 44, 160, 10));
        d.controls.push_back(templateControl(dlgid::ok, K::defaultButton, "OK", 172, 8, 50, 14));
        d.controls.push_back(templateControl(dlgid::cancel, K::button, "Cancel", 172, 26, 50, 14));
        return d;
    }();
    return t;
}

int CSimDatOpt::onInitDialog() {
    setItemInt(301, int(o_.digits));
    limitText(301, 3);
    checkButton(201, o_.saveAsDefault ? 1 : 0);
    checkButton(202, o_.warnBeforeUpdate ? 1 : 0);
    focusItem(301, true);
    return 0;
}

int CSimDatOpt::onButton(int id) {
    if (id != dlgid::ok)
        return 1;
    int digits = 0;
    biasDisplayOptions edited = o_;
    const bool whole = getItemInt(301, digits) && digits > 0;
    edited.digits = whole ? unsigned(digits) : 0;
    if (!edited.digitsValid()) {
        showInfoText("The number of significant digits must be a whole number from 2 to 16.", 0);
        focusItem(301, true);
        return 0;
    }
    edited.saveAsDefault = isButtonChecked(201) != 0;
    edited.warnBeforeUpdate = isButtonChecked(202) != 0;
    o_ = edited;
    return 1;
}

bool biasDisplayOptionsCommand(schematic& design) {
    schematic& root = *design.root();
    biasDisplayOptions options;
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

int examineDesignFile(schematic& design, const char* extension) {
    const std::string stored = design.root()->companionFileName(extension);
    if (stored.empty())
        return 0;
    zpath path;
    path.constructFromString(stored);
    const std::string file = path.nativePath().string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        showInfoText(("The file " + file + " has not been written yet.").c_str(), 0);
        return 0;
    }
    const std::string editor = cfg::TEXTEDITCMD.c_str();
    if (editor.empty())
        return platform::openWithDefaultProgram(file) ? 1 : 0;
    return launchToolWithFile(editor, file);
}

bool toggleSelectedBiasValues(const std::vector<schitem*>& selection, int layer) {
    int state = -1; // none yet; 0 all hidden, 1 all shown, 2 mixed
    int count = 0;
    for (schitem* item : selection)
        if (item)
            count += item->countLayerAttributes(layer, &state);
    if (count == 0)
        return false;
    const int show = state == 0 ? 1 : 0;
    int changed = 0;
    for (schitem* item : selection)
        if (item)
            changed += item->showLayerAttributes(layer, show, 1, 0);
    return changed > 0;
}

} // namespace capture
