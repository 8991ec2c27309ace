/*
 * Runs the IDF import and export dialogs apart from the window system: the handlers check the
 * fields, copy them into the option records the translators read, run the translator and turn its
 * messages into an error file. Each dialog must go through OnInitDialog before OnOK, because that
 * resets the shared options and begins the translator session whose state and message buffer the
 * run uses. While a translation runs, the busy field makes OnBrowse and OnOK return at once and
 * turns OnCancel into a request to stop.
 */
#include "idf_dialogs.h"

#include "idf_export.h"
#include "idf_import.h"
#include "translator_runtime.h"

#include "boarddb/args.h"

#include <ctime>
#include <filesystem>

namespace pcb {
namespace {

// The error_code form turns a failed lookup into false instead of an exception. A folder of that
// name does not count as a file.
bool fileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// Names with * or ? are patterns, like the "*.qel" offered as an initial name, and are no base for
// deriving other file names.
bool hasWildcard(const std::string& path) {
    return path.find_first_of("*?") != std::string::npos;
}

// Text already in the field is kept, so a derived name cannot replace one the user typed or chose
// earlier.
void fillIfEmpty(std::string& field, const std::string& value, const std::string& chosen) {
    if (field.empty() && !hasWildcard(chosen))
        field = value;
}

// The field's current name is offered again if it is an existing file; otherwise the browser
// starts from the initial pattern. An empty result means nothing was chosen, and the callers then
// leave their fields as they were.
std::optional<std::string> browseFor(IdfDialogHost& host, int control, const std::string& field, const char* filter,
                                     const char* extension, const char* initial, bool mustExist, const char* title) {
    IdfBrowseRequest request{control, filter, extension, fileExists(field) ? field : std::string(initial), mustExist,
                             title};
    return host.browse(request);
}

// The translator's session starts with the dialog: fresh messages and flags.
void prepareRuntime(IdfDialogHost& host) {
    TrBeginSession();
    // Set after the session has begun, so that the fresh state keeps it. The callback holds the
    // host by reference, so the host must outlive each run that may ask about overwriting.
    trState().confirm = [&host](const std::string& path) { return host.confirmOverwrite(path); };
}

} // namespace

std::string IdfWriteErrorFile(IdfDialogHost& host, const std::string& base, const char* fallback, const char* caption,
                              long seconds) {
    // The messages are taken first: opening the file may add a report of its own.
    const std::string messages(TrMessageBuffer());
    // The error file takes the base name with a new extension: board.qel gives board.err.
    std::string name = TrReplaceExtension(base, "err");
    std::unique_ptr<TrFile> file = TrOpenFile("w", name);
    if (!file) {
        name = fallback;
        file = TrOpenFile("w", name);
    }
    if (!file) {
        host.messageBox("Unable to open a file to write error messages.\n", caption);
        return {};
    }
    std::string text = messages;
    // OnCancel sets this flag during a run, so a stopped translation ends its report with the
    // cancel line instead of the time.
    if (trState().interrupt.load())
        text += "\nTranslation cancelled....\n";
    else
        text += "\nTranslate time " + std::to_string(seconds) + " seconds\n";
    const bool written = TrWrite(*file, text);
    // The file is closed on failure too, before the message box, and the flag tells TrCloseFile
    // whether the text was written whole.
    TrCloseFile(file, written);
    if (!written) {
        host.messageBox("Unable to open a file to write error messages.\n", caption);
        return {};
    }
    // The report is already on disk here, so a viewer that does not start costs a message and the
    // name is still returned.
    if (!host.showFile(name))
        host.messageBox("unable to run notepad, error code 0\n", caption);
    return name;
}

bool CIdfinDlg::OnInitDialog() {
    busy = 0;
    IdfImportOptions& o = idfImportOptions();
    // Assigning a new record through the reference clears the shared options, so no setting of an
    // earlier import carries over.
    o = IdfImportOptions{};
    prepareRuntime(host_);
    return true;
}

void CIdfinDlg::OnBrowse(int control) {
    if (busy)
        return;
    std::optional<std::string> chosen;
    switch (control) {
    case IdfInBrowseBoard:
        chosen = browseFor(host_, control, idfFile, "IDF Files (*.emn, *.brd)|*.emn;*.brd||", "", "", true,
                           "Input IDF Board File");
        // A board file x.emn suggests x.emp as the library and x.qel as the output, each just
        // where the field is still empty.
        if (chosen) {
            fillIfEmpty(libraryFile, TrReplaceExtension(*chosen, "emp"), *chosen);
            fillIfEmpty(outputFile, TrReplaceExtension(*chosen, "qel"), *chosen);
            idfFile = *chosen;
        }
        return;
    case IdfInBrowseLibrary:
        chosen = browseFor(host_, control, libraryFile, "IDF Library Files (*.emp, *.lib)|*.emp;*.lib||", "", "",
                           true, "Input IDF Library File");
        if (chosen) {
            fillIfEmpty(outputFile, TrReplaceExtension(*chosen, "qel"), *chosen);
            libraryFile = *chosen;
        }
        return;
    case IdfInBrowseOutput:
        chosen = browseFor(host_, control, outputFile, "Layout File (*.qel)|*.qel|All Files (*.*)|*.*||",
                           "qel", "*.qel", false, "Output Layout File");
        if (chosen)
            outputFile = *chosen;
        return;
    case IdfInBrowseTechnology:
        chosen = browseFor(host_, control, technologyFile,
                           "Technology Files (*.tch)|*.tch|Layout Files (*.qel)|*.qel||", "tch", "*.tch", true,
                           "Input Technology File");
        if (chosen)
            technologyFile = *chosen;
        return;
    default:
        return;
    }
}

// False keeps the dialog open after a failed check. Once the translator has run the result is
// true, whatever it reported; its messages reach the user through the error file.
bool CIdfinDlg::OnOK() {
    if (busy)
        return false;
    const char* caption = "IDF to Layout";
    if (idfFile.empty()) {
        host_.messageBox("No Input File was specified.", caption);
        return false;
    }
    if (!fileExists(idfFile)) {
        host_.messageBox("The input IDF Board file does not exist.\n", caption);
        return false;
    }
    IdfImportOptions& o = idfImportOptions();
    o.boardFile = TrNewFileName("emn", idfFile);
    // The library is optional: an empty field is passed on as empty, but a name that was given
    // must be an existing file.
    if (!libraryFile.empty() && !fileExists(libraryFile)) {
        host_.messageBox("The input IDF Library file does not exist.\n", caption);
        return false;
    }
    o.libraryFile = libraryFile.empty() ? std::string() : TrNewFileName("emp", libraryFile);
    o.technologyFile = technologyFile;
    if (overwrite)
        trState().overwriteAll = true;
    o.centerPlacedParts = centerParts != 0;
    o.ignoreAllParts = ignoreParts != 0;
    o.preserveOutlines = preserveOutlines != 0;
    o.excludeHoles = excludeHoles != 0;
    const std::time_t start = std::time(nullptr);
    // Set before the translator starts, so that events reaching the dialog during the run find it
    // busy and cannot start a second one.
    busy = 1;
    host_.setBusy(true, "Translating IDF to Layout");
    IdfToQel();
    busy = 0;
    host_.setBusy(false, "");
    const std::time_t end = std::time(nullptr);
    // A run without messages leaves no error file. Otherwise it is named after the output file, or
    // after the input file when the output field is empty.
    if (!TrMessageBuffer().empty())
        errorFile = IdfWriteErrorFile(host_, outputFile.empty() ? idfFile : outputFile, "idfin.err", caption,
                                      long(end - start));
    return true;
}

// During a run the dialog stays open and the translator is merely asked to stop; OnOK finishes its
// own work once the translator returns.
bool CIdfinDlg::OnCancel() {
    if (busy) {
        trState().interrupt.store(true);
        return false;
    }
    return true;
}

bool CIdfoutDlg::OnInitDialog() {
    busy = 0;
    IdfExportOptions& o = idfExportOptions();
    o = IdfExportOptions{};
    prepareRuntime(host_);
    return true;
}

void CIdfoutDlg::OnBrowse(int control) {
    if (busy)
        return;
    std::optional<std::string> chosen;
    switch (control) {
    case IdfOutBrowseBoard:
        chosen = browseFor(host_, control, boardFile,
                           "Pro/E Board (*.emn)|*.emn|IDF Board (*.brd)|*.brd|All Files (*.*)|*.*||", "emn",
                           "*.emn", false, "Output IDF Board File");
        if (chosen)
            boardFile = *chosen;
        return;
    case IdfOutBrowseLibrary:
        chosen = browseFor(host_, control, libraryFile,
                           "Pro/E Library (*.emp)|*.emp|IDF Library (*.lib)|*.lib|All Files (*.*)|*.*||",
                           "emp", "*.emp", false, "Output IDF Library File");
        if (chosen)
            libraryFile = *chosen;
        return;
    case IdfOutBrowseInput:
        chosen = browseFor(host_, control, inputFile, "Layout Files (*.qel)|*.qel|All Files (*.*)|*.*||", "qel",
                           "*.qel", true, "Input Layout QEL File");
        // The design's name suggests both output names, x.qel giving x.emn and x.emp, without
        // touching names already entered.
        if (chosen) {
            fillIfEmpty(boardFile, TrReplaceExtension(*chosen, "emn"), *chosen);
            fillIfEmpty(libraryFile, TrReplaceExtension(*chosen, "emp"), *chosen);
            inputFile = *chosen;
        }
        return;
    default:
        return;
    }
}

bool CIdfoutDlg::OnOK() {
    if (busy)
        return false;
    const char* caption = "Layout to IDF";
    IdfExportOptions& o = idfExportOptions();
    // Written as negated ranges so that a NaN, which fails every comparison, is refused as well.
    // The check comes before any option is changed.
    if (!(boardThickness >= 0 && boardThickness <= 1e9) || !(defaultHeight >= 0 && defaultHeight <= 1e9)) {
        host_.messageBox("Enter a number between 0 and 1000000000.", caption);
        return false;
    }
    o.boardThickness = boardThickness;
    o.defaultHeight = defaultHeight;
    o.omitMechanical = omitMechanical != 0;
    o.omitPadDrills = omitPadDrills != 0;
    o.useDisplayUnits = displayUnits != 0;
    o.useLibraryFootprints = libraryFootprints != 0;
    o.transliterate = transliterate != 0;
    o.noSilkscreen = noSilkscreen != 0;
    o.carriageReturn = carriageReturn != 0;
    // The design exported is the one named by LoadFilename, with DEFAULT.QEL for a null or empty
    // name. Output fields left empty take their names from it.
    o.inputDesign = (LoadFilename && LoadFilename[0]) ? std::string(LoadFilename) : std::string("DEFAULT.QEL");
    o.boardFile = boardFile.empty() ? TrReplaceExtension(o.inputDesign, "emn") : boardFile;
    o.libraryFile = libraryFile.empty() ? TrReplaceExtension(o.inputDesign, "emp") : libraryFile;
    if (overwrite)
        trState().overwriteAll = true;
    const std::time_t start = std::time(nullptr);
    busy = 1;
    host_.setBusy(true, "Translating Layout to IDF");
    QelToIDF();
    busy = 0;
    host_.setBusy(false, "");
    const std::time_t end = std::time(nullptr);
    if (!TrMessageBuffer().empty())
        errorFile = IdfWriteErrorFile(host_, !boardFile.empty() ? boardFile : inputFile, "idfout.err", caption,
                                      long(end - start));
    return true;
}

bool CIdfoutDlg::OnCancel() {
    if (busy) {
        trState().interrupt.store(true);
        return false;
    }
    return true;
}

// The dialog lives on this stack frame, so the host may use it just until runModal returns.
// OnInitDialog runs first, so the host shows a dialog whose session is ready.
int RunIdfImportDialog(IdfDialogHost& host) {
    CIdfinDlg dialog(host);
    dialog.OnInitDialog();
    return host.runModal(dialog);
}

int RunIdfExportDialog(IdfDialogHost& host) {
    CIdfoutDlg dialog(host);
    dialog.OnInitDialog();
    return host.runModal(dialog);
}

} // namespace pcb
