#pragma once
// The main frame and the child frames of NimbCapture over wxWidgets. The main frame carries the
// ribbon (ribbon.h) with its File tab's backstage view (Recent Files and Help), a status line,
// the docking panes (pane_layout.h: the program docks them by name with dockPane; they close
// and come back by their commands, and their places are kept), and the document area
// (document_area.h) with one child frame per document window, as a tab that can be tiled; a
// child frame holds the drawing window that shows its view's page, and the input handler (the
// editor) that its input and the editing commands go to. The ribbon's commands and the keys go
// to the active child frame first, then to the frame.

#include "capture/app_options/backstage.h"
#include "capture/commands.h"
#include "capture/shell/document_follow.h"
#include "capture/shell/frame_placement.h"
#include "capture/shell/middle_button.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/sched_companion.h"
#include "capture/shell/sched_view.h"
#include "capture/shell/status_bar.h"
#include "capture/shell/window_activation.h"
#include "capture/shell/window_arrangement.h"
#include "capture/shell/window_input.h"
#include "capture/shell/wx_companion_windows.h"
#include "platform/ui/command_ids.h"

#include "graphics/device_context.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/weakref.h>

class wxSimplebook;
namespace platform::ui {
class BackstageView;
class DockingLayout;
class RibbonWindow;
} // namespace platform::ui
namespace capture {
class pkgdef;
} // namespace capture

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace capture {

class wxDrawWindow;
class wxSchedStatusBar;
class CMainFrame;
class documentArea;
class CMsgViewPane;

// What the frame asks of the part editor windows, which live beside it: the Part Editor
// category of the ribbon shows while one is open, and its buttons go to the one used last.
struct partEditorLink {
    std::function<bool()> open;               // a part editor window is open
    std::function<bool(int command)> enabled; // in the part editor used last
    std::function<void(int command)> run;
    std::function<void(int entry)> addPin; // Add Pin with the palette's shape (0 ... 11)
    std::function<void()> openEmpty;       // Edit Library: a part editor on a new library
};

// The toolkit's menu id of a command number, and back.
using platform::ui::commandOf;
using platform::ui::toolkitId;

class CChildFrame : public wxPanel {
public:
    // A new window of the document, added to the frame's document area.
    CChildFrame(CMainFrame* parent, CVschedDoc& document);
    ~CChildFrame() override;

    // The frame the window belongs to.
    CMainFrame* GetMDIParent() const { return main_; }
    // The window's caption, shown on its tab.
    void SetTitle(const wxString& title);
    const wxString& GetTitle() const { return title_; }
    // Brings the window to the front of its stack of tabs and makes it the active one.
    void Activate();
    // Takes the window out of the document area at once and deletes it once the events in
    // hand are done (it may be closing from inside its own handler).
    bool Destroy() override;
    bool closing() const { return closing_; }

    schView& view() { return *view_; }
    wxDrawWindow& drawWindow() { return *window_; }
    CVschedDoc& document() { return *doc_; }
    // The title (window_title.h): the number is the window's among several on one page (0:
    // the only one); without it the last number given is kept. The caption changes only when
    // its text does.
    void updateTitle(int number = -1);
    // The caption the window shows now (its design, number, page, hierarchy, modified mark).
    std::string titleText() const;

    // The action handler that takes the drawing window's mouse, key and scroll input first
    // (see window_input.h); null for none.
    void setInputHandler(std::unique_ptr<windowInputHandler> handler) { input_ = std::move(handler); }
    windowInputHandler* inputHandler() { return input_.get(); }
    // What the command rules read of the handler's selection (nothing selected without one).
    selectionFacts commandFacts() const { return input_ ? input_->commandFacts() : selectionFacts{}; }
    // Runs a command of the view's table as the menu does: the input handler's first, then the
    // view's; false when it is neither's (the frame's own commands).
    bool runCommand(int command);
    // Turns a window that was just opened to a page at once, instead of to the first page at
    // its first paint (a companion request shows its hits there).
    int showPageNow(int number);
    // A window just opened on the design of `from` (New Window): it opens at the page `from`
    // shows and takes its place in the hierarchy.
    void followWindow(CChildFrame& from);
    // Places a part of the window's libraries by name (the recent parts' list): it follows the
    // pointer; 3220 is told when no library has it.
    void placePartNamed(const std::string& name);
    // A key the frame took while the focus stood outside the drawing (the ribbon, a pane), as
    // if the drawing had it; skipped when nothing took it.
    void keyFromFrame(wxKeyEvent& event) { onKey(event); }

private:
    void onCommand(wxCommandEvent& event);
    void onUpdateCommand(wxUpdateUIEvent& event);
    int titleNumber_ = 0;
    // The file the window last named in its title: a design saved under a new name joins the
    // recent files.
    std::string titledPath_;
    void onClose(wxCloseEvent& event);
    void onKey(wxKeyEvent& event);
    void onMouse(wxMouseEvent& event);
    // A button pressed on the window (its drawing or a scroll bar) while it floats and another
    // covers it in part: it comes to the front, active.
    void comeForward();
    // The middle button's pan and drag-zoom; true when it took the event.
    bool onMiddleButton(wxMouseEvent& event);
    // The frame's titles, mode text and status bar after a command ran.
    void commandDone(int command);

    CVschedDoc* doc_;
    std::unique_ptr<schView> view_;
    std::unique_ptr<windowInputHandler> input_;
    middleButtonTool middle_;
    wxTimer panTimer_;
    // The picture the window showed when a drag-zoom began: shown, with the zoom's feedback
    // over it, until the button is released.
    std::unique_ptr<deviceContext> frozen_;
    wxDrawWindow* window_;
    zpoint shownBars_{-1, -1}; // the scroll bars' positions last shown
    bool shown_ = false;
    int firstPage_ = 1; // the page shown at the first paint
    // The view the first page opened in and the client size it was fitted to: fitted again
    // when the window takes another size, until the designer changes the view or gives the
    // window input.
    std::optional<viewEntry> opening_;
    wxSize fittedAt_;
    CMainFrame* main_;
    wxString title_;
    bool closing_ = false;
};

class CMainFrame : public wxFrame, public appHost, public statusBarFrame {
public:
    explicit CMainFrame(CVschedApp& app);
    ~CMainFrame() override;

    // ---- appHost ----
    void openWindow(CVschedDoc& document) override;
    void closeWindows(CVschedDoc& document) override;
    void activateWindow(CVschedDoc& document) override;
    void showProgress(const std::string& text, bool busy) override;
    void clearSelections(CVschedDoc& document) override;
    bool restartMinuteTimer() override;
    // The page each window of the document shows (0: none), in window order.
    std::vector<int> windowPages(CVschedDoc& document);

    // The recent files of the backstage (kept with the placement's registry file).
    const recentFileList& recentFiles() const { return recent_; }
    // The recent files: the file goes first, the list is saved and the Recent page follows.
    void noteRecentFile(const std::string& path);

    // Runs a command (by its toolkit id, toolkitId) as its ribbon button or key does: nothing
    // while it is disabled (false). It goes to the active child frame first, then to the frame.
    bool ProcessCommand(int toolkitCommandId);
    // Whether a command is enabled now (its update rule in the active window or the frame).
    bool commandEnabled(int id);
    // What a command's update rule says now: enabled, and its tick (none for a command that
    // carries no tick). A menu row shows both, wherever the command stands.
    struct commandShown {
        bool enabled = false;
        std::optional<bool> checked;
    };
    commandShown menuRowState(int id);
    platform::ui::RibbonWindow& ribbon() { return *ribbon_; }
    // The backstage view of the File tab: shown in place of the work area, or not.
    void showBackstage(bool shown);
    bool backstageShown() const;
    platform::ui::BackstageView& backstage() { return *backstage_; }
    // The docking panes (pane_layout.h): whether one shows, and showing one by its command.
    platform::ui::DockingLayout& panes() { return *panes_; }
    bool paneShown(int paneId) const;
    // The docked pane window that `isIt` picks, brought to the front of its group (shown if it
    // was closed); null when none is docked.
    wxWindow* showDockedPane(const std::function<bool(wxWindow*)>& isIt);
    // The library the Parts pane has selected ("" for none or All Parts), which Generate Part
    // Samples takes; the pane installs it.
    using libraryQuery = std::function<std::string()>;
    void setSelectedLibraryQuery(libraryQuery query) { selectedLibrary_ = std::move(query); }
    // Shows a pane in front of its group (it may have been closed).
    void showPropertiesPane();
    // Back to the default layout of the panes.
    void resetPanes();
    // The part editor windows beside the frame (installed by the program).
    void setPartEditorLink(partEditorLink link) { partEditors_ = std::move(link); }
    // View Package Definition shows each package read-only through this (installed by the
    // program); the title names the package.
    using packageViewer = std::function<void(wxWindow* parent, pkgdef& package, const std::string& title)>;
    void setPackageViewer(packageViewer viewer) { packageViewer_ = std::move(viewer); }
    // The choice of a drop-down or palette of the ribbon (tests give their own): the toolkit id
    // chosen, or wxID_NONE.
    using popupChooser = std::function<int(wxWindow* window, wxMenu& menu, const wxPoint& at)>;
    void setPopupChooser(popupChooser chooser) { popupChooser_ = std::move(chooser); }
    // The backstage's Generate Part Samples, Repair Library Index and Repair Library Folder
    // (the symgen switch); hidden until this is called with true.
    void setMaintenanceCommands(bool shown);
    // Opens a ribbon drop-down by its command (Recent Parts from Ctrl+R).
    void openDropdown(int command);
    // The quick-access bar's commands, left to right; its customise sheet (the arrow beside the
    // bar opens it), whose choice the settings keep between starts.
    const std::vector<int>& quickAccessBar() const { return quickAccess_; }
    void customiseQuickAccess();

    // ---- statusBarFrame ----
    schView* activeView() override;
    int activeViewZoomLevel() override;
    void zoomActiveView(int level) override;

    CChildFrame* activeChild();
    // The window the designer works in now (a tab clicked, a window brought forward, a click in
    // a tile): the window that was active before is told it was left (window_activation.cpp).
    void noteActiveWindow(CChildFrame* window);
    // The designer worked in a schematic window (a press or a key in it, its tab chosen, a
    // window opened or brought up by a command): from now on the panes serve the schematic
    // windows until a part editor window is activated again. A press on a pane or the ribbon
    // does not count, so a pane's tools keep serving the part editor they showed.
    void noteWorkedIn(CChildFrame* window);
    // The activation serial (nextActivation) of the last time the designer worked in a
    // schematic window.
    uint64_t schematicWorkedAt() const { return schematicWorkedAt_; }

    // ---- the one refresh ----
    // What the document windows, the status bar, the panes and the ribbon show follows the
    // designs and the settings: every window's page is drawn again and its title made, the
    // status bar shows the active window's pages, zoom, grid and switches, each pane that
    // listens follows, and the ribbon's buttons take their states and ticks. The frame's
    // follower (document_follow.h) runs it at idle and after each command it dispatches, when
    // the stamp of what shows (followedState) moved, so no command names what it changed.
    bool followDesigns();
    // The refresh whatever the stamp says, for what has no count (a look of the display layers,
    // a redraw a companion program asked for).
    void refreshPanes();
    // The same once the events in hand are done; several requests make one refresh.
    void refreshPanesSoon();
    // A window beside the frame (a part editor) adds what it shows to the follower's stamp while
    // `owner` lives.
    void followAlso(wxWindow* owner, std::function<void(followStamp&)> stamp);
    // A pane (or other window) follows the designs at each refresh while `owner` lives.
    void onRefreshPanes(wxWindow* owner, std::function<void()> listener);
    // A part editor window wrote the symbol library at the path: the open designs take its
    // symbols (their placed parts show the change, their wires follow the pins), their windows
    // are drawn again, and what listens (the Parts pane's preview) is told (library_written.cpp).
    void libraryWritten(const std::string& path);
    void onLibraryWritten(std::function<void(const std::string& path)> listener) {
        libraryListeners_.push_back(std::move(listener));
    }
    // The document windows' area (tabs, tiles).
    documentArea& documents() { return *documents_; }
    // Window > Cascade, Tile Horizontally, Tile Vertically.
    void arrangeWindows(windowArrangement arrangement);
    // A command of the key table that the window's view does not run.
    void runKeyCommand(int command);
    // Whether a key without Ctrl or Alt typed with the focus there goes to the design: from the
    // ribbon, the status bar, the windows' tabs or no window, not from a pane's list or tree.
    bool plainKeysReachDesign(wxWindow* focus) const;
    CVschedApp& app() { return *app_; }
    wxSchedStatusBar& statusBar() { return *statusBar_; }
    // The Messages pane along the frame's bottom edge: the logs' sink while the frame lives.
    CMsgViewPane& messagesPane() { return *messages_; }
    // Runs the command of a message row through the companion command dispatcher ("GOTO
    // "<file>" X=.. Y=.. PAGE=.." shows that page of the design); false when it failed.
    bool runMessageCommand(const std::string& command);
    // What companion requests and message rows ask of the open schematics and the windows.
    schedCompanion& companionRequests() { return *requests_; }
    wxCompanionWindows& companionWindows() { return *companionWindows_; }
    // The menu text of a command shown as the mode on the status line.
    void showCommandMode(int id);
    // Closes a window the user closed: the document with its last window (after the save
    // question).
    void closeDocumentWindow(CChildFrame& window);
    // Renumbers the titles of a document's windows.
    void updateFrameCounts(CVschedDoc& document);
    std::vector<CChildFrame*> windowsOf(CVschedDoc& document);
    // Opens the frame where it was closed last time (the profile's "Window Position"), and
    // keeps its placement there when it closes. Without a call nothing is read or written.
    void usePlacement(platform::Registry* profile, int requestedShowCommand);
    // Sizes and places the frame inside the screens' work areas: at the kept rectangle when it
    // is usable there, else at the default size centred on the first screen.
    void placeInWorkArea(const std::optional<frameRect>& kept);
    // Set once the user (or a close command) asked the program to end.
    bool exiting() const { return exiting_; }
    // Makes the input handler of every child frame opened from now on.
    using inputHandlerFactory = std::function<std::unique_ptr<windowInputHandler>(CChildFrame&)>;
    void setInputHandlerFactory(inputHandlerFactory factory) { inputFactory_ = std::move(factory); }
    // Called when a document gets its first window (it was opened or created).
    void setDocumentShownHook(std::function<void(CVschedDoc&)> hook) { documentShown_ = std::move(hook); }
    // Docks a pane (a child of the frame) by its name in pane_layout.h ("parts", "navigation",
    // "properties", "display", "messagelog"): it goes into its group's tab. The edge and size are
    // the caller's wishes; the frame's layout decides. An unknown name is refused (false).
    bool dockPane(wxWindow* pane, const std::string& name, const std::string& caption, int edge, int size);

protected:
    // Menu commands and their update events go to the active child frame first.
    bool TryBefore(wxEvent& event) override;

private:
    void onCommand(wxCommandEvent& event);
    void onClose(wxCloseEvent& event);
    void buildRibbon();
    void buildBackstage();
    void onRibbonCommand(int command);
    void onRibbonDropdown(int command, wxWindow* window, wxPoint at);
    void onUpdateRibbon(wxUpdateUIEvent& event);
    // The frame's own commands; false for one it does not run.
    bool runFrameCommand(int command);
    void showPaneOf(int command);
    void focusNextPane(bool forward);
    void pageSetup();
    void viewPackageDefinitions(CChildFrame& child);
    void editInstance(CChildFrame& child, bool instance);
    void applyLook(int look);
    // The bar shows these commands; `keep` writes them to the settings.
    void setQuickAccessBar(std::vector<int> bar, bool keep);
    void refreshRecentPage();
    void followPartEditors();
    // The stamp of what the windows, the status bar, the panes and the ribbon show.
    followStamp followedState();
    // The refresh itself, run by the follower.
    void drawRefresh();
    int choosePopup(wxWindow* window, wxMenu& menu, const wxPoint& at);
    documentArea* documents_ = nullptr;
    platform::ui::RibbonWindow* ribbon_ = nullptr;
    wxSimplebook* book_ = nullptr;
    wxPanel* work_ = nullptr;
    platform::ui::BackstageView* backstage_ = nullptr;
    wxWindow* recentList_ = nullptr;
    std::unique_ptr<platform::ui::DockingLayout> panes_;
    partEditorLink partEditors_;
    bool partEditorShown_ = false;
    int modeCommand_ = 0; // the command whose text the status line shows as the mode
    packageViewer packageViewer_;
    popupChooser popupChooser_;
    libraryQuery selectedLibrary_;
    int look_ = cmd::lookBlack;
    std::vector<int> quickAccess_;

    void onStatusCommand(int id);
    // Configure Layout Editor: the Configure Tools dialog over the layout formats of the tool
    // table (not the simulator's, the FPGA tools' or the signal-integrity tool's).
    void configureLayoutTools();
    // Create Netlist and Simulate on the active window's schematic with the simulator's
    // description: the flow's prompt on the status line, its failures in boxes.
    void runSimulationFlow(CChildFrame& child, bool simulate);
    // Run Kestrin: the extraction dialog on the active window's design; its simulations run
    // through the simulator line with the tool entry they name.
    void runSignalIntegrityDialog(CChildFrame& child);
    // Model: the model dialog on each selected part of the active window's page; the parts
    // whose model changed stay selected as their new versions.
    // Edit > Model and Edit > Stimulus on the window's selection.
    void editSelectedItems(CChildFrame& child, int command);
    // Run Zelvo, Run Travene (the program started through the simulator line and handed its
    // file), Electrical Rule Check, Create LVS Netlist and Edit Stimuli.
    void runSimulationTool(CChildFrame& child, int command);
    void onUpdateViewCommand(wxUpdateUIEvent& event);
    // The status bar follows the active view: its pages, its page, its zoom and the switches.
    void updateStatusBar();

    CVschedApp* app_;
    inputHandlerFactory inputFactory_;
    int markerColorIndex_ = -1; // Marker Color's last choice (none yet)
    std::function<void(CVschedDoc&)> documentShown_;

    wxSchedStatusBar* statusBar_ = nullptr;
    CMsgViewPane* messages_ = nullptr;
    platform::Registry* placementProfile_ = nullptr;
    recentFileList recent_{25};
    void openRecentFile(const std::string& path);
    frameRect normalRect_;
    bool shownOnce_ = false; // laid out again once shown
    bool exiting_ = false;
    wxTimer autosaveTimer_; // the application's one-minute autosave tick
    std::unique_ptr<wxCompanionWindows> companionWindows_;
    std::unique_ptr<schedCompanion> requests_;
    wxWeakRef<CChildFrame> workedIn_; // the window noteActiveWindow was told of last
    uint64_t schematicWorkedAt_ = 0;
    struct refreshListener {
        wxWeakRef<wxWindow> owner;
        std::function<void()> follow;
    };
    std::vector<refreshListener> refreshListeners_;
    struct followedWindow {
        wxWeakRef<wxWindow> owner;
        std::function<void(followStamp&)> stamp;
    };
    std::vector<followedWindow> followedWindows_;
    bool refreshing_ = false;    // a refresh runs: one asked for meanwhile comes after it
    bool refreshPending_ = false; // refreshPanesSoon asked, not run yet
    uint64_t librariesWritten_ = 0; // libraries a part editor saved, which the designs took
    documentFollower follower_{[this] { return followedState(); }, [this] { drawRefresh(); }};
    std::vector<std::function<void(const std::string&)>> libraryListeners_;
};

} // namespace capture
