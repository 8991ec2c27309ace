/*
 * Finds the Xilinx design that belongs to a hierarchy and lets the user look for a net in it by
 * name. findXilinxSubDesign tries the root, then the parents of the given design, and last the
 * root's references, asking when there are several. Its result says whether a schematic was opened
 * for it, and the caller then owes a release. findXilinxNetCommand turns the result into an open
 * document, asks for the net name and passes both to the companion. The two dialogs share the
 * helpers that fill and read the design list.
 */
#include "capture/si_dialogs/fpga_sub_design.h"

#include "capture/error_reporter.h"
#include "capture/hier_path.h"
#include "capture/name_checks.h"
#include "capture/schematic.h"
#include "capture/schematic_list.h"
#include "capture/shell/fpga_models.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/sched_companion.h"
#include "capture/shell/sched_doc.h"
#include "capture/string_table.h"
#include "capture/si_dialogs/fpga_files.h"

#include "platform/message_box.h"
#include "platform/paths.h"

#include <cctype>

namespace capture {

namespace {

constexpr int kNetNameRequired = 206; // "You must enter a Xilinx net name"

const resString subDesignStrings[] = {
    {kNetNameRequired, "You must enter a Xilinx net name"},
};

void registerSubDesignStrings() {
    static const bool done = (addResStrings(subDesignStrings), true);
    (void)done;
}

const dialogTemplate findNetTemplate{"DLGNETXILINX",
                                     "Find Xilinx Net",
                                     220,
                                     86,
                                     {{600, controlKind::label, "Top Level Xilinx Design:", 7, 8, 206, 10},
                                      {xilinxid::designs, controlKind::comboBox, "", 7, 20, 206, 14},
                                      {603, controlKind::label, "Xilinx Net Name:", 7, 40, 206, 10},
                                      {xilinxid::netName, controlKind::edit, "", 7, 52, 206, 14},
                                      {dlgid::ok, controlKind::defaultButton, "OK", 109, 70, 50, 14},
                                      {dlgid::cancel, controlKind::button, "Cancel", 163, 70, 50, 14}}};

const dialogTemplate selectTemplate{
    "DLGSELXILINX",
    "Select Xilinx Sub Design",
    220,
    66,
    {{xilinxid::prompt, controlKind::label, "Please Select a Top Level Xilinx Schematic:", 7, 8, 206, 10},
     {xilinxid::designs, controlKind::comboBox, "", 7, 20, 206, 14},
     {dlgid::ok, controlKind::defaultButton, "OK", 109, 46, 50, 14},
     {dlgid::cancel, controlKind::button, "Cancel", 163, 46, 50, 14}}};

// The first design is both selected and written as text, because chosenDesign looks at the two
// together.
void fillDesigns(dialog& d, const std::vector<std::string>& names) {
    for (const std::string& n : names)
        d.listAdd(xilinxid::designs, n);
    if (!names.empty()) {
        d.listSelect(xilinxid::designs, 0);
        d.setItemText(xilinxid::designs, names.front());
    }
}

// The combo's text: the chosen entry, or a text typed that is none of the entries.
std::string chosenDesign(const dialog& d) {
    const int at = d.listSelection(xilinxid::designs);
    const std::string typed = d.getItemText(xilinxid::designs);
    bool listed = false;
    for (int i = 0; i < d.listCount(xilinxid::designs) && !listed; ++i)
        listed = d.listText(xilinxid::designs, i) == typed;
    // A typed text that is not in the list wins over the selection: with "A" selected and "X"
    // typed the result is "X". With the text left empty it is "A".
    return at >= 0 && (listed || typed.empty()) ? d.listText(xilinxid::designs, at) : typed;
}

// The hierarchy path of a reference as its levels.
hierPath hierarchyOf(const std::string& text) {
    hierPath path;
    std::string level;
    // The added slash closes the last level. Both kinds of slash separate and empty levels are
    // dropped, so "/top\a//b" gives top, a and b.
    for (char c : text + "/")
        if (c == '/' || c == '\\') {
            if (!level.empty())
                path.pushLevel(level);
            level.clear();
        } else {
            level += c;
        }
    return path;
}

} // namespace

// Only the first 199 characters typed are looked at. Blanks at both ends go and each run inside
// becomes one space: "  a \t b " gives "a b".
std::string normalizeXilinxNetName(const std::string& typed) {
    std::string out;
    bool blank = false;
    for (char c : typed.substr(0, 199)) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            // A blank is only noted here and written when another character follows, which is what
            // drops the ones at the end. Before the first character nothing is noted.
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

const dialogTemplate& mgrXilinxFindNetName::getTemplate() const {
    return findNetTemplate;
}

int mgrXilinxFindNetName::onInitDialog() {
    fillDesigns(*this, designs_);
    setItemText(xilinxid::netName, "");
    focusItem(xilinxid::netName, true);
    return 0;
}

int mgrXilinxFindNetName::onButton(int id) {
    // Any button but OK ends the dialog with netName and design as they were.
    if (id != dlgid::ok)
        return 1;
    const std::string name = normalizeXilinxNetName(getItemText(xilinxid::netName));
    // A name of blanks alone is empty by now and is refused; the 0 keeps the user in the dialog,
    // with the focus back on the name.
    if (name.empty()) {
        registerSubDesignStrings();
        errorReporter::showError(kNetNameRequired, 0, "");
        focusItem(xilinxid::netName, true);
        return 0;
    }
    netName = name;
    design = chosenDesign(*this);
    return 1;
}

const dialogTemplate& mgrXilinxSelectSubDesign::getTemplate() const {
    return selectTemplate;
}

int mgrXilinxSelectSubDesign::onInitDialog() {
    fillDesigns(*this, names_);
    return 0;
}

int mgrXilinxSelectSubDesign::onButton(int id) {
    // result is filled on OK only, so after a cancel it still holds what it held before.
    if (id == dlgid::ok)
        result = chosenDesign(*this);
    return 1;
}

// A null design in the result means that none was found, the user cancelled, or the file could not
// be opened. opened is true only for a schematic opened here, never for one found in the
// hierarchy.
fpgaSubDesign findXilinxSubDesign(schematic& design, bool ask) {
    schematic& root = *design.root();
    if (root.isXilinxImplementation())
        return {&root, false};
    // The topmost FPGA design on the way down from the root to `design`.
    std::vector<schematic*> chain;
    // The root is left out since it has just been tested. The limit of 256 ends the walk even if
    // the parents form a loop.
    for (schematic* s = &design; s && s != &root && chain.size() < 256; s = s->parent)
        chain.push_back(s);
    // The chain runs upwards from design, so it is read backwards: for root > A > B > design it
    // holds design, B, A, and A is tested first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if ((*it)->isXilinxImplementation())
            return {*it, false};
    // Without leave to ask, the search ends before any dialog is shown or file opened.
    if (!ask)
        return {};
    std::vector<std::string> files;
    // These point into references, which must therefore stay unchanged until the end. Entry i here
    // belongs to files[i].
    std::vector<const implEntry*> chosen;
    const std::vector<implEntry> references = fpgaReferencesOf(root);
    for (const implEntry& r : references)
        if (isReferenceOfType(r, "XILINX") && isSchematicFileName(r.file.c_str())) {
            files.push_back(r.file);
            chosen.push_back(&r);
        }
    if (files.empty())
        return {};
    const implEntry* reference = chosen.front();
    if (files.size() > 1) {
        mgrXilinxSelectSubDesign select(files);
        if (select.run() != dlgid::ok || select.result.empty())
            return {};
        reference = nullptr;
        // The answer comes back as text and is matched to its reference. If two references name
        // the same file, the first is taken; a typed name that is not listed gives no design.
        for (size_t i = 0; i < files.size() && !reference; ++i)
            if (files[i] == select.result)
                reference = chosen[i];
        if (!reference)
            return {};
    }
    schematicListMgr* list = schematicListMgr::installed();
    schematic* fpga = nullptr;
    const std::string file = platform::toNativePath(reference->file).string();
    if (!list || list->openSchematic(file, &root, reference->location, hierarchyOf(reference->path), &fpga) != 0 ||
        !fpga)
        return {};
    // The caller must release this one through schematicListMgr when done with it.
    return {fpga, true};
}

int findXilinxNetCommand(CVschedApp& app, schedCompanion& requests, CVschedDoc& document) {
    schematic* design = document.getSchematic();
    const fpgaSubDesign sub = design ? findXilinxSubDesign(*design, true) : fpgaSubDesign{};
    // With no design to search, the request goes to the companion with neither document nor name,
    // and its answer is the result.
    if (!sub.design)
        return requests.locateXilinxItem(nullptr, "");
    CVschedDoc* subDocument = app.findDocumentOf(sub.design);
    // The path is copied and the document looked up before the release, since sub.design may no
    // longer be valid after it.
    const std::string file = sub.design->filePath;
    if (sub.opened)
        schematicListMgr::installed()->release(sub.design, 0);
    // A document that already shows the design is used as it is; the file is opened only when
    // there is none.
    if (!subDocument && !file.empty())
        subDocument = app.OpenDocumentFile(platform::toNativePath(file).string());
    if (!subDocument)
        return 0;
    mgrXilinxFindNetName ask({subDocument->title()});
    if (ask.run() != dlgid::ok)
        return 0;
    // Returns 1 only when the net was located. A cancel and a net not found both give 0, the
    // latter after a message.
    if (requests.locateXilinxItem(subDocument, ask.netName))
        return 1;
    platform::MessageBoxRequest box;
    box.text = "The Xilinx net was not found: " + ask.netName;
    box.caption = "Find Xilinx Net";
    box.icon = platform::MbIcon::Information;
    (void)platform::messageBox(box);
    return 0;
}

} // namespace capture
