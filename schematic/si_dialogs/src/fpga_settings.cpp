/*
 * Runs the FPGA settings dialog on a record of a design's settings and stores what the user
 * changed. editFpgaSettings fills the record from the design's implementation and the root's
 * analysis lines, and mgrFPGASettings works on it by reference. The dialog writes to the record
 * only when OK is accepted, so a copy taken before the run shows which part differs. Target and
 * family go back as the design's implementation, mode and netlist file as analysis lines. A sub
 * design opened on the way is released on both ways out.
 */
#include "capture/si_dialogs/fpga_settings.h"

#include "capture/design_document.h"
#include "capture/error_reporter.h"
#include "capture/schematic.h"
#include "capture/schematic_list_mgr.h"
#include "capture/si_dialogs/fpga_sub_design.h"
#include "capture/shell/fpga_models.h"
#include "capture/shell/xilinx_settings.h"
#include "capture/simulation/analysis_set.h"
#include "capture/string_table.h"
#include "capture/zpath.h"

#include "platform/paths.h"

#include <strings.h>

#include <algorithm>

namespace capture {

namespace {

const resString fpgaStrings[] = {
    {fpgamsg::fileNameRequired, "Please give the name of the XNF file to simulate."},
};

const dialogTemplate fpgaTemplate{
    "DLGFPGASETTINGS",
    "FPGA Settings",
    240,
    214,
    {{607, controlKind::label, "Settings for:", 7, 8, 50, 10},
     {fpgaid::path, controlKind::label, "", 60, 8, 173, 10},
     {fpgaid::implemented, controlKind::check, "Implemented as Programmable Logic", 7, 24, 180, 10},
     {fpgaid::implementationGroup, controlKind::groupLabel, "Implementation", 7, 40, 120, 10},
     {600, controlKind::separator, "", 7, 51, 226, 1},
     {fpgaid::targetLabel, controlKind::label, "T&arget:", 14, 58, 40, 10},
     {fpgaid::target, controlKind::comboBox, "", 60, 55, 120, 14},
     {fpgaid::familyLabel, controlKind::label, "&Family:", 14, 74, 40, 10},
     {fpgaid::family, controlKind::comboBox, "", 60, 72, 120, 14},
     {fpgaid::netlistGroup, controlKind::groupLabel, "XILINX Simulation Netlist", 7, 92, 150, 10},
     {608, controlKind::separator, "", 7, 103, 226, 1},
     templateControl(fpgaid::functional, controlKind::radio, "F&unctional", 14, 108, 150, 10).startingGroup(),
     {fpgaid::xblox, controlKind::radio, "Functional with &X-BLOX", 14, 120, 110, 10},
     {fpgaid::note, controlKind::label, "(Requires optimization)", 126, 121, 100, 10},
     {fpgaid::timing, controlKind::radio, "&Timing", 14, 132, 150, 10},
     {fpgaid::userFile, controlKind::radio, "User-&Specified XNF file", 14, 144, 150, 10},
     {fpgaid::fileLabel, controlKind::label, "File&name:", 24, 160, 40, 10},
     {fpgaid::fileName, controlKind::edit, "", 66, 158, 110, 12},
     {fpgaid::browse, controlKind::button, "&Browse...", 180, 157, 53, 14},
     {dlgid::ok, controlKind::defaultButton, "OK", 70, 192, 50, 14},
     {dlgid::cancel, controlKind::button, "Cancel", 126, 192, 50, 14},
     {dlgid::help, controlKind::button, "&Help", 182, 192, 50, 14}}};

// The combo box's entries: items and the selected text.
void fillCombo(dialog& d, int id, const std::vector<std::string>& items, const std::string& selected) {
    // The text is set even when it is none of the items; the selection is then -1. The comparison
    // is exact, so a caller that wants an entry selected must pass the list's own spelling.
    controlState& s = d.controls().at(id);
    s.items = items;
    s.text = selected;
    auto it = std::find(items.begin(), items.end(), selected);
    s.selection = it == items.end() ? -1 : static_cast<int>(it - items.begin());
    d.controls().touch(id);
}

// A path as this system writes it: designs of older versions hold backslashes.
std::string platformPath(const std::string& path) {
    return path.empty() ? path : platform::toNativePath(path).string();
}

} // namespace

// The dialog and createAllXnf both call this before showing a message. This table is added on the
// first call only, while registerFpgaStrings is called each time.
void registerFpgaSettingStrings() {
    registerFpgaStrings(); // the flow's own texts, 2670 among them
    static const bool done = (addResStrings(fpgaStrings), true);
    (void)done;
}

// Without tool settings the list is empty, and the dialog then opens with no family unless the
// design names one.
std::vector<std::string> configuredFpgaFamilies() {
    std::vector<std::string> out;
    if (const xilinxSettings* settings = fpgaToolSettings())
        settings->copyEntries(out);
    return out;
}

// The record is kept by reference, so it must outlive the dialog. The family list is taken over by
// value.
mgrFPGASettings::mgrFPGASettings(fpgaSettings& record, std::vector<std::string> families)
    : record_(record), families_(std::move(families)) {
    helpTopic = 53521;
}

const dialogTemplate& mgrFPGASettings::getTemplate() const {
    return fpgaTemplate;
}

// The states are worked out anew from the check marks, so this has to run after each change to
// them. Disabled radio buttons keep their marks, and switching the implementation off and on again
// brings back the same choice.
void mgrFPGASettings::applyEnabling() {
    const bool on = isButtonChecked(fpgaid::implemented) != 0;
    for (int id : {fpgaid::targetLabel, fpgaid::target, fpgaid::familyLabel, fpgaid::family,
                   fpgaid::functional, fpgaid::xblox, fpgaid::note, fpgaid::timing, fpgaid::userFile,
                   fpgaid::fileLabel, fpgaid::netlistGroup})
        enableItem(id, on);
    // The file name can be edited only when the design is implemented as programmable logic and
    // the user's own file is chosen.
    const bool file = on && isButtonChecked(fpgaid::userFile);
    enableItem(fpgaid::fileName, file);
    enableItem(fpgaid::browse, file);
}

int mgrFPGASettings::onInitDialog() {
    registerFpgaSettingStrings();
    if (!record_.path.empty())
        setItemText(fpgaid::path, platformPath(zpath(record_.path).abbreviate(25, nullptr)));
    std::vector<std::string> families = families_;
    // The first configured family is the proposal for a design that names none, or whose target is
    // not XILINX.
    std::string family = families.empty() ? std::string() : families.front();
    const bool xilinx = strcasecmp(record_.target.c_str(), "XILINX") == 0;
    if (xilinx && !record_.family.empty()) {
        auto known = std::find_if(families.begin(), families.end(), [&](const std::string& f) {
            return strcasecmp(f.c_str(), record_.family.c_str()) == 0;
        });
        if (known == families.end()) {
            // A family missing from the configuration is put at the head of the list, so that
            // opening the dialog and pressing OK does not replace it with another.
            families.insert(families.begin(), record_.family);
            family = record_.family;
        } else {
            // The list's spelling is taken, since fillCombo compares exactly: a stored "abc"
            // selects the entry "ABC".
            family = *known;
        }
    }
    // XILINX is the one target offered, whatever the record holds, so checking the box for a
    // design without a target stores XILINX on OK.
    fillCombo(*this, fpgaid::target, {"XILINX"}, "XILINX");
    fillCombo(*this, fpgaid::family, families, family);
    // A mode outside 1 to 4 opens as Functional. A stored 0 therefore becomes 1 on OK, which
    // editFpgaSettings sees as a change and writes back.
    const int mode = record_.mode >= 1 && record_.mode <= 4 ? record_.mode : 1;
    checkButton(fpgaid::functional, mode == 1);
    checkButton(fpgaid::timing, mode == 2);
    checkButton(fpgaid::userFile, mode == 3);
    checkButton(fpgaid::xblox, mode == 4);
    setItemText(fpgaid::fileName, platformPath(record_.netlistFile));
    checkButton(fpgaid::implemented, record_.target.empty() ? 0 : 1);
    // This comes last because it reads the check marks set above.
    applyEnabling();
    return 0;
}

int mgrFPGASettings::onButton(int id) {
    switch (id) {
    case fpgaid::implemented:
        applyEnabling();
        return 0;
    case fpgaid::functional:
    case fpgaid::timing:
    case fpgaid::xblox:
    case fpgaid::userFile:
        // The four buttons are made exclusive here: the one pressed is checked and the other three
        // are cleared. applyEnabling then opens or closes the file name field.
        for (int r : {fpgaid::functional, fpgaid::timing, fpgaid::xblox, fpgaid::userFile})
            checkButton(r, r == id);
        applyEnabling();
        return 0;
    case fpgaid::browse:
        // The file chooser comes from the caller. Without one the button does nothing, and an
        // empty answer leaves the name already in the field.
        if (chooseFile) {
            const std::string chosen = chooseFile();
            if (!chosen.empty())
                setItemText(fpgaid::fileName, chosen);
        }
        return 0;
    case dlgid::ok: {
        const std::string file = getItemText(fpgaid::fileName);
        // This is tested before anything is stored, so a refused OK leaves the record untouched
        // and puts the user back in the empty field.
        if (isButtonChecked(fpgaid::userFile) && file.empty()) {
            errorReporter::showError(fpgamsg::fileNameRequired, 0, "");
            focusItem(fpgaid::fileName, true);
            return 0;
        }
        if (isButtonChecked(fpgaid::implemented)) {
            record_.target = controls().at(fpgaid::target).text;
            record_.family = controls().at(fpgaid::family).text;
        } else {
            // With both texts empty, editFpgaSettings sets a null implementation on the design.
            record_.target.clear();
            record_.family.clear();
        }
        if (isButtonChecked(fpgaid::functional))
            record_.mode = 1;
        else if (isButtonChecked(fpgaid::timing))
            record_.mode = 2;
        else if (isButtonChecked(fpgaid::xblox))
            record_.mode = 4;
        else if (isButtonChecked(fpgaid::userFile)) {
            // The file name is stored in this mode alone; under the other modes the record keeps
            // the name it came with. At most 259 characters are kept.
            record_.mode = 3;
            record_.netlistFile = platformPath(file).substr(0, 259);
        }
        return 1;
    }
    default:
        return 0;
    }
}

// Returns 1 when something was stored, and 0 when the user cancelled or changed nothing.
int editFpgaSettings(schematic& design, std::function<std::string()> chooseFile) {
    // The settings belong to the hierarchy's FPGA design: the design itself or the FPGA design
    // above it, else the one of its XILINX blocks (the user chooses when there are several).
    // Without one they are the design's own.
    const fpgaSubDesign sub = findXilinxSubDesign(design, true);
    schematic& holder = sub.design ? *sub.design : design;
    // Gives back a schematic that the search itself opened and does nothing for one that was
    // already there. holder and root may belong to that schematic, so it must run after their last
    // use.
    const auto release = [&sub] {
        if (sub.opened)
            if (schematicListMgr* list = schematicListMgr::installed())
                list->release(sub.design, 0);
    };
    schematic& root = *holder.root();
    designDocumentData& data = designData(root);
    analysisSet set;
    set.readLines(data.analysis.lines(), root.getMessageLog());
    const char* impl = design.implementation();
    fpgaSettings record;
    record.target = design.isXilinxImplementation() ? "XILINX" : "";
    // The implementation counts as a family only for a Xilinx design. The text is copied into the
    // record, so it does not depend on the design's pointer once setImplementation is called.
    record.family = record.target.empty() || !impl ? "" : impl;
    record.mode = set.fpga.mode;
    record.netlistFile = set.fpga.netlistFile;
    record.path = holder.filePath;
    // The copy has to be taken before the run, because the dialog writes straight into record.
    const fpgaSettings before = record;
    mgrFPGASettings dlg(record, configuredFpgaFamilies());
    dlg.chooseFile = std::move(chooseFile);
    if (dlg.run() != dlgid::ok) {
        release();
        return 0;
    }
    bool changed = false;
    // Case is ignored, so a family that the dialog merely respelled after its list does not set
    // off applyFamily.
    if (strcasecmp(record.family.c_str(), before.family.c_str()) != 0 ||
        strcasecmp(record.target.c_str(), before.target.c_str()) != 0) {
        design.setImplementation(record.target.empty() || record.family.empty() ? nullptr
                                                                                : record.family.c_str());
        // The implementation is already set at this point. If applyFamily fails, the error is
        // shown, but the new family stays and the result is still 1.
        changed = true;
        // The new family's libraries replace the old one's, the parts bind to them and the
        // blocks below take the family.
        if (!record.target.empty() && !record.family.empty())
            if (const int rc = design.applyFamily(record.family.c_str(), 1, 0); rc != 0)
                errorReporter::showError(rc, 0, record.family.c_str());
    }
    if (record.mode != before.mode || record.netlistFile != before.netlistFile) {
        set.fpga.present = true;
        set.fpga.mode = record.mode;
        set.fpga.netlistFile = record.netlistFile;
        // The lines are replaced as a whole. That is why set was first read from the same lines:
        // the other analysis settings go back along with the FPGA ones.
        data.analysis.setLines(set.sectionLines());
        root.markIndexModified();
        changed = true;
    }
    release();
    return changed ? 1 : 0;
}

} // namespace capture
