/*
 * Runs three library commands that ask for their files in dialogs: repairing the index of one
 * library, repairing a folder of libraries, and defining a package for a symbol picked from a
 * library. Both repairs collect their messages in a vector and end in the same report, which
 * returns the number of messages. The package command loads the library into a local object, lets
 * the user pick a symbol, and hands its name, pin names and package file path to the wizard. A
 * cancelled dialog ends a repair with 0 and the package command with -1.
 */
#include "capture/wizards/library_commands.h"

#include "capture/attribute.h"
#include "capture/dialogs/file_choosers.h"
#include "capture/dialogs/message_boxes.h"
#include "capture/dialogs/select_list.h"
#include "capture/error_reporter.h"
#include "capture/index_entry.h"
#include "capture/index_list.h"
#include "capture/lib_index_repair.h"
#include "capture/lib_messages.h"
#include "capture/pindef.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "capture/wizards/pkg_wiz_pages.h"
#include "capture/zpath.h"

#include <filesystem>
#include <mutex>
#include <strings.h>

namespace capture {

namespace {

constexpr int pickSymbolPrompt = 24144;
constexpr int pickSymbolCaption = 24145;

// Has to run before the select list is built, because that list gets its prompt and caption as
// these numbers. The once flag makes later calls do nothing.
void registerLibraryCommandTexts() {
    static std::once_flag once;
    static constexpr resString texts[] = {
        {pickSymbolPrompt, "Select the symbol whose package to define and then press <OK>."},
        {pickSymbolCaption, "Package Wizard"},
    };
    std::call_once(once, [] { addResStrings(texts); });
}

// Shows the findings, or the message of a clean run.
int reportRepair(const std::vector<std::string>& errors) {
    if (errors.empty()) {
        showInfo(boxProgramName(), "Index update completed successfully.");
        return 0;
    }
    CIndexToolErrorDlg shown(errors);
    shown.run();
    return static_cast<int>(errors.size());
}

} // namespace

CIndexToolErrorDlg::CIndexToolErrorDlg(std::vector<std::string> lines) : errors(std::move(lines)) {}

// The template is built on the first call and kept, so the returned reference stays good for later
// dialogs.
const dialogTemplate& CIndexToolErrorDlg::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d;
        d.name = "801";
        d.title = "Indexing Tool Errors";
        d.width = 320;
        d.height = 180;
        d.controls = {
            templateControl(600, controlKind::label, "The following errors were detected in the library index:", 7, 7,
                            300, 10),
            templateControl(errorList, controlKind::listBox, "", 7, 20, 306, 130),
            templateControl(dlgid::ok, controlKind::defaultButton, "OK", 135, 158, 50, 14),
        };
        return d;
    }();
    return t;
}

int CIndexToolErrorDlg::onInitDialog() {
    for (const std::string& line : errors)
        listAdd(errorList, line);
    return 0;
}

int runRepairLibraryIndex() {
    fileChooserRequest open;
    open.title = "Select Library File...";
    open.filters = {{"Library Files (*.slb)", "*.slb"}, {"Package Files (*.plb)", "*.plb"}};
    open.filterIndex = 1;
    open.mustExist = true;
    const std::optional<std::string> input = runFileChooser(open);
    if (!input)
        return 0;
    // The case of the extension does not matter: "GATES.PLB" counts as a package file, and any
    // other extension is handled as a symbol library.
    const bool package = strcasecmp(std::filesystem::path(*input).extension().string().c_str(), ".plb") == 0;
    fileChooserRequest save;
    save.save = true;
    save.overwritePrompt = true;
    save.title = "Save Updated Library As...";
    save.filters = open.filters;
    // Filters count from 1 here, so 2 picks the package entry of the list taken over from the open
    // dialog.
    save.filterIndex = package ? 2 : 1;
    save.folder = std::filesystem::path(*input).parent_path().string();
    const std::optional<std::string> output = runFileChooser(save);
    if (!output)
        return 0;
    std::vector<std::string> errors;
    libIndexRepair::repairFile(*input, repairOutputName(*output, package), errors);
    return reportRepair(errors);
}

int runRepairLibraryFolder() {
    fileChooserRequest folder;
    folder.chooseFolder = true;
    folder.title = "Select the folder that contains *.slb or *.plb library files";
    const std::optional<std::string> chosen = runFileChooser(folder);
    if (!chosen)
        return 0;
    std::vector<std::string> errors;
    repairLibraryFolder(*chosen, errors);
    return reportRepair(errors);
}

// Returns -1 on cancel, the error code when the library or the symbol cannot be had, and otherwise
// the wizard's own result, where 0 means the package was stored.
int runPackageWizardCommand() {
    registerLibraryCommandTexts();
    fileChooserRequest open;
    open.title = "Select Symbol Library...";
    open.filters = {{"Symbol Library Files (*.slb)", "*.slb"}};
    open.filterIndex = 1;
    open.mustExist = true;
    const std::optional<std::string> path = runFileChooser(open);
    if (!path)
        return -1;
    symlib lib;
    zpath z;
    z.constructFromString(*path);
    if (const int err = lib.load(z)) {
        errorReporter::showError(err, 0, (" " + *path).c_str());
        return err;
    }
    std::vector<std::string> names;
    for (const auto& entry : lib.index())
        names.push_back(entry->name());
    mgrSelectList picker(pickSymbolPrompt, pickSymbolCaption);
    // OK with nothing selected is treated like a cancel, which also keeps front() below from
    // reading an empty list.
    if (picker.runList(nullptr, names) != dlgid::ok || picker.results().empty())
        return -1;
    const std::string name = picker.results().front();
    symdef* symbol = nullptr;
    // A lookup that reports no error but yields no symbol is turned into partNotFound, so the
    // caller does not see 0 for a failure.
    if (const int err = lib.findSymbol(name.c_str(), &symbol); err || !symbol) {
        errorReporter::showError(err ? err : libmsg::partNotFound, 0, (" " + name).c_str());
        return err ? err : libmsg::partNotFound;
    }
    // Pins without a name are left out, so this list can be shorter than the symbol's own.
    std::vector<std::string> pins;
    for (const auto& pin : symbol->pins)
        if (pin->getName() && *pin->getName())
            pins.push_back(pin->getName());
    // The package file sits beside the symbol library: "/libs/gates.slb" gives "/libs/gates.plb".
    const std::string packages = std::filesystem::path(*path).replace_extension(".plb").string();
    std::string message;
    const attribute* gate = symbol->attributeOfKind(akGATETYPE);
    // A symbol without the gate attribute goes to the wizard with "1".
    const int result = runPackageWizardFor(name, pins, packages, &message, gate ? gate->value() : std::string("1"));
    if (result == 0)
        showInfo(boxProgramName(), "The package " + message + " was stored in " + packages + ".");
    return result;
}

} // namespace capture
