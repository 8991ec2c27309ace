#pragma once
// NimbCapture's application object without its windows: the start-up sequence (command line,
// editing core, the files to open), the open documents, opening by path and File New, and the
// shutdown with the save question. The windows come from an appHost; without one (no
// display) the program runs headless.

#include "capture/shell/cmd_line.h"
#include "capture/shell/sched_doc.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace capture {

class frsimECOReader;
class schematic;
class schematicListMgr;
class schematicTree;
class vSchedSchematicListMgr;

// What the application asks of its window system.
class appHost {
public:
    virtual ~appHost() = default;
    // A child frame with a view for a document that was just opened or created.
    virtual void openWindow(CVschedDoc& document) = 0;
    // The document's windows go (before the document is deleted).
    virtual void closeWindows(CVschedDoc& document) = 0;
    // Brings a window of the document to the top.
    virtual void activateWindow(CVschedDoc& document) = 0;
    // A progress text on the status line ("" clears it); `busy` shows the wait cursor.
    virtual void showProgress(const std::string& text, bool busy) {
        (void)text;
        (void)busy;
    }
    // The windows on the document let go of what they hold selected (its items are about to be
    // changed by a run of the program's own, a back annotation).
    virtual void clearSelections(CVschedDoc& document) { (void)document; }
    // The document was changed by such a run, not by a window's command: the windows and the
    // panes show it as it is now.
    virtual void designChanged(CVschedDoc& document) { (void)document; }
    // The one-minute tick of `CVschedApp::autosaveTick` starts its minute anew: false when no
    // timer could be had.
    virtual bool restartMinuteTimer() { return true; }
};

class CVschedApp {
public:
    explicit CVschedApp(appHost* host = nullptr);
    ~CVschedApp();
    CVschedApp(const CVschedApp&) = delete;
    CVschedApp& operator=(const CVschedApp&) = delete;

    void setHost(appHost* host) { host_ = host; }
    appHost* host() const { return host_; }
    // The start-up: false when it failed (the program then ends).
    bool InitInstance(const std::vector<std::string>& args);
    // Closes what is open (with the save question) and shuts the core down: the exit code.
    int ExitInstance();

    // Opens a file (or brings the window that shows it to the top): the document, or null
    // when the file could not be opened (its message was given). A symbol library (".slb")
    // goes to the part editor (`partEditorStartHook`) and answers null.
    CVschedDoc* OpenDocumentFile(const std::string& path);
    // Push's document: the child file as the instance pushed into from `from` (sched_doc.h), or
    // the document already showing that instance. A document editing the child's definition
    // is shown instead, as instances are not opened while their definition is edited. Null
    // when the file could not be opened (its message was given).
    CVschedDoc* openInstance(const std::string& path, CVschedDoc& from, const std::string& instanceText,
                             const hierPath& hierarchy);
    CVschedDoc* onFileNew();
    // The Back Annotate command (32852) with a change file, on a document: the schematic is saved
    // first (asking when it holds unsaved changes), the file is applied through the translator
    // of the format (null: the configured layout format), the messages go to the document's
    // log, and a result other than 0 is shown in a box. When the translator asks for it, the
    // format's layout netlist is written again (2623 shown for a format without a description
    // or extension). `reader`: the layout program's backward ECO file, read already. Answers the
    // run's code.
    int backAnnotate(CVschedDoc& document, const std::string& changeFile, const char* translatorKey,
                     frsimECOReader* reader = nullptr);
    // The code of the back annotation that the command line's swap file started (0 when none).
    int startupBackAnnotation() const { return startupBackAnnotation_; }
    // Closes a document after the save question: false when it stays open. The instances that
    // hang from it close first (each with its own question); with `askForHierarchy` a root
    // with open instances first asks 29140 whether the whole hierarchy may close (No keeps
    // everything open).
    bool closeDocument(CVschedDoc* document, bool askForHierarchy = true);
    // Closes every document: false when one of them stays open.
    bool closeAllDocuments();

    // The autosave tick, once a minute: every `AUTOSAVE` minutes (0: never) each open design
    // writes its autosave copies when it changed since the last ones. The round says
    // "Autosaving..." and at its end "Autosaving complete.", or "Errors occured during
    // autosaving." when any design failed; each failure is then shown in a box (its code's text
    // and the design) and tried again at the next round. The active window stays as it was.
    // Answers the first error code, or 0.
    int autosaveTick();
    // The interval was set (the Options dialog): the count of minutes starts again, so the next
    // round comes a full interval later. 0, or 2630 when no timer could be had.
    int setAutoSaveMinutes(int minutes);

    const CVschedCmdLineInfo& commandLine() const { return cmdLine_; }
    const std::vector<std::unique_ptr<CVschedDoc>>& documents() const { return documents_; }
    CVschedDoc* findDocument(const std::string& path) const;
    // The tree of the open designs that the navigation pane shows (none before InitInstance).
    schematicTree* designTree() const { return tree_.get(); }

    // ---- look-ups over the open documents and their windows (first match in opening order) ----
    // The document whose design is the schematic, or null.
    CVschedDoc* findDocumentOf(const schematic* design) const;
    // The documents of every other open schematic whose root is the schematic, closed (each
    // with its own save question); false when one of them stays open.
    bool closeDependentDocuments(const schematic* root);
    int startupUntitled = 1;

private:
    bool processCommandLine();
    // A document's design enters the tree as it opens, and leaves it as it closes (a root
    // design only: an instance stands under its block).
    void enterTree(CVschedDoc& document);
    void leaveTree(CVschedDoc& document);

    appHost* host_;
    CVschedCmdLineInfo cmdLine_;
    std::vector<std::unique_ptr<CVschedDoc>> documents_;
    bool coreUp_ = false;
    int startupBackAnnotation_ = 0;
    int64_t minutesSinceAutosave_ = 0;
    bool autosaving_ = false; // a round runs (its error box may be open): ticks meanwhile are dropped
    std::function<int(int)> previousIntervalHandler_;
    // The list through which the hierarchy opens child schematics (netlists, ERC, block pins),
    // installed while the program runs; the list it replaced comes back at the end.
    std::unique_ptr<vSchedSchematicListMgr> designList_;
    schematicListMgr* previousList_ = nullptr;
    std::unique_ptr<schematicTree> tree_;
};

} // namespace capture
