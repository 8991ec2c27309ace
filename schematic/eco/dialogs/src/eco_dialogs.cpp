#include "capture/eco/eco_dialogs.h"

#include "capture/app_options/printer_settings.h"
#include "capture/dialogs/file_choosers.h"
#include "capture/dialogs/message_boxes.h"
#include "capture/error_reporter.h"
#include "capture/string_table.h"
#include "capture/zfile.h"
#include "platform/temp_file.h"

#include "platform/paths.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <strings.h>

namespace capture {
namespace {

constexpr size_t kLongestPath = 1023;

std::string readWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
constexpr size_t kLongestView = 99;

const resString dialogStrings[] = {
    {ecodlg::cannotOpenEcoFile, "Could not open ECO file"},
    {ecodlg::browseTitle, "Browse"},
    {ecodlg::saveCaption, "Save"},
    {ecodlg::saveChanges, "Save changes to current attribute?"},
    {ecodlg::previewTitle, "Back Annotate Preview"},
    {ecodlg::previewFileTitle, "Enter name of eco preview file"},
    {ecodlg::reportTitle, "ECO Preview Report"},
    {ecodlg::printFailed, "The ECO preview list could not be printed: "},
    {ecodlg::fileFilter,
     "Back Annotation Files (*.bco; *.eco; *.rin; *.sif)|*.bco;*.eco;*.rin;*.sif|All Files "
     "(*.*)|*.*|"},
};

const dialogTemplate backAnnotateTemplate = [] {
    using K = controlKind;
    dialogTemplate t;
    t.name = "DLGBKANN";
    t.title = "Back Annotate";
    t.width = 217;
    t.height = 72;
    // Combo boxes are as high as their edit: the toolkit host takes a template's height as the
    // control's, not as the height of the dropped list.
    controlDef formats = templateControl(ecodlg::formatCombo, K::comboBox, "", 63, 37, 85, 12);
    formats.sorted = true;
    t.controls = {
        templateControl(-1, K::label, "&ECO File Name:", 7, 3, 52, 8),
        templateControl(ecodlg::pathEdit, K::edit, "", 6, 16, 142, 12),
        templateControl(-1, K::label, "ECO &File Format:", 8, 40, 54, 8),
        formats,
        templateControl(ecodlg::browse, K::button, "&Browse...", 161, 16, 52, 15),
        templateControl(dlgid::ok, K::defaultButton, "OK", 161, 35, 52, 15),
        templateControl(dlgid::cancel, K::button, "Cancel", 161, 51, 52, 15),
    };
    return t;
}();

const dialogTemplate translatorsTemplate = [] {
    using K = controlKind;
    dialogTemplate t;
    t.name = "DLGTLATE";
    t.title = "Translators";
    t.width = 165;
    t.height = 85;
    t.controls = {
        templateControl(-1, K::label, "&Translator:", 7, 5, 38, 8),
        templateControl(ecodlg::translatorCombo, K::comboBox, "", 5, 16, 71, 12),
        templateControl(-1, K::label, "&View:", 92, 5, 24, 8),
        templateControl(ecodlg::viewEdit, K::edit, "", 90, 16, 70, 12),
        templateControl(ecodlg::apply, K::defaultButton, "&Apply", 24, 67, 31, 14),
        templateControl(dlgid::ok, K::button, "&OK", 92, 67, 31, 14),
        templateControl(dlgid::cancel, K::button, "Cancel", 129, 67, 31, 14),
    };
    return t;
}();

const dialogTemplate previewTemplate = [] {
    using K = controlKind;
    using namespace ecodlg;
    dialogTemplate t;
    t.name = "DLGECOLIST_SCH";
    t.title = "Back Annotate";
    t.width = 292;
    t.height = 184;
    auto list = [](int id, int y) {
        controlDef c = templateControl(id, K::listBox, "", 6, y, 214, 43);
        c.multiple = true;
        return c;
    };
    t.controls = {
        templateControl(warningLabel, K::label, "Warning message, if appropriate", 6, 3, 218, 8),
        templateControl(-1, K::label, "Delete (Components, Nets, Pins from Nets)", 6, 14, 148, 8),
        list(deletionList, 26),
        templateControl(-1, K::label, "Add (Components, Nets, Pins to Nets)", 6, 71, 124, 8),
        list(additionList, 83),
        templateControl(-1, K::label, "Change (Attributes, Refdes, Footprint)", 6, 128, 121, 8),
        list(changeList, 140),
        templateControl(dlgid::ok, K::defaultButton, "Apply", 226, 5, 60, 14),
        templateControl(discardAll, K::button, "&Discard All", 226, 22, 60, 14),
        templateControl(dlgid::cancel, K::button, "Cancel", 226, 39, 60, 14),
        templateControl(dlgid::help, K::button, "&Help", 226, 63, 60, 14),
        templateControl(selectAll, K::button, "&Select All", 226, 87, 60, 14),
        templateControl(unselectAll, K::button, "&Unselect All", 226, 104, 60, 14),
        templateControl(-1, K::group, "Output", 226, 119, 60, 62),
        templateControl(print, K::button, "Print", 238, 134, 35, 14),
        templateControl(printer, K::radio, "Printer", 238, 153, 35, 10),
        templateControl(toFile, K::radio, "File", 238, 167, 28, 10),
    };
    return t;
}();

// The preview's list control of each group.
constexpr std::pair<ecoPreviewList::group, int> kPreviewLists[] = {
    {ecoPreviewList::deletions, ecodlg::deletionList},
    {ecoPreviewList::additions, ecodlg::additionList},
    {ecoPreviewList::changes, ecodlg::changeList},
};

bool sameText(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::string withDot(const std::string& extension) {
    return extension.empty() || extension[0] == '.' ? extension : "." + extension;
}

} // namespace

void registerEcoDialogStrings() {
    addResStrings(dialogStrings);
}

// ---- Back Annotate ----

mgrBkAnn::mgrBkAnn(backAnnotateRequest r) : request(std::move(r)) {
    registerEcoDialogStrings();
}

mgrBkAnn::~mgrBkAnn() = default;

const dialogTemplate& mgrBkAnn::getTemplate() const {
    return backAnnotateTemplate;
}

std::unique_ptr<zfile> mgrBkAnn::takeFile() {
    return std::move(file_);
}

std::string mgrBkAnn::extensionOf(const std::string& format, const std::string& fallback) const {
    for (const auto& t : request.translators)
        if (sameText(t.name, format))
            return withDot(t.ecoExt);
    return fallback;
}

int mgrBkAnn::onInitDialog() {
    using namespace ecodlg;
    listReset(formatCombo);
    for (const auto& t : request.translators)
        if (!t.ecoExt.empty())
            listAdd(formatCombo, t.name);
    // The proposed file: the schematic's path with the current format's change-file extension
    // (none when that format has none).
    std::filesystem::path proposed = platform::toNativePath(schematicPath);
    proposed.replace_extension(extensionOf(request.format, ".eco"));
    request.path = proposed.string();
    setItemText(pathEdit, request.path);
    limitText(pathEdit, static_cast<int>(kLongestPath));
    focusItem(pathEdit, true);
    for (int i = 0; i < listCount(formatCombo); ++i)
        if (sameText(listText(formatCombo, i), request.format)) {
            listSelect(formatCombo, i);
            setItemText(formatCombo, listText(formatCombo, i));
        }
    enableForSelection();
    return 1;
}

int mgrBkAnn::chosenFormat() const {
    // A window may show the entry as the combo box's text without selecting it.
    const int selected = listSelection(ecodlg::formatCombo);
    if (selected >= 0)
        return selected;
    const std::string text = getItemText(ecodlg::formatCombo);
    for (int i = 0; i < listCount(ecodlg::formatCombo); ++i)
        if (!text.empty() && sameText(listText(ecodlg::formatCombo, i), text))
            return i;
    return -1;
}

void mgrBkAnn::enableForSelection() {
    const bool chosen = chosenFormat() >= 0;
    enableItem(dlgid::ok, chosen);
    enableItem(ecodlg::browse, chosen);
}

int mgrBkAnn::onCommand(int id, int code) {
    using namespace ecodlg;
    if (id == formatCombo) {
        enableForSelection();
        return 1;
    }
    if (id == browse) {
        const int selected = chosenFormat();
        if (selected < 0)
            return 1;
        fileChooserRequest ask;
        ask.mustExist = true;
        ask.title = resText(browseTitle);
        const std::filesystem::path current = platform::toNativePath(getItemText(pathEdit));
        ask.folder = current.parent_path().string();
        ask.initialName = current.filename().string();
        ask.defaultExtension = extensionOf(listText(formatCombo, selected), ".eco");
        if (ask.defaultExtension.empty())
            ask.defaultExtension = ".eco";
        ask.defaultExtension.erase(0, 1);
        ask.filters = filterPairs(resText(fileFilter));
        if (const auto chosen = runFileChooser(ask))
            setItemText(pathEdit, *chosen);
        return 1;
    }
    return dialog::onCommand(id, code);
}

int mgrBkAnn::onButton(int id) {
    if (id != dlgid::ok)
        return 1;
    using namespace ecodlg;
    const int selected = chosenFormat();
    if (selected < 0)
        return 0;
    const std::string path = getItemText(pathEdit).substr(0, kLongestPath);
    // Only a file that exists and can be read is handed on (a folder opens for reading too).
    std::error_code ec;
    std::unique_ptr<zfile> file;
    const std::optional<std::filesystem::path> onDisk = platform::findStoredPath(path);
    if (onDisk && std::filesystem::is_regular_file(*onDisk, ec))
        file = std::make_unique<zfile>(path, "r");
    if (!file || file->getState() != 0) {
        errorReporter::showError(cannotOpenEcoFile);
        return 0; // the dialog stays open
    }
    request.format = listText(formatCombo, selected);
    request.path = path;
    file_ = std::move(file);
    return 1;
}

// ---- ECO preview ----

mgrECOLst::mgrECOLst(ecoPreviewList& list, int titleId, int warningId, int helpTopicId, int printerFirst)
    : toPrinter(printerFirst), list_(list), titleId_(titleId), warningId_(warningId) {
    registerEcoDialogStrings();
    helpTopic = helpTopicId;
}

const dialogTemplate& mgrECOLst::getTemplate() const {
    return previewTemplate;
}

int mgrECOLst::onInitDialog() {
    using namespace ecodlg;
    for (const auto& [group, id] : kPreviewLists) {
        listReset(id);
        for (const std::string& text : list_.texts(group))
            listAdd(id, text);
    }
    selectEverything(true);
    enableItem(print, list_.canPrint());
    checkButton(printer, toPrinter ? 1 : 0);
    checkButton(toFile, toPrinter ? 0 : 1);
    setTitle(resText(titleId_));
    setItemText(warningLabel, warningId_ ? resText(warningId_) : std::string());
    return 1;
}

void mgrECOLst::selectEverything(bool on) {
    for (const auto& [group, id] : kPreviewLists)
        for (int i = 0; i < listCount(id); ++i)
            listSetSelected(id, i, on);
}

void mgrECOLst::readSelection() {
    toPrinter = isButtonChecked(ecodlg::printer);
    for (const auto& [group, id] : kPreviewLists) {
        const std::vector<int> chosen = listSelectedItems(id);
        for (int i = 0; i < list_.shownCount(group); ++i)
            list_.select(group, i, std::find(chosen.begin(), chosen.end(), i) != chosen.end());
    }
}

void mgrECOLst::printOnPrinter() {
    // The listing is written as the file output writes it, then printed from that text.
    std::optional<platform::TempFile> temp =
        platform::createTempFile(platform::tempDirectory(), "ecolist", ".err");
    if (!temp) {
        errorReporter::showError(805, 0, platform::tempDirectory().c_str());
        return;
    }
    const std::filesystem::path listing = temp->path;
    temp.reset();
    const int written = list_.writeListing(listing.string());
    std::error_code ec;
    const std::string text = readWhole(listing);
    std::filesystem::remove(listing, ec);
    if (written == 805) {
        errorReporter::showError(805, 0, listing.c_str());
        return;
    }
    const printSettings settings = printSettings::load();
    std::filesystem::path pdf;
    bool spooled = false;
    if (settings.queue.empty()) {
        fileChooserRequest ask;
        ask.save = true;
        ask.overwritePrompt = true;
        ask.title = "Print to File";
        ask.initialName = "eco_preview.pdf";
        ask.defaultExtension = "pdf";
        ask.filters = {{"PDF files (*.pdf)", "*.pdf"}};
        const auto chosen = runFileChooser(ask);
        if (!chosen)
            return;
        pdf = *chosen;
    } else {
        std::optional<platform::TempFile> spool =
            platform::createTempFile(platform::tempDirectory(), "ecolist", ".pdf");
        if (!spool) {
            errorReporter::showError(805, 0, platform::tempDirectory().c_str());
            return;
        }
        pdf = spool->path;
        spooled = true;
    }
    std::string why;
    if (!printText(text, "** ECO Preview List **", resText(ecodlg::reportTitle), 8, 6, settings, pdf.string(),
                   &why))
        errorReporter::showError(ecodlg::printFailed, 0, why.c_str());
    if (spooled)
        std::filesystem::remove(pdf, ec);
}

void mgrECOLst::printListing() {
    readSelection();
    if (toPrinter) {
        printOnPrinter();
        return;
    }
    fileChooserRequest ask;
    ask.save = true;
    ask.overwritePrompt = true;
    ask.title = resText(ecodlg::previewFileTitle);
    if (!outputPath.empty()) {
        const std::filesystem::path p(outputPath);
        ask.folder = p.parent_path().string();
        ask.initialName = p.filename().string();
    }
    const auto chosen = runFileChooser(ask);
    if (!chosen)
        return;
    outputPath = *chosen;
    if (list_.writeListing(outputPath) == 805)
        errorReporter::showError(805, 0, outputPath.c_str());
}

int mgrECOLst::onCommand(int id, int code) {
    using namespace ecodlg;
    switch (id) {
    case print:
        printListing();
        return 1;
    case selectAll:
    case unselectAll:
        selectEverything(id == selectAll);
        return 1;
    case deletionList:
    case additionList:
    case changeList:
        return 1;
    case discardAll:
        selectEverything(false);
        [[fallthrough]];
    case dlgid::ok:
    case dlgid::cancel:
        readSelection();
        choice_ = list_.finish(id);
        result = id;
        endDialog();
        return 1;
    default:
        return dialog::onCommand(id, code);
    }
}

// ---- Translators ----

const dialogTemplate& mgrTranslators::getTemplate() const {
    return translatorsTemplate;
}

int mgrTranslators::onInitDialog() {
    using namespace ecodlg;
    registerEcoDialogStrings();
    listReset(translatorCombo);
    for (const auto& t : *list_)
        listAdd(translatorCombo, t.name);
    limitText(viewEdit, static_cast<int>(kLongestView));
    focusItem(viewEdit, false);
    current_ = nullptr;
    if (!list_->empty()) {
        current_ = &list_->front();
        setItemText(viewEdit, current_->view);
        listSelect(translatorCombo, 0);
        setItemText(translatorCombo, current_->name);
    }
    return 1;
}

int mgrTranslators::onCommand(int id, int code) {
    using namespace ecodlg;
    if (id == translatorCombo) {
        // A view typed and not applied is dropped without a question.
        if (code != notifycode::selectionChange)
            return 1;
        const int selected = listSelection(translatorCombo);
        if (selected < 0)
            return 1;
        const std::string name = listText(translatorCombo, selected);
        for (auto& t : *list_)
            if (sameText(t.name, name)) {
                current_ = &t;
                setItemText(viewEdit, t.view);
                break;
            }
        return 1;
    }
    if (id == apply) {
        if (current_)
            current_->view = getItemText(viewEdit).substr(0, kLongestView);
        return 1;
    }
    return dialog::onCommand(id, code);
}

int mgrTranslators::onButton(int id) {
    if (id != dlgid::ok || !current_)
        return 1;
    const std::string text = getItemText(ecodlg::viewEdit).substr(0, kLongestView);
    if (sameText(text, current_->view))
        return 1;
    switch (askYesNoCancelIds(ecodlg::saveChanges, ecodlg::saveCaption)) {
    case answer::yes:
        current_->view = text;
        return 1;
    case answer::no:
        return 1;
    default:
        return 0; // the dialog stays open
    }
}

} // namespace capture
