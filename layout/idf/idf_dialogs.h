#pragma once
// The logic of the IDF import and export dialogs: fields and options, their checks, the run of
// the translator, and the error file that shows the run's messages. Everything that needs the
// window system (showing the dialog, message boxes, file browsers, the viewer of the error
// file, the wait cursor) goes through a host.
#include <optional>
#include <string>

namespace pcb {

// A file browser's request, as the dialog's Browse buttons make it.
struct IdfBrowseRequest {
    int control = 0;
    std::string filter;
    std::string defaultExtension;
    std::string initialName;
    // True for a file the run reads (it must exist); false for one it writes, where only the
    // folder must exist and a new name may be typed.
    bool mustExist = false;
    std::string title;
};

class CIdfinDlg;
class CIdfoutDlg;

class IdfDialogHost {
public:
    virtual ~IdfDialogHost() = default;
    // Shows the dialog modally and returns its result (1 OK, 2 cancel); the dialog's handlers
    // do the work.
    virtual int runModal(CIdfinDlg& dialog) = 0;
    virtual int runModal(CIdfoutDlg& dialog) = 0;
    virtual void messageBox(const std::string& text, const std::string& caption) = 0;
    // 1 overwrite, 2 overwrite this and every later file, anything else: keep the file.
    virtual int confirmOverwrite(const std::string& path) = 0;
    virtual std::optional<std::string> browse(const IdfBrowseRequest& request) = 0;
    // Opens the error file in a text viewer; false when no viewer could be started.
    virtual bool showFile(const std::string& path) = 0;
    // The wait cursor and the window caption while a translator runs.
    virtual void setBusy(bool busy, const std::string& caption) = 0;
};

// Control ids of the dialogs, as their Browse handlers and the hosts name them.
enum IdfControl {
    IdfInBrowseBoard = 19914,
    IdfInBrowseLibrary = 19915,
    IdfInBrowseOutput = 19917,
    IdfInBrowseTechnology = 19919,
    IdfOutBrowseBoard = 19966,
    IdfOutBrowseLibrary = 19968,
    IdfOutBrowseInput = 19965,
};

class CIdfinDlg {
public:
    explicit CIdfinDlg(IdfDialogHost& host) : host_(host) {}
    std::string idfFile, libraryFile, outputFile, technologyFile;
    int overwrite = 0;
    int centerParts = 0, ignoreParts = 0, preserveOutlines = 0, excludeHoles = 0;
    int busy = 0;
    bool OnInitDialog();
    // True when the dialog closes with OK.
    bool OnOK();
    bool OnCancel();
    void OnBrowse(int control);
    // The error file the last run wrote, empty when none.
    std::string errorFile;

private:
    IdfDialogHost& host_;
};

class CIdfoutDlg {
public:
    explicit CIdfoutDlg(IdfDialogHost& host) : host_(host) {}
    std::string inputFile, boardFile, libraryFile;
    int overwrite = 0;
    int carriageReturn = 0, omitMechanical = 0, omitPadDrills = 0, displayUnits = 0;
    double defaultHeight = 0, boardThickness = 0;
    int libraryFootprints = 0, transliterate = 0, noSilkscreen = 0;
    int busy = 0;
    bool OnInitDialog();
    bool OnOK();
    bool OnCancel();
    void OnBrowse(int control);
    std::string errorFile;

private:
    IdfDialogHost& host_;
};

int RunIdfImportDialog(IdfDialogHost& host);
int RunIdfExportDialog(IdfDialogHost& host);

// Writes the run's messages to "<base>.err" (or the fallback in the current folder) and opens
// it; returns the file written, empty when none could be.
std::string IdfWriteErrorFile(IdfDialogHost& host, const std::string& base, const char* fallback,
                              const char* caption, long seconds);

} // namespace pcb
