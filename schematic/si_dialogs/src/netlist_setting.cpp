/*
 * Lets the user edit a design's netlist format, its ordered template names and the .PARAM option
 * in one dialog. editNetlistSettings loads the dialog from the root schematic and writes the
 * values back only after OK. The names travel as comma-separated text: the constructor splits it,
 * a hosted list edits the names, takeControls reads them back and templateText joins them. Save as
 * Default sends the same values to the profile and leaves the design alone.
 */
#include "capture/si_dialogs/netlist_setting.h"

#include "capture/dialogs/file_choosers.h"
#include "capture/dialogs/message_boxes.h"
#include "capture/error_reporter.h"
#include "capture/profile_access.h"
#include "capture/schematic.h"
#include "capture/string_table.h"

#include <strings.h>

namespace capture {

namespace {

const resString netlistSettingStrings[] = {
    {nsmsg::nameTooLong, "A template name is at most 255 characters long."},
    {nsmsg::defaultsNotWritten, "The defaults could not be written to "},
};

// The hosted item only reserves the area; onInitDialog attaches the list that fills it.
const dialogTemplate netlistSettingTemplate{
    "161",
    "Netlist Setting",
    215,
    135,
    {{1080, controlKind::groupLabel, "Netlist Format:", 7, 4, 120, 10},
     {1081, controlKind::separator, "", 7, 15, 130, 1},
     templateControl(nsid::flat, controlKind::radio, "&Flat", 14, 20, 50, 10).startingGroup(),
     {nsid::hierarchical, controlKind::radio, "Hie&rarchical", 70, 20, 65, 10},
     {1082, controlKind::label, "&Use Template:", 7, 38, 60, 10},
     {nsid::newName, controlKind::button, "New", 7, 50, 26, 13},
     {nsid::editName, controlKind::button, "Edit", 34, 50, 26, 13},
     {nsid::deleteName, controlKind::button, "Del", 61, 50, 26, 13},
     {nsid::moveUp, controlKind::button, "Up", 88, 50, 26, 13},
     {nsid::moveDown, controlKind::button, "Down", 115, 50, 26, 13},
     {nsid::templates, controlKind::hosted, "", 7, 65, 134, 45},
     {nsid::paramGlobal, controlKind::check, "&Make .PARAM Commands Global", 7, 116, 134, 10},
     {dlgid::ok, controlKind::defaultButton, "OK", 152, 7, 56, 14},
     {dlgid::cancel, controlKind::button, "Cancel", 152, 24, 56, 14},
     {nsid::saveDefault, controlKind::button, "&Save as Default", 152, 41, 56, 14}}};

// Strips blanks and tabs. Text made only of these gives an empty string, which callers use to drop
// the entry.
std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    const size_t b = s.find_last_not_of(" \t");
    // Both positions are inclusive, hence the + 1: in " ab " a is 1 and b is 2, so two characters
    // are kept.
    return s.substr(a, b - a + 1);
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ",") + n;
    return out;
}

} // namespace

void registerNetlistSettingStrings() {
    static const bool done = (addResStrings(netlistSettingStrings), true);
    (void)done;
}

