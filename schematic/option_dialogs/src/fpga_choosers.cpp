/*
 * Two choosers over a list of design names: one also asks for a net name, the other only for a
 * schematic. Each takes its names at construction, fills the combo box when it opens, and writes
 * its result members when OK is handled. Read those results only after OK, because Cancel leaves
 * them as they were.
 */
#include "capture/option_dialogs/fpga_choosers.h"

#include "capture/error_reporter.h"
#include "capture/string_table.h"

#include <cctype>

namespace capture {

namespace {

const resString fpgaChooserStrings[] = {
    {fpgamsg::noNetName, "You must enter a Xilinx net name"},
};

void registerFpgaChooserStrings() {
    // The initializer of a function-local static runs on the first call only, so opening the
    // dialog many times adds the table once.
    static const bool done = (addResStrings(fpgaChooserStrings), true);
    (void)done;
}

const dialogTemplate findNetTemplate{"DLGNETXILINX",
                                     "Find Xilinx Net",
                                     220,
                                     64,
                                     {{0, controlKind::label, "Top Level Xilinx Design:", 7, 8, 85, 10},
                                      {fpgaid::designs, controlKind::comboBox, "", 95, 6, 118, 12},
                                      {0, controlKind::label, "Xilinx Net Name:", 7, 26, 85, 10},
                                      {fpgaid::netName, controlKind::edit, "", 95, 24, 118, 12},
                                      {dlgid::ok, controlKind::defaultButton, "OK", 107, 44, 50, 14},
                                      {dlgid::cancel, controlKind::button, "Cancel", 163, 44, 50, 14}}};

const dialogTemplate selectSubDesignTemplate{
    "DLGSELXILINX",
    "Select Xilinx Sub Design",
    220,
    64,
    {{fpgaid::prompt, controlKind::label, "Please Select a Top Level Xilinx Schematic:", 7, 6, 206, 10},
     {fpgaid::designs, controlKind::comboBox, "", 7, 20, 206, 12},
     {dlgid::ok, controlKind::defaultButton, "OK", 107, 44, 50, 14},
     {dlgid::cancel, controlKind::button, "Cancel", 163, 44, 50, 14}}};

void fillChoices(dialog& d, const std::vector<std::string>& names) {
    d.listReset(fpgaid::designs);
    for (const std::string& n : names)
        d.listAdd(fpgaid::designs, n);
    // An empty list has no row 0 to select; chosenText then takes the combo box's own text instead
    // of a row's.
    if (!names.empty())
        d.listSelect(fpgaid::designs, 0);
}

std::string chosenText(const dialog& d) {
    const int i = d.listSelection(fpgaid::designs);
    return i >= 0 ? d.listText(fpgaid::designs, i) : d.getItemText(fpgaid::designs);
}

} // namespace

// Trims both ends and folds each inner run of white space into one blank, so "  CLK \t A " gives
// "CLK A". Characters after the first 199 are dropped before that.
std::string normalizeNetName(const std::string& typed) {
    std::string out;
    bool blank = false;
    for (const char c : typed.substr(0, 199)) {
        // The cast matters: isspace is undefined for a negative char, which a non-ASCII byte can
        // be.
        if (std::isspace(static_cast<unsigned char>(c))) {
            // The blank is only remembered here and written once another character follows, so
            // trailing space never reaches out. While out is empty it is not remembered either,
            // which drops leading space.
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

mgrXilinxFindNetName::mgrXilinxFindNetName(std::vector<std::string> designNames) : designs_(std::move(designNames)) {
    registerFpgaChooserStrings();
}

const dialogTemplate& mgrXilinxFindNetName::getTemplate() const { return findNetTemplate; }

int mgrXilinxFindNetName::onInitDialog() {
    fillChoices(*this, designs_);
    setItemText(fpgaid::netName, "");
    focusItem(fpgaid::netName, false);
    return 0;
}

int mgrXilinxFindNetName::onButton(int id) {
    if (id != dlgid::ok)
        return 1;
    const std::string name = normalizeNetName(getItemText(fpgaid::netName));
    // Tested after normalizing, so a name of blanks alone is refused too, and both result members
    // keep their earlier values.
    if (name.empty()) {
        errorReporter::showError(fpgamsg::noNetName);
        focusItem(fpgaid::netName, true);
        return 0;
    }
    netName = name;
    designPath = chosenText(*this);
    return 1;
}

mgrXilinxSelectSubDesign::mgrXilinxSelectSubDesign(std::vector<std::string> schematicNames)
    : schematics_(std::move(schematicNames)) {}

const dialogTemplate& mgrXilinxSelectSubDesign::getTemplate() const { return selectSubDesignTemplate; }

int mgrXilinxSelectSubDesign::onInitDialog() {
    fillChoices(*this, schematics_);
    return 0;
}

int mgrXilinxSelectSubDesign::onButton(int id) {
    if (id == dlgid::ok)
        schematicPath = chosenText(*this);
    return 1;
}

} // namespace capture
