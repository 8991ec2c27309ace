#pragma once
// The design file commands: new, open, save (design, library, strategy, colours,
// post-process), save as, revert, load and merge by extension, the save question, backups and
// the start of the ECO program. Every save goes through BoardDb's DbSave, which writes through
// the platform's atomic writer.

#include <filesystem>
#include <functional>
#include <string>

namespace pcb {

namespace filecmd {
inline constexpr int Open = 30104, Save = 30106, LoadByExtension = 30108, RunEco = 30122, New = 30146;
// Engine-side commands of this suite's host (not numbers of the command table).
inline constexpr int Revert = -1, Backup = -2;
} // namespace filecmd

// What the regression run of switch v did at the start-up load: `asked` once the design was
// loaded with the switch; `script` the marker script found (empty: none was there); `finished`
// when its work was done and written; `failure` says why not.
struct RegressionRun {
    bool asked = false;
    std::string script;
    bool finished = false;
    std::string failure;
};

struct FileState {
    std::string programTitle = "NimbPCB";
    std::string currentDesignName;
    std::string designExtension = ".QEL";
    std::string previousSaveName;
    std::string windowTitle;
    int gridDoubled = 0, fatMap = 0, savedViaCost = 0, savedRetryCost = 0;
    int gridRestorePending = 0, costRestorePending = 0;
    RegressionRun regression;
};
FileState& fileState();

// Runs a file command; 1 done, 0 not (a failed save, a refused question).
int UFileCommand(int command, const std::string& data = {});
void FileNew(const std::string& templ);
int FileCommand();
// Loads what the command line names (LoadFilename, StratFilename, switches l, n, e, v) once at
// start-up; 1 when a design is open from it (0 after the regression run of switch v, whose
// outcome fileState().regression holds).
int FileStartupLoad();
// Runs before a design is written: whoever holds edits that have not reached the design yet
// (the panes' working set) puts them in, so a save never writes the design without them.
void setBeforeSaveHook(std::function<void()> hook);
int FileSave();
// What a save to `path` writes, by its extension: the whole design (QEL, TPL, TCH and any other),
// or a file made from it (a footprint library, LLB or LIB; the strategy, SF; the post-process
// reports, PPS; the layers and colours, COL; the aperture list, APP), which leaves the open
// design as it was and the design's own file its file.
enum class SaveType { Design, Library, Strategy, PostProcess, Colours, Apertures };
SaveType saveTypeOf(const std::string& path);
int FileMaybeSave();
// A design an import builds in a database of its own (File > New > From DXF, From IDF with a
// technology file) becomes the open design as a new one: `import` runs; when it left a new
// database active, the open design's changes are offered for saving (`offerToSave`, else
// FileMaybeSave; a refusal or a failed save drops the new database and keeps the open design),
// and the new database replaces the open design, untitled as File New's, with changes no file
// holds yet, so that a save asks for a name and closing asks to save it. The open design's file
// is never written by it. An import cancelled, failed or merged into the open design leaves it
// open as it is. 1 when a new design was taken.
int FileImportAsNew(const std::function<void()>& import, const std::function<int()>& offerToSave = {});
int FileLoadByExtension();
int FileRevert();
int FileBackup();
// Where the copies of the open design that backups and the batch passes write go: the design's
// own folder, else (an untitled design) the folder the host set for its work files, else the
// user's home folder; never merely the current folder.
std::filesystem::path designCopyFolder();
// The numbered backup (BACKUP1.QEL, older ones moved up) of the open design, written into
// designCopyFolder() unless the design names a backup folder of its own; 1 when written.
int backupDesign();
// The regression scripts of switch v: the first of "pourdrc.bat", "poursort.bat" and
// "domincon.bat" found in the design's folder runs (pour check, pour listing, ratsnest dumps
// before and after a full reconnection, written to that folder). A run that cannot do or write
// its work says why (UMessageInfo) and names it in `failure`.
RegressionRun RunRegressionScript(const std::string& design);
// The file dialogs on BoardDb's two names: the chosen path goes into LoadFilename (open) or
// SaveFilename (save) as the user spelled it (a saved name typed without an extension gets
// `ext`); a cancelled dialog leaves the names alone. In a batch run the save dialog is not shown
// and answers 1.
int UFileOpenDialog(const std::string& title, const std::string& filter, const std::string& ext);
int UFileSaveDialog(const std::string& title, const std::string& filter, const std::string& ext);
// The one way the engine's dialogs ask for a file: UFileSaveDialog (save) or UFileOpenDialog
// started at `proposal` (empty: their own proposal from the other name), with BoardDb's name
// buffer as it was afterwards; the chosen path, empty when cancelled.
std::string UFileChoose(bool save, const std::string& title, const std::string& filter, const std::string& ext,
                        const std::string& proposal);
// `path` with its last component's extension replaced by `ext` (".COL"; empty: removed).
std::string PathReplaceExtension(const std::string& path, const std::string& ext);
void checkEnvironment();
void restoreEnvironment();

} // namespace pcb