// Any format other than 1 becomes flat. Empty text starts the list with the single name
// "template", while " a, ,b" gives a and b because blank pieces are dropped.
CNetlistSettingDlg::CNetlistSettingDlg(int format, const std::string& templateText, int makeParamGlobal)
    : format_(format == 1 ? 1 : 0), paramGlobal_(makeParamGlobal ? 1 : 0) {
    const std::string text = templateText.empty() ? std::string("template") : templateText;
    size_t at = 0;
    while (true) {
        const size_t comma = text.find(',', at);
        const std::string name =
            trimmed(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (!name.empty())
            names_.push_back(name);
        // The piece after the last comma has already been taken, so the loop ends here and not in
        // its condition.
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
}

const dialogTemplate& CNetlistSettingDlg::getTemplate() const {
    return netlistSettingTemplate;
}

// Follows the controls only after takeControls has run; until then it gives the names the dialog
// was built with.
std::string CNetlistSettingDlg::templateText() const {
    return joined(names_);
}

int CNetlistSettingDlg::onInitDialog() {
    registerNetlistSettingStrings();
    checkButton(nsid::flat, format_ == 0);
    checkButton(nsid::hierarchical, format_ == 1);
    checkButton(nsid::paramGlobal, paramGlobal_);
    // The option can be changed only for a hierarchical netlist; onButton keeps this in step when
    // the format changes.
    enableItem(nsid::paramGlobal, format_ == 1);
    // A fresh list keeps a second run from adding the names twice. The handlers are set after this
    // assignment, which would otherwise replace them.
    list_ = CFileListBox();
    for (const std::string& n : names_)
        list_.addEntry(n);
    list_.showMessage = [](const std::string& message) { showWarning(message); };
    // An empty string accepts the entry, and any other text is the reason for refusing it. A name
    // of exactly longestName characters still passes.
    list_.checkEntry = [](const std::string& text) {
        return text.size() > longestName ? resText(nsmsg::nameTooLong) : std::string();
    };
    // The dialog is given the address of its own member, so list_ has to stay in place while the
    // dialog is up.
    attachModel(nsid::templates, &list_);
    return 0;
}

// The names as the list holds them, blanks around them dropped; an entry of blanks is none.
void CNetlistSettingDlg::takeControls() {
    format_ = isButtonChecked(nsid::hierarchical) ? 1 : 0;
    paramGlobal_ = isButtonChecked(nsid::paramGlobal) ? 1 : 0;
    // Closes an edit still in progress before the entries are read; reading first would miss its
    // outcome.
    list_.endEdit(true);
    names_.clear();
    for (const std::string& entry : list_.entries())
        if (const std::string name = trimmed(entry); !name.empty())
            names_.push_back(name);
}

// Only OK returns 1; the other buttons handled here return 0 after acting on the controls.
int CNetlistSettingDlg::onButton(int id) {
    switch (id) {
    case dlgid::ok:
        takeControls();
        return 1;
    case nsid::flat:
    case nsid::hierarchical:
        // Both radio buttons are set from the id, so exactly one is on afterwards.
        checkButton(nsid::flat, id == nsid::flat);
        checkButton(nsid::hierarchical, id == nsid::hierarchical);
        // The check box keeps its value while it is off.
        enableItem(nsid::paramGlobal, id == nsid::hierarchical);
        return 0;
    case nsid::newName:
        list_.beginAdd();
        return 0;
    case nsid::editName:
        list_.beginEditSelected();
        return 0;
    case nsid::deleteName:
        list_.deleteEntry(list_.selected());
        return 0;
    case nsid::moveUp:
        list_.moveSelectedUp();
        return 0;
    case nsid::moveDown:
        list_.moveSelectedDown();
        return 0;
    case nsid::saveDefault: {
        // Refreshes the members from the controls although the dialog stays open. The design is
        // not touched, since editNetlistSettings stores nothing before OK.
        takeControls();
        const char* file = profileFile.empty() ? nullptr : profileFile.c_str();
        const std::string text = joined(names_);
        // Writing stops at the first key that fails, and keys written before it stay in the
        // profile. A null file leaves the choice of profile to the writer, so the message names
        // currentProfilePath instead.
        const bool written =
            writeProfileString("NETLIST SETTING", "NetlistFormat", format_ ? "Hierarchical" : "Flat", file) &&
            writeProfileString("NETLIST SETTING", "UseTemplates", text.c_str(), file) &&
            writeProfileString("NETLIST SETTING", "MakeDotParamGlobal", paramGlobal_ ? "TRUE" : "FALSE",
                               file);
        if (!written)
            errorReporter::showError(nsmsg::defaultsNotWritten, 0,
                                     (file ? std::string(file) : currentProfilePath()).c_str());
        return 0;
    }
    default:
        return 0;
    }
}

// The settings live on the root, whichever sheet is passed in. Returns 1 when something changed, 0
// on no change or any end other than OK.
int editNetlistSettings(schematic& design) {
    schematic& root = *design.root();
    CNetlistSettingDlg dlg(root.netlistHierarchical, root.templateChoice, root.paramsGlobal);
    if (dlg.run() != dlgid::ok)
        return 0;
    const std::string text = dlg.templateText();
    // Template names are compared without case, so a change of case alone reaches the root but is
    // not stored and returns 0. A root with no template text counts as changed after a plain OK,
    // because the dialog turned the empty text into "template".
    const bool changed = dlg.format() != root.netlistHierarchical ||
                         dlg.makeParamGlobal() != root.paramsGlobal ||
                         strcasecmp(text.c_str(), root.templateChoice.c_str()) != 0;
    root.netlistHierarchical = dlg.format();
    root.paramsGlobal = dlg.makeParamGlobal();
    root.templateChoice = text;
    if (changed)
        root.storeNetlistSettings();
    return changed ? 1 : 0;
}

} // namespace capture
