#pragma once
// The document: NimbPCB has one at a time. It does not hold the design, which lives in BoardDb;
// it turns New, Open, Save, Save As, Close, Load and the imports into the engine's file
// commands (30146 and 30122 new, 30104 open, 30106 save, 30108 load or merge), passes file names
// through BoardDb's name buffers, and keeps the open design file locked against writers in
// other processes. A file another process holds is offered read-only: it is then never written
// (the engine's saves to it are refused by the lock call-back), and Save As to another name
// makes it an ordinary document again. A save to a read-only file is refused with a message.
// The design-level commands routed to the document (IPC-2581 export, back annotation) are here;
// the dialogs of the others come with their subsystems.

#include "pcb/shell/design_lock.h"
#include "pcb/shell/scalable_view.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pcb {

class CMainFrame;

class CPCBEditorDoc {
public:
    explicit CPCBEditorDoc(CMainFrame* frame);
    ~CPCBEditorDoc();
    CPCBEditorDoc(const CPCBEditorDoc&) = delete;
    CPCBEditorDoc& operator=(const CPCBEditorDoc&) = delete;

    // ---- the framework's steps (1 success, 0 failure) ----
    int OnNewDocument();
    int OnOpenDocument(const std::string& path);
    int OnSaveDocument(const std::string& path);
    // The frame is about to close: the engine offers to save; 0 keeps the frame open.
    int CanCloseFrame();
    void OnCloseDocument();
    int IsModified() const { return modified_; }
    void SetModifiedFlag(int flag) { modified_ = flag; }

    // ---- the commands as the menus give them ----
    int fileNew();
    int fileOpen();
    int fileSave();
    int fileSaveAs();
    void fileClose() { OnCloseDocument(); }
    // File > New > From DXF and From IDF: the drawing or IDF board imported as a new, untitled
    // design (their import dialogs); the design open before is offered for saving and then
    // closed, its file untouched. An IDF import without a technology file merges into the open
    // design, which keeps its name. 1 when a new design was taken.
    int importDxf();
    int importIdf();
    // The document's own commands (Load, imports, IPC-2581 export, back annotation); 1 when it
    // took the command.
    int runCommand(int id);
    std::optional<CommandState> commandState(int id) const;

    // ---- operations other parts call ----
    void addView(CPCBEditorScalableView* view) { views_.push_back(view); }
    const std::vector<CPCBEditorScalableView*>& views() const { return views_; }
    CPCBEditorScalableView* designView() const;
    CPCBEditorScalableView* footprintView() const;
    CPCBEditorScalableView* densityView() const;
    // Starts a new design from a template (File New with the template).
    void newFromTemplate(const std::string& path);
    void afterLoad();
    void resetViewModes();
    int runSaveCommand(int command);
    // The document manager's file prompt: title by string id, the filter it chooses; true with
    // the full path in `fileName` when the user chose a file.
    bool DoPromptFileName(std::string& fileName, int titleId, bool openDialog);

    // The design file, empty for a new design; whether it was opened without the lock.
    const std::string& pathName() const { return path_; }
    bool readOnly() const { return readOnly_; }

    LockFile m_lockFile;
    std::string m_templatePath;

private:
    bool leaveFootprintEditor();
    int loadFile(int titleId);
    int exportIpc2581();
    int backAnnotate();
    int refuseUnsaveable(const std::string& path);
    int saveUntitledFirst();
    int importAsNewDesign(const std::function<void()>& import);
    void prepareSave();
    CMainFrame* frame_;
    std::vector<CPCBEditorScalableView*> views_;
    std::string path_;
    bool readOnly_ = false;
    int modified_ = 0;
};

// 1 when the file is a design record file BoardDb can read: a file header first, then records
// up to the design header or the end.
int isReadableDesignFile(const std::string& path);

// Starts NimbCapture with the arguments (its program beside this one, else on the PATH); 1
// when it started, else the message "Can't find NimbCapture executable.".
int runSchematicProgram(const std::vector<std::string>& arguments);

// The analyze-design prompt that the stackup editor and the design-rules dialog call back: with a
// design open in the main frame, asks "Parameter changes detected. Run Design Analyzer?" and on
// Yes runs the Analyze Design dialog with the values given (a layer count of 0 or less and
// negative sides are measured from the design); 1 when the dialog ran.
int promptAnalyzeDesign(int copperLayers, int topMask, int bottomMask, int topLegend, int bottomLegend);

// The string table texts of the document's messages, by id.
const char* documentText(int id);

} // namespace pcb
